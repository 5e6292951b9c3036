"""The program's icon for the desktop menu: the first colour's board piece on 256 x 256
(desktop/glintra.png, installed into share/icons/hicolor/256x256/apps)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from art import stars  # noqa: E402


def main(resources):
    out = os.path.join(os.path.dirname(os.path.abspath(resources)), 'desktop', 'glintra.png')
    stars.board_star(256, 1).save(out, optimize=True)
    print('wrote', out)


if __name__ == '__main__':
    main(sys.argv[1])
