# Sourced by the outside tests of the application: starts it with a private data
# root and waits for its main window "MV Tuner" on the X display.
#   start_app <program>   sets root (the data root) and pid; removes both on exit
#   wait_for_window       fails when the window does not show within 30 s
[[ -n "${DISPLAY:-}" ]] || { echo "no X display: run under xvfb-run" >&2; exit 1; }

start_app() {
    root="$(mktemp -d)"
    MV_DATA_ROOT="$root" HOME="$root/home" "$1" &
    pid=$!
    trap 'kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
}

wait_for_window() {
    for _ in $(seq 1 150); do
        if xwininfo -root -tree 2>/dev/null | grep -q '"MV Tuner"'; then
            kill -0 "$pid" 2>/dev/null || { echo "application exited" >&2; return 1; }
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || { echo "application exited before showing its window" >&2; return 1; }
        sleep 0.2
    done
    echo "no window \"MV Tuner\" within 30 s" >&2
    return 1
}
