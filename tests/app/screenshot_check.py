"""Checks a screenshot (binary PPM) of the window smoke test.

  screenshot_check.py SHOT [--centre-of RRGGBB] [--has RRGGBB]... [--cells N] [--ink-columns N]

--centre-of prints the centre "x y" of the box around the pixels of that colour.
--has asks for a block of at least 40 x 40 pixels of the colour.
--cells counts the black cells on the middle row of the white (focused) field.
--ink-columns asks for at least N pixel columns of the white field holding dark ink.
Exits 1 when a check fails, so the caller can poll until the window shows the state.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("not an 8-bit binary PPM: " + path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def spans(row, colour):
    """First and last pixel column of the colour in a row, or None."""
    first = row.find(colour)
    while first != -1 and first % 3:
        first = row.find(colour, first + 1)
    if first == -1:
        return None
    last = row.rfind(colour)
    while last % 3:
        last = row.rfind(colour, 0, last + 2)
    return first // 3, last // 3


def box_of(rows, colour):
    found = [(y, s) for y, s in ((y, spans(r, colour)) for y, r in enumerate(rows)) if s]
    if not found:
        return None
    return (min(s[0] for _, s in found), found[0][0], max(s[1] for _, s in found), found[-1][0])


def main(argv):
    width, height, rows = read_ppm(argv[1])
    args, ok = argv[2:], True
    while args:
        option, value = args[0], args[1]
        args = args[2:]
        if option == "--cells":
            box = box_of(rows, bytes.fromhex("ffffff"))
            if not box:
                ok = False
                continue
            row = rows[(box[1] + box[3]) // 2][box[0] * 3:(box[2] + 1) * 3]
            runs, inside = 0, False
            for x in range(0, len(row), 3):
                black = row[x:x + 3] == b"\0\0\0"
                runs += black and not inside
                inside = black
            ok = ok and runs == int(value)
            continue
        if option == "--ink-columns":
            box = box_of(rows, bytes.fromhex("ffffff"))
            inked = set()
            if box:
                for y in range(box[1], box[3] + 1):
                    row = rows[y]
                    for x in range(box[0], box[2] + 1):
                        if sum(row[x * 3:x * 3 + 3]) < 3 * 128:
                            inked.add(x)
            ok = ok and len(inked) >= int(value)
            continue
        box = box_of(rows, bytes.fromhex(value))
        if option == "--has":
            ok = ok and bool(box) and box[2] - box[0] >= 40 and box[3] - box[1] >= 40
        elif option == "--centre-of":
            if box:
                print((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
            ok = ok and bool(box)
        else:
            raise SystemExit("unknown option " + option)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
