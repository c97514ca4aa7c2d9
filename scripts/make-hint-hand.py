#!/usr/bin/env python3
"""Draws the hint's hand (a finger pressing down) into content/textures/HintHand.png.

Made from a few rounded shapes with an outline, so the picture is ours and can be
re-made at another size: scripts/make-hint-hand.py [SIZE]. Standard library only.
"""
import math
import os
import struct
import sys
import zlib

SIZE = int(sys.argv[1]) if len(sys.argv) > 1 else 256
FILL = (255, 246, 232)
OUTLINE = (74, 52, 38)
LINE = 0.035  # outline width, in picture widths


def capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) - r


def box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def hand(x, y):
    """Signed distance to the hand, in picture widths (y down)."""
    parts = [
        capsule(x, y, 0.40, 0.12, 0.40, 0.52, 0.085),  # the pointing finger
        box(x, y, 0.53, 0.70, 0.22, 0.19, 0.11),       # palm
        capsule(x, y, 0.55, 0.48, 0.55, 0.56, 0.075),  # folded fingers
        capsule(x, y, 0.69, 0.52, 0.69, 0.60, 0.07),
        capsule(x, y, 0.30, 0.66, 0.22, 0.56, 0.07),   # thumb
    ]
    return min(parts)


def coverage(d, aa):
    return max(0.0, min(1.0, 0.5 - d / aa))


def main():
    aa = 1.5 / SIZE
    rows = []
    for j in range(SIZE):
        row = bytearray()
        for i in range(SIZE):
            d = hand((i + 0.5) / SIZE, (j + 0.5) / SIZE)
            outer = coverage(d - LINE, aa)
            inner = coverage(d, aa)
            c = [round(o + (f - o) * inner) for f, o in zip(FILL, OUTLINE)]
            row += bytes(c + [round(255 * outer)])
        rows.append(bytes(row))
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures", "HintHand.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
