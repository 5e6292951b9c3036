#!/usr/bin/python3
"""Draws every sprite sheet and picture of the game into Resources/.

    /usr/bin/python3 tools/assets/gen_art.py <Resources dir> [--only NAME ...] [--no-preview] [-j N]

Sheets go to Resources/normal/ (language sheets to normal/en and normal/zh) as X.plist + X.png;
plain pictures go next to them.  Contact sheets of every sheet are written to
tools/assets/preview/.  A sheet or frame found under tools/assets/art/overrides/ replaces
the drawn one (see tools/assets/art/README.md).  The output is the same on every run.
"""
import argparse
import json
import multiprocessing
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from art import registry, sheet as SH, localised  # noqa: E402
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
    key, resources, preview = job
    name, folder, fn = registry.SHEETS[key]
    t0 = time.time()
    base = name[:-len('.plist')]
    odir = out_dir(resources, folder)
    ovr = os.path.join(OVERRIDES, folder, base)
    if os.path.isfile(ovr + '.plist') and os.path.isfile(ovr + '.png'):
        os.makedirs(odir, exist_ok=True)
        shutil.copyfile(ovr + '.plist', os.path.join(odir, base + '.plist'))
        shutil.copyfile(ovr + '.png', os.path.join(odir, base + '.png'))
        rects, _ = SH.read_plist_frames(ovr + '.plist')
        return key, 'override', len(rects), None, time.time() - t0, sorted(rects)
    frames = registry.Frames(name)
    fn(frames)
    fr = apply_frame_overrides(frames.frames)
    size, count, tex, rects = SH.write_sheet(odir, name, fr)
    if preview:
        from art import preview as PV
        os.makedirs(PREVIEW, exist_ok=True)
        tag = (folder + '_' if folder else '') + base
        PV.contact_sheet('%s%s  texture %dx%d' % (folder + '/' if folder else '', name, size[0], size[1]),
                         fr).convert('RGB').save(os.path.join(PREVIEW, tag + '.png'))
    return key, size, count, None, time.time() - t0, sorted(fr)


def build_files(job):
    group, resources, preview = job
    fn = registry.FILES[group]
    t0 = time.time()
    pics = fn()
    odir = out_dir(resources, '')
    for rel, im in pics.items():
        ovr = os.path.join(OVERRIDES, 'files', rel)
        path = os.path.join(odir, rel)
        if os.path.isfile(ovr):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            shutil.copyfile(ovr, path)
        else:
            SH.save_png(im, path)
    if preview:
        from art import preview as PV
        os.makedirs(PREVIEW, exist_ok=True)
        PV.contact_sheet('files: ' + group, pics).convert('RGB').save(os.path.join(PREVIEW, 'files_' + group + '.png'))
    return group, len(pics), time.time() - t0, sorted(pics)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('resources')
    ap.add_argument('--only', nargs='*', default=None, help='sheet names (without .plist) or file groups')
    ap.add_argument('--no-preview', action='store_true')
    ap.add_argument('-j', type=int, default=min(8, os.cpu_count() or 1))
    a = ap.parse_args()
    t0 = time.time()
    preview = not a.no_preview
    keys = list(registry.SHEETS)
    groups = list(registry.FILES)
    if a.only is not None:
        keys = [k for k in keys if registry.SHEETS[k][0][:-6] in a.only]
        groups = [g for g in groups if g in a.only]
    jobs = [(k, a.resources, preview) for k in keys]
    fjobs = [(g, a.resources, preview) for g in groups]
    # the largest sheets first so that the pool stays busy
    weight = {'CircleJumpStarRes': 0, 'JumpHappyStarRes': 1, 'PlayScenePubRes': 2}
    jobs.sort(key=lambda j: weight.get(registry.SHEETS[j[0]][0][:-6], 9))
    if a.j > 1:
        with multiprocessing.Pool(a.j) as pool:
            fres = pool.map_async(build_files, fjobs)
            res = pool.map(build_sheet, jobs, chunksize=1)
            fres = fres.get()
    else:
        res = [build_sheet(j) for j in jobs]
        fres = [build_files(j) for j in fjobs]
    localised.write_json(os.path.join(HERE, 'art', 'localised_pictures.json'))
    total = 0
    for k, size, count, _, dt, _ in sorted(res, key=lambda r: r[0]):
        name, folder, _ = registry.SHEETS[k]
        sz = 'override' if size == 'override' else '%dx%d' % size
        print('  %-40s %4d frames  %-10s %5.1fs' % ((folder + '/' if folder else '') + name, count, sz, dt))
    for g, n, dt, _ in fres:
        print('  files:%-34s %4d files              %5.1fs' % (g, n, dt))
    for root, _, fs in os.walk(os.path.join(a.resources, 'normal')):
        for fn in fs:
            if fn.endswith('.png') or fn.endswith('.plist'):
                total += os.path.getsize(os.path.join(root, fn))
    print('art: %d sheets, %d file groups in %.1fs' % (len(res), len(fres), time.time() - t0))


if __name__ == '__main__':
    main()
