#!/usr/bin/env bash
# Fuzzes the number text and the settings text with libFuzzer, for a bounded time in all
# (FUZZ_SECONDS, default 30) shared between the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzzers=(number_text_fuzzer profile_text_fuzzer)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
seconds=$(("${FUZZ_SECONDS:-30}" / ${#fuzzers[@]}))
((seconds > 0)) || seconds=1
for fuzzer in "${fuzzers[@]}"; do
  corpus=build/fuzz/corpus/$fuzzer
  mkdir -p "$corpus"
  "build/fuzz/bin/$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ \
    "$corpus" 2>&1 | tail -n 12
  echo "$fuzzer: no crash and no sanitizer report"
done
