# Shared by windows.sh: cross-builds the libraries the Windows game links
# (zlib, libpng, SDL 1.2) and GoogleTest from Debian's source packages into
# a prefix under the build folder. A finished library is not built again, so
# a second run takes seconds.
# shellcheck shell=bash

MINGW_HOST=x86_64-w64-mingw32
WINDOWS_PREFIX="$WINDOWS_BUILD_DIR/prefix"
WINDOWS_SOURCES="$WINDOWS_BUILD_DIR/sources"

# Debian's source packages come through a deb-src line of our own.
enable_debian_sources() {
    local list=/etc/apt/sources.list.d/nimbletint-sources.sources
    [ -f "$list" ] && return
    as_root tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    as_root apt-get update -q
}

# Unpacks Debian's source of `package` into $WINDOWS_SOURCES/<package>,
# with Debian's patches applied, and prints that folder.
unpack_source() {
    local package=$1 folder="$WINDOWS_SOURCES/$1"
    if [ ! -d "$folder" ]; then
        mkdir -p "$WINDOWS_SOURCES/download"
        (cd "$WINDOWS_SOURCES/download" &&
            quietly "../$package-download.log" apt-get source --download-only -q "$package")
        local dsc
        dsc=$(ls "$WINDOWS_SOURCES/download/${package}"_*.dsc | head -n 1)
        quietly "$WINDOWS_SOURCES/$package-download.log" dpkg-source --no-check -x "$dsc" "$folder"
    fi
    echo "$folder"
}

# Runs a build step quietly, showing its log only when it fails.
quietly() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "failed: $*" >&2
        return 1
    fi
}

build_zlib() {
    [ -f "$WINDOWS_PREFIX/lib/libz.a" ] && return
    local source
    source=$(unpack_source zlib)
    echo "Cross-building zlib"
    (cd "$source" && quietly ../zlib.log env CHOST=$MINGW_HOST CC=$MINGW_HOST-gcc-posix \
        AR=$MINGW_HOST-ar RANLIB=$MINGW_HOST-ranlib ./configure --static \
        --prefix="$WINDOWS_PREFIX" &&
        quietly ../zlib.log make -j "$(nproc)" libz.a &&
        quietly ../zlib.log make install)
}

# Cross-builds a Debian source package with autotools into the prefix, unless
# `library` is already there:
#   build_autotools PACKAGE LIBRARY CONFIGURE_ARGUMENTS...
build_autotools() {
    local package=$1 library=$2 source
    shift 2
    [ -f "$WINDOWS_PREFIX/lib/$library" ] && return
    source=$(unpack_source "$package")
    echo "Cross-building $package"
    (cd "$source" && quietly "../$package.log" ./configure --host=$MINGW_HOST \
        CC=$MINGW_HOST-gcc-posix --prefix="$WINDOWS_PREFIX" --disable-shared "$@" &&
        quietly "../$package.log" make -j "$(nproc)" &&
        quietly "../$package.log" make install)
}

build_googletest() {
    [ -f "$WINDOWS_PREFIX/lib/libgtest.a" ] && return
    echo "Cross-building GoogleTest"
    quietly "$WINDOWS_SOURCES/googletest.log" cmake -S /usr/src/googletest \
        -B "$WINDOWS_SOURCES/googletest-build" \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT_DIR/cmake/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$WINDOWS_PREFIX" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
    quietly "$WINDOWS_SOURCES/googletest.log" cmake --build "$WINDOWS_SOURCES/googletest-build" \
        -j "$(nproc)"
    quietly "$WINDOWS_SOURCES/googletest.log" cmake --install "$WINDOWS_SOURCES/googletest-build"
}

build_windows_libraries() {
    enable_debian_sources
    mkdir -p "$WINDOWS_PREFIX" "$WINDOWS_SOURCES"
    build_zlib
    build_autotools libpng1.6 libpng16.a \
        CPPFLAGS="-I$WINDOWS_PREFIX/include" LDFLAGS="-L$WINDOWS_PREFIX/lib"
    build_autotools libsdl1.2 libSDL.a --enable-static
    build_googletest
}
