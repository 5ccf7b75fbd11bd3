#!/usr/bin/env bash
# Prints the cost of recording the mix (--audio-out). Usage: bench/audio/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
"$build/bench/audio/audio_bench"
