"""Reads words off a screenshot of the window with tesseract, for the road test.

  road_look.py find SHOT WORDS [--in X Y W H] [--last]
      prints the centre "x y" of the first (or last) place where the words stand in a row,
      in reading order, matched without regard to case or trailing punctuation; exits 1 when
      they are not there
  road_look.py colour SHOT RRGGBB [--in X Y W H]
      prints the centre "x y" of the box around the pixels of that colour (inside the box
      when one is given); exits 1 when there are none
  road_look.py words SHOT [--in X Y W H]
      prints every word read, with its box, for looking at a failure

Only the words' places are used, never the whole picture, so fonts and antialiasing on
another machine do not change the outcome. With --in only that part of the shot is read.
Tesseract runs on one thread: the test machine is often busy and its thread pool would only
wait.
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile


def read_words(shot, box):
    """The words of the shot (inside the box when one is given), in window coordinates.

    Only the box is read: tesseract's time grows with the picture. What it read is kept
    beside the shot under the picture's hash, so a poll of a screen that did not change, or
    a second look for other words on the same screen, costs no second reading."""
    data = open(shot, "rb").read()
    key = hashlib.sha1(data + repr(box).encode()).hexdigest()
    cache = os.path.join(os.path.dirname(os.path.abspath(shot)), "road-look-cache")
    kept = os.path.join(cache, key + ".json")
    if os.path.exists(kept):
        with open(kept) as f:
            return [tuple(w) for w in json.load(f)]
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    x0, y0 = (box[0], box[1]) if box else (0, 0)
    crop = ["-crop", f"{box[2]}x{box[3]}+{box[0]}+{box[1]}", "+repage"] if box else []
    # The window's small text reads far better at twice its size, in grey.
    with tempfile.TemporaryDirectory() as scratch:
        big = os.path.join(scratch, "big.png")
        subprocess.run(["convert", shot, *crop, "-colorspace", "Gray", "-resize", "200%", big], check=True)
        out = subprocess.run(["tesseract", big, "-", "--psm", "11", "tsv"], capture_output=True, text=True, env=env,
                             check=True).stdout
    words = []
    for line in out.splitlines()[1:]:
        cols = line.split("\t")
        if len(cols) < 12 or not cols[11].strip():
            continue
        left, top, width, height = (int(v) // 2 for v in cols[6:10])
        words.append((x0 + left, y0 + top, width, height, cols[11].strip()))
    # Reading order: rows of words whose middles are within a line's height of each other.
    words.sort(key=lambda w: (w[1] + w[3] // 2, w[0]))
    os.makedirs(cache, exist_ok=True)
    with open(kept + ".part", "w") as f:
        json.dump(words, f)
    os.replace(kept + ".part", kept)
    return words


def plain(word):
    return word.strip(".,:;!?…\"'()[]").lower()


def rows_of(words):
    """Words grouped in lines: a word joins the line whose middle is within half its height."""
    rows = []
    for w in sorted(words, key=lambda w: w[1] + w[3] / 2):
        middle = w[1] + w[3] / 2
        for row in rows:
            if abs(row["middle"] - middle) <= max(row["height"], w[3]) / 2:
                row["words"].append(w)
                break
        else:
            rows.append({"middle": middle, "height": w[3], "words": [w]})
    for row in rows:
        row["words"].sort(key=lambda w: w[0])
    return [row["words"] for row in rows]


def find(words, wanted, last):
    """The words in a line, compared without spaces: tesseract splits and joins words."""
    want = "".join(plain(w) for w in wanted.split())
    found = None
    for row in rows_of(words):
        text, owner = "", []
        for i, w in enumerate(row):
            piece = plain(w[4])
            text += piece
            owner += [i] * len(piece)
        at = text.find(want)
        while at != -1 and want:
            run = row[owner[at]:owner[at + len(want) - 1] + 1]
            left = min(w[0] for w in run)
            right = max(w[0] + w[2] for w in run)
            top = min(w[1] for w in run)
            bottom = max(w[1] + w[3] for w in run)
            found = ((left + right) // 2, (top + bottom) // 2)
            if not last:
                return found
            at = text.find(want, at + 1)
    return found


def colour_centre(shot, colour, box):
    # ImageMagick's import writes binary PPM (P6, 8 bits); read it without a library.
    data = open(shot, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    want = bytes.fromhex(colour)
    x0, y0, w, h = box or (0, 0, width, height)
    xs, ys = [], []
    for y in range(max(0, y0), min(height, y0 + h)):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(max(0, x0), min(width, x0 + w)):
            if row[x * 3:x * 3 + 3] == want:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return ((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    verb, shot, rest = argv[0], argv[1], argv[2:]
    box, last = None, False
    if "--in" in rest:
        i = rest.index("--in")
        box = tuple(int(v) for v in rest[i + 1:i + 5])
        rest = rest[:i] + rest[i + 5:]
    if "--last" in rest:
        rest.remove("--last")
        last = True
    if verb == "colour" and len(rest) == 1:
        place = colour_centre(shot, rest[0], box)
        if place is None:
            return 1
        print(*place)
        return 0
    words = read_words(shot, box)
    if verb == "words":
        for w in words:
            print(*w)
        return 0
    if verb == "find" and rest:
        place = find(words, " ".join(rest), last)
        if place is None:
            return 1
        print(*place)
        return 0
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
