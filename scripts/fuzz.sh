#!/bin/sh
# Builds the libFuzzer harnesses with clang++, writes their seed corpus from the
# sample generator and runs every harness for FUZZ_SECONDS seconds (default 60), all
# at the same time.
#   scripts/fuzz.sh [BUILD_DIR]          (default build/libfuzzer)
# The harnesses are those of fuzz/harnesses.txt, each with its longest input, its
# dictionary and its share of the cores. FUZZ_WORKERS sets the processes per harness
# (default: the cores shared out by the harnesses' weights). In BUILD_DIR: seeds/<harness>/
# and seeds/<harness>.dict (rewritten each time), corpus/<harness>/ (grows from run to
# run), logs/<harness>.<process>.log and crashes/<harness>/, where an input that makes
# a harness fail is kept. An input that failed in this run is also copied into
# tests/data/crashers/<harness>/, whose inputs `make test` replays through the harness
# (commit it with the fix). A crash input is replayed with BUILD_DIR/fuzz/<harness>
# FILE, FILE given as an absolute path (the paths harness works in a scratch directory
# of its own). Exit status 1 when a harness failed.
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

# Processes per harness, unless FUZZ_WORKERS says: the machine's cores shared out in
# proportion to the harnesses' weights, at least one each, the cores that the shares'
# fractions leave going to the largest fractions. A harness whose runs cost more gets
# more processes; one whose weight is below 1 needs less than a core of its own and
# gets one process at a lower priority (nice 10), which takes about a tenth of the core
# it shares with another harness's process. Separate processes rather than libFuzzer's
# -fork or -jobs, which would restart their workers and merge their corpora, to the
# same end. The processes of a harness share its corpus folder, and each takes up what
# the others add to it.
plan=$(awk -v jobs="$jobs" -v fixed="${FUZZ_WORKERS:-}" '
    BEGIN { n = 0 }
    /^[A-Za-z_]/ {
        name[n] = $1; weight[n] = $3 != "" ? $3 : 1
        low[n] = fixed == "" && weight[n] < 1
        if (!low[n]) total += weight[n]
        n++
    }
    END {
        for (i = 0; i < n; i++) {
            share = fixed != "" ? fixed : low[i] ? 1 : jobs * weight[i] / total
            workers[i] = int(share)
            rest[i] = low[i] ? -1 : share - workers[i]
            if (workers[i] < 1) { workers[i] = 1; rest[i] = -1 }
            if (!low[i]) used += workers[i]
        }
        for (; fixed == "" && used < jobs; used++) {
            best = -1
            for (i = 0; i < n; i++) if (rest[i] >= 0 && (best < 0 || rest[i] > rest[best])) best = i
            if (best < 0) break
            workers[best]++
            rest[best] = -1
        }
        for (i = 0; i < n; i++) print name[i], workers[i], low[i] ? 10 : 0
    }' "$list")
workers_of() {
    echo "$plan" | awk -v name="$1" '$1 == name { print $2 }'
}
niceness_of() {
    echo "$plan" | awk -v name="$1" '$1 == name { print $3 }'
}

rm -rf "$root/logs"
mkdir -p "$root/logs"
# What the fuzzer writes into crashes/ after this stamp is this run's.
stamp="$root/logs/started"
: >"$stamp"
# The entropic schedule scales the energy of each input of the corpus by how fast it
# runs against the others: inputs that describe huge pictures or long batches still get
# their turns, fewer of them, and a minute reaches more runs.
for harness in $harnesses; do
    mkdir -p "$root/corpus/$harness" "$root/crashes/$harness"
    dictionary=
    [ ! -f "$root/seeds/$harness.dict" ] || dictionary=-dict="$root/seeds/$harness.dict"
    workers=$(workers_of "$harness")
    niceness=$(niceness_of "$harness")
    worker=1
    while [ "$worker" -le "$workers" ]; do
        log="$root/logs/$harness.$worker.log"
        (
            status=0
            nice -n "$niceness" "$root/fuzz/$harness" -max_total_time="$seconds" -max_len="$(max_len $harness)" \
                -timeout=10 -entropic_scale_per_exec_time=1 ${dictionary:+"$dictionary"} -print_final_stats=1 \
                -artifact_prefix="$root/crashes/$harness/" \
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
    workers=$(workers_of "$harness")
    processes="$workers process"
    [ "$workers" -eq 1 ] || processes="${processes}es"
    [ "$(niceness_of "$harness")" -eq 0 ] || processes="$processes at a lower priority"
    if [ "$ok" -eq 1 ]; then
        echo "$harness: $runs runs ($processes, $((runs / seconds)) a second), coverage $cov of ${counters:-?} edges, $features features: ok"
    else
        failed=1
        echo "$harness: FAILED after $runs runs ($processes); input kept in $root/crashes/$harness/"
    fi
    # This run's failing inputs, for make test to replay.
    for input in $(find "$root/crashes/$harness" -type f -newer "$stamp"); do
        mkdir -p "tests/data/crashers/$harness"
        cp "$input" "tests/data/crashers/$harness/"
        echo "$harness: $(basename "$input") copied into tests/data/crashers/$harness/ (make test replays it)"
    done
done
exit $failed
