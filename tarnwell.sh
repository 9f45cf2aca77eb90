#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./tarnwell.sh start   installs what the build needs, builds, and starts the standalone program
#   ./tarnwell.sh test    installs what the build needs, builds everything and runs every test
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TW_BUILD_DIR:-$here/build}"
jobs="$(nproc)"
# Lets ccache share results between checkouts in different folders.
export CCACHE_BASEDIR="$here"

install_packages() {
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    local packages
    packages=$(grep -v '^\s*#' "$here/.ci/apt-packages.txt")
    if ! dpkg -s $packages > /dev/null 2>&1; then
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $packages
    fi
}

configure_and_build() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
    cmake --build "$build" -j "$jobs"
}

case "${1:-}" in
    start)
        install_packages
        configure_and_build
        exec "$build/Tarnwell.app/Contents/MacOS/Tarnwell"
        ;;
    test)
        install_packages
        configure_and_build
        cd "$build"
        xvfb-run -a ctest --output-on-failure -j "$jobs" --timeout 600
        ;;
    *)
        echo "usage: $0 start|test" >&2
        exit 2
        ;;
esac
