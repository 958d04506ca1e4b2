#!/bin/sh
# Builds the libFuzzer harnesses with clang++, writes their seed corpus from the
# sample generator and runs every harness for FUZZ_SECONDS seconds (default 60), all
# at the same time.
#   scripts/fuzz.sh [BUILD_DIR]          (default build/libfuzzer)
# The harnesses are those of fuzz/harnesses.txt, each with its longest input and its
# dictionary. FUZZ_WORKERS sets the processes per harness (default: the cores shared
# out among the harnesses). In BUILD_DIR: seeds/<harness>/ and seeds/<harness>.dict
# (rewritten each time), corpus/<harness>/ (grows from run to run),
# logs/<harness>.<process>.log and crashes/<harness>/, where an input that makes a
# harness fail is kept. A crash input is replayed with
# BUILD_DIR/fuzz/<harness> FILE, FILE given as an absolute path (the paths harness
# works in a scratch directory of its own). Exit status 1 when a harness failed.
set -eu
build=${1:-build/libfuzzer}
seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORMEX2_FUZZ=ON -DVORMEX2_TESTS=OFF -DVORMEX2_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
root=$(cd "$build" && pwd)  # the paths harness works in a scratch directory of its own
rm -rf "$root/seeds"
"$root/fuzz/make_seeds" "$root/seeds"

# The harnesses and their longest inputs, as fuzz/harnesses.txt lists them.
list=fuzz/harnesses.txt
harnesses=$(sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' "$list")
max_len() {
    awk -v name="$1" '$1 == name { print $2 }' "$list"
}

# Processes per harness: the machine's cores shared out among the harnesses (at least
# one each), unless FUZZ_WORKERS says. The processes of a harness share its corpus
# folder, and each takes up what the others add to it.
count=$(echo $harnesses | wc -w)
workers=${FUZZ_WORKERS:-$((jobs / count))}
[ "$workers" -ge 1 ] || workers=1

rm -rf "$root/logs"
mkdir -p "$root/logs"
for harness in $harnesses; do
    mkdir -p "$root/corpus/$harness" "$root/crashes/$harness"
    dictionary=
    [ ! -f "$root/seeds/$harness.dict" ] || dictionary=-dict="$root/seeds/$harness.dict"
    worker=1
    while [ "$worker" -le "$workers" ]; do
        log="$root/logs/$harness.$worker.log"
        (
            status=0
            "$root/fuzz/$harness" -max_total_time="$seconds" -max_len="$(max_len $harness)" -timeout=10 \
                ${dictionary:+"$dictionary"} -print_final_stats=1 -artifact_prefix="$root/crashes/$harness/" \
                "$root/corpus/$harness" "$root/seeds/$harness" >"$log" 2>&1 || status=$?
            echo "exit status $status" >>"$log"
        ) &
        worker=$((worker + 1))
    done
done
wait

# Per harness: the runs of all its processes, the coverage and features of the one
# that reached most.
failed=0
for harness in $harnesses; do
    runs=0 cov=0 features=0 counters=? ok=1
    for log in "$root/logs/$harness".*.log; do
        worker_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        runs=$((runs + ${worker_runs:-0}))
        done_line=$(grep -a 'DONE ' "$log" | tail -n 1 || true)
        worker_cov=$(echo "$done_line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
        worker_features=$(echo "$done_line" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
        [ "${worker_cov:-0}" -gt "$cov" ] && cov=$worker_cov
        [ "${worker_features:-0}" -gt "$features" ] && features=$worker_features
        counters=$(grep -a -m 1 'inline 8-bit counters' "$log" | sed -n 's/.*(\([0-9]*\) inline.*/\1/p')
        if ! grep -q '^exit status 0$' "$log"; then
            ok=0
            grep -a -E 'ERROR|harness|SUMMARY' "$log" | head -n 5
        fi
    done
    processes="$workers process"
    [ "$workers" -eq 1 ] || processes="${processes}es"
    if [ "$ok" -eq 1 ]; then
        echo "$harness: $runs runs ($processes, $((runs / seconds)) a second), coverage $cov of ${counters:-?} edges, $features features: ok"
    else
        failed=1
        echo "$harness: FAILED after $runs runs ($processes); input kept in $root/crashes/$harness/"
    fi
done
exit $failed
