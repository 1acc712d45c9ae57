#!/usr/bin/env python3
"""Writes a reproducible folder of about SIZE MiB in COUNT files for the packing benchmark: two
thirds text-like (compressible) and one third random (incompressible) data, in nested folders."""
import os
import random
import sys

target, size_mib, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(20261216)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))) for _ in range(4000)]
average = size_mib * 1048576 // count
for index in range(count):
    folder = os.path.join(target, f"group{index % 17:02d}", f"part{index % 5}")
    os.makedirs(folder, exist_ok=True)
    size = rng.randint(average // 4, average * 7 // 4)
    if index % 3 == 2:
        data = rng.randbytes(size)
    else:
        chunks, length = [], 0
        while length < size:
            line = b" ".join(rng.choice(words) for _ in range(12)) + b"\n"
            chunks.append(line)
            length += len(line)
        data = b"".join(chunks)[:size]
    with open(os.path.join(folder, f"file{index:05d}.{'bin' if index % 3 == 2 else 'txt'}"), "wb") as out:
        out.write(data)
