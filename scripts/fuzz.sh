#!/usr/bin/env bash
# Fuzzes the number text with libFuzzer for a bounded time (FUZZ_SECONDS, default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
corpus=build/fuzz/corpus
mkdir -p "$corpus"
build/fuzz/bin/number_text_fuzzer -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ \
  "$corpus" 2>&1 | tail -n 12
echo "number text fuzzing: no crash and no sanitizer report"
