#!/usr/bin/env python3
"""Writes the signal-to-mask ratios our Layer II encoder's masking model must give for a few
fixed frames (mpeg_smr_expected.h), computed here from the model's arithmetic as written down
below: the filterbank and scale factors, then psychoacoustic model 1 in integer form. The
integer tables of the filterbank are read from engine/codecs/mpegtables.cpp; everything else is
computed here. Run from the repository root: python3 tests/engine/codecs/mpeg_smr_reference.py
"""
import math
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def c_table(name):
    text = open(os.path.join(ROOT, 'engine/codecs/mpegtables.cpp')).read()
    body = re.search(r'\b' + name + r'\[\d+\]\s*=\s*\{(.*?)\};', text, re.S).group(1)
    body = re.sub(r'//[^\n]*', '', body)
    return [int(v) for v in re.findall(r'-?\d+', body)]


ENWINDOW = c_table('enwindowi')
SCALEFACTOR = c_table('scalefactori')
MULTIPLE = c_table('multiplei')
assert len(ENWINDOW) == 512 and len(SCALEFACTOR) == 64 and len(MULTIPLE) == 64
FILTER = [[int(4096 * math.cos((2 * k + 1) * i * math.pi / 64)) for i in range(32)]
          for k in range(16)]


def cdiv(a, b):
    """Integer division truncating toward zero, as C does."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


# The model's tables.
WINDOW = [int(16384 * math.sqrt(8 / 3) * 0.5 * (1 - math.cos(2 * math.pi * i / 1024)))
          for i in range(1024)]
DBTABLE = [int(1000 * math.log10(1 + 10 ** (-i / 100))) for i in range(1000)]
POWTABLE = [int(32768 * 10 ** (-i / 100)) for i in range(100)]
TWIDDLES = []
for stage in (4, 16, 64, 256):
    for i in range(1, stage // 2):
        t = i * math.pi / (2 * stage)
        TWIDDLES.append([int(16384 * math.cos(t)), int(16384 * math.sin(t)),
                         int(16384 * math.cos(2 * t)), int(16384 * math.sin(2 * t))])
assert WINDOW[512] == 26754 and DBTABLE[:3] == [301, 296, 291]
assert POWTABLE[:3] == [32768, 32022, 31293] and TWIDDLES[0] == [15136, 6269, 11585, 11585]


def bark(hz):
    return 13 * math.atan(0.00076 * hz) + 3.5 * math.atan((hz / 7500) * (hz / 7500))


def quiet_db(hz):
    f = hz / 1000
    return 3.64 * f ** -0.8 - 6.5 * math.exp(-0.6 * (f - 3.3) * (f - 3.3)) + 0.001 * f ** 4


def grid(rate):
    """Frequency grid: lines, centibark, threshold in quiet (cB); critical bands by line."""
    top = 480
    while top > 200 and top * rate / 1024 > 20250:
        top -= 8
    lines = list(range(1, 48)) + list(range(48, 96, 2)) + list(range(96, 192, 4)) \
        + list(range(192, top + 1, 8))
    barks = [int(bark(k * rate / 1024) * 100) for k in lines]
    quiet = [int(quiet_db(k * rate / 1024) * 100) for k in lines]
    starts = []
    current = None
    for k in range(1, 512):
        b = int(bark(k * rate / 1024) * 100) // 100
        if b != current:
            starts.append(k)
            current = b
    return lines, barks, quiet, starts + [512]


def level(x):
    """About 1000 log10(x)."""
    if x < 2:
        return -20000
    n = x.bit_length() - 1
    base = 1 << n
    if n >= 21:
        x >>= n - 20
        base = 1 << 20
    return 301 * n + (301 * (x - base)) // base


def add_levels(a, b):
    d = a - b
    if d > 9900:
        return a
    if d < -9900:
        return b
    if d < -9:
        return b + DBTABLE[cdiv(b - a, 10)]
    return a + DBTABLE[cdiv(d, 10)]


def hartley(f, tw=lambda c, x: (c * x) >> 14, root2=lambda x: (5793 * x) >> 12):
    """1024-point Hartley transform: bit reversal, then radix-4 stages (integers)."""
    n = len(f)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            f[i], f[j] = f[j], f[i]
    for i in range(0, n, 4):
        f1 = f[i] - f[i + 1]; f0 = f[i] + f[i + 1]
        f3 = f[i + 2] - f[i + 3]; f2 = f[i + 2] + f[i + 3]
        f[i + 2] = f0 - f2; f[i] = f0 + f2; f[i + 3] = f1 - f3; f[i + 1] = f1 + f3
    group = 0
    k1 = 4
    while k1 < n:
        k2 = 2 * k1; k3 = k2 + k1; k4 = 2 * k2; kx = k1 >> 1
        for b in range(0, n, k4):
            fi = b; gi = b + kx
            f1 = f[fi] - f[fi + k1]; f0 = f[fi] + f[fi + k1]
            f3 = f[fi + k2] - f[fi + k3]; f2 = f[fi + k2] + f[fi + k3]
            f[fi + k2] = f0 - f2; f[fi] = f0 + f2; f[fi + k3] = f1 - f3; f[fi + k1] = f1 + f3
            g1 = f[gi] - f[gi + k1]; g0 = f[gi] + f[gi + k1]
            g3 = root2(f[gi + k3]); g2 = root2(f[gi + k2])
            f[gi + k2] = g0 - g2; f[gi] = g0 + g2; f[gi + k3] = g1 - g3; f[gi + k1] = g1 + g3
        for i in range(1, kx):
            c1, s1, c2, s2 = TWIDDLES[group]
            group += 1
            for b in range(0, n, k4):
                fi = b + i; gi = b + k1 - i
                bb = tw(s2, f[fi + k1]) - tw(c2, f[gi + k1])
                aa = tw(c2, f[fi + k1]) + tw(s2, f[gi + k1])
                f1 = f[fi] - aa; f0 = f[fi] + aa; g1 = f[gi] - bb; g0 = f[gi] + bb
                bb = tw(s2, f[fi + k3]) - tw(c2, f[gi + k3])
                aa = tw(c2, f[fi + k3]) + tw(s2, f[gi + k3])
                f3 = f[fi + k2] - aa; f2 = f[fi + k2] + aa; g3 = f[gi + k2] - bb; g2 = f[gi + k2] + bb
                bb = tw(s1, f2) - tw(c1, g3); aa = tw(c1, f2) + tw(s1, g3)
                f[fi + k2] = f0 - aa; f[fi] = f0 + aa; f[gi + k3] = g1 - bb; f[gi + k1] = g1 + bb
                bb = tw(c1, g2) - tw(s1, f3); aa = tw(s1, g2) + tw(c1, f3)
                f[gi + k2] = g0 - aa; f[gi] = g0 + aa; f[fi + k3] = f1 - bb; f[fi + k1] = f1 + bb
        k1 <<= 2
    return f


def check_hartley():
    """The transform without rounding equals the direct sum of x(n) cas(2 pi k n / N)."""
    x = [math.sin(0.37 * i) * 1000 + (i % 7) for i in range(1024)]
    h = hartley(list(x), lambda c, v: c * v / 16384.0, lambda v: v * math.sqrt(2))
    for k in (0, 1, 5, 100, 511, 512, 777):
        direct = sum(x[i] * (math.cos(2 * math.pi * k * i / 1024) + math.sin(2 * math.pi * k * i / 1024))
                     for i in range(1024))
        assert abs(direct - h[k]) < 0.002 * 1024 * 1000, (k, direct, h[k])


class Channel:
    def __init__(self):
        self.history = [0] * (512 + 1152)
        self.ring = [0] * 1408
        self.pos = 256


def subbands(ch, samples):
    buf = ch.history
    buf[512:] = samples
    out = []
    for g in range(36):
        newest = 512 + 32 * g + 31
        p = [sum(ENWINDOW[i + 64 * j] * buf[newest - (i + 64 * j)] for j in range(8)) for i in range(64)]
        v = [p[16] >> 12] + [(p[16 + i] + p[16 - i]) >> 12 for i in range(1, 17)] \
            + [(p[16 + i] - p[80 - i]) >> 12 for i in range(17, 32)]
        s = [0] * 32
        for k in range(16):
            e = sum((FILTER[k][i] * v[i]) >> 4 for i in range(0, 32, 2))
            o = sum((FILTER[k][i] * v[i]) >> 4 for i in range(1, 32, 2))
            s[k] = (e + o) >> 7
            s[31 - k] = (e - o) >> 7
        out.append(s)
    ch.history = buf[1152:] + [0] * 1152
    return out


def scale_index(peak):
    for j in range(63, -1, -1):
        if SCALEFACTOR[j] >= peak:
            return j
    return 0


def model(ch, samples, rate, sblimit, quiet_shift, loudest):
    lines, barks, quiet, starts = grid(rate)
    quiet = [q + quiet_shift for q in quiet]
    for i, s in enumerate(samples):
        ch.ring[(ch.pos + i) % 1408] = s
    start = (ch.pos + 1216) % 1408
    ch.pos = (ch.pos + 1152) % 1408
    h = hartley([(WINDOW[i] * ch.ring[(start + i) % 1408]) >> 19 for i in range(1024)])
    sq = lambda v: (v >> 5) * (v >> 5)
    power = [sq(h[0])] + [(sq(h[k]) + sq(h[1024 - k])) >> 1 for k in range(1, 512)] + [sq(h[512])]
    x = [-110 if power[k] == 0 else level(power[k]) for k in range(512)]
    band_level = [level(sum(power[16 * sb:16 * sb + 16]) + 1) for sb in range(32)]

    def reach(k):
        return 2 if k < 63 else 3 if k < 127 else 6 if k < 255 else 12

    tonal = {}
    for k in range(2, 500):
        if not (x[k - 1] < x[k] >= x[k + 1]):
            continue
        if k > 2 and any(x[k] - 700 < x[k - j] or x[k] - 700 < x[k + j] for j in range(2, reach(k) + 1)):
            continue
        tonal[k] = add_levels(add_levels(x[k - 1], x[k]), x[k + 1])
    removed = set()
    for k in tonal:
        removed.update(range(k - reach(k), k + reach(k) + 1))

    def entry(k):
        return max([e for e, line in enumerate(lines) if line <= k] or [0])

    noise = []
    for b in range(len(starts) - 1):
        lo, hi = starts[b], starts[b + 1]
        lev = -20000
        weighted = 0
        for k in range(lo, hi):
            if k in removed or k in tonal:
                continue
            lev = add_levels(lev, x[k])
            weighted += (k - lo) * power[k] // (hi - lo)
        if lev == -20000:
            line = (lo + hi) // 2
        else:
            e = min(max(cdiv(lev - level(weighted), 10), 0), 99)
            line = lo + (((hi - lo) * POWTABLE[e]) >> 15)
            if line in tonal:
                line = line + 1 if line + 1 in tonal else line - 1
        noise.append((min(max(line, 0), 511), lev))

    maskers = []  # (entry, level, tonal)
    for k in sorted(tonal):
        e = entry(k)
        if tonal[k] < quiet[e]:
            continue
        if maskers and barks[e] - barks[maskers[-1][0]] < 50:
            if tonal[k] > maskers[-1][1]:
                maskers[-1] = (e, tonal[k], True)
            continue
        maskers.append((e, tonal[k], True))
    for line, lev in noise:
        e = entry(line)
        if lev > -20000 and lev >= quiet[e]:
            maskers.append((e, lev, False))

    minimum = [None] * 32
    for i, line in enumerate(lines):
        total = quiet[i]
        for e, X, is_tonal in maskers:
            z = barks[e]
            dz = barks[i] - z
            if dz < -300 or dz >= 800:
                continue
            if dz < -100:
                vf = 17 * dz - ((X * 13107) >> 15) + 1100
            elif dz < 0:
                vf = cdiv((((X * 13107) >> 15) + 600) * dz, 100)
            elif dz < 100:
                vf = -17 * dz
            else:
                vf = cdiv((1700 - ((X * 4915) >> 15)) * (100 - dz), 100) - 1700
            av = -((z * 9011) >> 15) - 603 if is_tonal else -((z * 5734) >> 15) - 203
            total = add_levels(total, X + av + vf)
        sb = line // 16
        minimum[sb] = total if minimum[sb] is None else min(minimum[sb], total)
    for sb in range(lines[-1] // 16 + 1, 32):
        minimum[sb] = quiet[-1]
    return [max(MULTIPLE[loudest[sb]], band_level[sb]) - minimum[sb] for sb in range(sblimit)]


def test_signal(rate, channels, frames):
    """The input of the test: tones and a pseudo-random noise, whole frames per channel."""
    tones = [((440.0, 8000.0), (3100.0, 3000.0), (12000.0, 400.0)),
             ((1000.0, 12000.0), (7000.0, 500.0), (250.0, 2500.0))]
    seed = 12345
    out = [[[0] * 1152 for _ in range(channels)] for _ in range(frames)]
    for n in range(frames * 1152):
        for c in range(channels):
            seed = (seed * 1103515245 + 12345) % 2147483648
            v = ((seed >> 16) % 1201) - 600
            for hz, amp in tones[c]:
                v += amp * math.sin(2 * math.pi * hz * n / rate)
            out[n // 1152][c][n % 1152] = int(math.floor(v + 0.5))
    return out


# rate index, rate, bit-rate argument, mode, sblimit, cB added to the threshold in quiet
CASES = [
    (1, 48000, 11, 1, 27, -1200),  # 256 kbit/s stereo: 128 per channel
    (0, 44100, 3, 0, 27, 0),  # 64 kbit/s mono
    (4, 24000, 5, 0, 30, 0),  # 48 kbit/s mono
]
FRAMES = 4


def main():
    check_hartley()
    result = []
    for rate_index, rate, arg, mode, sblimit, shift in CASES:
        channels = 1 if mode == 0 else 2
        state = [Channel() for _ in range(channels)]
        frames = test_signal(rate, channels, FRAMES)
        per_frame = []
        for f in range(FRAMES):
            smr = []
            for c in range(channels):
                sub = subbands(state[c], frames[f][c])
                loudest = []
                for sb in range(32):
                    idx = [scale_index(max(abs(sub[part * 12 + g][sb]) for g in range(12)))
                           for part in range(3)]
                    loudest.append(min(idx))
                smr.append(model(state[c], frames[f][c], rate, sblimit, shift, loudest))
            per_frame.append(smr)
        result.append(per_frame)
    path = os.path.join(ROOT, 'tests/engine/codecs/mpeg_smr_expected.h')
    with open(path, 'w') as out:
        out.write('// Written by mpeg_smr_reference.py: signal-to-mask ratios (cB) per case, frame,\n'
                  '// channel and subband below the subband limit. Do not edit by hand.\n')
        out.write('#pragma once\n\n#include <vector>\n\nnamespace mpegsmr {\n\n')
        out.write('struct Case\n{\n    int rateIndex;\n    int rate;\n    int bitRateArg;\n'
                  '    int mode;\n    std::vector<std::vector<std::vector<int>>> smr; // frame, channel, subband\n};\n\n')
        out.write('inline const std::vector<Case> &cases()\n{\n    static const std::vector<Case> c = {\n')
        for (rate_index, rate, arg, mode, _, _), per_frame in zip(CASES, result):
            out.write('        { %d, %d, %d, %d,\n            {\n' % (rate_index, rate, arg, mode))
            for smr in per_frame:
                out.write('                {\n')
                for ch in smr:
                    out.write('                    { %s },\n' % ', '.join(str(v) for v in ch))
                out.write('                },\n')
            out.write('            } },\n')
        out.write('    };\n    return c;\n}\n\n} // namespace mpegsmr\n')
    if shutil.which('clang-format'):
        subprocess.run(['clang-format', '-i', path], check=True, cwd=ROOT)
    print('wrote', path)
    return 0


if __name__ == '__main__':
    sys.exit(main())
