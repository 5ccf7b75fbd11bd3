#!/usr/bin/env bash
# Round-trips both time-trial file kinds between our code and mono's BinaryFormatter.
# With GAME, the files a real computer time trial writes are read back by the platform too.
# Usage: run.sh DRIVER MONO HOPHEIST_EXE WORKDIR [GAME]
set -uo pipefail
driver=$1 mono=$2 exe=$3 work=$4 game=${5:-}
rm -rf "$work" && mkdir -p "$work" || exit 1
foreign="Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
failed=0

# check NAME EXPECTED_FILE COMMAND... : runs COMMAND, compares its stdout with EXPECTED_FILE.
check() {
    local name=$1 expected=$2
    shift 2
    local out="$work/out.txt"
    if ! "$@" >"$out" 2>"$work/err.txt"; then
        echo "FAIL: $name: command failed: $*"
        cat "$work/err.txt"
        failed=1
    elif ! cmp -s "$expected" "$out"; then
        echo "FAIL: $name"
        diff "$expected" "$out" | head -20
        failed=1
    else
        echo "ok: $name"
    fi
}

run() {
    if ! "$@" 2>"$work/err.txt"; then
        echo "FAIL: command failed: $*"
        cat "$work/err.txt"
        failed=1
    fi
}

for kind in records history; do
    if [ $kind = records ]; then cases="empty first mixed shared-empty"; else cases="nulls empty sample long"; fi
    for c in $cases; do
        expect="$work/expect-$kind-$c.txt"
        run "$mono" "$exe" expect-$kind "$c" >"$expect"
        check "$kind/$c: both sides describe the same data" "$expect" "$driver" expect-$kind "$c"

        run "$mono" "$exe" write-$kind "$work/cs-$kind-$c.data" "$c"
        check "$kind/$c: we read the platform's file" "$expect" "$driver" dump-$kind "$work/cs-$kind-$c.data"

        run "$mono" "$exe" write-$kind "$work/cs-foreign-$kind-$c.data" "$c" --library "$foreign"
        check "$kind/$c: we read it when it names another library" "$expect" \
            "$driver" dump-$kind "$work/cs-foreign-$kind-$c.data"

        run "$driver" write-$kind "$work/ours-$kind-$c.data" "$c"
        check "$kind/$c: the platform reads our file" "$expect" "$mono" "$exe" dump-$kind "$work/ours-$kind-$c.data"

        if [ $kind = history ]; then
            if cmp -s "$work/cs-$kind-$c.data" "$work/ours-$kind-$c.data"; then
                echo "ok: $kind/$c: our file is byte-identical to the platform's"
            else
                echo "FAIL: $kind/$c: our file differs from the platform's"
                failed=1
            fi
        fi
    done
done
if [ -n "$game" ]; then
    trial="$work/trial"
    run env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --seed 1 --time-trial 0 --computer \
        --data-dir "$trial" >/dev/null
    for kind in records history; do
        if [ $kind = records ]; then file="$trial/mapRecords.data"; else file="$trial/hist-0-1.data"; fi
        run "$driver" dump-$kind "$file" >"$work/trial-$kind.txt"
        check "trial/$kind: the platform reads what a time trial wrote" "$work/trial-$kind.txt" \
            "$mono" "$exe" dump-$kind "$file"
    done
fi
exit $failed
