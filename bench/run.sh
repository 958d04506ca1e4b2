#!/bin/sh
# The batch benchmark (make bench): per mode, vormex2 converting a whole batch into an
# empty directory, side by side with the copy floor, a program that only reads the
# same input files and writes as many output files of the same lengths, and with the
# whole-file floor, which writes each file as the tools do so that none is ever
# half-written (copy_floor --whole); then vormex2-pack putting those pictures back
# into the batch's game files, side by side with its copy floor (the BMP files read,
# files of the game files' names and lengths written over a copy of them) and its
# durable floor, which also syncs each file's data before it takes its name and the
# directory after each game file's members, as the pack tool does (copy_floor
# --durable=N), and for sets of several members the committed floor, which renames
# them in all or none (copy_floor --committed=N). Then the per-file cost of batches of
# 1,000, 10,000 and 100,000 outputs into one directory, each against both floors, and
# the micro-benchmarks where Google Benchmark is installed.
#
# Each conversion row gives vormex2's time against both floors (the median of the
# ratios of runs made side by side, which the machine's drift moves less than a ratio
# of medians, and their range, lowest to highest), the system calls an image of vormex2 and of the whole-file floor (one
# more run of each under strace -c -f, where strace is installed) and vormex2's peak
# resident memory.
#
# Settings (environment):
#   BENCH_RUNS   timed runs of each side, the median is shown (default 15)
#   BENCH_DIR    scratch directory for batches and outputs (default bench-work)
#   BENCH_BUILD  build directory, Release (default build/bench-release)
#   BENCH_MICRO  0 skips the micro-benchmarks
#   BENCH_SCALE_RUNS  timed runs of each side of the scale series (default 3)
# Every timed run starts with an empty output directory; a first untimed conversion
# warms the page cache and gives the reference output that each timed run must equal.
# "ratio" compares wall-clock times; "cpu" compares user + system time, which a busy
# machine disturbs less.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-15}
work=${BENCH_DIR:-$root/bench-work}
build=${BENCH_BUILD:-$root/build/bench-release}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORMEX2_TESTS=OFF -DVORMEX2_STATIC_RUNTIME=ON
cmake --build "$build" -j "$jobs" >/dev/null
tool=$build/vormex2
pack=$build/vormex2-pack
timed=$build/bench/run_timed
batch=$build/bench/make_batch
floor=$build/bench/copy_floor

mkdir -p "$work"
# vormex2 takes a word that begins with '/' for an option, as DOS did: it is given
# paths relative to the scratch directory, and everything below works in there.
cd "$work"
work=$(pwd)
rm -rf in largest ref out packed vormex2.times floor.times pack.times pack-floor.times

# The batch of each mode, as "mode inputs per_file pattern": the pattern names each
# input once (a set by one member).
batches="0 1000 0 *.CL
1 100 0 ????CL.DAT
2 500 0 *.*
3 200 5 *.*
4 200 10 *.*"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# paired_ratio A.times B.times: the median of the wall-time ratios of the runs made side
# by side (line n of each file).
paired_ratio() { paste -d' ' "$1" "$2" | awk '{ print $1 / $6 }' | median; }
# paired_range A.times B.times: the lowest and the highest of those ratios, "min-max",
# the spread that a median alone hides.
paired_range() { paste -d' ' "$1" "$2" | awk '{ print $1 / $6 }' | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }'; }
max() { sort -g | tail -n 1; }
file_count() { find "$1" -type f | wc -l | tr -d ' '; }
mebibytes() { du -sk "$1" | awk '{ printf "%.1f", $1 / 1024 }'; }

# timed_run NAME COMMAND...: one timed run, its figures appended to NAME.times; stops
# the benchmark when the command fails.
timed_run() {
    name=$1
    shift
    line=$("$timed" "$@")
    set -- $line
    if [ "$5" != 0 ]; then
        echo "bench: $name exited with status $5" >&2
        exit 1
    fi
    echo "$line" >>"$name.times"
}

# run_side NAME COMMAND...: a timed run into a fresh, empty out/.
run_side() {
    rm -rf out
    mkdir out
    timed_run "$@"
}

# system_calls COMMAND...: the system calls of one run into a fresh, empty out/, counted
# by strace -c -f (its summary's total line); "-" where strace is missing or cannot
# trace here.
system_calls() {
    rm -rf out
    mkdir out
    if [ -z "$strace" ] || ! "$strace" -f -c -o strace.summary "$@" </dev/null >/dev/null 2>&1; then
        echo -
        return
    fi
    awk '$NF == "total" { print $4 }' strace.summary
    rm -f strace.summary
}

# per_image CALLS COUNT: CALLS / COUNT to two places, or "-".
per_image() { if [ "$1" = - ]; then echo -; else awk -v c="$1" -v n="$2" 'BEGIN { printf "%.2f", c / n }'; fi; }

# convert MODE INPUT_DIR PATTERN: vormex2 -MMODE 'INPUT_DIR/PATTERN' out/
convert() { run_side "vormex2" "$tool" "-M$1" "$2/$3" "out/"; }

# measure MODE INPUT_DIR PATTERN: the reference conversion, then the timed runs of
# the three sides; leaves the medians in $v_time, $f_time, $w_time (wall) and $v_cpu,
# $f_cpu (user + system), the paired ratios in $vf_ratio (copy floor) and $vw_ratio
# (whole-file floor), and the peak in $v_peak.
measure() {
    mode=$1 in=$2 pattern=$3
    rm -f vormex2.times floor.times whole.times
    convert "$mode" "$in" "$pattern"
    rm -rf ref
    mv out ref
    rm -f vormex2.times
    i=0
    while [ "$i" -lt "$runs" ]; do
        convert "$mode" "$in" "$pattern"
        if ! diff -r -q ref out >/dev/null; then
            echo "bench: mode $mode: a timed run wrote other files than the reference run" >&2
            exit 1
        fi
        run_side "floor" "$floor" "$in" ref out
        run_side "whole" "$floor" --whole "$in" ref out
        i=$((i + 1))
    done
    v_time=$(cut -d' ' -f1 vormex2.times | median)
    f_time=$(cut -d' ' -f1 floor.times | median)
    w_time=$(cut -d' ' -f1 whole.times | median)
    v_cpu=$(awk '{ print $2 + $3 }' vormex2.times | median)
    f_cpu=$(awk '{ print $2 + $3 }' floor.times | median)
    v_peak=$(cut -d' ' -f4 vormex2.times | max)
    vf_ratio=$(paired_ratio vormex2.times floor.times)
    vw_ratio=$(paired_ratio vormex2.times whole.times)
    vf_range=$(paired_range vormex2.times floor.times)
    vw_range=$(paired_range vormex2.times whole.times)
}

# pack_side NAME COMMAND...: a timed run into out/, a fresh copy of the packed
# reference (the game files that a wildcard of the pack tool finds and rewrites).
pack_side() {
    rm -rf out
    cp -R packed out
    timed_run "$@"
}

# measure_pack MODE INPUT_DIR PATTERN: the pictures of the reference conversion (ref/)
# packed into a copy of the batch's game files once, as the reference (packed/); then
# the timed runs of the three sides, each into a fresh copy of it. Pictures as vormex2
# wrote them change no game file, and pack leaves such a file untouched; so the timed
# pack reads the game files in packed/ and writes every member with --out over the
# copy in out/, as an edit of every picture would, and a fourth side times the
# untouched run in place. Where a game file has several members, a fifth side is the
# committed floor (copy_floor --committed=N), which also renames each set's members
# in all or none, as the pack tool does. Leaves the medians in $p_time, $pf_time,
# $pr_time (the durable floor), $pc_time (the committed floor, or "-"), $pu_time
# (untouched), $p_cpu, $pf_cpu, the paired ratios in $pf_ratio, $pr_ratio and
# $pc_ratio, and the peak in $p_peak.
measure_pack() {
    mode=$1 in=$2 pattern=$3
    # Modes 0 and 1 write a set of three members, synced together.
    members=1
    [ "$mode" -le 1 ] && members=3
    rm -rf packed pack.times pack-floor.times pack-whole.times pack-untouched.times pack-committed.times
    cp -R "$in" packed
    set -- $("$timed" "$pack" "-M$mode" "packed/$pattern" "ref/")
    if [ "$5" != 0 ]; then
        echo "bench: the reference pack of mode $mode exited with status $5" >&2
        exit 1
    fi
    i=0
    while [ "$i" -lt "$runs" ]; do
        pack_side "pack" "$pack" "--out=out/" "-M$mode" "packed/$pattern" "ref/"
        if ! diff -r -q packed out >/dev/null; then
            echo "bench: mode $mode: a timed pack wrote other files than the reference pack" >&2
            exit 1
        fi
        pack_side "pack-floor" "$floor" ref packed out
        pack_side "pack-whole" "$floor" "--durable=$members" ref packed out
        pack_side "pack-untouched" "$pack" "-M$mode" "out/$pattern" "ref/"
        [ "$members" -gt 1 ] && pack_side "pack-committed" "$floor" "--committed=$members" ref packed out
        i=$((i + 1))
    done
    p_time=$(cut -d' ' -f1 pack.times | median)
    pf_time=$(cut -d' ' -f1 pack-floor.times | median)
    pr_time=$(cut -d' ' -f1 pack-whole.times | median)
    pu_time=$(cut -d' ' -f1 pack-untouched.times | median)
    pc_time=- pc_ratio=- pc_range=-
    if [ "$members" -gt 1 ]; then
        pc_time=$(cut -d' ' -f1 pack-committed.times | median)
        pc_ratio=$(paired_ratio pack.times pack-committed.times)
        pc_range=$(paired_range pack.times pack-committed.times)
    fi
    p_cpu=$(awk '{ print $2 + $3 }' pack.times | median)
    pf_cpu=$(awk '{ print $2 + $3 }' pack-floor.times | median)
    p_peak=$(cut -d' ' -f4 pack.times | max)
    pf_ratio=$(paired_ratio pack.times pack-floor.times)
    pr_ratio=$(paired_ratio pack.times pack-whole.times)
    pr_range=$(paired_range pack.times pack-whole.times)
}

strace=$(command -v strace || true)

echo "Batch benchmark: $runs timed runs each side, medians; warm page cache; $work"
echo
printf '%-4s %7s %7s %8s %8s %9s %9s %9s %6s %10s %6s %9s %6s %10s %9s %9s %10s %12s\n' \
    mode inputs images "in MiB" "out MiB" "vormex2 s" "images/s" "floor s" ratio range cpu "whole s" ratio range \
    "calls/img" "whole/img" "peak KiB" "largest KiB"
rm -f pack.rows
echo "$batches" | while read -r mode inputs per_file pattern; do
    in=in/mode$mode
    "$batch" "$mode" "$inputs" "$in" "$per_file"
    "$batch" "$mode" largest "largest/mode$mode"
    measure "$mode" "$in" "$pattern"
    images=$(file_count ref)
    in_mib=$(mebibytes "$in")
    out_mib=$(mebibytes ref)
    # The peak of one run that converts only the mode's largest image.
    rm -rf out && mkdir out
    set -- $("$timed" "$tool" "-M$mode" "largest/mode$mode/$pattern" "out/")
    largest_peak=$4
    # The system calls of one more run of vormex2 and of the whole-file floor, an image.
    v_calls=$(per_image "$(system_calls "$tool" "-M$mode" "$in/$pattern" "out/")" "$images")
    w_calls=$(per_image "$(system_calls "$floor" --whole "$in" ref out)" "$images")
    inputs_shown=$inputs
    [ "$mode" = 0 ] && inputs_shown="${inputs}x3"
    awk -v m="$mode" -v n="$inputs_shown" -v img="$images" -v im="$in_mib" -v om="$out_mib" -v wt="$w_time" \
        -v vt="$v_time" -v ft="$f_time" -v vc="$v_cpu" -v fc="$f_cpu" -v vp="$v_peak" -v lp="$largest_peak" \
        -v rf="$vf_ratio" -v rw="$vw_ratio" -v vs="$v_calls" -v ws="$w_calls" -v gf="$vf_range" -v gw="$vw_range" 'BEGIN {
        printf "%-4s %7s %7d %8s %8s %9.3f %9.0f %9.3f %6.2f %10s %6.2f %9.3f %6.2f %10s %9s %9s %10d %12d\n", m, n, img, im, om, vt, img / vt, ft, rf, gf, vc / fc, wt, rw, gw, vs, ws, vp, lp
    }'
    measure_pack "$mode" "$in" "$pattern"
    # "conv+durable" is what converting the batch and the durable floor take together,
    # which the pack should not pass.
    awk -v m="$mode" -v n="$inputs_shown" -v img="$images" -v pt="$p_time" -v ft="$pf_time" -v rt="$pr_time" \
        -v pc="$p_cpu" -v fc="$pf_cpu" -v pp="$p_peak" -v rf="$pf_ratio" -v rw="$pr_ratio" -v vt="$v_time" \
        -v ut="$pu_time" -v ct="$pc_time" -v rc="$pc_ratio" -v gr="$pr_range" -v gc="$pc_range" 'BEGIN {
        if (ct != "-") { ct = sprintf("%.3f", ct); rc = sprintf("%.2f", rc) }
        printf "%-4s %7s %9d %8.3f %10.0f %9.3f %6.2f %6.2f %11.3f %8.2f %10s %13s %8s %10s %14.3f %12.3f %10d\n", m, n, img, pt, img / pt, ft, rf, pc / fc, rt, rw, gr, ct, rc, gc, vt + rt, ut, pp
    }' >>pack.rows
    rm -rf "$in" ref out packed
done
[ -n "$strace" ] || echo "(system calls not counted: strace is missing; Debian package strace)"
echo
echo "Pack batch: vormex2-pack writing every game file of each batch from its pictures (--out over a copy)"
printf '%-4s %7s %9s %8s %10s %9s %6s %6s %11s %8s %10s %13s %8s %10s %14s %12s %10s\n' \
    mode inputs pictures "pack s" "pictures/s" "floor s" ratio cpu "durable s" "ratio" range "committed s" "ratio" range \
    "conv+durable s" "untouched s" "peak KiB"
cat pack.rows
rm -f pack.rows pack.times pack-floor.times pack-whole.times pack-untouched.times pack-committed.times

echo
echo "Scale of names: mode 4 outputs into one directory, time per output file, as a series"
echo "(each size its own timed runs, side by side with both floors; BENCH_SCALE_RUNS, default 3)"
printf '%-8s %8s %13s %11s %11s %6s %10s %6s %10s %10s\n' inputs outputs "vormex2 us" "floor us" "whole us" ratio range ratio range "peak KiB"
scale_runs=${BENCH_SCALE_RUNS:-3}
for inputs in 67 667 6667; do  # 1,000, 10,000 and 100,000 outputs (15 an input)
    in=in/scale$inputs
    "$batch" 4 "$inputs" "$in" 10
    saved_runs=$runs
    runs=$scale_runs
    measure 4 "$in" "*.*"
    runs=$saved_runs
    outputs=$(file_count ref)
    awk -v n="$inputs" -v o="$outputs" -v vt="$v_time" -v ft="$f_time" -v wt="$w_time" -v vp="$v_peak" \
        -v rf="$vf_ratio" -v rw="$vw_ratio" -v gf="$vf_range" -v gw="$vw_range" 'BEGIN {
        printf "%-8d %8d %13.1f %11.1f %11.1f %6.2f %10s %6.2f %10s %10d\n", n, o, vt / o * 1e6, ft / o * 1e6, wt / o * 1e6, rf, gf, rw, gw, vp
    }'
    rm -rf "$in" ref out
done
rm -f vormex2.times floor.times whole.times

# The PNG batch: each mode's batch converted by vormex2 --png, side by side with the
# same batch as BMP files, with the bytes of both outputs (not the blocks they take).
output_mib() { find out -type f -exec cat {} + | wc -c | awk '{ printf "%.1f", $1 / 1048576 }'; }
echo
echo "PNG batch: vormex2 --png against the BMP batch of the same inputs"
printf '%-4s %9s %9s %6s %6s %9s %9s\n' mode "BMP s" "PNG s" ratio cpu "BMP MiB" "PNG MiB"
echo "$batches" | while read -r mode inputs per_file pattern; do
    in=in/mode$mode
    "$batch" "$mode" "$inputs" "$in" "$per_file"
    rm -f bmp.times png.times
    run_side bmp "$tool" "-M$mode" "$in/$pattern" out/
    bmp_mib=$(output_mib)
    run_side png "$tool" --png "-M$mode" "$in/$pattern" out/
    png_mib=$(output_mib)
    rm -f bmp.times png.times
    i=0
    while [ "$i" -lt "$runs" ]; do
        run_side bmp "$tool" "-M$mode" "$in/$pattern" out/
        run_side png "$tool" --png "-M$mode" "$in/$pattern" out/
        i=$((i + 1))
    done
    b_time=$(cut -d' ' -f1 bmp.times | median)
    p_time=$(cut -d' ' -f1 png.times | median)
    b_cpu=$(awk '{ print $2 + $3 }' bmp.times | median)
    p_cpu=$(awk '{ print $2 + $3 }' png.times | median)
    awk -v m="$mode" -v bt="$b_time" -v pt="$p_time" -v bc="$b_cpu" -v pc="$p_cpu" -v bm="$bmp_mib" -v pm="$png_mib" 'BEGIN {
        printf "%-4s %9.3f %9.3f %6.2f %6.2f %9s %9s\n", m, bt, pt, pt / bt, pc / bc, bm, pm
    }'
    rm -rf "$in" out bmp.times png.times
done

# The largest game files: vormex2-pack writing a 147 MB screen file and an 80 MB
# indexed file from their unedited pictures (--out over a copy), which must give each
# file byte for byte, with its peak memory (the parts that stay are streamed).
huge_pack() {
    echo
    echo "Large game files: vormex2-pack --out writing each from its unedited pictures, byte for byte"
    printf '%-4s %9s %9s %9s %10s\n' mode "file MiB" "pack s" "floor s" "peak KiB"
    for mode in 3 4; do
        rm -rf huge packed out ref
        "$batch" "$mode" huge huge
        mkdir ref
        "$tool" "-M$mode" 'huge/*.*' ref/ >/dev/null
        rm -rf out
        cp -R huge out
        set -- $("$timed" "$pack" --out=out/ "-M$mode" 'huge/*.*' ref/)
        p_time=$1 p_peak=$4
        if ! diff -r -q huge out >/dev/null; then
            echo "bench: mode $mode: the large file was not kept byte for byte" >&2
            exit 1
        fi
        rm -rf out
        cp -R huge out
        set -- $("$timed" "$floor" --durable=1 ref huge out)
        awk -v m="$mode" -v mib="$(mebibytes huge)" -v pt="$p_time" -v ft="$1" -v pp="$p_peak" 'BEGIN {
            printf "%-4s %9s %9.3f %9.3f %10d\n", m, mib, pt, ft, pp
        }'
    done
    rm -rf huge packed out ref
}
huge_pack

if [ "${BENCH_MICRO:-1}" != 0 ]; then
    found=0
    for micro in "$build"/bench/*_bench; do
        [ -x "$micro" ] || continue
        found=1
        echo
        "$micro" --benchmark_min_time=0.2 2>/dev/null
    done
    [ "$found" = 1 ] || echo "(micro-benchmarks not built: Google Benchmark, Debian package libbenchmark-dev, is missing)"
fi
