# Shared steps of the tools/screenshot-*.sh scripts, sourced by each after it sets name (the
# prefix of its messages): finding the built program, the run under Xvfb, and the checks of
# what it wrote. Needs xvfb-run (Debian packages xvfb and xauth).

# screenshot_program PATH TARGET [build folder]: sets root, build (default: build/dev), program
# (PATH below the build folder) and out (build/screenshots, made); exits 2 when the program is
# not built.
screenshot_program() {
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    build=${3:-$root/build/dev}
    program=$build/$1
    out=$root/build/screenshots
    if [ ! -x "$program" ]; then
        echo "$name: $program is missing; build the target $2" >&2
        exit 2
    fi
    mkdir -p "$out"
}

# screenshot_run SCREEN ARGUMENTS...: the program with its arguments on an Xvfb screen of SCREEN
# (width x height x depth). A real X server (not the offscreen platform), so the pictures are
# what a user sees. Leak checks belong to the test run, not to a picture.
screenshot_run() {
    local screen=$1
    shift
    QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
        xvfb-run -a -s "-screen 0 $screen" "$program" "$@"
}

# screenshot_count PREFIX N: exits 1 unless out holds N non-empty PREFIX-*.png pictures.
screenshot_count() {
    local count
    count=$(find "$out" -name "$1-*.png" -size +0 | wc -l)
    if [ "$count" -ne "$2" ]; then
        echo "$name: $count of $2 pictures were written" >&2
        exit 1
    fi
    echo "$name: $2 pictures in $out"
}

# screenshot_written PICTURE: exits 1 unless the picture was written.
screenshot_written() {
    if [ ! -s "$1" ]; then
        echo "$name: no picture was written" >&2
        exit 1
    fi
    echo "$name: $1"
}
