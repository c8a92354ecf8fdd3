#!/usr/bin/env python3
"""Turns a console font (PSF 1 or 2, gzip-packed, with its Unicode table)
into the glyph table the PNG report draws its texts with: a C++ header of
the font's size and one entry per character, sorted by code point.

    make_grid_font.py FONT.psf.gz OUT.h

Run by the build (headless/CMakeLists.txt) on the build machine, for the
Linux and the Windows edition alike. Glyphs up to 8 pixels wide: a row is
a byte, its high bit the leftmost pixel.
"""
import gzip
import struct
import sys


def psf1(data):
    mode, height = data[2], data[3]
    count = 512 if mode & 0x01 else 256
    if not mode & 0x02:
        raise SystemExit("the font has no Unicode table")
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    table, codes, glyph = data[4 + count * height:], {}, 0
    for at in range(0, len(table) - 1, 2):
        code = table[at] | table[at + 1] << 8
        if code == 0xFFFF:
            glyph += 1
        elif code != 0xFFFE and glyph < count:  # 0xFFFE starts sequences: not single characters
            codes.setdefault(code, glyph)
    return 8, height, glyphs, codes


def psf2(data):
    _, _, header, flags, count, size, height, width = struct.unpack("<8I", data[:32])
    if not flags & 0x01:
        raise SystemExit("the font has no Unicode table")
    if width > 8:
        raise SystemExit("glyphs wider than 8 pixels")
    glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
    table, codes, glyph, at = data[header + count * size:], {}, 0, 0
    while at < len(table) and glyph < count:
        byte = table[at]
        if byte == 0xFF:
            glyph, at = glyph + 1, at + 1
            continue
        if byte == 0xFE:  # sequences follow, up to the glyph's end
            while at < len(table) and table[at] != 0xFF:
                at += 1
            continue
        length = 1 if byte < 0x80 else 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
        codes.setdefault(ord(table[at:at + length].decode("utf-8")), glyph)
        at += length
    return width, height, glyphs, codes


def main(font_path, out_path):
    data = gzip.open(font_path).read()
    if data[:2] == b"\x36\x04":
        width, height, glyphs, codes = psf1(data)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        width, height, glyphs, codes = psf2(data)
    else:
        raise SystemExit(f"{font_path}: not a PSF font")
    lines = [
        f"// Made by headless/make_grid_font.py from {font_path.rsplit('/', 1)[-1]}: do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        f"constexpr int kFontWidth = {width};",
        f"constexpr int kFontHeight = {height};",
        "",
        "struct FontGlyph {",
        "  char32_t code;",
        "  uint8_t rows[kFontHeight];",
        "};",
        "",
        "constexpr FontGlyph kFontGlyphs[] = {",
    ]
    for code in sorted(codes):
        if code < 0x20 or 0x7F <= code < 0xA0 or code == 0xFFFD:
            continue  # control characters are never drawn; the replacement character is the program's box
        rows = ", ".join(f"0x{b:02X}" for b in glyphs[codes[code]][:height])
        lines.append(f"    {{0x{code:04X}, {{{rows}}}}},")
    lines.append("};")
    with open(out_path, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: make_grid_font.py FONT.psf.gz OUT.h")
    main(sys.argv[1], sys.argv[2])
