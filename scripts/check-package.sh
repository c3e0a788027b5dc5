#!/usr/bin/env bash
# Installs the game's Debian package on a clean Debian 12 and runs it there:
# builds the package (package.sh), copies a minimal bookworm made once by
# debootstrap (kept in the cache folder) into a fresh chroot, installs the
# package with apt (which must find every dependency), checks that the game
# links nothing missing, then installs a virtual display and ImageMagick and
# runs the game from its launcher for a few seconds, with the sound on a
# dummy driver, and saves a screenshot to shots/package-check.png.
# Slow (the first run downloads a minimal system): run by hand, not in CI.
# Needs root (debootstrap, chroot, mounts).
#   scripts/check-package.sh [CACHE_FOLDER]   (default /var/tmp/nimbletint-package-check)
set -euo pipefail
ROOT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${1:-/var/tmp/nimbletint-package-check}
shot="$ROOT_DIR/shots/package-check.png"

if [ "$(id -u)" -ne 0 ]; then
    echo "check-package.sh needs root (debootstrap, chroot and mounts)" >&2
    exit 1
fi

deb=$(bash "$ROOT_DIR/scripts/package.sh" | tail -n 1)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Section Depends Recommends

command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
mkdir -p "$cache"
base="$cache/bookworm-base"
if [ ! -f "$base.done" ]; then
    echo "Making a minimal Debian 12 with debootstrap (once) in $base"
    rm -rf "$base"
    debootstrap --variant=minbase bookworm "$base" >"$cache/debootstrap.log" 2>&1 || {
        tail -n 20 "$cache/debootstrap.log" >&2
        exit 1
    }
    touch "$base.done"
fi

root="$cache/check"
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    if [ -f "$root/tmp/xvfb.pid" ]; then
        kill "$(cat "$root/tmp/xvfb.pid")" 2>/dev/null || true
    fi
}
trap cleanup EXIT
rm -rf "$root"
cp -a "$base" "$root"
for mount in proc dev/shm dev/pts; do
    mkdir -p "$root/$mount"
done
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t tmpfs shm "$root/dev/shm" && mounted+=("$root/dev/shm")
mount -t devpts -o newinstance devpts "$root/dev/pts" && mounted+=("$root/dev/pts")
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

echo "Installing the package with apt in a clean chroot"
cp "$deb" "$root/tmp/"
in_root apt-get update -q >/dev/null
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >"$cache/apt-install.log" 2>&1 || {
    tail -n 30 "$cache/apt-install.log" >&2
    exit 1
}
grep -E '^(Setting up|Unpacking) ' "$cache/apt-install.log" | sed 's/^/  /' | head -n 80
in_root dpkg -L nimbletint | grep -E 'bin/|libexec/|\.desktop$|\.png$|\.xml$|\.ini$|\.pak$|\.pdf$'
# The desktop entry's action opens the printable book where the package put it.
book=$(sed -n 's/^Exec=xdg-open "\(.*\.pdf\)"$/\1/p' "$root/usr/share/applications/nimbletint.desktop")
if [ "$book" != /usr/share/nimbletint/nimbletint-colouring-pages.pdf ] || [ ! -f "$root$book" ]; then
    echo "the desktop entry opens '$book', which the package did not install" >&2
    exit 1
fi
missing=$(in_root ldd /usr/libexec/nimbletint/nimbletint | grep 'not found' || true)
if [ -n "$missing" ]; then
    echo "the installed game misses libraries: $missing" >&2
    exit 1
fi
# SDL 1.2 opens libGL.so.1 at run time, out of ldd's sight.
in_root ldconfig -p | grep -q 'libGL\.so\.1 ' || {
    echo "libGL.so.1, which SDL opens for OpenGL, was not installed" >&2
    exit 1
}
[ "$(in_root sh -c 'command -v nimbletint')" = /usr/bin/nimbletint ] || {
    echo "the launcher is not on the PATH" >&2
    exit 1
}

echo "Running the installed game from its launcher on a virtual display"
in_root apt-get install -y -q --no-install-recommends xvfb xauth imagemagick \
    >"$cache/apt-display.log" 2>&1 || {
    tail -n 30 "$cache/apt-display.log" >&2
    exit 1
}
in_root useradd --create-home player 2>/dev/null || true
in_root su player -s /bin/bash -c '
    set -e
    export SDL_AUDIODRIVER=dummy
    Xvfb :7 -screen 0 1920x1080x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
    echo $! >/tmp/xvfb.pid
    for _ in $(seq 100); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.1; done
    export DISPLAY=:7
    cd /
    nimbletint >/tmp/game.log 2>&1 & game=$!
    sleep 6
    kill -0 "$game" || { echo "the game ended early:"; cat /tmp/game.log; exit 1; }
    import -window root /tmp/package-check.png
    kill -TERM "$game"
    wait "$game" || true
    kill "$(cat /tmp/xvfb.pid)"
    rm -f /tmp/xvfb.pid
    ls -a "$HOME/.local/share"
'
mkdir -p "$(dirname "$shot")"
cp "$root/tmp/package-check.png" "$shot"
echo "The player's settings file:"
ls -l "$root/home/player/.local/share/quillmark-nimbletint-cfg" 2>/dev/null ||
    echo "  none (the game saves when it quits)"
echo "Nothing written to the data folder:"
in_root dpkg --verify nimbletint && echo "  dpkg --verify: all files as packaged"
extra=$(in_root sh -c 'ls /usr/share/nimbletint' |
    grep -v -E '\.pak$|^lang\.ini$|^nimbletint-colouring-pages\.pdf$' || true)
[ -z "$extra" ] || {
    echo "unexpected files in the data folder: $extra" >&2
    exit 1
}
echo "Removing it again"
in_root apt-get purge -y -q nimbletint >/dev/null
[ ! -e "$root/usr/share/nimbletint" ] && [ ! -e "$root/usr/bin/nimbletint" ] && echo "  removed"
echo "Screenshot: $shot"
