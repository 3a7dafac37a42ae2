#!/usr/bin/env python3
"""One-time converter from a BDF bitmap font to the glyph-art text that tools/mkfont reads.

Not part of the build: the art files in data/fonts/ are the source of the built-in fonts and are
edited by hand after conversion. Usage:
  bdf_to_glyph_art.py FONT.bdf ASCENT DESCENT {mono ADVANCE | prop} > art.txt
Characters are taken by Mac Roman code: 32-126 as ASCII, 176 (infinity) and 198 (increment) from
their Unicode code points. A monospaced font keeps its whole cell as the glyph image; a
proportional one is trimmed to the set columns and advances one column past them.
"""
import sys

MAC_TO_UNICODE = {c: c for c in range(32, 127)}
MAC_TO_UNICODE[176] = (0x221E,)
MAC_TO_UNICODE[198] = (0x2206, 0x0394)  # increment, else the Greek capital delta


def read_bdf(path):
    glyphs, cur, bitmap = {}, None, None
    for line in open(path, encoding="latin-1"):
        w = line.split()
        if not w:
            continue
        if w[0] == "ENCODING":
            cur = {"code": int(w[1])}
        elif w[0] == "BBX" and cur is not None:
            cur["bbx"] = list(map(int, w[1:5]))
        elif w[0] == "BITMAP":
            bitmap = []
        elif w[0] == "ENDCHAR":
            cur["rows"] = bitmap
            glyphs[cur["code"]] = cur
            cur, bitmap = None, None
        elif bitmap is not None:
            bitmap.append(w[0])
    return glyphs


def raster(g, ascent, descent, cell):
    """Rows (ascent + descent) x cell columns of booleans, baseline under row ascent - 1."""
    bw, bh, bx, by = g["bbx"]
    out = [[False] * cell for _ in range(ascent + descent)]
    for r, hexrow in enumerate(g["rows"]):
        bits = int(hexrow, 16)
        nbits = len(hexrow) * 4
        y = ascent - (by + bh) + r
        for c in range(bw):
            if bits & (1 << (nbits - 1 - c)):
                x = bx + c
                if 0 <= y < ascent + descent and 0 <= x < cell:
                    out[y][x] = True
    return out


def main():
    path, ascent, descent, kind = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    glyphs = read_bdf(path)
    cell = 16
    for mac, uni in sorted(MAC_TO_UNICODE.items()):
        choices = uni if isinstance(uni, tuple) else (uni,)
        found = [glyphs[u] for u in choices if u in glyphs]
        if not found:
            print(f"char {mac} advance 0\n# not in the source font: draw by hand\n")
            continue
        g = found[0]
        rows = raster(g, ascent, descent, cell)
        if kind == "mono":
            adv = int(sys.argv[5])
            lo, hi = 0, adv
        else:
            cols = [c for c in range(cell) if any(r[c] for r in rows)]
            lo, hi = (cols[0], cols[-1] + 1) if cols else (0, 0)
            adv = hi - lo + 1 if cols else 4
        print(f"char {mac} advance {adv}")
        for r in rows:
            print("".join("#" if r[c] else "." for c in range(lo, hi)) or "|")
        print()


main()
