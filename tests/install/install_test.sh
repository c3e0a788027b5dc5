#!/usr/bin/env bash
# Installs the build into a fresh prefix (with a space in its path) and checks
# what a player's machine gets: the layout, every archive, the printable book
# and nothing else in the data folder, the launcher, the desktop entry and its
# actions, the AppStream description and the icons.
#   install_test.sh BUILD_DIR
set -uo pipefail

build=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/a prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# The layout: the game off the PATH, the launcher on it.
for file in bin/nimbletint libexec/nimbletint/nimbletint; do
    if [ ! -f "$prefix/$file" ] || [ ! -x "$prefix/$file" ]; then
        fail "$file is not an executable file"
    fi
done
for file in share/nimbletint/lang.ini share/applications/nimbletint.desktop \
    share/metainfo/example.quillmark.nimbletint.metainfo.xml; do
    [ -f "$prefix/$file" ] || fail "$file is missing"
done
[ "$(ls "$prefix/bin")" = nimbletint ] || fail "bin holds more than the launcher: $(ls "$prefix/bin")"

# The build made exactly the archives the game reads, and the data folder
# holds those, lang.ini and the printable book; no stamps.
archives=$("$build/tools/archive_list" | sort)
[ "$(echo "$archives" | wc -l)" -eq 39 ] || fail "the game names $(echo "$archives" | wc -l) archives, not 39"
built=$(cd "$build/data" && find . -maxdepth 1 -name '*.pak' -printf '%P\n' | sort)
missing=$(comm -23 <(echo "$archives") <(echo "$built") | tr '\n' ' ')
extra=$(comm -13 <(echo "$archives") <(echo "$built") | tr '\n' ' ')
[ -z "$missing" ] || fail "the build made no $missing"
[ -z "$extra" ] || fail "the build made archives the game never reads: $extra"
book=nimbletint-colouring-pages.pdf
expected=$( (echo "$archives"; echo lang.ini; echo "$book") | sort)
actual=$(cd "$prefix/share/nimbletint" && find . -mindepth 1 -printf '%P\n' | sort)
[ "$expected" = "$actual" ] ||
    fail "the data folder holds $(echo "$actual" | tr '\n' ' '), not $(echo "$expected" | tr '\n' ' ')"
for pak in $archives; do
    cmp -s "$build/data/$pak" "$prefix/share/nimbletint/$pak" || fail "$pak differs"
done
cmp -s "$build/$book" "$prefix/share/nimbletint/$book" || fail "the installed $book differs"

# The icon at every size, each a PNG of its size.
for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/nimbletint.png"
    if [ ! -f "$icon" ]; then
        fail "no ${size}px icon"
        continue
    fi
    got=$(identify -format '%m %wx%h' "$icon" 2>&1)
    [ "$got" = "PNG ${size}x${size}" ] || fail "the ${size}px icon is $got"
done
icons=$(find "$prefix/share/icons" -type f | wc -l)
[ "$icons" -eq 6 ] || fail "$icons icon files installed, not 6"

# The desktop entry and the AppStream description validate, and name the
# installed launcher and icon.
desktop="$prefix/share/applications/nimbletint.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/example.quillmark.nimbletint.metainfo.xml" \
    >"$tmp/appstream.log" 2>&1 || {
    cat "$tmp/appstream.log" >&2
    fail "appstreamcli rejects the metainfo file"
}
for line in "Exec=nimbletint" "Icon=nimbletint" "Categories=Game;KidsGame;" "Terminal=false" \
    "Type=Application" "Actions=window;pages;"; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
for key in Name GenericName Comment; do
    grep -q "^$key=." "$desktop" || fail "the desktop entry has no $key"
done

# The launcher runs the game from the data folder with the player's
# arguments, however it is reached, and hands back the game's exit status. A
# stand-in game records where it ran and what it was given.
cat >"$prefix/libexec/nimbletint/nimbletint" <<'STANDIN'
#!/bin/sh
pwd >"$RECORD"
for argument in "$@"; do printf '%s\n' "$argument" >>"$RECORD"; done
exit 7
STANDIN
mkdir -p "$tmp/elsewhere/links"
ln -s "$prefix/bin/nimbletint" "$tmp/elsewhere/links/nimbletint"
export RECORD="$tmp/record"
data=$(cd "$prefix/share/nimbletint" && pwd -P)
run_launcher() {
    local name=$1
    shift
    rm -f "$RECORD"
    local status=0
    (cd "$tmp/elsewhere" && "$@") || status=$?
    [ "$status" -eq 7 ] || fail "$name: exit status $status, not the game's 7"
    [ -f "$RECORD" ] || {
        fail "$name: the game did not run"
        return
    }
    [ "$(head -n 1 "$RECORD")" = "$data" ] || fail "$name: ran in $(head -n 1 "$RECORD")"
    [ "$(tail -n +2 "$RECORD")" = "$(printf 'one\ntwo words')" ] ||
        fail "$name: arguments $(tail -n +2 "$RECORD" | tr '\n' '|')"
}
run_launcher "by its path" "$prefix/bin/nimbletint" one "two words"
run_launcher "through a symbolic link" ./links/nimbletint one "two words"
run_launcher "from the PATH" env PATH="$tmp/elsewhere/links:$PATH" nimbletint one "two words"
run_launcher "from the PATH by sh" env PATH="$prefix/bin:$PATH" sh -c 'nimbletint "$@"' sh one \
    "two words"

# The desktop entry's actions: each one's command line as GLib reads it (a
# desktop's menu starts them so), then run as a menu would, with the launcher
# on the PATH. Playing in a window starts the game with --windowed; the
# printable pages are opened by the installed book's full path.
action_command() {
    /usr/bin/python3 - "$desktop" "$1" <<'PYTHON'
import sys
from gi.repository import GLib
entry = GLib.KeyFile()
entry.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
_, argv = GLib.shell_parse_argv(entry.get_string("Desktop Action " + sys.argv[2], "Exec"))
print("\n".join(argv))
PYTHON
}
for action in window pages; do
    name=$(grep -A 2 -xF "[Desktop Action $action]" "$desktop" | sed -n 's/^Name=//p')
    [ -n "$name" ] || fail "the desktop entry's action $action has no name"
done
[ "$(action_command window)" = "$(printf 'nimbletint\n--windowed')" ] ||
    fail "playing in a window runs $(action_command window | tr '\n' ' ')"
rm -f "$RECORD"
mapfile -t window < <(action_command window)
(cd "$tmp/elsewhere" && PATH="$prefix/bin:$PATH" "${window[@]}") >/dev/null 2>&1
[ "$(cat "$RECORD" 2>/dev/null)" = "$(printf '%s\n--windowed' "$data")" ] ||
    fail "playing in a window did not start the game in its data folder with --windowed"
installed_book="$prefix/share/nimbletint/$book"
[ "$(action_command pages)" = "$(printf 'xdg-open\n%s' "$installed_book")" ] ||
    fail "the printable pages action runs $(action_command pages | tr '\n' ' '), not xdg-open $installed_book"
grep -qxF "Exec=xdg-open \"/usr/share/nimbletint/$book\"" "$(dirname "$0")/../../packaging/nimbletint.desktop" ||
    fail "the packaged desktop entry does not open /usr/share/nimbletint/$book"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "install layout, printable book, launcher, desktop entry and its actions, metainfo and icons: all good"
