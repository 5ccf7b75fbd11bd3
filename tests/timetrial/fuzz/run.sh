#!/usr/bin/env bash
# Builds the libFuzzer targets of the time-trial readers with clang and runs each of them:
# first over the kept regression inputs in corpus/<target>/, then fuzzing from seeds/<target>/
# and the working corpus in OUT_DIR. Extra arguments go to libFuzzer, for example
#   tests/timetrial/fuzz/run.sh build/fuzz -max_total_time=5      (CI)
#   tests/timetrial/fuzz/run.sh build/fuzz -runs=10000000         (before a release)
# A single allocation above 64 MiB counts as a failure: inputs are at most 16 KiB.
# A crash leaves its input in OUT_DIR/artifacts/; copy it into corpus/<target>/ so that every
# later run, and game_tests, replays it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:?usage: run.sh OUT_DIR [libFuzzer flags...]}
shift
cxx=${HH_FUZZ_CXX:-clang++}
. "$root/tests/fuzz-lib.sh"

fuzz_compile "$(pkg-config --cflags sdl2)" game/timetrial/Nrbf.cpp game/timetrial/TimeTrialStore.cpp \
    game/timetrial/PlayerPathHistory.cpp platform/core/Log.cpp platform/core/Files.cpp \
    "$here/FuzzRecords.cpp" "$here/FuzzHistory.cpp"
readers=("${objs[@]:0:5}")
status=0
for t in Records History; do
    name=$(echo "$t" | tr 'A-Z' 'a-z')
    bin="$out/fuzz_$name"
    "$cxx" -fsanitize=fuzzer,address,undefined "$out/obj/Fuzz$t.cpp.o" "${readers[@]}" $(pkg-config --libs sdl2) -o "$bin"
    fuzz_run "$name" "$bin" 16384 "$@" || status=1
done
exit $status
