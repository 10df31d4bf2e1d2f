#!/usr/bin/env bash
# Pictures of instances together, under Xvfb, into build/screenshots: production-grid.png (two
# instances on a grid of two columns, locked by the first) and production-audioio.png (the
# audio I/O dialog of an instance that a producer on the production link has claimed).
# Usage: tools/screenshot-production.sh [build folder]   (default: build/dev; the test programs
# tst_windowgrid and tk_busnode must be built there: the first runs the program's own entry
# point and takes commands on its standard input, the second plays the producer).
# Needs xvfb-run (Debian packages xvfb and xauth).
set -euo pipefail
name=screenshot-production

if [ "${1:-}" = "--inside" ]; then
    # Inside the X server: $2 the instance program, $3 the node program, $4 the picture folder.
    program=$2 node=$3 out=$4
    work=$(mktemp -d)
    pids=()
    trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
    key=$((10000000 + RANDOM * 1000 + RANDOM % 1000))
    # home N [key=value ...]: a home folder with a settings file of its own.
    home() {
        local dir=$work/home$1
        shift
        mkdir -p "$dir/run" "$dir/.local/share/VornhalAudio/tkm"
        chmod 700 "$dir/run"
        {
            echo "[System]"
            echo "BusKey=$key"
            echo "[Options]"
            for line in "$@"; do echo "$line"; done
        } > "$dir/.local/share/VornhalAudio/tkm/TESK STUDIO.tkup"
    }
    # start N: instance N, commands from the pipe in$N, reports into log$N.
    start() {
        local dir=$work/home$1
        mkfifo "$work/in$1"
        HOME=$dir XDG_DATA_HOME=$dir/.local/share XDG_CONFIG_HOME=$dir/.config \
            XDG_RUNTIME_DIR=$dir/run "$program" --grid-child < "$work/in$1" > "$work/log$1" \
            2> "$work/err$1" &
        pids+=($!)
        exec {fd}> "$work/in$1"
        eval "fd$1=$fd"
        waitfor "$1" ready
    }
    send() { local var=fd$1; echo "$2" >&"${!var}"; }
    waitfor() {
        for _ in $(seq 300); do
            grep -q "^$2" "$work/log$1" 2>/dev/null && return 0
            sleep 0.1
        done
        echo "$name: instance $1 did not report $2" >&2
        return 1
    }

    # Two instances on a grid of two columns: the first locked, the second joins and follows.
    home 1 "AutoGrid=2" "Ember\\Name=Studio A"
    home 2 "AutoGrid=2" "Ember\\Name=Studio B"
    start 1
    send 1 "lock 1"
    send 1 "drag 40 40"
    sleep 1
    start 2
    sleep 2
    send 1 state
    send 2 state
    sleep 0.5
    grep -h "^state" "$work/log1" "$work/log2"
    send 2 "shot $out/production-grid.png"
    waitfor 2 "shot "
    send 1 quit
    send 2 quit
    wait "${pids[@]}" || true
    pids=()

    # A producer claims an instance served on the production link.
    home 3 "ProductionUrl=ServeR" "Ember\\Name=Studio 7"
    start 3
    sleep 2
    mkfifo "$work/producer"
    "$node" link 127.0.0.1 --key "$key" < "$work/producer" > "$work/producer.log" 2>&1 &
    pids+=($!)
    exec {pfd}> "$work/producer"
    for _ in $(seq 100); do grep -q "^id " "$work/producer.log" && break; sleep 0.1; done
    echo "send 0 MASTERstudio-b" >&"$pfd"
    for _ in $(seq 100); do grep -q "syncsetADD" "$work/producer.log" && break; sleep 0.1; done
    grep "syncsetADD" "$work/producer.log" || { echo "$name: the producer was not answered" >&2; exit 1; }
    send 3 audio
    sleep 1
    send 3 "shot $out/production-audioio.png"
    waitfor 3 "shot "
    send 3 quit
    echo quit >&"$pfd"
    wait "${pids[@]}" || true
    pids=()
    exit 0
fi

. "$(dirname "$0")/screenshot-common.sh"
screenshot_program tests/app/main/tst_windowgrid tst_windowgrid "$@"
node=$build/tests/foundation/tk_busnode
if [ ! -x "$node" ]; then
    echo "$name: $node is missing; build the target tk_busnode" >&2
    exit 2
fi
rm -f "$out"/production-*.png
QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$program" "$node" "$out"
screenshot_count production 2
