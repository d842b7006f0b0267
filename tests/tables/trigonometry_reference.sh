#!/usr/bin/env bash
# Writes tests/tables/trigonometry_reference.h to standard output: the sine and cosine of each
# angle below to 60 decimals, as `bc -l` computes them at scale=60.
#   bash tests/tables/trigonometry_reference.sh | diff - tests/tables/trigonometry_reference.h
set -euo pipefail

# Small angles; whole numbers near a multiple of pi (22, 355, 103993 and the like,
# numerators of fractions close to pi), where reducing the argument is hardest; powers of
# two; the ends of the 32-bit range.
angles=(0 1 -1 2 3 10 22 100 355 -355 710 -710 1000 65536 103993 104348 208341 312689 833719
  1146408 1000000 6134899 123456789 1073741824 1686629713 2147483647 -2147483648)

# bc writes ".5" and "-.5"; the table writes "0.5" and "-0.5".
with_leading_zero() { sed -e 's/^\./0./' -e 's/^-\./-0./'; }

cat <<'HEADER'
#pragma once

// Sine and cosine of whole-number angles (radians), 60 decimals, from `bc -l` at scale=60.
// Written by trigonometry_reference.sh; change the angles there.
struct TrigonometryReference {
  double angle;
  const char* sine;
  const char* cosine;
};

// clang-format off
inline constexpr TrigonometryReference TrigonometryReferences[] = {
HEADER
for angle in "${angles[@]}"; do
  { read -r sine; read -r cosine; } < <(printf 'scale=60\ns(%s)\nc(%s)\n' "$angle" "$angle" |
    BC_LINE_LENGTH=0 bc -l | with_leading_zero)
  printf '    {%s.0, "%s",\n     "%s"},\n' "$angle" "$sine" "$cosine"
done
echo '};'
echo '// clang-format on'
