#!/bin/sh
# Writes the sample data into demo-in/ and converts it with every mode into
# demo-out/, showing the tool's console text (code page 932, shown as UTF-8 when
# iconv is there).
set -eu
build=${1:-build/release}
rm -rf demo-in demo-out
"$build/make_samples" demo-in
show() { if command -v iconv >/dev/null 2>&1; then iconv -f CP932 -t UTF-8; else cat; fi; }
convert() {  # mode, pattern
    echo "\$ vormex2 -M$1 '$2' demo-out/mode$1/"
    "$build/vormex2" "-M$1" "$2" "demo-out/mode$1/" </dev/null | show
    echo
}
for dir in demo-in/mode*; do
    mode=${dir#demo-in/mode}
    mkdir -p "demo-out/mode$mode"
    case $mode in
    # Any member names a set; the palette members name each set once.
    0) convert 0 "$dir/*.CL" ;;
    # A DOS wildcard cannot pick out a base-name suffix: name each palette member.
    1) for member in "$dir"/*CL.*; do convert 1 "$member"; done ;;
    *) convert "$mode" "$dir/*.*" ;;
    esac
done
echo "The BMP files are in demo-out/:"
find demo-out -name '*.BMP' | sort
