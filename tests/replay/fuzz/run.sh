#!/usr/bin/env bash
# Builds the libFuzzer target of the replay reader with clang and runs it: first over the kept
# regression inputs in corpus/replay/, then fuzzing from seeds/replay/ and the working corpus in
# OUT_DIR. Extra arguments go to libFuzzer, for example
#   tests/replay/fuzz/run.sh build/fuzz-replay -max_total_time=5      (CI)
#   tests/replay/fuzz/run.sh build/fuzz-replay -runs=10000000         (before a release)
# A single allocation above 64 MiB counts as a failure: inputs are at most 16 KiB.
# A crash leaves its input in OUT_DIR/artifacts/; copy it into corpus/replay/ so that every
# later run replays it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:?usage: run.sh OUT_DIR [libFuzzer flags...]}
shift
cxx=${HH_FUZZ_CXX:-clang++}
mkdir -p "$out/obj" "$out/artifacts"

common="-std=c++20 -O1 -g -fno-omit-frame-pointer -fno-sanitize-recover=undefined -I$root"
flags="-fsanitize=fuzzer-no-link,address,undefined"
"$cxx" $common $flags -c "$root/game/replay/ReplayFormat.cpp" -o "$out/obj/ReplayFormat.o" &
a=$!
"$cxx" $common $flags -c "$here/FuzzReplay.cpp" -o "$out/obj/FuzzReplay.o" &
b=$!
wait $a
wait $b

bin="$out/fuzz_replay"
"$cxx" -fsanitize=fuzzer,address,undefined "$out/obj/FuzzReplay.o" "$out/obj/ReplayFormat.o" -o "$bin"
mkdir -p "$out/corpus/replay" "$here/corpus/replay"
status=0
shopt -s nullglob
kept=("$here/corpus/replay"/*)
shopt -u nullglob
if [ ${#kept[@]} -gt 0 ]; then
    echo "== fuzz_replay: replaying ${#kept[@]} kept input(s)"
    "$bin" "${kept[@]}" || status=1
fi
echo "== fuzz_replay: fuzzing"
if ! "$bin" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/replay-" "$@" "$out/corpus/replay" "$here/seeds/replay"; then
    echo "fuzz_replay found a problem; its input is in $out/artifacts/ - copy it to $here/corpus/replay/"
    status=1
fi
exit $status
