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
. "$root/tests/fuzz-lib.sh"

fuzz_compile "" game/replay/ReplayFormat.cpp "$here/FuzzReplay.cpp"
bin="$out/fuzz_replay"
"$cxx" -fsanitize=fuzzer,address,undefined "${objs[@]}" -o "$bin"
fuzz_run replay "$bin" 16384 "$@"
