#!/usr/bin/env bash
# The catalogue check itself, on a small source tree of its own: the template it writes holds the
# code's and the content's texts; an incomplete catalogue passes unless completeness is required;
# each fault of form fails and is named (an unreadable entry, a text not in the template, a
# placeholder the English lacks, a character the font lacks).
# Usage: catalogue-check.sh HH_CATALOGUES WORKDIR
set -uo pipefail
tool="$1"; tree="$2"
rm -rf "$tree"; mkdir -p "$tree/game/menus" "$tree/platform" "$tree/content/lang" "$tree/content/maps" "$tree/content/art"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat >"$tree/game/menus/Menu.cpp" <<'CPP'
// TRANSLATORS: the title's first button.
auto play = Tr("Play");
auto hard = TrC("difficulty", "Hard");
auto wins = TrN("{0} Getaway", "{0} Getaways", n);
auto line = Tr("{0} beat {1}", a, b);
CPP
printf '// A map.\n{"records": [{"type": "MapData", "mapName": "Docks", "getawayName": "Speedboat"}]}\n' \
  >"$tree/content/maps/docks.json"
printf '{"characters": [{"name": "Robbie", "summary": "A classic crook."}]}\n' >"$tree/content/art/characters.json"

"$tool" template "$tree" >/dev/null || fail "template exited $?"
pot="$tree/content/lang/hopheist.pot"
for id in 'msgid "Play"' 'msgctxt "difficulty"' 'msgid_plural "{0} Getaways"' 'msgid "{0} beat {1}"' \
  'msgctxt "map"' 'msgid "Docks"' 'msgctxt "getaway"' 'msgid "Speedboat"' 'msgctxt "character"' \
  'msgid "Robbie"' 'msgid "A classic crook."' '#. TRANSLATORS: the title'"'"'s first button.'; do
  grep -qF "$id" "$pot" || fail "the template lacks $id"
done
before=$(cat "$pot")
"$tool" template "$tree" | grep -q "up to date" || fail "an unchanged tree rewrote the template"
[ "$before" = "$(cat "$pot")" ] || fail "an unchanged tree changed the template"

header='msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"
'
good="$header
msgid \"Play\"
msgstr \"Spielen\"

msgctxt \"difficulty\"
msgid \"Hard\"
msgstr \"Schwer\"

msgid \"{0} Getaway\"
msgid_plural \"{0} Getaways\"
msgstr[0] \"Eine Flucht\"
msgstr[1] \"{0} Fluchten\"

msgid \"{0} beat {1}\"
msgstr \"{1} verlor gegen {0}\"
"
# Incomplete: reported, and a failure only when every language must be complete.
printf '%s' "$good" >"$tree/content/lang/de.po"
"$tool" check "$tree" >"$tree/out" || fail "an incomplete catalogue failed: $(grep FAULT "$tree/out")"
grep -q "content/lang/de.po: 4 of 8 texts translated" "$tree/out" || fail "no count: $(cat "$tree/out")"
grep -q '"Docks" \[map\]' "$tree/out" || fail "the untranslated map name is not listed"
"$tool" check "$tree" --require-complete >/dev/null && fail "an incomplete catalogue passed as complete"
# Complete.
printf '%s\nmsgctxt "map"\nmsgid "Docks"\nmsgstr "Hafen"\n\nmsgctxt "getaway"\nmsgid "Speedboat"\nmsgstr "Schnellboot"\n\nmsgctxt "character"\nmsgid "Robbie"\nmsgstr "Robbie"\n\nmsgid "A classic crook."\nmsgstr "Ein klassischer Gauner."\n\nmsgid "Unused"\nmsgstr ""\n' \
  "$good" >"$tree/content/lang/de.po"
"$tool" check "$tree" --require-complete >"$tree/out" && fail "a text the template lacks passed"
grep -q 'FAULT content/lang/de.po: "Unused" is not in the template' "$tree/out" || fail "$(grep FAULT "$tree/out")"
sed -i '/msgid "Unused"/,+1d' "$tree/content/lang/de.po"
"$tool" check "$tree" --require-complete >"$tree/out" || fail "a complete catalogue failed: $(grep FAULT "$tree/out")"

# Faults of form, one at a time.
check_fault() {  # SED-EXPRESSION EXPECTED-LINE-FRAGMENT
  cp "$tree/content/lang/de.po" "$tree/de.good"
  sed -i "$1" "$tree/content/lang/de.po"
  "$tool" check "$tree" >"$tree/out" && fail "'$1' passed"
  grep -qF "$2" "$tree/out" || fail "'$1': expected '$2' in: $(grep FAULT "$tree/out")"
  cp "$tree/de.good" "$tree/content/lang/de.po"
}
check_fault 's/msgstr "{1} verlor gegen {0}"/msgstr "{1} verlor"/' '"{0} beat {1}" has placeholders {0}, {1}, its translation {1}'
check_fault 's/msgstr\[1\] "{0} Fluchten"/msgstr[1] "Fluchten"/' '"{0} Getaway" form 1 has placeholders none'
check_fault 's/msgstr "Spielen"/msgstr "Spielen {2}"/' '"Play" has placeholders none, its translation {2}'
check_fault 's/msgstr "Schwer"/msgstr "難しい"/' 'de: "Hard" [difficulty]: the font'
check_fault 's/msgstr "Hafen"/msgstr "Hafen/' 'FAULT content/lang/de.po:'
check_fault 's/"Language: de\\n"/"Language: fr\\n"/' 'its header says Language: "fr", its name de'
# The English form for one count may spell the number out; German's "Eine Flucht" above passed.

[ $failures -eq 0 ] && echo "catalogue check ok"
exit $((failures > 0))
