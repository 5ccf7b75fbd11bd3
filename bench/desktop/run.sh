#!/usr/bin/env bash
# The game as a desktop player meets it: CPU use of the windowed menu at a 60 Hz frame limit,
# and the peak memory of a windowed race and of a headless one. Windowed runs go under Xvfb
# when there is no display. Usage: bench/desktop/run.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
game="$build/hopheist"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# The limit the figure is asked at, whatever the display says.
printf '{"settings-frameLimit": {"i": 60}}\n' >"$data/prefs.json"

windowed=()
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "benchmark needs a display or xvfb-run" >&2; exit 1; }
  windowed=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi
export SDL_AUDIODRIVER=dummy

figure() { sed -n "s/^$1: //p"; }

menu="$("${windowed[@]}" "$here/measure.py" 3 10 -- "$game" --data-dir "$data")"
echo "menu-cpu-percent: $(figure cpu-percent <<<"$menu")"
# Player 1 readies up at once, so 30 s of the race itself run, start sequence and all.
printf '20 down W\n24 up W\n' >"$data/ready.txt"
race="$("${windowed[@]}" "$here/measure.py" 0 0 -- "$game" --scene game --seed 5 --frames 1800 --input "$data/ready.txt" \
        --data-dir "$data")"
echo "rss-windowed-mb: $(figure peak-rss-mb <<<"$race")"
headless="$("$here/measure.py" 0 0 -- "$game" --headless --seed 5 --players 4 --humans 0 --rounds 2 --data-dir "$data")"
echo "rss-headless-mb: $(figure peak-rss-mb <<<"$headless")"
echo "# targets: menu-cpu-percent <= 25 at a 60 Hz limit; rss-windowed-mb <= 128; rss-headless-mb <= 40"
