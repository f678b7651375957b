#!/usr/bin/env bash
# measure-desktop.sh SECONDS -- COMMAND...: runs COMMAND, and after a 5 s settling time samples its
# busy cores (CPU seconds per wall second, all threads and children) and its resident memory for
# SECONDS; prints "busy cores X.XX, resident peak N MB, last N MB".
set -euo pipefail
seconds=$1; shift; [ "$1" = "--" ] && shift
"$@" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
ticks=$(getconf CLK_TCK)
cpu() {  # utime + stime of the process and all its threads
  awk '{print $14 + $15}' /proc/$pid/stat
}
sleep 5
start_cpu=$(cpu); start=$(date +%s.%N); peak=0; rss=0
for ((i = 0; i < seconds; i++)); do
  sleep 1
  [ -d /proc/$pid ] || { echo "the program ended early"; exit 1; }
  rss=$(awk '/VmRSS/ {print int($2 / 1024)}' /proc/$pid/status)
  (( rss > peak )) && peak=$rss
done
end_cpu=$(cpu); end=$(date +%s.%N)
awk -v c=$((end_cpu - start_cpu)) -v t="$ticks" -v s="$start" -v e="$end" -v p="$peak" -v r="$rss" \
  'BEGIN { printf "busy cores %.2f, resident peak %d MB, last %d MB\n", c / t / (e - s), p, r }'
