#!/usr/bin/env bash
# The game in a real window under Xvfb, as a desktop player uses it: F12 saves a picture into
# the data directory's Screenshots/ folder; the window opens at the size the last run left, and
# a stored size that fits no display falls back to the default; the frame limit row paces the
# window at once.
set -euo pipefail
exe="$1"; out="$2"
. "$(dirname "$0")/lib.sh"
rm -rf "$out"; mkdir -p "$out"
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24")
export SDL_AUDIODRIVER=dummy

# F12, pressed by a script, in the menu.
mkdir -p "$out/f12"
printf '30 down F12\n32 up F12\n' >"$out/f12/keys.txt"
"${xvfb[@]}" "$exe" --data-dir "$out/f12/data" --input "$out/f12/keys.txt" --frames 60 >"$out/f12/log.txt" 2>&1
shots=("$out"/f12/data/Screenshots/hopheist-*.png)
[ -f "${shots[0]}" ] || { echo "F12 saved no screenshot"; cat "$out/f12/log.txt"; exit 1; }
[ "${#shots[@]}" -eq 1 ] || { echo "one press saved ${#shots[@]} pictures"; exit 1; }
[[ "$(basename "${shots[0]}")" =~ ^hopheist-[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.png$ ]] ||
  { echo "unexpected name ${shots[0]}"; exit 1; }
[ "$(png_size "${shots[0]}")" = "1280x720" ] || { echo "screenshot is $(png_size "${shots[0]}")"; exit 1; }
grep -q "Screenshot saved: .*Screenshots/hopheist-" "$out/f12/log.txt" || { echo "no log line"; exit 1; }

# The size a previous run stored comes back (the screenshot has the window's size).
mkdir -p "$out/kept/data"
printf '{"window-width": {"i": 960}, "window-height": {"i": 540}, "window-x": {"i": 40}, "window-y": {"i": 30}}\n' \
  >"$out/kept/data/prefs.json"
"${xvfb[@]}" "$exe" --scene showcase --data-dir "$out/kept/data" --screenshot "$out/kept/shot.png" --frames 30 \
  >"$out/kept/log.txt" 2>&1
[ "$(png_size "$out/kept/shot.png")" = "960x540" ] || { echo "stored size not used: $(png_size "$out/kept/shot.png")"; exit 1; }
grep -q '"window-width": *{"i": *960}' "$out/kept/data/prefs.json" || { echo "stored size lost"; cat "$out/kept/data/prefs.json"; exit 1; }

# A size no display can show is refused with a log line, and the default is used.
mkdir -p "$out/huge/data"
printf '{"window-width": {"i": 30000}, "window-height": {"i": 20000}}\n' >"$out/huge/data/prefs.json"
"${xvfb[@]}" "$exe" --scene showcase --data-dir "$out/huge/data" --screenshot "$out/huge/shot.png" --frames 30 \
  >"$out/huge/log.txt" 2>&1
[ "$(png_size "$out/huge/shot.png")" = "1280x720" ] || { echo "oversized window: $(png_size "$out/huge/shot.png")"; exit 1; }
grep -q "Stored window size 30000x20000 fits no display" "$out/huge/log.txt" || { echo "no log line for the bad size"; cat "$out/huge/log.txt"; exit 1; }
# The settings' frame limit row paces the running window at once: Settings, nine steps down
# from the language to the row and Right, from the display's rate to 30 a second. A window's
# frames run on real time, so the keys come late enough for the menu to be there on any machine.
mkdir -p "$out/limit"
taps 300 Down 320 Return 400 Down 415 Down 430 Down 445 Down 460 Down 475 Down 490 Down 505 Down 520 Down 545 Right >"$out/limit/keys.txt"
"${xvfb[@]}" "$exe" --data-dir "$out/limit/data" --input "$out/limit/keys.txt" --frames 600 >"$out/limit/log.txt" 2>&1
grep -q '"settings-frameLimit": *{ *"i": *30' <(tr -d '\n' <"$out/limit/data/prefs.json") ||
  { echo "frame limit not stored"; cat "$out/limit/data/prefs.json"; exit 1; }
grep -q "Frames limited to 30 per second" "$out/limit/log.txt" || { echo "the window did not take the new limit"; cat "$out/limit/log.txt"; exit 1; }
echo "desktop checks ok"
