#!/usr/bin/env python3
"""Writes the expected codec tables and bit rates, from the codec rules as the design states them, for
tst_codectables. It does not read or run the C++ code: the snapshots are an independent
statement of the same rules, so a change of either shows up as a test failure.

Usage: make_codec_snapshots.py [output folder]   (default: the folder of this script)
Files: bitrates.txt (codec, channels, rate: count and list) and capabilities.txt (edition,
row: channels, rates, name). Python 3 standard library only; 32-bit C arithmetic is modelled
with truncating division.
"""
import os
import sys

CODECS = list(range(0, 35)) + [-1, 35, 255]
CHANNELS = list(range(0, 9))
RATES = [8000, 16000, 22050, 24000, 24001, 32000, 32001, 44100, 47999, 48000, 48001,
         88200, 96000, 96001, 176400, 192000]


def tdiv(a, b):
    """C division: truncates toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def steps(first, last, step):
    return list(range(first, last + 1, step))


def single(v):
    # A computed value that is not a positive 32-bit number means "not offered" (count 0).
    return [v] if 0 < v <= 2**31 - 1 else []


def bitrates(codec, ch, rate):
    if codec in (0, 31):  # MP2, MP2-DM
        if rate == 16000:
            return [] if ch == 2 else steps(24000, 64000, 8000)
        if rate <= 24000:
            return [] if ch == 2 else [24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000,
                                       112000, 128000]
        if rate <= 32000:
            if ch <= 1:
                return [32000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000]
            if ch == 2:
                return [112000, 128000, 160000, 192000, 224000, 256000]
            return [112000, 128000, 160000, 192000]
        if ch <= 1:
            return [48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000]
        if ch == 2:
            r = [112000, 128000, 160000, 192000, 224000, 256000]
            return r + [320000, 384000] if rate == 48000 else r
        return [112000, 128000, 160000, 192000]
    if codec == 3:
        return [12000, 16000, 20000, 24000, 32000, 40000, 48000, 56000, 64000, 96000, 128000]
    if codec == 4:
        return [18000, 24000, 32000, 40000, 48000, 56000, 64000, 96000, 128000]
    if codec in (7, 8, 9):
        return [64000]
    if codec in (10, 11):
        return single(ch * rate * 16)
    if codec == 12:
        return single(tdiv(rate * 328, 32) if ch == 2 else tdiv(rate * 168, 32))
    if codec == 13:
        return single(tdiv(rate * 360, 32) if ch == 2 else tdiv(rate * ch * 184, 32))
    if codec == 14:
        extra = tdiv(rate * 1080, 32) if ch == 8 else tdiv(rate * 720, 32)
        return single(tdiv(rate * 368, 32) + extra)
    if codec == 18:
        return single(tdiv(rate * 512, 480))
    if codec in (20, 21):
        return steps(16000, 64000, 8000)
    if codec == 22:
        if ch <= 1:
            return [16000, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000,
                    128000, 160000, 192000]
        r = [64000, 80000, 96000, 112000, 128000, 160000, 192000]
        if ch == 2:
            r += [224000, 256000]
            if rate == 48000:
                r += [320000, 384000]
        return r
    if codec in (23, 24):
        if ch <= 3 or rate <= 48000 or (ch <= 6 and rate <= 96000):
            return single(ch * rate * 24)
        return []
    if codec == 25:
        if ch == 1:
            return [56000, 64000, 80000, 96000, 128000, 160000, 192000, 256000]
        return [96000, 128000, 192000, 256000, 320000, 384000]
    row27 = [80000, 96000, 128000, 192000, 256000, 320000, 384000]
    if codec == 26:
        return [48000, 64000, 80000, 96000, 128000, 160000, 192000] if ch == 1 else row27
    if codec == 27:
        return row27
    if codec == 28:
        if ch == 1:
            return steps(24000, 64000, 8000)
        r = [40000, 48000, 56000, 64000, 80000, 96000, 128000, 160000, 192000, 256000, 320000]
        return [32000] + r if rate < 48000 else r
    if codec == 29:
        return [80000, 96000, 128000, 160000, 192000, 256000, 320000]
    if codec == 30:
        if rate < 48000:
            return [48000, 56000, 64000, 80000, 96000, 128000, 160000, 192000]
        return [64000, 80000, 96000, 128000, 160000, 192000]
    if codec == 34:
        return [12000]
    return [-1]


NAMES = ["MP2", "AAC-LDOLD", "AAC", "AAC-HE", "AAC-HEv2", "HQ SBR", "eAPTX", "G711-A", "G711-u",
         "G722", "L16", "L16-SURR", "XLDC", "XLDC-24", "XLDC24-SURR", "AAC", "AAC", "AAC",
         "XLDC-s", "FLAC", "Opus Low delay", "Opus Voice", "Opus Audio", "L24", "L24-SURR",
         "AAC-LC", "AAC-LD", "AAC-LD-SURR", "AAC-ELD", "AAC-ELD-SURR", "AAC-ELDV2", "MP2-DM",
         "Follow caller", "No encoding", "Keep Alive"]

HI = [44100, 48000, 96000, 192000]
LO = [44100, 48000]


def main_table():
    """Edition 41 (and 33, 35), written row group by row group as the design lists them."""
    ch = {}
    rates = {}

    def put(ids, c, r):
        for i in ids:
            ch[i] = list(c)
            rates[i] = list(r)

    put([0], [1, 2], [16000, 24000, 32000, 44100, 48000])
    put([1, 2], [], LO)
    put([3], [1, 2], LO)
    put([4], [2], LO)
    put([5, 6], [], LO)
    put([7, 8, 9], [1], [48000])
    put([10], [1, 2, 4, 6, 8], LO)
    put([11], [6, 8], LO)
    put([12], [1, 2], HI)
    put([13], [1, 2, 4, 6, 8], HI)
    put([14], [6, 8], HI)
    put([15, 16, 17], [], LO)
    put([18], [1], [48000])
    put([19], [], [48000])
    put([20, 21], [1], [48000])
    put([22], [1, 2], [48000])
    put([23], [1, 2, 4, 6, 8], HI)
    put([24], [6, 8], HI)
    put([25, 26, 28], [1, 2], LO)
    put([27, 29], [6], LO)
    put([30], [2], LO)
    put([31], [2], [32000, 44100, 48000])
    put([32], [-1], [-1])
    put([33, 34], [], [-1])
    return [(ch[i], rates[i], NAMES[i]) for i in range(35)]


def patched(base, changes):
    rows = [list(r) for r in base]
    for i, (c, r) in changes.items():
        rows[i][0] = c if c is not None else rows[i][0]
        rows[i][1] = r if r is not None else rows[i][1]
    return [tuple(r) for r in rows]


def default_table():
    # "differs only in these rows"; None keeps the rates of the base row.
    return patched(main_table(), {
        10: ([1, 2, 4], None), 11: ([], [48000]), 13: ([1, 2, 4], None), 14: ([], [48000]),
        23: ([1, 2, 4], None), 24: ([], [44100, 48000]), 27: ([], None), 29: ([], None),
        32: ([], []), 33: ([], []), 34: ([], [48000]),
    })


def keepalive_table():
    return patched(default_table(), {34: ([1], None)})


def edition2_table():
    return patched(default_table(), {
        10: ([1, 2], None), 12: ([], [44100, 48000]), 13: ([], [44100, 48000]),
        14: ([], [44100, 48000, 96000, 192000]), 18: ([], None),
        23: ([1, 2], [44100, 48000, 88200, 96000, 176400, 192000]),
        28: ([], None), 30: ([], None), 31: ([], None), 34: (None, []),
    })


def old_table():
    names = NAMES[:27] + ["AAC-ELD", "AAC-ELDV2", "MP2-DM", "Follow caller", "No encoding",
                          "Keep Alive", "", ""]
    names[1] = "AAC-LD"
    rates = {}
    for i in [0]:
        rates[i] = [32000, 44100, 48000]
    for i in list(range(1, 7)) + [12, 13, 15, 16, 17, 24, 28]:
        rates[i] = [44100, 48000]
    for i in list(range(7, 12)) + [14] + list(range(18, 24)) + [25, 26, 27]:
        rates[i] = [48000]
    rates[29] = [32000, 44100, 48000]
    for i in range(30, 35):
        rates[i] = []
    ch = {i: [] for i in range(35)}
    ch[9] = [1]
    ch[12] = [1, 2]
    return [(ch[i], rates[i], names[i]) for i in range(35)]


EDITIONS = [(0, default_table), (1, old_table), (2, edition2_table), (3, default_table),
            (23, old_table), (24, old_table), (29, default_table), (33, main_table),
            (35, main_table), (41, main_table), (42, default_table), (43, keepalive_table),
            (47, keepalive_table)]


def fmt(values):
    return " ".join(str(v) for v in values) if values else "-"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(out, "bitrates.txt"), "w", newline="\n") as f:
        f.write("# codec channels rate: count rates...  (written by make_codec_snapshots.py)\n")
        for codec in CODECS:
            for ch in CHANNELS:
                for rate in RATES:
                    r = bitrates(codec, ch, rate)
                    f.write("%d %d %d: %d%s\n" % (codec, ch, rate, len(r),
                                                  "".join(" %d" % v for v in r)))
    with open(os.path.join(out, "capabilities.txt"), "w", newline="\n") as f:
        f.write('# edition row | channels | rates | "name"  (written by make_codec_snapshots.py)\n')
        for edition, table in EDITIONS:
            for i, (c, r, name) in enumerate(table()):
                f.write("%d %d | %s | %s | \"%s\"\n" % (edition, i, fmt(c), fmt(r), name))


if __name__ == "__main__":
    main()
