#!/bin/sh
# Builds the libFuzzer harnesses with clang++, writes their seed corpus from the
# sample generator and runs every harness for FUZZ_SECONDS seconds (default 60), all
# at the same time, one process each.
#   scripts/fuzz.sh [BUILD_DIR]          (default build/libfuzzer)
# In BUILD_DIR: seeds/<harness>/ (rewritten each time), corpus/<harness>/ (grows from
# run to run), logs/<harness>.log and crashes/<harness>/, where an input that makes a
# harness fail is kept. A crash input is replayed with BUILD_DIR/fuzz/<harness> FILE,
# FILE given as an absolute path (a harness works in a scratch directory of its own).
# Exit status 1 when a harness failed.
set -eu
build=${1:-build/libfuzzer}
seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORMEX2_FUZZ=ON -DVORMEX2_TESTS=OFF -DVORMEX2_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
root=$(cd "$build" && pwd)  # the harnesses work in a scratch directory of their own
rm -rf "$root/seeds"
"$root/fuzz/make_seeds" "$root/seeds"

# Longest input per harness: room for the seeds and a little more. A set input is a
# 13-byte header and the members' stored bytes; a screen file needs 74240 bytes to
# reach its second record.
max_len() {
    case $1 in
    fuzz_set) echo 32768 ;;
    fuzz_multi_set | fuzz_packed) echo 65536 ;;
    fuzz_screens) echo 80000 ;;
    fuzz_indexed) echo 8192 ;;
    fuzz_paths) echo 2048 ;;
    esac
}

harnesses="fuzz_set fuzz_multi_set fuzz_packed fuzz_screens fuzz_indexed fuzz_paths"
mkdir -p "$root/logs"
for harness in $harnesses; do
    mkdir -p "$root/corpus/$harness" "$root/crashes/$harness"
    (
        status=0
        "$root/fuzz/$harness" -max_total_time="$seconds" -max_len="$(max_len $harness)" -timeout=10 \
            -print_final_stats=1 -artifact_prefix="$root/crashes/$harness/" \
            "$root/corpus/$harness" "$root/seeds/$harness" >"$root/logs/$harness.log" 2>&1 || status=$?
        echo "exit status $status" >>"$root/logs/$harness.log"
    ) &
done
wait

failed=0
for harness in $harnesses; do
    log="$root/logs/$harness.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    done_line=$(grep -a 'DONE ' "$log" | tail -n 1 || true)
    cov=$(echo "$done_line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    features=$(echo "$done_line" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
    counters=$(grep -a -m 1 'inline 8-bit counters' "$log" | sed -n 's/.*(\([0-9]*\) inline.*/\1/p')
    if grep -q '^exit status 0$' "$log"; then
        echo "$harness: ${runs:-0} runs, coverage ${cov:-?} of ${counters:-?} edges, ${features:-?} features: ok"
    else
        failed=1
        echo "$harness: FAILED after ${runs:-?} runs; input kept in $root/crashes/$harness/"
        grep -a -E 'ERROR|harness|SUMMARY' "$log" | head -n 5
    fi
done
exit $failed
