#!/usr/bin/env python3
"""Converts a PSF1 8x16 console font in code page 437 order into the video
BIOS's ROM font table (src/platform/vga_rom_font.cpp).

Run once, against Debian's console-data:
    tools/oneoff/psf_to_rom_font.py /usr/share/consolefonts/default8x16.psf.gz \
        > src/platform/vga_rom_font.cpp
"""
import gzip
import sys

path = sys.argv[1]
data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
if data[0:2] != b"\x36\x04" or data[3] != 16:
    sys.exit("not a PSF1 font of 16 scan lines")
glyphs = data[4:4 + 256 * 16]

print("// The standard VGA 8x16 character set (code page 437), as the video BIOS")
print("// ROM holds it. Converted once by tools/oneoff/psf_to_rom_font.py from")
print("// Debian's console-data, /usr/share/consolefonts/default8x16.psf.gz")
print("// (the VGA ROM glyphs in code page 437 order). Do not edit by hand.")
print('#include "platform/vga.h"')
print()
print("namespace vorlane {")
print()
print("// clang-format off")
print("const std::array<std::uint8_t, 4096> StandardFont8x16 = {")
for code in range(256):
    row = ", ".join("0x%02X" % b for b in glyphs[code * 16:(code + 1) * 16])
    print("    %s, // %02Xh" % (row, code))
print("};")
print("// clang-format on")
print()
print("} // namespace vorlane")
