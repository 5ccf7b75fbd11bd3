#!/usr/bin/env bash
# The game in a real window under Xvfb saves its 120th frame; the picture must be a 1280x720
# PNG with more than a few colours (a blank or black frame fails).
set -euo pipefail
exe="$1"; out="$2"
. "$(dirname "$0")/lib.sh"
rm -rf "$out"; mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --scene showcase --data-dir "$out/data" --screenshot "$out/shot.png" --frames 120
python3 - "$here" "$out/shot.png" <<'PY'
import sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, sys.argv[1])
from picture import Picture
shot = Picture(sys.argv[2])
w, h = shot.width, shot.height
assert (w, h) == (1280, 720), (w, h)
colours = {shot.rgb(x, y) for y in range(0, h, 16) for x in range(0, w, 16)}
assert len(colours) > 50, f'only {len(colours)} distinct samples: blank frame?'
print(f'screenshot ok: {w}x{h}, {len(colours)} distinct samples')
PY
