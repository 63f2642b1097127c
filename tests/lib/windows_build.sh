# Sourced by the tests of the Windows build: cross_build builds it with
# mingw-w64 into $src/build-win (kept, so a later run only checks it)
# and sets $stage to the unpacked package. It returns 2, having said SKIP,
# where there is no cross compiler or no wine; 1, having said why, when the
# build fails. Needs $src, $bin and $work.
cross_build() {
    local compiler started
    compiler=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++)
    if [ -z "$compiler" ] || ! command -v wine > /dev/null; then
        echo "SKIP: no mingw-w64 cross compiler or no wine (tools/setup.sh test installs them)"
        return 2
    fi
    cross="$src/build-win"
    started=$(date +%s)
    if ! cmake -S "$src" -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
        -DYISHEN_TESTS=OFF -DYISHEN_BENCH=OFF -DYISHEN_IMAGE_DIR="$bin/../image" > "$work/configure.log" 2>&1; then
        tail -n 20 "$work/configure.log"
        echo "FAIL: the cross build does not configure"
        return 1
    fi
    if ! cmake --build "$cross" -j "$(nproc 2> /dev/null || echo 2)" > "$work/build.log" 2>&1; then
        grep -E -A3 "error" "$work/build.log" | head -n 40
        echo "FAIL: the cross build does not build"
        return 1
    fi
    echo "cross build: $(($(date +%s) - started)) s"
    stage="$cross/yishen-windows"
}

# The wine tests' own cleanup (at_exit wine_cleanup): the games they started
# (their pids in $work/*.pid) and the wine server of their prefix ($prefix) only.
wine_cleanup() {
    end_pid_files
    [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2> /dev/null
}

# The cross build, or the test ends here: passed over where there is nothing to build it
# with, failed where it does not build.
need_cross_build() {
    cross_build
    case $? in
    2) exit 0 ;;
    1) exit 1 ;;
    esac
}
