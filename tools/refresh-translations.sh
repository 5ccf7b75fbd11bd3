#!/usr/bin/env bash
# For translators: writes the template content/lang/hopheist.pot from the texts the code and
# the content show players, then merges it into every catalogue with msgmerge. New texts arrive
# untranslated, changed ones marked fuzzy (shown in English until a translator checks them),
# removed ones kept at the end as obsolete (#~). Each catalogue then goes through msgfmt --check.
# Usage: tools/refresh-translations.sh [BUILD_DIR]   (the release build by default)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$src/build/release}"
for tool in xgettext msgmerge msgfmt; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: install gettext (tools/setup-deps.sh)"; exit 1; }
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$src" && cmake --preset release >/dev/null)
fi
cmake --build "$build" --target hh_catalogues -j"$(nproc)" >/dev/null
"$build/tests/hh_catalogues" template "$src"
status=0
for po in "$src"/content/lang/*.po; do
  msgmerge --quiet --update --backup=none --add-location=file "$po" "$src/content/lang/hopheist.pot"
  msgfmt --check --output-file=/dev/null "$po" || status=1
done
# The report: what each language still lacks.
"$build/tests/hh_catalogues" check "$src" | grep -v '^    ' || status=1
exit $status
