# Real X input for the tests that drive the full-screen game with xdotool;
# sourced.
# shellcheck shell=bash

# The game shows the system pointer fully transparent, so that SDL keeps
# absolute positions in full screen: a move lands where it is made, as a
# touch screen's or a pen's does.
moveTo() {
    xdotool mousemove "$1" "$2"
    sleep 0.5
}
screenSum() { import -window root -depth 8 rgb:- | md5sum; }
pressAndRelease() {
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}
# Every click here changes the screen. A busy machine can be slow to take a
# move, so a click that changed nothing after five seconds is made once
# more, and the log says so.
click() {
    local before
    for attempt in 1 2; do
        moveTo "$1" "$2"
        before=$(screenSum)
        pressAndRelease
        for _ in $(seq 10); do
            sleep 0.5
            [ "$(screenSum)" != "$before" ] && return 0
        done
        echo "the click at $1,$2 changed nothing on screen (attempt $attempt)"
    done
}
