#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./tarnwell.sh start   installs what the build needs, builds, and starts the standalone program
#   ./tarnwell.sh test    installs what the build needs, builds everything and runs every test
#   ./tarnwell.sh install [--from BUILD]
#                         builds Release (or takes the bundles BUILD already made) and installs them for this
#                         user: ~/.vst3, ~/.lv2, the program under ~/.local/share/tarnwell with the command
#                         ~/.local/bin/tarnwell, a desktop entry and its icon; replaces an earlier install
#   ./tarnwell.sh uninstall
#                         removes what install put there, and nothing else: the settings in ~/.Tarnwell stay
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${TW_BUILD_DIR:-$here/build}"
jobs="${TW_JOBS:-$(nproc)}"
# Lets ccache share results between checkouts in different folders.
export CCACHE_BASEDIR="$here"
# Object files compiled in another folder serve too (the folder would otherwise be part of the key).
export CCACHE_NOHASHDIR=true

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

#--- install and uninstall ---------------------------------------------------------------------------
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
program_home="$data_home/tarnwell"
install_list="$program_home/installed.txt"
command_file="$HOME/.local/bin/tarnwell"
desktop_file="$data_home/applications/tarnwell.desktop"
icon_sizes=(48 256)
icon_file() { echo "$data_home/icons/hicolor/${1}x${1}/apps/tarnwell.png"; }

# Where a bundle goes, by its kind.
destination_of() {
    case "$1" in
        *.vst3) echo "$HOME/.vst3/$(basename "$1")" ;;
        *.lv2)  echo "$HOME/.lv2/$(basename "$1")" ;;
        *.app)  echo "$program_home/$(basename "$1")" ;;
        *)      return 1 ;;
    esac
}

# The folder a bundle's processor and launcher take as Contents: an LV2 bundle's own root.
contents_of() {
    case "$1" in
        *.lv2) echo "$1" ;;
        *)     echo "$1/Contents" ;;
    esac
}

# Creates a folder and the parents it lacks, noting each one it made so that uninstall can take it away again.
make_folder() {
    local missing=() folder="$1"
    while [ ! -d "$folder" ]; do
        missing=("$folder" "${missing[@]}")
        folder="$(dirname "$folder")"
    done
    for folder in "${missing[@]}"; do
        mkdir "$folder"
        installed+=("folder $folder")
    done
}

# Double quotes for a desktop entry's Exec line.
desktop_quoted() {
    local text="$1"
    text="${text//\\/\\\\}"; text="${text//\"/\\\"}"; text="${text//\`/\\\`}"; text="${text//\$/\\\$}"
    printf '"%s"' "$text"
}

install_bundles() {
    local build_folder="$1" list="$1/bundles.txt" bundle destination
    if [ ! -f "$list" ]; then
        echo "no bundles.txt in $build_folder: build it first" >&2
        exit 1
    fi
    local bundles=()
    while IFS= read -r bundle; do
        [ -n "$bundle" ] || continue
        if [ ! -x "$(contents_of "$bundle")/Helpers/BrisvaleZn4Launcher" ] || [ ! -f "$(contents_of "$bundle")/Resources/zn4_helper.py" ]; then
            echo "$bundle is incomplete: build it first" >&2
            exit 1
        fi
        bundles+=("$bundle")
    done < "$list"

    [ ! -f "$install_list" ] || uninstall_bundles > /dev/null

    installed=()
    local program=""
    for bundle in "${bundles[@]}"; do
        destination="$(destination_of "$bundle")"
        make_folder "$(dirname "$destination")"
        rm -rf "$destination"
        cp -a "$bundle" "$destination"
        installed+=("tree $destination")
        echo "installed $destination"
        case "$bundle" in *.app) program="$destination/Contents/MacOS/Tarnwell" ;; esac
    done

    if [ -n "$program" ]; then
        make_folder "$(dirname "$command_file")"
        printf '#!/bin/sh\nexec '\''%s'\'' "$@"\n' "${program//\'/\'\\\'\'}" > "$command_file"
        chmod 755 "$command_file"
        installed+=("file $command_file")
        echo "installed $command_file"

        local size icon
        for size in "${icon_sizes[@]}"; do
            icon="$(icon_file "$size")"
            make_folder "$(dirname "$icon")"
            cp "$here/assets/icons/tarnwell-$size.png" "$icon"
            installed+=("file $icon")
            echo "installed $icon"
        done

        make_folder "$(dirname "$desktop_file")"
        printf '[Desktop Entry]\nType=Application\nName=Tarnwell\nComment=Turns a plain MIDI melody into an expressive MIDI performance\nExec=%s\nIcon=tarnwell\nTerminal=false\nCategories=AudioVideo;Audio;Midi;\n' \
            "$(desktop_quoted "$command_file")" > "$desktop_file"
        installed+=("file $desktop_file")
        echo "installed $desktop_file"
        case ":$PATH:" in
            *":$HOME/.local/bin:"*) ;;
            *) echo "note: $HOME/.local/bin is not on PATH; add it to start the program as \`tarnwell\`" ;;
        esac
    fi

    make_folder "$program_home"
    printf '%s\n' "${installed[@]}" > "$install_list"
}

# Takes away, newest first, what the install list names; a line naming anything install would not
# have made is left alone.
uninstall_bundles() {
    if [ ! -f "$install_list" ]; then
        echo "nothing to uninstall: no $install_list"
        return 0
    fi
    local entries=() entry kind path i
    mapfile -t entries < "$install_list"
    rm -f "$install_list"
    for (( i = ${#entries[@]} - 1; i >= 0; i-- )); do
        entry="${entries[i]}"
        kind="${entry%% *}"
        path="${entry#* }"
        case "$kind" in
            tree)
                case "$path" in
                    "$HOME/.vst3/Tarnwell.vst3" | "$HOME/.lv2/Tarnwell.lv2" | "$program_home/Tarnwell.app") rm -rf "$path" ;;
                    *) echo "left alone: $path"; continue ;;
                esac ;;
            file)
                case "$path" in
                    "$command_file" | "$desktop_file" | "$(icon_file 48)" | "$(icon_file 256)") rm -f "$path" ;;
                    *) echo "left alone: $path"; continue ;;
                esac ;;
            # A folder install made goes only once nothing else is in it.
            folder) rmdir "$path" 2> /dev/null || continue ;;
            *) continue ;;
        esac
        echo "removed $path"
    done
    rmdir "$program_home" 2> /dev/null || true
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
    install)
        if [ "${2:-}" = "--from" ] && [ -n "${3:-}" ]; then
            install_bundles "$(cd "$3" && pwd)"
        elif [ -z "${2:-}" ]; then
            install_packages
            release="${TW_RELEASE_BUILD_DIR:-$here/build-release}"
            cmake -S "$here" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release
            cmake --build "$release" -j "$jobs" --target tw_bundles
            install_bundles "$release"
        else
            echo "usage: $0 install [--from BUILD]" >&2
            exit 2
        fi
        ;;
    uninstall)
        uninstall_bundles
        ;;
    *)
        echo "usage: $0 start|test|install [--from BUILD]|uninstall" >&2
        exit 2
        ;;
esac
