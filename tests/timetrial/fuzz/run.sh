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
mkdir -p "$out/obj" "$out/artifacts"

common="-std=c++20 -O1 -g -fno-omit-frame-pointer -fno-sanitize-recover=undefined -I$root $(pkg-config --cflags sdl2)"
sources="game/timetrial/Nrbf.cpp game/timetrial/TimeTrialStore.cpp game/timetrial/PlayerPathHistory.cpp
         platform/core/Log.cpp platform/core/Files.cpp"
pids=()
for s in $sources; do
    "$cxx" $common -fsanitize=fuzzer-no-link,address,undefined -c "$root/$s" -o "$out/obj/$(basename "$s").o" &
    pids+=($!)
done
for t in Records History; do
    "$cxx" $common -fsanitize=fuzzer-no-link,address,undefined -c "$here/Fuzz$t.cpp" -o "$out/obj/Fuzz$t.o" &
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
objs=()
for s in $sources; do objs+=("$out/obj/$(basename "$s").o"); done

status=0
for t in Records History; do
    name=$(echo "$t" | tr 'A-Z' 'a-z')
    bin="$out/fuzz_$name"
    "$cxx" -fsanitize=fuzzer,address,undefined "$out/obj/Fuzz$t.o" "${objs[@]}" $(pkg-config --libs sdl2) -o "$bin"
    mkdir -p "$out/corpus/$name" "$here/corpus/$name"
    shopt -s nullglob
    kept=("$here/corpus/$name"/*)
    shopt -u nullglob
    if [ ${#kept[@]} -gt 0 ]; then
        echo "== fuzz_$name: replaying ${#kept[@]} kept input(s)"
        "$bin" "${kept[@]}" || status=1
    fi
    echo "== fuzz_$name: fuzzing"
    if ! "$bin" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 -print_final_stats=1 \
            -artifact_prefix="$out/artifacts/$name-" "$@" "$out/corpus/$name" "$here/seeds/$name"; then
        echo "fuzz_$name found a problem; its input is in $out/artifacts/ - copy it to $here/corpus/$name/"
        status=1
    fi
done
exit $status
