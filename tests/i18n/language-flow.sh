#!/usr/bin/env bash
# What a player meets of the languages, through the real executable, headless: the first start
# speaks the system's language (given by HOPHEIST_LOCALES, and by SDL's own reading of LANG);
# Settings > Language > Polski switches the game and stores the choice, which the next start
# keeps whatever the system says; a damaged catalogue costs one log line, not the start.
# Usage: language-flow.sh EXE CONTENT_DIR WORKDIR
set -uo pipefail
exe="$1"; content=$(cd "$2" && pwd); work="$3"
rm -rf "$work"; mkdir -p "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset HOPHEIST_LOCALES LANGUAGE LC_ALL LC_MESSAGES
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs headless on a data dir: run DATA FRAMES [SCRIPT]; sets rc, leaves out and err in $work.
run() {
  local args=(--headless --seed 4 --frames "$2" --data-dir "$1")
  [ $# -ge 3 ] && args+=(--input "$3")
  "$exe" "${args[@]}" >"$work/out" 2>"$work/err"
  rc=$?
  [ "$rc" -eq 0 ] || fail "run exited $rc: $(tail -3 "$work/err")"
}
spref() {
  tr -d '\n ' <"$1/prefs.json" 2>/dev/null | grep -o "\"$2\":{\"s\":\"[^\"]*\"" | sed 's/.*"s":"\(.*\)"/\1/'
}
taps() {
  while [ $# -ge 2 ]; do printf '%d down %s\n%d up %s\n' "$1" "$2" $(($1 + 2)) "$2"; shift 2; done
}

# A first start on a German system: German, and nothing stored until the player chooses.
HOPHEIST_LOCALES=de_DE:en_US LANG=C.UTF-8 run "$work/de" 30
grep -qx "Language: Deutsch (de)" "$work/out" || fail "German system: $(grep Language "$work/out")"
[ -z "$(spref "$work/de" settings-language)" ] || fail "the first start stored a language"

# SDL's own reading of the system's languages; Brazilian Portuguese for any Portuguese, English
# for a language the game lacks.
LANG=pl_PL.UTF-8 run "$work/sdl-pl" 30
grep -qx "Language: Polski (pl)" "$work/out" || fail "LANG=pl_PL: $(grep Language "$work/out")"
LANG=pt_PT.UTF-8 run "$work/sdl-pt" 30
grep -qx "Language: Português (Brasil) (pt_BR)" "$work/out" || fail "LANG=pt_PT: $(grep Language "$work/out")"
LANG=ja_JP.UTF-8 run "$work/sdl-ja" 30
grep -qx "Language: English (en)" "$work/out" || fail "LANG=ja_JP: $(grep Language "$work/out")"

# Settings, which opens on the Language row, its list (on English, the first), six down to
# Polski and Return.
taps 160 Down 180 Return 320 Return \
  360 Down 375 Down 390 Down 405 Down 420 Down 435 Down 460 Return >"$work/switch.txt"
HOPHEIST_LOCALES=en_GB run "$work/choice" 520 "$work/switch.txt"
grep -qx "Language: English (en)" "$work/out" || fail "the run did not start in English"
grep -qx "Language: Polski (pl)" "$work/out" || fail "no switch to Polish: $(grep Language "$work/out")"
[ "$(spref "$work/choice" settings-language)" = pl ] || fail "stored language: '$(spref "$work/choice" settings-language)'"
# The next start keeps the choice on a German system.
HOPHEIST_LOCALES=de_DE run "$work/choice" 30
grep -qx "Language: Polski (pl)" "$work/out" || fail "the choice was not kept: $(grep Language "$work/out")"
# Escape in the list keeps the language and stores nothing.
taps 160 Down 180 Return 320 Return 360 Down 380 Escape >"$work/keep.txt"
HOPHEIST_LOCALES=fr run "$work/keep" 440 "$work/keep.txt"
[ "$(grep -c '^Language: ' "$work/out")" -eq 1 ] || fail "Escape switched the language: $(grep Language "$work/out")"
[ -z "$(spref "$work/keep" settings-language)" ] || fail "Escape stored a language"

# A damaged German catalogue in an otherwise whole content folder: one line naming the file and
# line, the run goes on in German for what could be read.
mkdir -p "$work/content/lang"
for f in "$content"/*; do [ "$(basename "$f")" = lang ] || ln -s "$f" "$work/content/"; done
cp "$content"/lang/*.po "$work/content/lang/"
line=$(grep -n '^msgstr "Einstellungen"' "$work/content/lang/de.po" | cut -d: -f1)
sed -i "${line}s/.*/msgstr \"Einstellungen/" "$work/content/lang/de.po"
HOPHEIST_CONTENT_DIR="$work/content" HOPHEIST_LOCALES=de run "$work/broken" 30
[ "$(grep -c 'de.po:' "$work/err")" -eq 1 ] || fail "damaged catalogue: $(cat "$work/err")"
grep -q "lang/de.po:$line: the string has no closing quote; what could not be read shows in English" "$work/err" ||
  fail "the line does not name the file and line $line: $(cat "$work/err")"
grep -qx "Language: Deutsch (de)" "$work/out" || fail "damaged catalogue: $(grep Language "$work/out")"

[ $failures -eq 0 ] && echo "language flow ok"
exit $((failures > 0))
