#!/bin/sh
# The one probe of what the build needs from the machine, for the Makefile and CI.
#   scripts/deps.sh [--tests] [--fuzz] [--windows] [--dist] [--check] [--install]
# Without options: what building the tool needs (cmake, a C++ compiler, make).
#   --tests    also what the tests need (GoogleTest, stb_image, and other writers of BMP
#              files for the pack tool's tests: Pillow, ImageMagick, GraphicsMagick,
#              netpbm and ffmpeg)
#   --fuzz     also what the fuzz harnesses need (clang++ and its fuzzer runtime)
#   --windows  also what the Windows build needs (MinGW-w64); with --tests, Wine to run
#              its tests (the GoogleTest sources come with libgtest-dev)
#   --dist     also what packing the Windows zip needs (zip, groff for the manual)
#   --check    also what the checks of the sources need (clang-format, git)
#   --install  install what is missing: as root through apt-get (after apt-get update);
#              otherwise print the one command to run and stop
# Exit status 0 when nothing is missing (or it was installed), 1 otherwise.
set -u
tests=0 fuzz=0 windows=0 dist=0 check=0 install=0
for option in "$@"; do
    case $option in
    --tests) tests=1 ;;
    --fuzz) fuzz=1 ;;
    --windows) windows=1 ;;
    --dist) dist=1 ;;
    --check) check=1 ;;
    --install) install=1 ;;
    *) echo "deps.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

# clang++ links a fuzz harness only with its fuzzer runtime installed.
fuzzer_links() {
    command -v clang++ >/dev/null 2>&1 || return 1
    probe=$(mktemp -d) || return 1
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        >"$probe/probe.cpp"
    clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
    status=$?
    rm -rf "$probe"
    return $status
}

missing=""
need() { missing="$missing $1"; }
command -v cmake >/dev/null 2>&1 || need cmake
command -v c++ >/dev/null 2>&1 || command -v g++ >/dev/null 2>&1 || need g++
command -v make >/dev/null 2>&1 || need make
if [ "$tests" = 1 ]; then
    [ -f /usr/include/gtest/gtest.h ] || need libgtest-dev
    [ -f /usr/include/stb/stb_image.h ] || need libstb-dev
    # Debian's own Python, which the package serves (another python3 may come first in PATH).
    /usr/bin/python3 -c 'import PIL' >/dev/null 2>&1 || need python3-pil
    command -v convert-im6.q16 >/dev/null 2>&1 || need imagemagick
    command -v gm >/dev/null 2>&1 || need graphicsmagick
    command -v ppmtobmp >/dev/null 2>&1 || need netpbm
    command -v ffmpeg >/dev/null 2>&1 || need ffmpeg
fi
if [ "$fuzz" = 1 ]; then
    command -v clang++ >/dev/null 2>&1 || need clang
    fuzzer_links || need libclang-rt-14-dev
fi
if [ "$windows" = 1 ]; then
    command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need g++-mingw-w64-x86-64-posix
    if [ "$tests" = 1 ]; then
        [ -f /usr/src/googletest/CMakeLists.txt ] || need libgtest-dev
        command -v wine >/dev/null 2>&1 || need wine
        [ -x /usr/lib/wine/wine64 ] || need wine64
    fi
fi
if [ "$dist" = 1 ]; then
    command -v zip >/dev/null 2>&1 || need zip
    command -v groff >/dev/null 2>&1 || need groff-base
fi
if [ "$check" = 1 ]; then
    command -v clang-format >/dev/null 2>&1 || need clang-format
    command -v git >/dev/null 2>&1 || need git
fi
[ -z "$missing" ] && exit 0
missing=$(printf '%s\n' $missing | awk '!seen[$0]++' | tr '\n' ' ')
missing=${missing% }

packages=${missing# }
if [ "$install" = 1 ] && [ "$(id -u)" = 0 ]; then
    echo "installing the Debian packages: $packages"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update && apt-get install -y --no-install-recommends $packages </dev/null && exit 0
    echo "deps.sh: the installation failed" >&2
    exit 1
fi
echo "missing Debian packages: $packages" >&2
echo "install them with: sudo apt-get install $packages" >&2
exit 1
