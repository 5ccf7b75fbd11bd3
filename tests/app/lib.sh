# What the scripts that drive the real executable share. A script sets exe and work, then
# sources this file by its own path:
#   . "$(dirname "$0")/lib.sh"
# Checks that go on after a failure call begin_checks, fail for each fault, and end with
# finish; the others only borrow the helpers below.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# A fresh work folder, no window and no sound card, no failures yet.
begin_checks() {
  rm -rf "$work"; mkdir -p "$work"
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  failures=0
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Says NAME passed when nothing failed; the script's exit status either way.
finish() {
  [ "$failures" -eq 0 ] && echo "$1: ok"
  exit $((failures > 0))
}

# Runs the executable; sets rc, out (stdout) and err (stderr).
run() {
  "$exe" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out"); err=$(cat "$work/err")
}

# The preferences file of data folder DIR without its white space: the game writes it one
# member a line, a script's own file may be one line.
prefs_flat() { tr -d ' \t\r\n' 2>/dev/null <"$1/prefs.json"; }

# A stored int of the preferences file in data folder DIR, or "absent": pref DIR KEY.
pref() {
  local v
  v=$(prefs_flat "$1" | grep -o "\"$2\":{\"i\":-\?[0-9]*" | grep -o -- '-\?[0-9]*$')
  echo "${v:-absent}"
}

# A stored string of the preferences file in data folder DIR, or "absent": spref DIR KEY.
spref() {
  local v
  v=$(prefs_flat "$1" | grep -o "\"$2\":{\"s\":\"[^\"]*\"" | sed 's/.*"s":"\(.*\)"/\1/')
  echo "${v:-absent}"
}

# Key taps for an input script: "FRAME KEY" pairs become a press and, two frames later, a release.
taps() {
  while [ $# -ge 2 ]; do printf '%d down %s\n%d up %s\n' "$1" "$2" $(($1 + 2)) "$2"; shift 2; done
}

# WIDTHxHEIGHT of a PNG file.
png_size() { python3 "$here/picture.py" size "$1"; }

# Rewrites a replay's checksums after a test changed its bytes: seal IN OUT
seal() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys, zlib
b = bytearray(open(sys.argv[1], 'rb').read())
b[12:16] = struct.pack('<I', zlib.crc32(bytes(b[:12])))
at = 16
while at + 12 <= len(b):
    tag, n = bytes(b[at:at + 4]), struct.unpack('<I', b[at + 4:at + 8])[0]
    b[at + 8:at + 12] = struct.pack('<I', zlib.crc32(bytes(b[at:at + 8])))
    p = at + 12
    if tag == b'END ':
        b[p + 8:p + 12] = struct.pack('<I', zlib.crc32(bytes(b[:at])))
    b[p + n:p + n + 4] = struct.pack('<I', zlib.crc32(bytes(b[p:p + n])))
    at = p + n + 4
open(sys.argv[2], 'wb').write(b)
EOF
}

# Runs $exe headless on a data dir with an input script for some frames; sets rc and scenes
# ("scene 0 scene 1 "). play DATA SCRIPT FRAMES
play() {
  local data="$1" script="$2" frames="$3"
  "$exe" --headless --seed 4 --frames "$frames" --data-dir "$data" --print-scene --input "$script" \
    >"$work/out" 2>"$work/err"
  rc=$?
  scenes=$(grep '^scene ' "$work/out" | tr '\n' ' ')
  [ "$rc" -eq 0 ] || fail "run exited $rc: $(tail -3 "$work/err")"
}
