#!/usr/bin/env bash
# Builds the Debian package of the game (CPack's DEB generator) into
# build/packages/ and prints its path.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
source "$(dirname "$0")/setup-install.sh"

install_packages
build_all
(cd "$BUILD_DIR" && cpack -G DEB >"$BUILD_DIR/packages-cpack.log") || {
    cat "$BUILD_DIR/packages-cpack.log" >&2
    exit 1
}
deb="$BUILD_DIR/packages/nimbletint_$(sed -n 's/^project(nimbletint VERSION \([0-9.]*\).*/\1/p' \
    "$ROOT_DIR/CMakeLists.txt")_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || {
    echo "CPack did not write $deb" >&2
    exit 1
}
echo "$deb"
