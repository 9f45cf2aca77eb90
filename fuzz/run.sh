#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time on the seed corpus in
# tests/data. TW_FUZZ_SECONDS (default 60) bounds each run; TW_FUZZ_BUILD names the build folder.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TW_FUZZ_BUILD:-"$root/build-fuzz"}
seconds=${TW_FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja >/dev/null
cmake --build "$build"

# run <fuzzer> <largest input in bytes, 0 to let libFuzzer judge by the seeds> <seeds...>
run() {
    name=$1
    max_len=$2
    shift 2
    corpus="$build/corpus-$name"
    mkdir -p "$corpus"
    # Seeds are copied so that what the fuzzer finds never lands in the source tree.
    for seed in "$@"; do cp "$seed" "$corpus/"; done
    echo "== $name: ${seconds}s"
    # The fuzzer's progress lines go to a log; its summary, or the log's end on a failure, is shown.
    log="$build/$name.log"
    if ! "$build/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -artifact_prefix="$build/$name-" -print_final_stats=1 "$corpus" > "$log" 2>&1; then
        tail -n 60 "$log"
        return 1
    fi
    grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
}

run tw_fuzz_import 0 "$root"/tests/data/import_*.mid

# Nesting deep enough to exhaust a parser's stack takes a few hundred kilobytes, far beyond what
# the small seeds would let the fuzzer try; one such input is made here rather than stored.
deep="$build/seed-deep-nesting.json"
head -c 200000 /dev/zero | tr '\0' '[' > "$deep"
run tw_fuzz_reply 1048576 "$root"/tests/data/import_reply_*.json "$deep"
