#!/usr/bin/env bash
# Formats the C and C++ files of src, tests, tools and bench as .clang-format
# says. --check changes nothing: it names each file that differs, and fails.
# JavaScript written inside EM_JS and EM_ASM is no C++ (formatting splits !==
# in two), so each such block must stand between "// clang-format off" and
# "// clang-format on": one that does not is named, and nothing is formatted.
# Usage: tools/format.sh [--check] [TREE]   (default: this tree)
set -u
check=false
if [ "${1:-}" = --check ]; then
    check=true
    shift
fi
root=$(cd "${1:-$(dirname "$0")/..}" && pwd) || exit 2
cd "$root" || exit 2
command -v clang-format > /dev/null || { echo "$0: clang-format is missing (tools/setup.sh test installs it)" >&2; exit 2; }
mapfile -t files < <(find src tests tools bench -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) \
    2> /dev/null | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || { echo "$0: no C or C++ file under $root" >&2; exit 2; }
bare=$(awk '/\/\/ *clang-format off/ { off = 1 } /\/\/ *clang-format on/ { off = 0 }
            /EM_(JS|ASM)[A-Z_]*\(/ && !off { print FILENAME ":" FNR ": JavaScript outside clang-format off" }' "${files[@]}")
if [ -n "$bare" ]; then
    echo "$bare" >&2
    exit 1
fi
if $check; then
    clang-format --dry-run -Werror "${files[@]}"
else
    clang-format -i "${files[@]}"
fi
