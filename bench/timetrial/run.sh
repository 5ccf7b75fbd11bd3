#!/usr/bin/env bash
# Prints the time-trial codec figures. Usage: bench/timetrial/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
"$build/bench/timetrial/timetrial_bench"
