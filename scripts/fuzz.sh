#!/usr/bin/env bash
# make fuzz: builds the decoder's fuzz targets with clang (libFuzzer and AddressSanitizer)
# in build-fuzz/, makes their seed files, and runs each format for FUZZ_SECONDS seconds
# (default 180). Inputs that crash FreeImage are kept in build-fuzz/crashes/<format>/;
# minimise one with: build-fuzz/fuzz_<format> -minimize_crash=1 -runs=20000 FILE
#   FUZZ_FORMATS="jpeg tiff png gif bmp"   formats to run
#   FUZZ_JOBS=2                            fuzzing processes per format
# The memory bound holds under the fuzzer as in the helper: no image above FUZZ_IMAGE_MB
# (256) is given memory, no single allocation above 512 MB is (the sanitizer refuses it as
# the helper's allowance does: null, which FreeImage reports as a failed load), and a run
# past 1 GB resident is a fault, kept with the crashes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-180}
formats=${FUZZ_FORMATS:-"jpeg tiff png gif bmp"}
jobs=${FUZZ_JOBS:-2}

cmake -S "$root/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=
cmake --build "$out" -j "${JOBS:-3}"
rm -rf "$out/seeds"
"$root/scripts/fuzz-seeds.sh" "$out/seeds"

for f in $formats; do
  mkdir -p "$out/corpus/$f" "$out/crashes/$f"
  echo "== fuzzing $f for $seconds s"
  # Crashes are expected (FreeImage's); each is kept and the run goes on.
  FUZZ_IMAGE_MB=${FUZZ_IMAGE_MB:-256} \
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=512 \
    "$out/fuzz_$f" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=65536 \
    -artifact_prefix="$out/crashes/$f/" "$out/corpus/$f" "$out/seeds/$f" > "$out/fuzz-$f.log" 2>&1 || true
  echo "   $(find "$out/crashes/$f" -type f | wc -l) inputs kept in $out/crashes/$f (log: $out/fuzz-$f.log)"
done
