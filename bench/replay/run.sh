#!/usr/bin/env bash
# Prints the replay file figures. Usage: bench/replay/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
"$build/bench/replay/replay_bench"
