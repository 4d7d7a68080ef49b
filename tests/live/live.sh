# Sourced by the live cases: the real program in a real window with a real audio
# server, driven as a user drives it. Each case gets its own X display, its own JACK
# server (dummy driver: the graph is clocked in real time without hardware) and its
# own home folder, so cases run side by side; it ends only the processes it started.
# What a case saw (screenshots, recordings, logs) stays in build/live/<case>/.
#
#   live_begin <case>            display, audio server, folders; all stopped on exit
#   live_start_app               starts the program, waits for its window and its ports
#   live_stop_app                SIGTERM as at logout; fails unless it quits by itself
#   live_click X Y               a click at window coordinates
#   live_click_tab N             a click on tab N (see the tab numbers below), then
#                                Escape for the type chooser some tabs open
#   live_settled                 true once the page has come to rest
#   live_shot NAME [REGION]      screenshot of the page (or a region "WxH+X+Y" of the
#                                window): $dir/NAME.png
#   live_shot_window NAME TITLE  screenshot of another of the program's windows
#   live_window_geometry TITLE   "W H X Y" of the program's window of that title
#   live_difference A B          how many pixels differ between two screenshots
#   live_busy NAME               per mille of a screenshot's pixels not in its commonest colour
#   live_ocr NAME [PSM]          the text tesseract reads in a screenshot
#   live_wait_for SECS CMD…      polls the command until it succeeds; fails after SECS
#   live_tone FILE HZ SECS [EFFECT…]  writes a sawtooth of that frequency
#   live_play FILE               plays a sound file into the program's input
#   live_record SECS FILE        records the program's output
#   live_xruns_between T0 T1     the server's xrun reports between two $EPOCHREALTIME values
#   live_fail MESSAGE            says what went wrong and where the evidence is; exits 1
#
# MV_LIVE_APP names another build of the program (the checks against an older one).
set -euo pipefail

# JACK keeps its servers' sockets, semaphores and shared memory in /dev/shm, and
# clients of two servers that connect at the same moment trip over each other
# there (JUCE's device scans connect again and again). Each case therefore runs
# with a /dev/shm of its own, in a mount namespace of its own (a user namespace
# where the user is not root); where no namespace can be made, the cases take
# turns instead.
if [[ -z "${MV_LIVE_ISOLATED:-}" ]]; then
    live_unshare=(unshare --mount --propagation private)
    (($(id -u) == 0)) || live_unshare=(unshare --map-root-user --mount --propagation private)
    if "${live_unshare[@]}" sh -c 'mount -t tmpfs tmpfs /dev/shm' 2>/dev/null; then
        exec env MV_LIVE_ISOLATED=namespace "${live_unshare[@]}" \
            bash -c 'mount -t tmpfs tmpfs /dev/shm && exec "$0" "$@"' "$0" "$@"
    fi
    mkdir -p "${TMPDIR:-/tmp}/mv-live"
    exec env MV_LIVE_ISOLATED=turns flock "${TMPDIR:-/tmp}/mv-live/lock" "$0" "$@"
fi

live_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
live_root="$(cd "$live_here/../.." && pwd)"
live_bin="${MV_LIVE_BIN:-$live_root/build/bin}"
live_app="${MV_LIVE_APP:-$live_bin/mv-tuner}"
live_pids=()
live_case=""
dir=""

# The main window on a fresh home: 400 x 600 without a window manager, the menu bar
# at the top, the sidebar at the left and the six tabs along the bottom.
live_window_size="400x600"
live_menu_height=24
live_sidebar_width=44
live_tab_bar_height=50
tab_tuner=0 tab_sound=1 tab_analysis=2 tab_metro=3 tab_custom=4 tab_prefs=5

live_fail() {
    echo "FAIL [$live_case]: $*" >&2
    [[ -n "${DISPLAY:-}" ]] && import -window root "$dir/screen-at-failure.png" 2>/dev/null
    echo "  evidence in $dir (the screen at the failure: screen-at-failure.png)" >&2
    if [[ -s "$dir/app.log" ]]; then
        echo "  last lines of the program's output:" >&2
        grep -v '^ALSA lib' "$dir/app.log" | tail -n 15 | sed 's/^/    /' >&2
    fi
    exit 1
}

live_log() { echo "[$live_case] $*"; }

# Ends what this case started, newest first, by process id.
live_end() {
    local i
    for ((i = ${#live_pids[@]} - 1; i >= 0; i--)); do
        kill -TERM "${live_pids[i]}" 2>/dev/null || true
    done
    for ((i = ${#live_pids[@]} - 1; i >= 0; i--)); do
        live_wait_for 5 live_gone "${live_pids[i]}" || kill -KILL "${live_pids[i]}" 2>/dev/null || true
        wait "${live_pids[i]}" 2>/dev/null || true
    done
}

live_gone() { ! kill -0 "$1" 2>/dev/null; }

live_wait_for() {
    local limit=$1 start=$SECONDS
    shift
    until "$@"; do
        ((SECONDS - start < limit)) || return 1
        sleep 0.2
    done
}

live_begin() {
    live_case=$1
    dir="$live_root/build/live/$live_case"
    rm -rf "$dir"
    mkdir -p "$dir/home"
    trap live_end EXIT
    local tool
    for tool in Xvfb jackd jack_lsp jack_connect jack-play jack-record xdotool import compare convert xwininfo \
        xprop sox tesseract; do
        command -v "$tool" >/dev/null || live_fail "$tool is missing (./test.sh installs the packages)"
    done

    # A free display of the server's own choosing: it writes the number to a pipe.
    mkfifo "$dir/display"
    local number="" displayfd
    exec {displayfd}<>"$dir/display"
    Xvfb -displayfd "$displayfd" -screen 0 1280x900x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    live_pids+=($!)
    read -r -t 30 number <&"$displayfd" || true
    exec {displayfd}>&-
    [[ -n "$number" ]] || live_fail "Xvfb did not start"
    export DISPLAY=":$number"

    # Each line the server logs gets the time it came, so an xrun can be placed.
    export JACK_DEFAULT_SERVER="mvlive-$live_case-$$"
    jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 -C 2 -P 2 > >(
        while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$dir/jackd.log"
    ) 2>&1 &
    live_pids+=($!)
    live_wait_for 30 live_port_exists system:playback_1 || live_fail "the JACK server did not start"
}

live_port_exists() { jack_lsp 2>/dev/null | grep -qx "$1"; }

# The geometry "W H X Y" of the program's window with a title; fails when there is none.
live_window_geometry() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" 'index($0, t) { print $1 }'); do
        if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qw "$app_pid"; then
            xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                / Width:/ { w = $2 } / Height:/ { h = $2 } END { print w, h, x, y }'
            return 0
        fi
    done
    return 1
}

# The main window: sets WX WY WW WH.
live_find_window() {
    local geometry
    geometry=$(live_window_geometry "MV Tuner") || return 1
    read -r WW WH WX WY <<<"$geometry"
}

# A screenshot of another of the program's windows, by its title.
live_shot_window() {
    local w h x y
    read -r w h x y < <(live_window_geometry "$2") || live_fail "no window \"$2\""
    import -window root -crop "${w}x${h}+$x+$y" +repage "$dir/$1.png"
}

live_window_placed() { live_find_window && [[ "${WW}x$WH" == "$live_window_size" ]]; }

live_start_app() {
    # The audio server is the user's choice of device: with a sound card present the
    # program would take it instead.
    local data="$dir/home/.config/Marovin"
    if [[ ! -e "$data/.audiosetup.xml" ]]; then
        mkdir -p "$data"
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system" audioDeviceRate="48000.0"/>\n' \
            >"$data/.audiosetup.xml"
    fi
    env -u MV_DATA_ROOT HOME="$dir/home" "$live_app" >>"$dir/app.log" 2>&1 &
    app_pid=$!
    live_pids+=($app_pid)
    live_wait_for 60 live_find_window || live_fail "no main window within 60 s"
    # The window maps before it takes its place and size.
    live_wait_for 30 live_window_placed || live_fail "the window is ${WW}x$WH, not $live_window_size"
    live_wait_for 60 live_port_exists JUCEJack:out_1 || live_fail "the program's JACK ports did not appear within 60 s"
    # Up once its window has been painted (a shot before it is black).
    live_wait_for 30 live_painted || live_fail "the window stays blank"
}

live_painted() {
    live_shot first-paint
    (($(live_busy first-paint) > 50))
}

live_stop_app() {
    local status=0
    kill -TERM "$app_pid"
    live_wait_for 30 live_gone "$app_pid" || live_fail "still running 30 s after SIGTERM"
    wait "$app_pid" || status=$?
    [[ $status == 0 ]] || live_fail "exit status $status after SIGTERM"
}

live_click() {
    xdotool mousemove $((WX + $1)) $((WY + $2)) click 1
    sleep 0.3
}

live_click_tab() {
    local width=$((WW - live_sidebar_width))
    live_click $((live_sidebar_width + (2 * $1 + 1) * width / 12)) $((WH - live_tab_bar_height / 2))
    sleep 0.5
    xdotool key Escape
    sleep 0.5
}

# Two shots of the page in a row alike, but for its live readouts: a page that slides
# in has come to rest (without sound; a live plot never rests).
live_settled() {
    live_shot settle-a
    sleep 0.3
    live_shot settle-b
    (($(live_difference settle-a settle-b) < 400))
}

# The page: the window between the menu bar and the tab bar, right of the sidebar.
live_page_region() {
    echo "$((WW - live_sidebar_width))x$((WH - live_menu_height - live_tab_bar_height))+$live_sidebar_width+$live_menu_height"
}

live_shot() {
    local name=$1 region=${2:-$(live_page_region)}
    local w=${region%%x*} rest=${region#*x}
    local h=${rest%%+*} x y
    rest=${rest#*+}
    x=${rest%%+*}
    y=${rest#*+}
    import -window root -crop "${w}x${h}+$((WX + x))+$((WY + y))" +repage "$dir/$name.png"
}

# compare exits 1 when the pictures differ, which is no failure here.
live_difference() {
    { compare -metric AE -fuzz 3% "$dir/$1.png" "$dir/$2.png" null: 2>&1 || true; } | awk '{ print int($1) }'
}

live_busy() {
    convert "$dir/$1.png" -format %c histogram:info:- |
        awk '{ n = $1 + 0; total += n; if (n > most) most = n } END { print int(1000 * (total - most) / total) }'
}

# Light text on a dark page, enlarged: what tesseract reads best. A second argument
# reads it as a single word (psm 8) or a single character (psm 10).
live_ocr() {
    convert "$dir/$1.png" -colorspace gray -negate -resize 300% "$dir/$1-ocr.png"
    tesseract "$dir/$1-ocr.png" - --psm "${2:-7}" 2>/dev/null | tr -d '\n'
}

# Further arguments are sox effects (a tremolo, say).
live_tone() {
    local file=$1 hz=$2 seconds=$3
    shift 3
    sox -n -r 48000 -c 1 -b 16 "$dir/$file" synth "$seconds" sawtooth "$hz" vol 0.5 "$@"
}

# The file goes to the program's first input in place of the server's capture port.
live_play() {
    local port
    for port in 1 2; do
        jack_disconnect system:capture_$port JUCEJack:in_$port 2>/dev/null || true
    done
    jack-play -u -n player "$dir/$1" >"$dir/player.log" 2>&1 &
    live_pids+=($!)
    live_wait_for 20 live_port_exists player:out_1 || live_fail "the player did not start"
    jack_connect player:out_1 JUCEJack:in_1 || live_fail "the player could not be connected"
}

live_record() {
    jack-record -n 1 -p JUCEJack:out_1 -t "$1" "$dir/$2" >"$dir/recorder.log" 2>&1 || live_fail "jack-record failed"
    [[ -s "$dir/$2" ]] || live_fail "nothing recorded"
}

# The server's reports of late clients: lines such as "JackEngine::XRun: client =
# JUCEJack was not finished", each with the time it was logged.
live_xruns_between() {
    awk -v from="$1" -v to="$2" '$1 >= from && $1 <= to && /XRun|xrun|was not finished/ { print $1 }' "$dir/jackd.log"
}
