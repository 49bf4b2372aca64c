"""Checks a screenshot (binary PPM) of tiles_window against the picture it must show.

  tiles_check.py SHOT SCALE

The window's content, at SCALE device pixels per logical pixel, is white with a 16 px
magenta square at its top left and a blue block at (200, 150), 620 x 420. The square
says where the content starts; from there every pixel of the content in the shot must be
exactly the colour of the picture, so a seam where two tiles meet shows as a line of
pixels that differ from their neighbours. Prints the rows and columns that differ and
exits 1 when any does, 2 when the square is not there yet.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "app"))
from screenshot_check import read_ppm  # noqa: E402

WHITE, MAGENTA, BLUE = b"\xff\xff\xff", b"\xff\x00\xff", b"\x20\x60\xe0"


def expected_row(y, scale, width):
    """The content's device row y, `width` pixels long."""
    def span(left, right):
        return round(left * scale), round(right * scale)

    row = bytearray(WHITE * width)
    for colour, (left, top, w, h) in ((MAGENTA, (0, 0, 16, 16)), (BLUE, (200, 150, 620, 420))):
        y0, y1 = span(top, top + h)
        if y0 <= y < y1:
            x0, x1 = span(left, left + w)
            x1 = min(x1, width)
            row[x0 * 3:x1 * 3] = colour * (x1 - x0)
    return bytes(row)


def main():
    shot, scale = sys.argv[1], float(sys.argv[2])
    width, height, rows = read_ppm(shot)
    origin = None
    for y, row in enumerate(rows):
        at = row.find(MAGENTA)
        while at != -1 and at % 3:
            at = row.find(MAGENTA, at + 1)
        if at != -1:
            origin = (at // 3, y)
            break
    if origin is None:
        print("no magenta square in the shot")
        return 2
    x0, y0 = origin
    content_w = min(width - x0, round(1000 * scale))
    content_h = min(height - y0, round(700 * scale))
    bad_rows, bad_columns, bad = [], set(), 0
    for y in range(content_h):
        got = rows[y0 + y][x0 * 3:(x0 + content_w) * 3]
        want = expected_row(y, scale, content_w)
        if got == want:
            continue
        bad_rows.append(y)
        for x in range(content_w):
            if got[x * 3:x * 3 + 3] != want[x * 3:x * 3 + 3]:
                bad_columns.add(x)
                bad += 1
                if bad <= 5:
                    print("content pixel (%d, %d) is %s, not %s" % (x, y, tuple(got[x * 3:x * 3 + 3]), tuple(want[x * 3:x * 3 + 3])))
    print("content at (%d, %d), %d x %d device pixels at scale %g" % (x0, y0, content_w, content_h, scale))
    if not bad:
        return 0

    def runs(values):
        values, out = sorted(values), []
        for v in values:
            if out and out[-1][1] == v - 1:
                out[-1][1] = v
            else:
                out.append([v, v])
        return ", ".join("%d" % a if a == b else "%d-%d" % (a, b) for a, b in out[:20])

    print("%d pixels differ; rows %s; columns %s" % (bad, runs(bad_rows), runs(bad_columns)))
    return 1


if __name__ == "__main__":
    sys.exit(main())
