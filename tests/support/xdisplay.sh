# Sourced (POSIX sh) by the scripts that need a display of their own, and by
# those that look for the program's windows on it.

# start_display DIR [SCREEN]: starts Xvfb on a display number it picks and
# reports itself, so runs side by side never share one; waits until it
# answers, exports DISPLAY and sets xvfb_pid (the caller stops it). DIR
# holds its number and log. -noreset: by default the server resets when its
# last client (the probe below) leaves, and a program connecting during that
# reset is turned away. Returns 1, saying why on standard error, when the
# server does not come up.
start_display() {
    Xvfb -displayfd 3 -screen 0 "${2:-1024x768x24}" -nolisten tcp -noreset \
        3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    _tries=0
    until [ -s "$1/display" ]; do
        _tries=$((_tries + 1))
        if [ $_tries -gt 100 ]; then
            echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2
            return 1
        fi
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$1/display")"
    export DISPLAY
    command -v xdpyinfo >/dev/null 2>&1 || return 0
    _tries=0
    until xdpyinfo >/dev/null 2>&1; do
        _tries=$((_tries + 1))
        if [ $_tries -gt 100 ]; then
            echo "Xvfb did not answer on $DISPLAY" >&2
            return 1
        fi
        sleep 0.1
    done
}

# visible_window NAME: the id of a visible window named exactly NAME.
# xdotool matches names regardless of case, and two of the program's
# captions differ only in case: compare the exact names here.
visible_window() {
    for _id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$_id" 2>/dev/null)" = "$1" ]; then
            echo "$_id"
            return 0
        fi
    done
    return 1
}

# wait_for_window NAME: sets found to the window's id. Uses the caller's
# fail() and app_pid (the program's process); runs in the caller's shell,
# so a failure ends the test.
wait_for_window() {
    _tries=0
    until found=$(visible_window "$1"); do
        _tries=$((_tries + 1))
        [ $_tries -gt 150 ] && fail "no visible window \"$1\""
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended early waiting for \"$1\""
        sleep 0.1
    done
}

# start_wayland DIR [BACKEND]: starts Weston on the X display already
# started (its X11 backend: the compositor draws into an X window and takes
# the X server's keyboard and pointer as its seat), with a runtime folder
# of its own under DIR; waits until it answers, exports WAYLAND_DISPLAY and
# XDG_RUNTIME_DIR and sets weston_pid (the caller stops it). BACKEND
# "headless" needs no X display, but that compositor offers no seat: no
# keyboard, no pointer. Returns 1, saying why on standard error.
start_wayland() {
    XDG_RUNTIME_DIR=$1/runtime
    export XDG_RUNTIME_DIR
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    WAYLAND_DISPLAY=corv-wayland
    export WAYLAND_DISPLAY
    weston --no-config --backend="${2:-x11}-backend.so" --use-pixman --socket="$WAYLAND_DISPLAY" \
        --width=1024 --height=768 --idle-time=0 >"$1/weston.log" 2>&1 &
    weston_pid=$!
    _tries=0
    # The shell's panel is the last thing Weston starts; windows placed
    # before it would move.
    until grep -q "weston-desktop-shell" "$1/weston.log" 2>/dev/null &&
            [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; do
        _tries=$((_tries + 1))
        if [ $_tries -gt 100 ] || ! kill -0 "$weston_pid" 2>/dev/null; then
            echo "Weston did not start: $(tail -n 20 "$1/weston.log")" >&2
            return 1
        fi
        sleep 0.1
    done
}
