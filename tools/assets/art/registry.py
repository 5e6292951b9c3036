"""Where the recipes are registered.

A sheet recipe is a function that fills a `Frames` collection; it is registered with
`@sheet("Name.plist", folder)` where folder is "" for Resources/normal/ or "en" / "zh" for the
language folders.  A file recipe (`@files("group")`) returns {relative path: picture} for
pictures the game loads as plain files.
"""
from collections import OrderedDict

SHEETS = OrderedDict()   # "Name.plist@folder" -> (sheet name, folder, function)
FILES = OrderedDict()    # group -> (function, place)


class Frames:
    def __init__(self, sheet):
        self.sheet = sheet
        self.frames = OrderedDict()

    def add(self, name, im):
        if name in self.frames:
            raise ValueError('%s: frame %s added twice' % (self.sheet, name))
        if im.mode != 'RGBA':
            im = im.convert('RGBA')
        self.frames[name] = im
        return im

    def add_all(self, d):
        for k, v in d.items():
            self.add(k, v)

    def __contains__(self, name):
        return name in self.frames


def sheet(name, folder=''):
    def deco(fn):
        SHEETS[name + '@' + folder] = (name, folder, fn)
        return fn
    return deco


def files(group, place='normal'):
    """place 'normal' writes to Resources/normal/; 'assets' to the top of Resources/, where the
    game reads the pictures it hands to the share service ("assets/" + name)."""
    def deco(fn):
        FILES[group] = (fn, place)
        return fn
    return deco
