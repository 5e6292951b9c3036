#!/usr/bin/python3
"""Draws every sprite sheet and picture of the game into Resources/.

    /usr/bin/python3 tools/assets/gen_art.py <Resources dir> [--only NAME ...] [--no-preview] [-j N]

Sheets go to Resources/normal/ (language sheets to normal/en and normal/zh) as X.plist + X.png;
plain pictures go next to them.  Contact sheets of every sheet are written to
tools/assets/preview/.  A sheet or frame found under tools/assets/art/overrides/ replaces
the drawn one (see tools/assets/art/README.md).  The output is the same on every run.
"""
import argparse
import multiprocessing
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from art import registry, sheet as SH, localised, sequences  # noqa: E402
from art import recipes  # noqa: E402,F401  (registers every recipe)

OVERRIDES = os.path.join(HERE, 'art', 'overrides')
PREVIEW = os.path.join(HERE, 'preview')


def out_dir(resources, folder):
    return os.path.join(resources, 'normal', folder) if folder else os.path.join(resources, 'normal')


def apply_frame_overrides(frames):
    fdir = os.path.join(OVERRIDES, 'frames')
    if not os.path.isdir(fdir):
        return frames
    from PIL import Image
    for name in list(frames):
        path = os.path.join(fdir, name)
        if os.path.isfile(path):
            frames[name] = Image.open(path).convert('RGBA')
    return frames


def build_sheet(job):
    """Draws, packs and writes one sheet; returns (key, texture size, frame count, bytes, seconds)."""
    key, resources, preview = job
    name, folder, fn = registry.SHEETS[key]
    t0 = time.time()
    base = name[:-len('.plist')]
    odir = out_dir(resources, folder)
    paths = [os.path.join(odir, base + '.plist'), os.path.join(odir, base + '.png')]
    ovr = os.path.join(OVERRIDES, folder, base)
    if os.path.isfile(ovr + '.plist') and os.path.isfile(ovr + '.png'):
        # a sheet exported from a packing tool replaces the drawn one as it is
        os.makedirs(odir, exist_ok=True)
        shutil.copyfile(ovr + '.plist', paths[0])
        shutil.copyfile(ovr + '.png', paths[1])
        rects, _ = SH.read_plist_frames(ovr + '.plist')
        return key, None, len(rects), sum(os.path.getsize(p) for p in paths), time.time() - t0
    frames = registry.Frames(name)
    fn(frames)
    fr = apply_frame_overrides(frames.frames)
    size, count, _, _ = SH.write_sheet(odir, name, fr)
    if preview:
        from art import preview as PV
        os.makedirs(PREVIEW, exist_ok=True)
        tag = (folder + '_' if folder else '') + base
        PV.contact_sheet('%s%s  texture %dx%d' % (folder + '/' if folder else '', name, size[0], size[1]),
                         fr).convert('RGB').save(os.path.join(PREVIEW, tag + '.png'))
    return key, size, count, sum(os.path.getsize(p) for p in paths), time.time() - t0


def build_files(job):
    """Draws one group of plain pictures; returns (group, pictures, bytes, seconds)."""
    group, resources, preview = job
    t0 = time.time()
    fn, place = registry.FILES[group]
    pics = fn()
    odir = resources if place == 'assets' else out_dir(resources, '')
    total = 0
    for rel, im in pics.items():
        ovr = os.path.join(OVERRIDES, 'files', rel)
        path = os.path.join(odir, rel)
        if os.path.isfile(ovr):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            shutil.copyfile(ovr, path)
        else:
            SH.save_png(im, path)
        total += os.path.getsize(path)
    return group, (pics if preview else {k: None for k in pics}), total, time.time() - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('resources')
    ap.add_argument('--only', nargs='*', default=None, help='sheet names (without .plist) or file groups')
    ap.add_argument('--no-preview', action='store_true')
    ap.add_argument('-j', type=int, default=min(12, os.cpu_count() or 1))
    a = ap.parse_args()
    t0 = time.time()
    preview = not a.no_preview
    keys = list(registry.SHEETS)
    groups = list(registry.FILES)
    if a.only is not None:
        keys = [k for k in keys if registry.SHEETS[k][0][:-6] in a.only]
        groups = [g for g in groups if g in a.only]
    # the slowest sheets first, so that the pool stays busy
    slow = ['PlayScenePubRes', 'JumpHappyStarRes', 'CircleJumpStarRes', 'LuckWheelRes', 'MainSceneRes']
    keys.sort(key=lambda k: slow.index(registry.SHEETS[k][0][:-6]) if registry.SHEETS[k][0][:-6] in slow else 99)
    jobs = [(k, a.resources, preview) for k in keys]
    fjobs = [(g, a.resources, preview) for g in groups]
    if a.j > 1:
        with multiprocessing.Pool(a.j) as pool:
            sres = pool.map_async(build_sheet, jobs, chunksize=1)
            fres = pool.map(build_files, fjobs, chunksize=1)
            res = sres.get()
    else:
        res = [build_sheet(j) for j in jobs]
        fres = [build_files(j) for j in fjobs]
    localised.write_json(os.path.join(HERE, 'art', 'localised_pictures.json'))
    sequences.write_json(os.path.join(HERE, 'art', 'frame_sequences.json'))
    if preview and fres:
        from art import preview as PV
        pics = {}
        for _, p, _, _ in fres:
            pics.update(p)
        os.makedirs(PREVIEW, exist_ok=True)
        PV.contact_sheet('plain pictures', pics).convert('RGB').save(os.path.join(PREVIEW, 'files.png'))
    total = 0
    for k, size, count, nbytes, dt in sorted(res, key=lambda r: r[0]):
        name, folder, _ = registry.SHEETS[k]
        sz = 'override' if size is None else '%dx%d' % size
        print('  %-40s %4d frames  %-10s %7.0f KB %5.1fs' % ((folder + '/' if folder else '') + name, count, sz,
                                                           nbytes / 1024.0, dt))
        total += nbytes
    fbytes = sum(r[2] for r in fres)
    total += fbytes
    print('  %-40s %4d files              %7.0f KB' % ('plain pictures', sum(len(r[1]) for r in fres), fbytes / 1024.0))
    print('art: %d sheets, %d pictures, %.1f MB in %.1fs' % (len(res), sum(len(r[1]) for r in fres),
                                                            total / 1048576.0, time.time() - t0))


if __name__ == '__main__':
    main()
