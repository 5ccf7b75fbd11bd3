#!/usr/bin/env bash
# Builds the libFuzzer target of the network message decoder with clang and runs it: first over
# the kept regression inputs in corpus/messages/, then fuzzing from seeds/messages/ and the
# working corpus in OUT_DIR. Extra arguments go to libFuzzer, for example
#   tests/net/fuzz/run.sh build/fuzz-net -max_total_time=5      (CI)
#   tests/net/fuzz/run.sh build/fuzz-net -runs=10000000         (before a release)
# A single allocation above 64 MiB counts as a failure: a message is at most 2 KiB.
# A crash leaves its input in OUT_DIR/artifacts/; copy it into corpus/messages/ so that every
# later run replays it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:?usage: run.sh OUT_DIR [libFuzzer flags...]}
shift
cxx=${HH_FUZZ_CXX:-clang++}
mkdir -p "$out/obj" "$out/artifacts" "$out/corpus/messages" "$here/corpus/messages"

flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -fno-sanitize-recover=undefined -I$root"
"$cxx" $flags -fsanitize=fuzzer-no-link,address,undefined -c "$root/game/net/NetMessages.cpp" -o "$out/obj/NetMessages.o" &
a=$!
"$cxx" $flags -fsanitize=fuzzer-no-link,address,undefined -c "$here/FuzzMessages.cpp" -o "$out/obj/FuzzMessages.o" &
b=$!
wait "$a"
wait "$b"
bin="$out/fuzz_messages"
"$cxx" -fsanitize=fuzzer,address,undefined "$out/obj/FuzzMessages.o" "$out/obj/NetMessages.o" -o "$bin"

status=0
shopt -s nullglob
kept=("$here/corpus/messages"/*)
shopt -u nullglob
if [ ${#kept[@]} -gt 0 ]; then
    echo "== fuzz_messages: replaying ${#kept[@]} kept input(s)"
    "$bin" "${kept[@]}" || status=1
fi
echo "== fuzz_messages: fuzzing"
if ! "$bin" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/messages-" "$@" "$out/corpus/messages" "$here/seeds/messages"; then
    echo "fuzz_messages found a problem; its input is in $out/artifacts/ - copy it to $here/corpus/messages/"
    status=1
fi
exit $status
