#!/usr/bin/env python3
"""Runs the game and reports its CPU use over a wall-clock window and its peak resident memory.

usage: measure.py SETTLE_SECONDS WINDOW_SECONDS -- COMMAND...
Prints `cpu-percent: X` (CPU time over wall time between SETTLE and SETTLE + WINDOW, so
start-up is left out) and `peak-rss-mb: Y` (the process's high-water mark, start-up included).
The game is stopped with SIGTERM at the end of the window, or waited for when it ends by itself.
"""
import os
import signal
import subprocess
import sys
import time


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def main():
    settle, window = float(sys.argv[1]), float(sys.argv[2])
    cmd = sys.argv[sys.argv.index("--") + 1:]
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cpu = None
    status = None

    def running():
        nonlocal status
        if status is None:
            pid, st, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                status = (st, usage)
        return status is None

    try:
        end = time.monotonic() + settle
        while time.monotonic() < end and running():
            time.sleep(0.05)
        if running() and window > 0:
            c0, t0 = cpu_seconds(proc.pid), time.monotonic()
            time.sleep(window)
            if running():
                cpu = 100.0 * (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
                proc.send_signal(signal.SIGTERM)
    finally:
        if status is None:
            _, st, usage = os.wait4(proc.pid, 0)
            status = (st, usage)
    # ru_maxrss is the child's own high-water mark in KiB, start-up and shut-down included.
    peak = status[1].ru_maxrss / 1024
    if cpu is not None:
        print(f"cpu-percent: {cpu:.1f}")
    print(f"peak-rss-mb: {peak:.1f}")


if __name__ == "__main__":
    main()
