#!/usr/bin/env bash
# Without its content the game in a window shows what is wrong instead of an empty scene: the
# saved frame has the dark fault panel with light lines of text across its middle.
set -euo pipefail
exe="$1"; out="$2"
. "$(dirname "$0")/lib.sh"
rm -rf "$out"; mkdir -p "$out"
SDL_VIDEODRIVER=x11 HOPHEIST_CONTENT_DIR=/nonexistent xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --data-dir "$out/data" \
  --screenshot "$out/shot.png" --frames 20 2>"$out/stderr"
grep -q "The match rotation is empty" "$out/stderr"
python3 - "$here" "$out/shot.png" <<'PY'
import sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, sys.argv[1])
from picture import Picture
shot = Picture(sys.argv[2])
w, h = shot.width, shot.height
corner = shot.rgb(4, 4)
assert max(corner) < 80, f'the corner is not the dark panel: {corner}'
light = sum(1 for y in range(h // 3, 2 * h // 3, 2) for x in range(0, w, 2) if min(shot.rgb(x, y)) > 200)
assert light > 500, f'only {light} light pixels: no text on the fault screen?'
print(f'fault screen ok: {light} light samples')
PY
