#!/usr/bin/env python3
"""Converts a binary PBM (P4) image to PNG for viewing: pbm_to_png.py IN.pbm OUT.png [SCALE]"""
import struct
import sys
import zlib


def main():
    data = open(sys.argv[1], "rb").read()
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    parts = data.split(b"\n", 2)
    w, h = map(int, parts[1].split())
    bits = parts[2]
    rb = (w + 7) // 8
    raw = bytearray()
    for y in range(h):
        row = bytearray()
        for x in range(w):
            black = bits[y * rb + x // 8] >> (7 - x % 8) & 1
            row += bytes([0 if black else 255]) * scale
        for _ in range(scale):
            raw += b"\x00" + row
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w * scale, h * scale, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b"")
    open(sys.argv[2], "wb").write(png)


main()
