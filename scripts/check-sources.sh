#!/bin/sh
# The checks of the sources that the build cannot make itself (make check, and CI):
# - no #include with ".." in it: a quoted include looks in the including file's own
#   folder first, and a layer's include root is a link to its folder, so that
#   "../modes/drivers.h" or "run/../cli/batch.h" would reach a layer that the including
#   one does not declare, past the build's own enforcement;
# - every C++ source in the house layout (.clang-format), as clang-format writes it.
# Exit status 1 when either fails, with what failed.
set -u
cd "$(dirname "$0")/.."
status=0
sources=$(git ls-files '*.cpp' '*.h')

climbing=$(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]*\.\.' $sources)
if [ -n "$climbing" ]; then
    echo "includes that climb out of their layer (no '..' in an include):" >&2
    echo "$climbing" >&2
    status=1
fi

if ! clang-format --dry-run --Werror $sources; then
    echo "sources not in the house layout: run clang-format -i on them" >&2
    status=1
fi
exit $status
