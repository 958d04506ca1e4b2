#!/bin/sh
# Writes the sample data into demo-in/ and converts it with every mode into
# demo-out/, showing the tool's console text (code page 932, shown as UTF-8 when
# iconv is there).
set -eu
build=${1:-build/release}
rm -rf demo-in demo-out
"$build/make_samples" demo-in
show() { if command -v iconv >/dev/null 2>&1; then iconv -f CP932 -t UTF-8; else cat; fi; }
for dir in demo-in/mode*; do
    mode=${dir#demo-in/mode}
    mkdir -p "demo-out/mode$mode"
    echo "\$ vormex2 -M$mode '$dir/*.*' demo-out/mode$mode/"
    "$build/vormex2" "-M$mode" "$dir/*.*" "demo-out/mode$mode/" </dev/null | show
    echo
done
echo "The BMP files are in demo-out/:"
find demo-out -name '*.BMP' | sort
