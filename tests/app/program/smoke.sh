#!/usr/bin/env bash
# Starts each program in its own X server and checks the main window's
# title and client size, and that a screenshot of it is not blank.
set -euo pipefail

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits until a command succeeds, or fails after the deadline (seconds).
wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

display=$((100 + RANDOM % 800))
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
wait_for 20 xdpyinfo

expected_height() { case "$1" in *lite) echo 278 ;; *) echo 462 ;; esac; }

status=0
for program in "$@"; do
    name=$(basename "$program")
    "$program" >"$work/$name.log" 2>&1 &
    pid=$!
    if ! wait_for 30 xwininfo -name Quillmont; then
        echo "FAIL $name: no window titled Quillmont"; cat "$work/$name.log" "$work/xvfb.log"; status=1
        kill "$pid"; wait "$pid" 2>/dev/null || true; continue
    fi
    info=$(xwininfo -name Quillmont)
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    id=$(awk '/Window id:/ {print $4}' <<<"$info")
    if [ "$width" != 454 ] || [ "$height" != "$(expected_height "$name")" ]; then
        echo "FAIL $name: client area ${width}x${height}"; status=1
    fi
    # Give the first frame a chance: the window must show more than one colour.
    if ! wait_for 20 bash -c "import -window $id '$work/$name.png' && \
        [ \"\$(convert '$work/$name.png' -format '%k' info:)\" -gt 4 ]"; then
        echo "FAIL $name: blank screenshot"; status=1
    fi
    kill "$pid"; wait "$pid" 2>/dev/null || true
    [ "$status" -ne 0 ] || echo "ok $name ${width}x${height}"
done
exit "$status"
