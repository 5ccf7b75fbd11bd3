#!/bin/sh
# Every catalogue passes msgfmt --check, as translators' tools expect; the template passes the
# checks a template can (its header is a template's, so not the header check).
# Usage: msgfmt-check.sh CONTENT_LANG_DIR
set -u
dir="$1"
command -v msgfmt >/dev/null || { echo "msgfmt is missing: install gettext (tools/setup-deps.sh)"; exit 1; }
status=0
found=0
for po in "$dir"/*.po; do
  [ -e "$po" ] || continue
  found=$((found + 1))
  msgfmt --check --output-file=/dev/null "$po" || { echo "msgfmt --check fails on $po"; status=1; }
done
[ "$found" -gt 0 ] || { echo "no catalogues in $dir"; exit 1; }
msgfmt --check-format --check-domain --output-file=/dev/null "$dir/hopheist.pot" || { echo "msgfmt fails on the template"; status=1; }
[ $status -eq 0 ] && echo "$found catalogues pass msgfmt --check"
exit $status
