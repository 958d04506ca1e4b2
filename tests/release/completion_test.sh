#!/bin/bash
# The bash completion of both programs, as bash calls it at a Tab: the words of the
# command line in COMP_WORDS, the one completed at COMP_CWORD, the answers read back
# from COMPREPLY.
#   completion_test.sh COMPLETION_FILE SCRATCH_DIR
set -u
completion=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/pics" "$scratch/out"
touch "$scratch/SHOWS.SCR" "$scratch/TITLECL.DAT"
cd "$scratch" || exit 1
# shellcheck source=/dev/null
source "$completion" || exit 1
[[ $(complete -p vormex2) == *_vormex2* && $(complete -p vormex2-pack) == *_vormex2* ]] || {
    echo "not registered for both programs"
    exit 1
}

failed=0 passed=0
# expect "ANSWERS" WORD...: the last word is the one completed.
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _vormex2
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got == "$want" ]]; then
        ((passed++))
    else
        echo "FAILED: [$*] gave [$got], not [$want]"
        ((failed++))
    fi
}
expect "-M0 -M1 -M2 -M3 -M4" vormex2 -M
expect "--auto --help --list --png --quiet --version" vormex2 --
expect "--auto --backup --backup= --help --keep-palette --list --out= --quiet --version" vormex2-pack --
expect "--keep-palette" vormex2-pack --k
expect "" vormex2 --b  # the pack tool's option is not the converter's
expect "SHOWS.SCR" vormex2 -M3 S
expect "out pics" vormex2 -M3 SHOWS.SCR ""  # the destination: directories
expect "pics" vormex2 /M3 SHOWS.SCR p       # /M3 is an option, not the pattern
expect "out pics" vormex2 -M3 "$scratch/SHOWS.SCR" ""  # an absolute path is the pattern
expect "pics" vormex2-pack --out = p                    # --out=DIR, split at '='
expect "pics" vormex2-pack --out p                      # --out DIR
expect "--out=pics" vormex2-pack --out=p                # '=' not a word break
expect "SHOWS.SCR" vormex2-pack --out pics S             # DIR was the option's
expect "out pics" vormex2 -- -M3 ""                      # after --, -M3 is the pattern
echo "$passed passed, $failed failed"
((failed == 0))
