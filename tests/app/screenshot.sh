#!/usr/bin/env bash
# The game in a real window under Xvfb saves its 120th frame; the picture must be a 1280x720
# PNG with more than a few colours (a blank or black frame fails).
set -euo pipefail
exe="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --scene showcase --data-dir "$out/data" --screenshot "$out/shot.png" --frames 120
python3 - "$out/shot.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
w, h = struct.unpack('>II', data[16:24])
assert (w, h) == (1280, 720), (w, h)
pos, idat, color = 8, b'', data[25]
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    if kind == b'IDAT': idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
bpp = {2: 3, 6: 4}[color]
stride = w * bpp + 1
colours = set()
for y in range(0, h, 16):
    row = raw[y * stride + 1:(y + 1) * stride]
    for x in range(0, w, 16):
        colours.add(row[x * bpp:x * bpp + 3])
assert len(colours) > 50, f'only {len(colours)} distinct samples: blank frame?'
print(f'screenshot ok: {w}x{h}, {len(colours)} distinct samples')
PY
