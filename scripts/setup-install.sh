# Sourced after setup.sh by test.sh and the packaging scripts: the Debian
# packages that the install checks, the Debian package and the sdl12-compat
# test run need (the README's table says why).
# shellcheck shell=bash

PACKAGES+=(desktop-file-utils appstream python3-gi dpkg-dev libsdl1.2-compat)
