# Sourced by the shell tests: each check counts, and the closing line is the one
# ctest's log and the CI read ("N passed, N failed").
failures=0
passes=0

check() { # name, then a command that must succeed
    local name=$1
    shift
    if "$@"; then
        passes=$((passes + 1))
    else
        echo "FAIL: $name"
        failures=$((failures + 1))
    fi
}
