#!/usr/bin/env bash
# Prints the online play figures (about a minute of real-time matches on loopback).
# Usage: bench/net/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
"$build/bench/net/net_bench"
