#!/usr/bin/env python3
"""Writes the committed rows the control tests compare against, computed independently
by Python's float repr, decimal, calendar, zoneinfo and colorsys. Run from this folder:
    python3 oracle_rows.py
"""
import calendar
import colorsys
import datetime
import math
import random
from decimal import Decimal, ROUND_HALF_EVEN
from zoneinfo import ZoneInfo


def plain(x):
    """Shortest round-trip digits in positional form; zero as "0"."""
    if x == 0:
        return "0"
    text = format(Decimal(repr(x)), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def c_double(x):
    return repr(x) if math.isfinite(x) else "0"


def number_rows():
    values = [0.1, 0.2, 0.3, 0.1 + 0.2, 1 / 3, 2 / 3, 1e21, 1e22, 1e-7, 1.5e-7, 5e-324, 2.2250738585072014e-308,
              1.7976931348623157e308, 123456789.125, -0.000123, 9007199254740993.0, 2.5, 3.0, -42.75,
              0.07, 100.0, 1e16, 12345678901234567890.0]
    rnd = random.Random(43)
    for _ in range(40):
        values.append(rnd.uniform(-1000, 1000))
        values.append(2.0 ** rnd.randint(-60, 60) * rnd.random())
    out = ["// plain_number: value, text"]
    for v in values:
        out.append('{%s, "%s"},' % (c_double(v), plain(v)))
    return "\n".join(out) + "\n"


def nudge_rows():
    """Step up from a text: the exact binary sum rounded half to even at M decimals."""
    cases = [("0.1", 0.2), ("0.7", 0.1), ("1.005", 0.001), ("2.675", 0.01), ("0.125", 0.25), ("-0.3", 0.1),
             ("10", 0.05), ("0.1", 0.1), ("99.99", 0.01), ("", 0.3), ("1e3", 1.0), ("0.15", 0.1)]
    rnd = random.Random(7)
    for _ in range(30):
        places = rnd.randint(0, 4)
        text = plain(round(rnd.uniform(-50, 50), places))
        step = [0.1, 0.01, 0.25, 0.3, 1.0, 0.005][rnd.randint(0, 5)]
        cases.append((text, step))
    out = ["// nudge up, no limits: text, step, result"]
    for text, step in cases:
        try:
            base = float(text) if text and "e" not in text else None
        except ValueError:
            base = None
        m = len(plain(step).partition(".")[2])
        if base is not None:
            m = max(m, len(plain(base).partition(".")[2]))
        total = (base if base is not None else 0.0) + step
        rounded = float(Decimal(total).quantize(Decimal(1).scaleb(-m), rounding=ROUND_HALF_EVEN))
        out.append('{"%s", %s, "%s"},' % (text, repr(step), plain(rounded)))
    return "\n".join(out) + "\n"


def calendar_rows():
    """Per month of 1900-2100 and each first weekday 1..7 (Monday..Sunday): the days of
    the previous month that start the grid, and the weeks the month spans."""
    out = ["// year, month, then for first weekdays 1..7: lead days, weeks spanned"]
    for year in range(1900, 2101):
        for month in range(1, 13):
            cells = []
            for first in range(1, 8):
                weeks = calendar.Calendar(firstweekday=first - 1).monthdatescalendar(year, month)
                lead = (datetime.date(year, month, 1) - weeks[0][0]).days
                cells.append("%d%d" % (lead, len(weeks)))
            out.append('{%d, %d, "%s"},' % (year, month, "".join(cells)))
    return "\n".join(out) + "\n"


def zone_rows():
    """Local times every 30 minutes across each offset change of 2024-2026, to the instant
    zoneinfo gives with fold=0 (a gap takes the offset before it, a repeat the earlier)."""
    out = ["// zone, local year, month, day, hour, minute, unix seconds"]
    for name in ["Europe/Paris", "America/New_York", "Australia/Lord_Howe"]:
        zone = ZoneInfo(name)
        day = datetime.date(2024, 1, 1)
        while day < datetime.date(2027, 1, 1):
            a = datetime.datetime(day.year, day.month, day.day, tzinfo=zone).utcoffset()
            nxt = day + datetime.timedelta(days=1)
            b = datetime.datetime(nxt.year, nxt.month, nxt.day, tzinfo=zone).utcoffset()
            if a != b:
                for k in range(48):
                    local = datetime.datetime(day.year, day.month, day.day, tzinfo=zone, fold=0) + \
                        datetime.timedelta(minutes=30 * k)
                    local = local.replace(tzinfo=None)
                    at = int(local.replace(tzinfo=zone, fold=0).timestamp())
                    out.append('{"%s", %d, %d, %d, %d, %d, %d},' % (name, local.year, local.month, local.day,
                                                                      local.hour, local.minute, at))
            day = nxt
    return "\n".join(out) + "\n"


def half_away(x):
    return int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)


def hsv_rows():
    """Hsv to bytes by colorsys with halves rounded away from zero; rows whose channel lies
    within 1e-9 of a half are left out, since the two float paths may fall either side."""
    out = ["// h, s, v, 0xRRGGBB"]
    rnd = random.Random(113)
    cases = [(h * 7.5, s, v) for h in range(0, 48, 5) for s in (0, 0.25, 0.6, 1) for v in (0.2, 0.5, 1)]
    cases += [(rnd.uniform(-720, 720), rnd.random(), rnd.random()) for _ in range(150)]
    for h, s, v in cases:
        r, g, b = colorsys.hsv_to_rgb((h % 360) / 360, s, v)
        channels = [x * 255 for x in (r, g, b)]
        if any(abs(x - math.floor(x) - 0.5) < 1e-9 for x in channels):
            continue
        rgb = 0
        for x in channels:
            rgb = rgb << 8 | max(0, min(255, half_away(x)))
        out.append("{%r, %r, %r, 0x%06X}," % (h, s, v, rgb))
    return "\n".join(out) + "\n"


def showing_rows():
    """RGB to Hsv by colorsys, for showing a colour without a previous Hsv."""
    out = ["// 0xRRGGBB, h, s, v"]
    rnd = random.Random(114)
    for _ in range(120):
        rgb = rnd.randrange(1 << 24)
        h, s, v = colorsys.rgb_to_hsv((rgb >> 16) / 255, (rgb >> 8 & 255) / 255, (rgb & 255) / 255)
        out.append("{0x%06X, %r, %r, %r}," % (rgb, h * 360, s, v))
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    for name, rows in [("number_rows.inc", number_rows()), ("nudge_rows.inc", nudge_rows()),
                       ("calendar_rows.inc", calendar_rows()), ("zone_rows.inc", zone_rows()),
                       ("hsv_rows.inc", hsv_rows()), ("showing_rows.inc", showing_rows())]:
        with open(name, "w") as f:
            f.write("// Generated by oracle_rows.py; do not edit.\n" + rows)
