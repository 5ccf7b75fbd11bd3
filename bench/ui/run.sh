#!/usr/bin/env bash
# Prints the interface's per-frame figures (draw and pointer routing of a 20-text HUD).
# Usage: bench/ui/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} "$build/bench/ui/ui_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
