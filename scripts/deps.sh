#!/bin/sh
# The one probe of what the build needs from the machine, for the Makefile and CI.
#   scripts/deps.sh [--tests] [--fuzz] [--windows] [--dist] [--check] [--install]
# Without options: what building the tool needs (cmake, a C++ compiler, make, python3
#              for the messages made from their table, libspng with zlib for reading
#              PNG files, libdeflate for writing them).
#   --tests    also what the tests need (GoogleTest, stb_image, and other writers of BMP
#              files for the pack tool's tests: Pillow, ImageMagick, GraphicsMagick,
#              netpbm and ffmpeg)
#   --fuzz     also what the fuzz harnesses need (clang++ and its fuzzer runtime)
#   --windows  also what the Windows build needs (MinGW-w64, zlib built for it), and
#              libspng and libdeflate cross-built with MinGW-w64 from Debian's source
#              packages of them into build/deps/mingw/ (once; see build_mingw_libspng
#              and build_mingw_libdeflate); with --tests,
#              Wine to run its tests (the GoogleTest sources come with libgtest-dev)
#   --dist     also what packing the Windows zip needs (zip, groff for the manual, unzip
#              to check the zip)
#   --check    also what the checks of the sources need (clang-format, git)
#   --install  install what is missing: as root through apt-get (after apt-get update);
#              otherwise print the one command to run and stop. The cross-built
#              libraries are built with --install only.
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
command -v python3 >/dev/null 2>&1 || need python3
[ -f /usr/include/spng.h ] || need libspng-dev
[ -f /usr/include/zlib.h ] || need zlib1g-dev
[ -f /usr/include/libdeflate.h ] || need libdeflate-dev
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
    [ -f /usr/x86_64-w64-mingw32/include/zlib.h ] || need libz-mingw-w64-dev
    # dpkg-source unpacks the source packages that libspng and libdeflate are cross-built
    # from.
    command -v dpkg-source >/dev/null 2>&1 || need dpkg-dev
    if [ "$tests" = 1 ]; then
        [ -f /usr/src/googletest/CMakeLists.txt ] || need libgtest-dev
        command -v wine >/dev/null 2>&1 || need wine
        [ -x /usr/lib/wine/wine64 ] || need wine64
    fi
fi
if [ "$dist" = 1 ]; then
    command -v zip >/dev/null 2>&1 || need zip
    command -v unzip >/dev/null 2>&1 || need unzip
    command -v groff >/dev/null 2>&1 || need groff-base
fi
if [ "$check" = 1 ]; then
    command -v clang-format >/dev/null 2>&1 || need clang-format
    command -v git >/dev/null 2>&1 || need git
fi
# The PNG libraries for the static Windows build, cross-built once into build/deps/mingw/
# (lib/ and include/) from Debian's source packages: the same libraries as Debian's
# libspng-dev and libdeflate-dev, libspng with Debian's options (no architecture-specific
# code) against zlib of libz-mingw-w64-dev, libdeflate with its Makefile's own (it
# chooses the processor's instructions when it runs). Each source package comes
# through apt from the archive, suite and component that this machine's apt takes its
# -dev package from, by a deb-src entry in a sources list of this script's own
# (build/deps/apt/, its package lists there too, so that the machine's own lists stay
# as they are); apt checks it against the archive's signed index.
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$root/build/deps
mingw_libspng_built() { [ -f "$deps/mingw/lib/libspng_static.a" ] && [ -f "$deps/mingw/include/spng.h" ]; }
mingw_libdeflate_built() { [ -f "$deps/mingw/lib/libdeflate.a" ] && [ -f "$deps/mingw/include/libdeflate.h" ]; }
# fetch_source DEV_PACKAGE SOURCE_PACKAGE: the source package unpacked under
# build/deps/src/, its directory in source_dir.
fetch_source() {
    archive=$(apt-cache policy "$1" | awk '$NF == "Packages" && $2 ~ /:\/\// { print $2, $3; exit }')
    if [ -z "$archive" ]; then
        echo "deps.sh: apt knows no archive of $1 (apt-get update first)" >&2
        return 1
    fi
    source_package=$2
    set -- $archive
    apt=$deps/apt
    rm -rf "$apt" "$deps/src"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$deps/src"
    echo "deb-src $1 ${2%%/*} ${2#*/}" >"$apt/sources.list"
    set -- -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d" \
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
    # As root apt would hand the download to its own user, who cannot write here.
    [ "$(id -u)" = 0 ] && set -- "$@" -o APT::Sandbox::User=root
    apt-get "$@" update >/dev/null || return 1
    (cd "$deps/src" && apt-get "$@" source "$source_package" >/dev/null) || return 1
    source_dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$source_package-*" | head -n 1)
    [ -n "$source_dir" ]
}
build_mingw_libspng() {
    echo "building libspng for MinGW-w64 from Debian's source package into build/deps/mingw/"
    fetch_source libspng-dev libspng || return 1
    # Its CMake file sets up the static library's include directory on the shared one's
    # target, so both are configured; only the static one is built.
    cmake -S "$source_dir" -B "$deps/src/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DSPNG_SHARED=ON -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF -DENABLE_OPT=OFF \
        >/dev/null || return 1
    cmake --build "$deps/src/build" --target spng_static >/dev/null || return 1
    mkdir -p "$deps/mingw/lib" "$deps/mingw/include"
    cp "$deps/src/build/libspng_static.a" "$deps/mingw/lib/" &&
        cp "$source_dir/spng/spng.h" "$deps/mingw/include/" &&
        rm -rf "$deps/src" "$apt"
}
build_mingw_libdeflate() {
    echo "building libdeflate for MinGW-w64 from Debian's source package into build/deps/mingw/"
    fetch_source libdeflate-dev libdeflate || return 1
    # Its Makefile: the static library only, with the compiler of cmake/mingw-w64.cmake.
    # It tells a Windows target by the compiler and names the library libdeflatestatic.lib
    # (an archive as any other); ar is named, since it would make the name of ar from a
    # compiler's name that ends in gcc, not -posix.
    make -C "$source_dir" CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar libdeflatestatic.lib \
        >/dev/null || return 1
    mkdir -p "$deps/mingw/lib" "$deps/mingw/include"
    cp "$source_dir/libdeflatestatic.lib" "$deps/mingw/lib/libdeflate.a" &&
        cp "$source_dir/libdeflate.h" "$deps/mingw/include/" &&
        rm -rf "$deps/src" "$apt"
}
# Called once what the build needs from Debian is there.
windows_libraries() {
    [ "$windows" = 1 ] || return 0
    status=0
    for library in libspng libdeflate; do
        mingw_${library}_built && continue
        if [ "$install" = 1 ]; then
            build_mingw_$library && mingw_${library}_built && continue
            echo "deps.sh: building $library for MinGW-w64 failed" >&2
        else
            echo "$library for MinGW-w64 is not built: run scripts/deps.sh --windows --install" >&2
        fi
        status=1
    done
    return $status
}

[ -z "$missing" ] && { windows_libraries; exit; }

missing=$(printf '%s\n' $missing | awk '!seen[$0]++' | tr '\n' ' ')
missing=${missing% }

packages=${missing# }
if [ "$install" = 1 ] && [ "$(id -u)" = 0 ]; then
    echo "installing the Debian packages: $packages"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update && apt-get install -y --no-install-recommends $packages </dev/null && { windows_libraries; exit; }
    echo "deps.sh: the installation failed" >&2
    exit 1
fi
echo "missing Debian packages: $packages" >&2
echo "install them with: sudo apt-get install $packages" >&2
exit 1
