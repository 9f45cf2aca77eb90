#!/usr/bin/env bash
# Starts the standalone program with a private settings folder and checks it is still up after a few seconds.
set -u
program="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$program" > "$home/out.log" 2>&1 &
pid=$!
sleep 4
if ! kill -0 "$pid" 2> /dev/null; then
    echo "the program exited early:"
    cat "$home/out.log"
    exit 1
fi
kill "$pid"
wait "$pid" 2> /dev/null
echo "the program ran"
exit 0
