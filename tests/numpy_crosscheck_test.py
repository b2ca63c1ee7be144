"""rngcmp's numpy generators against numpy's own bit generators.

Usage: numpy_crosscheck_test.py RNGCMP

For each seed, `rngcmp stream -s NAME --seed S` with --as native, u32 and
f64 against numpy's PCG64(S), PCG64DXSM(S), SFC64(S) and Philox(S):
random_raw() for the native words, Generator.integers over the full 32-bit
range for the words (numpy's next_uint32, the low half of each output
first), Generator.random() for the doubles; --skip against the same
sequence with its first words dropped. And pcg64 without a seed, pcg-cpp's
default engine, against numpy's PCG64 with its state set directly to
pcg-cpp's: state = (0xcafef00dd15ea5e5 + c) a + c mod 2^128 with pcg-cpp's
default multiplier a and increment c.
"""

import subprocess
import sys

import numpy as np

RNGCMP = sys.argv[1]
COUNT = 1000

GENERATORS = {
    "pcg64": np.random.PCG64,
    "pcg64-dxsm": np.random.PCG64DXSM,
    "sfc64": np.random.SFC64,
    "philox4x64-10": np.random.Philox,
}
# 0, small, one past 32 bits (two words of entropy), the largest.
SEEDS = [0, 42, 2**32, 2**64 - 1]

failures = []


def stream(name, form, count, *extra):
    result = subprocess.run(
        [RNGCMP, "stream", "-s", name, "--as", form, "-n", str(count), *extra],
        stdout=subprocess.PIPE, check=True)
    return result.stdout


def check(label, ours, theirs):
    if not np.array_equal(ours, theirs):
        first = int(np.argmax(ours != theirs)) if len(ours) == len(theirs) else -1
        failures.append(f"{label}: differs (first at {first})")


for name, bit_generator in GENERATORS.items():
    for seed in SEEDS:
        seed_option = ["--seed", str(seed)]
        label = f"{name} --seed {seed}"
        native = np.frombuffer(stream(name, "native", COUNT, *seed_option), dtype="<u8")
        check(label + " native", native, bit_generator(seed).random_raw(COUNT))
        words = np.frombuffer(stream(name, "u32", COUNT, *seed_option), dtype="<u4")
        generator = np.random.Generator(bit_generator(seed))
        check(label + " u32", words, generator.integers(0, 2**32, size=COUNT, dtype=np.uint32))
        doubles = np.frombuffer(stream(name, "f64", COUNT, *seed_option), dtype="<f8")
        check(label + " f64", doubles, np.random.Generator(bit_generator(seed)).random(COUNT))
        skipped = np.frombuffer(
            stream(name, "native", 10, *seed_option, "--skip", "12345"), dtype="<u8")
        check(label + " native --skip 12345", skipped,
              bit_generator(seed).random_raw(12345 + 10)[12345:])

# pcg64 without a seed: pcg-cpp's default engine, its state set directly.
MASK = 2**128 - 1
multiplier = (2549297995355413924 << 64) + 4865540595714422341
increment = (6364136223846793005 << 64) + 1442695040888963407
state = ((0xCAFEF00DD15EA5E5 + increment) * multiplier + increment) & MASK
numpy_pcg64 = np.random.PCG64()
numpy_pcg64.state = {"bit_generator": "PCG64", "state": {"state": state, "inc": increment},
                     "has_uint32": 0, "uinteger": 0}
native = np.frombuffer(stream("pcg64", "native", COUNT), dtype="<u8")
check("pcg64 (pcg-cpp's default) native", native, numpy_pcg64.random_raw(COUNT))

for failure in failures:
    print(failure)
if failures:
    sys.exit(1)
print(f"{len(GENERATORS)} generators, {len(SEEDS)} seeds: the same as numpy")
