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
. "$root/tests/fuzz-lib.sh"

fuzz_compile "" game/net/NetMessages.cpp "$here/FuzzMessages.cpp"
bin="$out/fuzz_messages"
"$cxx" -fsanitize=fuzzer,address,undefined "${objs[@]}" -o "$bin"
fuzz_run messages "$bin" 4096 "$@"
