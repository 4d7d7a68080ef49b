# Sourced by the outside tests of the application: starts it with a private data
# root and waits for its own main window "MV Tuner" on the X display.
#   start_app <program> [argument...]
#                         sets root (the data root) and pid; removes both on exit
#   wait_for_window       fails when the window does not show within 30 s
#   stop_app <pid>        SIGTERM as at logout; fails unless it ends within 20 s
#   terminate_app <pid>   the same, and fails unless it ended with status 0
[[ -n "${DISPLAY:-}" ]] || { echo "no X display: run under xvfb-run" >&2; exit 1; }

start_app() {
    root="$(mktemp -d)"
    MV_DATA_ROOT="$root" HOME="$root/home" "$@" &
    pid=$!
    trap 'kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
}

# True when one of the windows titled "MV Tuner" belongs to our process: tests that
# run side by side share the display.
own_window_shown() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk '/"MV Tuner"/ { print $1 }'); do
        xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qw "$pid" && return 0
    done
    return 1
}

wait_for_window() {
    for _ in $(seq 1 150); do
        if own_window_shown; then
            kill -0 "$pid" 2>/dev/null || { echo "application exited" >&2; return 1; }
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || { echo "application exited before showing its window" >&2; return 1; }
        sleep 0.2
    done
    echo "no window \"MV Tuner\" within 30 s" >&2
    return 1
}

stop_app() {
    local target=$1
    kill -TERM "$target"
    for _ in $(seq 1 100); do
        kill -0 "$target" 2>/dev/null || return 0
        sleep 0.2
    done
    echo "still running 20 s after SIGTERM" >&2
    return 1
}

terminate_app() {
    local target=$1 status=0
    stop_app "$target" || return 1
    wait "$target" || status=$?
    [[ $status == 0 ]] || { echo "exit status $status after SIGTERM" >&2; return 1; }
}
