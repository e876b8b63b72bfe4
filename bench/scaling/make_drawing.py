#!/usr/bin/env python3
"""Writes a drawing of N simple top-level objects for the scaling benchmark:
rect, circle and a closed path of three cubics in turn; every 3rd object
stroked, every 5th transformed.  Usage: make_drawing.py N OUTPUT.svg"""
import sys


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit():
        sys.exit("usage: make_drawing.py OBJECTS OUTPUT.svg")
    count, path = int(sys.argv[1]), sys.argv[2]
    side = max(1, int(count ** 0.5))
    with open(path, "w", encoding="utf-8") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n' % (side * 12, side * 12))
        for i in range(count):
            x, y = (i % side) * 12, (i // side) * 12
            paint = ' fill="#336699"'
            if i % 3 == 0:
                paint += ' stroke="#aa2200" stroke-width="1.5"'
            if i % 5 == 0:
                paint += ' transform="rotate(15 %d %d)"' % (x + 5, y + 5)
            kind = i % 3
            if kind == 0:
                out.write('<rect id="o%d" x="%d" y="%d" width="9" height="6"%s/>\n' % (i, x, y, paint))
            elif kind == 1:
                out.write('<circle id="o%d" cx="%d" cy="%d" r="4.5"%s/>\n' % (i, x + 5, y + 5, paint))
            else:
                out.write('<path id="o%d" d="M%d %d C%d %d %d %d %d %d C%d %d %d %d %d %d C%d %d %d %d %d %dZ"%s/>\n'
                          % (i, x, y + 5, x, y, x + 9, y, x + 9, y + 5, x + 9, y + 9, x + 5, y + 10, x + 4, y + 9,
                             x + 2, y + 8, x, y + 8, x, y + 5, paint))
        out.write("</svg>\n")


if __name__ == "__main__":
    main()
