#!/bin/sh
# Compares the benchmark mode of this tree with a fixed baseline commit, side by side: both are
# built alike into their own folders, runs of the two alternate, and per build and thread count
# the run with the median rate is printed: passes per CPU-second (the passes from the program's
# own loop statistics, the CPU time from /proc/PID/stat, both over the benchmark alone, not the
# start-up), the processors used, and the heap calls per pass (a preloaded counter; it counts
# every caller in the process, the C and C++ libraries included).
#
#   tools/compare_speed.sh [threads...]        default: 1 4
# Environment: ZUV_BASELINE (commit, default dd39633), ZUV_SPEED_DIR (work folder, default
# build-speed), ZUV_SPEED_RUNS (runs per case, default 5), ZUV_SPEED_SECONDS (per run, default 5),
# ZUV_SPEED_CPUS (a taskset list such as 0-3 to pin the program to), ZUV_SPEED_CURRENT (a build
# folder of this tree to measure, such as build, in place of one built here).
set -e
repo=$(cd "$(dirname "$0")/.." && pwd)
baseline=${ZUV_BASELINE:-dd39633}
work=${ZUV_SPEED_DIR:-$repo/build-speed}
runs=${ZUV_SPEED_RUNS:-5}
seconds=${ZUV_SPEED_SECONDS:-5}
threads=${*:-1 4}
tick=$(getconf CLK_TCK)
mkdir -p "$work"
work=$(cd "$work" && pwd)

build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_TESTS=OFF \
        -DZUV_BENCH=OFF >/dev/null
  cmake --build "$2" --target zuv zuv_dump >/dev/null
}

if [ ! -d "$work/baseline-src" ]; then
  mkdir "$work/baseline-src"
  git -C "$repo" archive "$baseline" | tar -x -C "$work/baseline-src"
fi
echo "building the baseline $baseline (and this tree unless ZUV_SPEED_CURRENT names a build) ..."
build "$work/baseline-src" "$work/baseline"
current=${ZUV_SPEED_CURRENT:+$(cd "$ZUV_SPEED_CURRENT" && pwd)}
if [ -z "$current" ]; then
  current=$work/current
  build "$repo" "$current"
fi
cc -shared -fPIC -O2 -o "$work/heap_counter.so" "$repo/tools/heap_counter.c"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
heap_calls() { od -An -t u8 -N 8 "$1" | tr -d ' '; }
last_total() { sed -n 's/^\([0-9][0-9]*\) Loop.*/\1/p' "$1" | tail -n 1; }

wait_for() {  # file, text
  tries=0
  until grep -q "$2" "$1" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || { echo "no '$2' in $1" >&2; exit 1; }
    sleep 0.1
  done
}

# One benchmark run; appends "build threads passes cpu-seconds processors calls-per-pass".
measure() {  # build name, threads
  dir=$work/baseline
  [ "$1" = baseline ] || dir=$current
  fifo=$work/input.fifo
  out=$work/output.txt
  counts=$work/heap.counts
  rm -f "$fifo" "$out" "$counts"
  mkfifo "$fifo"
  pin=""
  [ -z "$ZUV_SPEED_CPUS" ] || pin="taskset -c $ZUV_SPEED_CPUS"
  (cd "$dir" && ZUV_HEAP_COUNTS=$counts LD_PRELOAD=$work/heap_counter.so \
     exec $pin ./zuv 1 <"$fifo" >"$out" 2>&1) &
  pid=$!
  exec 3>"$fifo"
  printf '%d\n' $((500 + $2)) >&3
  wait_for "$out" "Using $2 Threads"
  sleep 0.5
  cpu0=$(cpu_ticks $pid)
  calls0=$(heap_calls "$counts")
  printf '405\n' >&3
  sleep "$seconds"
  cpu1=$(cpu_ticks $pid)
  calls1=$(heap_calls "$counts")
  passes=$(last_total "$out")
  printf 'q' >&3
  exec 3>&-
  wait $pid || true
  awk -v b="$1" -v t="$2" -v p="${passes:-0}" -v c=$((cpu1 - cpu0)) -v k="$tick" \
      -v s="$seconds" -v h=$((calls1 - calls0)) 'BEGIN {
    cpu = c / k; if (cpu <= 0) cpu = 1 / k; if (p < 1) p = 1
    printf "%s %d %d %.2f %.2f %.1f\n", b, t, p, p / cpu, cpu / s, h / p }' >>"$work/results"
}

rm -f "$work/results"
r=0
while [ $r -lt "$runs" ]; do
  for t in $threads; do
    measure baseline "$t"
    measure current "$t"
  done
  r=$((r + 1))
done

echo "median of $runs runs of ${seconds} s; load average now: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-9s %7s %14s %10s %16s\n' build threads passes/cpu-s processors heap-calls/pass
for t in $threads; do
  for b in baseline current; do
    awk -v b="$b" -v t="$t" '$1 == b && $2 == t' "$work/results" | sort -n -k4 |
      awk -v b="$b" -v t="$t" '{ rate[NR] = $4; used[NR] = $5; heap[NR] = $6 }
        END { m = int((NR + 1) / 2)
              printf "%-9s %7d %14.0f %10.2f %16.1f\n", b, t, rate[m], used[m], heap[m] }'
  done
done
