#!/bin/bash
# What `make install` puts where, as a packager runs it: cmake --install of this build
# into a scratch DESTDIR gives exactly the programs, their manual pages, their bash
# completion and the licence under the prefix, and nothing else; and the Makefile's
# install target builds and installs without installing a package (no apt-get, no
# dependency probe that installs).
#   install_test.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR
set -u
source_dir=$1
build_dir=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0 passed=0
check() {  # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then
        ((passed++))
    else
        echo "FAILED: $what"
        ((failed++))
    fi
}

DESTDIR=$scratch/root cmake --install "$build_dir" --prefix /opt/vx >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; echo "cmake --install failed"; exit 1; }
expected="opt/vx/bin/vormex2
opt/vx/bin/vormex2-pack
opt/vx/share/bash-completion/completions/vormex2
opt/vx/share/bash-completion/completions/vormex2-pack
opt/vx/share/doc/vormex2/CHANGELOG.md
opt/vx/share/doc/vormex2/LICENSE
opt/vx/share/doc/vormex2/README.md
opt/vx/share/man/man1/vormex2-pack.1
opt/vx/share/man/man1/vormex2.1"
got=$(cd "$scratch/root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
check "the files installed under DESTDIR and the prefix: got
$got" [ "$got" = "$expected" ]
check "the installed programs run" "$scratch/root/opt/vx/bin/vormex2" --version
check "the installed pack program runs" "$scratch/root/opt/vx/bin/vormex2-pack" --version
check "the completion is bash" bash -n "$scratch/root/opt/vx/share/bash-completion/completions/vormex2-pack"

# The Makefile's install, as make would run it (-n: printed, not run).
recipe=$(cd "$source_dir" && make -n install DESTDIR="$scratch/make-root" PREFIX=/usr 2>&1)
check "make install runs no apt-get nor an installing probe:
$recipe" bash -c '! grep -E -e "apt-get|deps\.sh.*--install" <<<"$1"' _ "$recipe"
check "make install hands DESTDIR and PREFIX to cmake --install:
$recipe" grep -q -e "DESTDIR=$scratch/make-root cmake --install .* --prefix /usr" <<<"$recipe"
echo "$passed passed, $failed failed"
((failed == 0))
