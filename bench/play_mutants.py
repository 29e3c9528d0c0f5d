#!/usr/bin/env python3
"""`vorlane-issue play` on mutants of an exported song: each one written to a
WAV file and a register log with no length asked for, timed, its outputs
measured. Prints the slowest runs, the largest outputs and how many went over
the bounds (2 s wall, 256 MB of output).

Usage: bench/play_mutants.py [TOOL [COUNT [SEED [JOBS]]]]
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build", "vorlane-issue")
count = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 16
jobs = int(sys.argv[4]) if len(sys.argv) > 4 else max(1, (os.cpu_count() or 2) // 4)
limit_s = 2.0
limit_bytes = 256 * 1024 * 1024


def mutate(song, rng):
    m = bytearray(song)
    for _ in range(rng.choice([1, 1, 2, 4, 8, 16])):
        kind = rng.random()
        at = rng.randrange(17, len(m))
        if kind < 0.6:
            m[at] = rng.randrange(256)
        elif kind < 0.8:
            m[at] ^= 1 << rng.randrange(8)
        elif kind < 0.9:
            del m[at : at + rng.randrange(1, 64)]
        else:
            m[at:at] = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 64)))
    return bytes(m)


def run(work, k, module):
    path = os.path.join(work, f"m{k}.rad")
    wav = os.path.join(work, f"m{k}.wav")
    log = os.path.join(work, f"m{k}.log")
    with open(path, "wb") as f:
        f.write(module)
    start = time.monotonic()
    try:
        subprocess.run([tool, "play", path, "--wav", wav, "--registers", log],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    except subprocess.TimeoutExpired:
        pass
    took = time.monotonic() - start
    size = sum(os.path.getsize(p) for p in (wav, log) if os.path.exists(p))
    for p in (path, wav, log):
        if os.path.exists(p):
            os.remove(p)
    return k, took, size


def main():
    rng = random.Random(seed)
    global tool
    with tempfile.TemporaryDirectory() as work:
        # A copy of its own, which a rebuild meanwhile cannot replace.
        copy = os.path.join(work, "vorlane-issue")
        shutil.copy2(tool, copy)
        tool = copy
        song_path = os.path.join(work, "song.rad")
        subprocess.run([tool, "export", "song:1", song_path], check=True)
        song = open(song_path, "rb").read()
        mutants = [mutate(song, rng) for _ in range(count)]
        with ThreadPoolExecutor(jobs) as pool:
            results = list(pool.map(lambda a: run(work, *a), enumerate(mutants)))
    slow = sorted(results, key=lambda r: -r[1])
    large = sorted(results, key=lambda r: -r[2])
    over_time = sum(1 for r in results if r[1] > limit_s)
    over_size = sum(1 for r in results if r[2] > limit_bytes)
    print(f"{count} mutants of song:1 (seed {seed}, {jobs} at a time)")
    print("slowest: " + ", ".join(f"#{k} {t:.2f} s" for k, t, _ in slow[:5]))
    print("largest: " + ", ".join(f"#{k} {s / 1e6:.1f} MB" for k, _, s in large[:5]))
    print(f"over {limit_s} s: {over_time}; over 256 MB: {over_size}")
    return 1 if over_time or over_size else 0


if __name__ == "__main__":
    sys.exit(main())
