# Shared steps of the fuzz scripts (tests/*/fuzz/run.sh): source it after setting `here`, `root`,
# `out` and `cxx`. Every target is built with clang's libFuzzer, ASan and UBSan, run over its
# kept regression inputs first, then fuzzed from its seeds and the working corpus.

fuzz_common="-std=c++20 -O1 -g -fno-omit-frame-pointer -fno-sanitize-recover=undefined -I$root"

# Compiles each source (paths from the tree's root, or absolute) in parallel into $out/obj and
# leaves the object files in the array `objs`. fuzz_compile EXTRA_FLAGS SOURCE...
fuzz_compile() {
    local extra="$1"; shift
    local pids=() s o
    objs=()
    mkdir -p "$out/obj"
    for s in "$@"; do
        [ "${s#/}" = "$s" ] && s="$root/$s"
        o="$out/obj/$(basename "$s").o"
        "$cxx" $fuzz_common $extra -fsanitize=fuzzer-no-link,address,undefined -c "$s" -o "$o" &
        pids+=($!)
        objs+=("$o")
    done
    for p in "${pids[@]}"; do wait "$p"; done
}

# Replays the kept inputs of corpus/NAME/, then fuzzes from seeds/NAME/; returns 1 on a finding,
# saying where its input is. fuzz_run NAME BIN MAX_LEN [libFuzzer flags...]
fuzz_run() {
    local name="$1" bin="$2" maxLen="$3"; shift 3
    local status=0 kept
    mkdir -p "$out/artifacts" "$out/corpus/$name" "$here/corpus/$name"
    shopt -s nullglob
    kept=("$here/corpus/$name"/*)
    shopt -u nullglob
    if [ ${#kept[@]} -gt 0 ]; then
        echo "== $(basename "$bin"): replaying ${#kept[@]} kept input(s)"
        "$bin" "${kept[@]}" || status=1
    fi
    echo "== $(basename "$bin"): fuzzing"
    if ! "$bin" -max_len="$maxLen" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 -print_final_stats=1 \
            -artifact_prefix="$out/artifacts/$name-" "$@" "$out/corpus/$name" "$here/seeds/$name"; then
        echo "$(basename "$bin") found a problem; its input is in $out/artifacts/ - copy it to $here/corpus/$name/"
        status=1
    fi
    return $status
}
