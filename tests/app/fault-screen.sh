#!/usr/bin/env bash
# Without its content the game in a window shows what is wrong instead of an empty scene: the
# saved frame has the dark fault panel with light lines of text across its middle.
set -euo pipefail
exe="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
SDL_VIDEODRIVER=x11 HOPHEIST_CONTENT_DIR=/nonexistent xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --data-dir "$out/data" \
  --screenshot "$out/shot.png" --frames 20 2>"$out/stderr"
grep -q "The match rotation is empty" "$out/stderr"
python3 - "$out/shot.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
w, h = struct.unpack('>II', data[16:24])
pos, idat, color = 8, b'', data[25]
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    if kind == b'IDAT': idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
bpp = {2: 3, 6: 4}[color]
stride = w * bpp + 1
def px(x, y):
    i = y * stride + 1 + x * bpp
    return raw[i:i + 3]
corner = px(4, 4)
assert max(corner) < 80, f'the corner is not the dark panel: {tuple(corner)}'
light = sum(1 for y in range(h // 3, 2 * h // 3, 2) for x in range(0, w, 2) if min(px(x, y)) > 200)
assert light > 500, f'only {light} light pixels: no text on the fault screen?'
print(f'fault screen ok: {light} light samples')
PY
