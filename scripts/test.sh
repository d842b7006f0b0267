#!/usr/bin/env bash
# Builds everything and runs every test: the house style (formatter and clang-tidy), the
# suite built with warnings as errors, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, a bounded fuzzing run of the number text and the settings text,
# and the Debian package built twice, checked by lintian and compared byte for byte.
# - DRY_RUN=1: each step named with its command, in order, and none run.
set -euo pipefail
cd "$(dirname "$0")/.."

step_prefix="test: "
source scripts/step.sh
trap report_failed_step EXIT

# A configure that goes well says nothing worth reading.
quietly() { "$@" >/dev/null; }

step "set up what the tests need" bash scripts/setup.sh test
step "configure the default build" quietly cmake --preset default
step "build the default build" cmake --build --preset default
step "house style" bash scripts/lint.sh
step "the default suite" ctest --preset default -j2
step "configure the sanitizer build" quietly cmake --preset sanitize
step "build the sanitizer build" cmake --build --preset sanitize
step "the sanitizer suite" ctest --preset sanitize -j2
step "fuzzing" bash scripts/fuzz.sh
step "the reproducible package" bash scripts/reproducible.sh
