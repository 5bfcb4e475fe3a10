#!/bin/sh
# Builds and runs every test: the default build and each of its benchmarks once, the unit tests
# under the sanitizers, two multi-threaded runs under ThreadSanitizer, then the fuzz targets on
# a fixed number of inputs each.
set -e
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset default
cmake --build --preset default
ctest --preset default -j "$jobs"
# Every benchmark once and briefly, so that none can break unseen; only a failure shows.
for bench in zuv_bench_allocator zuv_random_bench zuv_bench_grammar zuv_bench_script \
             zuv_bench_init zuv_bench_creation; do
  if ! out=$(build/bench/$bench --benchmark_min_time=0.01 2>&1); then
    printf '%s\n' "$out"
    exit 1
  fi
done
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize -j "$jobs"
cmake --preset tsan
cmake --build --preset tsan
# 99 creatures of any kind on 8 threads, of low and of high HG; a report ends the program with
# a failure status.
for hg in '0 5' '10 30'; do
  if ! out=$(cd build-tsan && printf '508\n-1 %s 99 99 0 0 0 0 0\n' "$hg" |
             TSAN_OPTIONS=halt_on_error=1 ./zuv 1 2>&1) ||
     [ "$(printf '%s\n' "$out" | grep -c '^Generating Char')" -ne 99 ]; then
    printf '%s\n' "$out"
    exit 1
  fi
done
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz -j "$jobs"
