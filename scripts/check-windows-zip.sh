#!/bin/sh
# The Windows zip holds what a Windows user needs and nothing else: in one folder named
# with the version, both programs (Windows executables), both manual pages as text
# that name this version, the licence and the README for Windows users, every text
# file with Windows' line ends (CR LF on every line).
#   scripts/check-windows-zip.sh ZIP VERSION    (make dist-windows runs it)
set -eu
zip=$1
version=$2
folder=vormex2-$version
command -v unzip >/dev/null 2>&1 || { echo "check-windows-zip.sh: unzip is missing: apt-get install unzip" >&2; exit 1; }
fail() { echo "check-windows-zip.sh: $zip: $*" >&2; exit 1; }

expected="$folder/
$folder/LICENSE.txt
$folder/README.txt
$folder/vormex2-pack.exe
$folder/vormex2-pack.txt
$folder/vormex2.exe
$folder/vormex2.txt"
got=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "holds
$got
instead of
$expected"
for program in vormex2 vormex2-pack; do
    [ "$(unzip -p "$zip" "$folder/$program.exe" | head -c 2)" = MZ ] || fail "$program.exe is no Windows program"
    unzip -p "$zip" "$folder/$program.txt" | grep -q "vormex2 $version" ||
        fail "$program.txt does not name version $version"
done
for text in LICENSE.txt README.txt vormex2.txt vormex2-pack.txt; do
    # Lines whose end is not CR LF (the last line included).
    bare=$(unzip -p "$zip" "$folder/$text" | od -An -v -tx1 | tr -s ' \n' '\n\n' |
        awk 'NF { if ($1 == "0a" && previous != "0d") bad++; previous = $1 } END { print bad + 0 + (previous != "0a") }')
    [ "$bare" = 0 ] || fail "$text has $bare lines without CR LF"
done
unzip -p "$zip" "$folder/LICENSE.txt" | grep -q "MIT License" || fail "LICENSE.txt is not the licence"
echo "$zip: both programs, both manuals, LICENSE.txt and README.txt, CR LF"
