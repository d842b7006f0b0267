#!/usr/bin/env bash
# Builds everything and runs every test: the house style (formatter and clang-tidy), the
# suite built with warnings as errors, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, a bounded fuzzing run of the number text and the settings text,
# and the Debian package built twice, checked by lintian and compared byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

cmake --preset default >/dev/null
cmake --build --preset default
bash scripts/lint.sh
ctest --preset default -j2

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -j2

bash scripts/fuzz.sh

bash scripts/reproducible.sh
