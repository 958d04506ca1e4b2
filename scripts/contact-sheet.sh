#!/bin/sh
# The README's picture of what the tool makes: every BMP file that `make demo` wrote
# into demo-out/, one row a mode in the order of their names, each row labelled with
# its mode and what it reads, every picture at the same scale (half size: a 640 x 448
# picture stays twice as wide as a 320 x 224 one, as it is), in a small PNG (64
# colours, no time stamps, so that the same pictures give the same bytes).
#   scripts/contact-sheet.sh [DEMO_OUT [SHEET]]    defaults: demo-out docs/demo-pictures.png
# Needs ImageMagick (Debian package imagemagick) and, for the labels, the DejaVu fonts
# (fonts-dejavu-core, which ImageMagick's package brings); run `make demo` first.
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
font=""
for name in DejaVu-Sans-Bold DejaVu-Sans; do
    if "$convert" -list font | grep -q "Font: $name\$"; then font=$name; break; fi
done
if [ -z "$font" ]; then
    echo "contact-sheet.sh: no DejaVu font for the labels: apt-get install fonts-dejavu-core" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
background='#202020'
rows=""
for dir in "$out"/mode*; do
    mode=${dir#"$out"/mode}
    case $mode in
    0) reads="NAME.CL .A .CG" ;;
    1) reads="TITLECL/A/CG.DAT" ;;
    2) reads="packed files" ;;
    3) reads="screens (.SCR)" ;;
    4) reads="indexed tables" ;;
    *) reads="" ;;
    esac
    # Half size by averaging each 2 x 2 block (every picture's sides are even), 8
    # pixels apart, aligned at their tops.
    "$convert" "$dir"/*.BMP -filter Box -resize 50% -bordercolor "$background" -border 4 \
        -background "$background" -gravity north +append "$work/pictures$mode.png"
    height=$("$convert" "$work/pictures$mode.png" -format '%h' info:)
    # The label: the mode's option, and what that mode reads, left of its row.
    "$convert" -size 150x"$height" "xc:$background" -font "$font" -fill white \
        -pointsize 22 -gravity northwest -annotate +10+8 "-M$mode" \
        -pointsize 12 -fill '#c0c0c0' -annotate +10+38 "$reads" "$work/label$mode.png"
    "$convert" "$work/label$mode.png" "$work/pictures$mode.png" -background "$background" +append \
        "$work/row$mode.png"
    rows="$rows $work/row$mode.png"
done
# shellcheck disable=SC2086  # the rows are one word each
"$convert" $rows -background "$background" -gravity northwest -append -strip -colors 64 \
    -define png:exclude-chunks=date,time "PNG8:$sheet"
echo "$sheet"
