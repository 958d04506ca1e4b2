#!/bin/sh
# The README's picture of what the tool makes: every BMP file that `make demo` wrote
# into demo-out/, one row a mode in the order of their names, each picture at the same
# height, in a small PNG (64 colours, no time stamps, so that the same pictures give
# the same bytes).
#   scripts/contact-sheet.sh [DEMO_OUT [SHEET]]    defaults: demo-out docs/demo-pictures.png
# Needs ImageMagick (Debian package imagemagick); run `make demo` first.
set -eu
out=${1:-demo-out}
sheet=${2:-docs/demo-pictures.png}
convert=$(command -v convert-im6.q16 || command -v convert-im7.q16 || true)
if [ -z "$convert" ]; then
    echo "contact-sheet.sh: ImageMagick is missing: apt-get install imagemagick" >&2
    exit 1
fi
if ! ls "$out"/mode*/*.BMP >/dev/null 2>&1; then
    echo "contact-sheet.sh: no pictures in $out/: run make demo first" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=""
for dir in "$out"/mode*; do
    mode=${dir#"$out"/mode}
    # Every picture 80 pixels high (a screen at 114 x 80), 8 pixels apart.
    "$convert" "$dir"/*.BMP -resize x80 -bordercolor '#202020' -border 4 +append "$work/row$mode.png"
    rows="$rows $work/row$mode.png"
done
# shellcheck disable=SC2086  # the rows are one word each
"$convert" $rows -background '#202020' -gravity west -append -strip -colors 64 \
    -define png:exclude-chunks=date,time "PNG8:$sheet"
echo "$sheet"
