#!/bin/sh
# Writes the sample data into demo-in/ and converts it with every mode into
# demo-out/, showing the tool's console text (code page 932, shown as UTF-8 when
# iconv is there). Then the way back: vormex2-pack puts the pictures of demo-out/ into
# a copy of the game files (demo-packed/), which, no picture being edited, stays the
# sample data byte for byte; vormex2 converts that copy into demo-back/, and the two
# sets of pictures are compared byte for byte.
set -eu
build=${1:-build/release}
rm -rf demo-in demo-out demo-packed demo-back
"$build/make_samples" demo-in
show() { if command -v iconv >/dev/null 2>&1; then iconv -f CP932 -t UTF-8; else cat; fi; }
# run TOOL MODE PATTERN DIR: one command line shown and run.
run() {
    echo "\$ $1 -M$2 '$3' $4"
    "$build/$1" "-M$2" "$3" "$4" </dev/null | show
    echo
}
# each TOOL FROM TO: every mode's game files in FROM/modeN, pictures in TO/modeN/.
each() {
    for dir in "$2"/mode*; do
        mode=${dir#"$2"/mode}
        mkdir -p "$3/mode$mode"
        case $mode in
        # Any member names a set; the palette members name each set once.
        0) run "$1" 0 "$dir/*.CL" "$3/mode$mode/" ;;
        # A DOS wildcard cannot pick out a base-name suffix: name each palette member.
        1) for member in "$dir"/*CL.*; do run "$1" 1 "$member" "$3/mode$mode/"; done ;;
        *) run "$1" "$mode" "$dir/*.*" "$3/mode$mode/" ;;
        esac
    done
}
each vormex2 demo-in demo-out
echo "The BMP files are in demo-out/:"
find demo-out -name '*.BMP' | sort
echo

echo "The way back: the pictures of demo-out/ packed into a copy of the game files."
echo
cp -R demo-in demo-packed
each vormex2-pack demo-packed demo-out
if cmp -s demo-in/mode3/SHOWS.SCR demo-packed/mode3/SHOWS.SCR && diff -r demo-in demo-packed >/dev/null; then
    echo "No picture was edited, so the packed game files are the sample files byte for byte:"
    echo "demo-packed/mode3/SHOWS.SCR and demo-in/mode3/SHOWS.SCR are identical, and so is every other."
    echo
else
    echo "demo: packing pictures that were not edited changed a game file:" >&2
    diff -r -q demo-in demo-packed >&2 || true
    exit 1
fi
each vormex2 demo-packed demo-back >/dev/null
if diff -r demo-out demo-back >/dev/null; then
    echo "vormex2 reads the packed files back to the same pictures: demo-back/ and demo-out/ are byte-identical."
else
    echo "demo: the packed files give other pictures than demo-out/:" >&2
    diff -r -q demo-out demo-back >&2 || true
    exit 1
fi
