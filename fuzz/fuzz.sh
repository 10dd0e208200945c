#!/usr/bin/env bash
# Builds the fuzzer in build-fuzz (clang, ASan + UBSan, coverage for libFuzzer)
# and runs it on a copy of the seed corpus.
#
#   fuzz/fuzz.sh                 a run of 10 minutes
#   fuzz/fuzz.sh -max_total_time=28800 -jobs=2 -workers=2   a long run
#
# Arguments go to the fuzzer. New inputs collect in build-fuzz/corpus; a
# crash, hang, sanitizer report or broken promise writes build-fuzz/crash-*
# (or timeout-*, leak-*). Such an input belongs in fuzz/corpus once fixed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DVK_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" --target swap_fuzzer

mkdir -p "$build/corpus"
cp -n "$root"/fuzz/corpus/* "$build/corpus/"
cd "$build"
if (($# == 0)); then set -- -max_total_time=600; fi
exec ./fuzz/swap_fuzzer -max_len=140000 -timeout=10 -rss_limit_mb=4096 "$@" corpus
