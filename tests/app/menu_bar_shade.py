"""Prints the mean brightness (0 to 255) of a screenshot's (binary PPM) top rows, where the
window's GTK menu bar is drawn: rows 2 to 17, every column.

  menu_bar_shade.py SHOT
"""
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
from screenshot_check import read_ppm  # noqa: E402

width, height, pixels = read_ppm(sys.argv[1])
total = count = 0
for y in range(2, min(18, height)):
    row = pixels[y]
    total += sum(row)
    count += len(row)
print(round(total / count) if count else 0)
