#!/usr/bin/env bash
# Writes tests/tables/rounding_boundaries.h to standard output: extended values whose digits lie at
# the edges of the result's two roundings, and the text each must show, worked out by `bc`
# from the value's exact decimal expansion with whole numbers only.
#   bash tests/tables/rounding_boundaries.sh | diff - tests/tables/rounding_boundaries.h
set -euo pipefail
shopt -s extglob

# Each row: the decimal exponent D (10^(D-1) <= x < 10^D) and the leading digits of x; the
# value is the extended value nearest to 0.digits x 10^D. D stays within 18 +- 27, where the
# power of ten that scales x to 18 digits is exact, so that only the exact expansion decides.
leading=123456789012345
nines=999999999999999
rows=()
# The 16th to 19th digits around the point where the 16th digit alone rounds up, and 9999
# which carries into the 15th. The digit after them keeps each value clear of an 18-digit tie.
for exponent in -8 -3 1 10 16 30 45; do
  for tail in 49943 49957 49995 50003 99995; do rows+=("$exponent $leading$tail"); done
done
# Fifteen nines: the carry reaches a new power of ten, and the notation follows it.
rows+=("15 ${nines}49943" "15 ${nines}49995" "-4 ${nines}99995" "-3 ${nines}99995"
  "45 ${nines}99995")
# Exact 18-digit ties (19 significant digits, the last a 5): ...4995 rounds to ...500 first
# and then up, where rounding once would go down; the others end away from that edge.
rows+=("18 ${leading}4995" "19 ${leading}4995" "20 ${leading}4995" "19 ${leading}4985"
  "10 1953125000001953125" "5 1220703131103515625" "1 1144412994384765625"
  "-8 7450580596923828125")
# The 16th digit 5 and nothing after it: rounded up, whatever the 15th digit.
rows+=("15 1234567890123445" "15 1234567890123455")

# For digits s and exponent D prints the nearest extended value m x 2^b (m in hexadecimal,
# then b), its exact decimal digits and decimal exponent, whether its 18-digit rounding is an
# exact tie (1 or 0) and else how far from one it lies in 1/64ths of the 18th digit, and
# then the decimal exponent and the 15 digits after both roundings.
exact_roundings() {
  BC_LINE_LENGTH=0 bc <<BC
define nearest_even(n, d) {
  auto q, r
  q = n / d; r = n - q * d
  if (2 * r > d || (2 * r == d && q % 2 == 1)) q = q + 1
  return q
}
define magnitude(v) {
  if (v < 0) return -v
  return v
}
s = $1; d = $2; l = length(s)
n = s; den = 1
if (d > l) n = s * 10 ^ (d - l)
if (d < l) den = 10 ^ (l - d)
b = 0
while (n >= 2 ^ 64 * den) { den = den * 2; b = b + 1; }
while (n < 2 ^ 63 * den) { n = n * 2; b = b - 1; }
m = nearest_even(n, den)
if (m == 2 ^ 64) { m = m / 2; b = b + 1; }
/* the exact value is z / 10^shift */
shift = 0; z = m * 2 ^ b
if (b < 0) { shift = -b; z = m * 5 ^ shift; }
e = length(z) - shift
k = length(z) - 18
tie = 0; edge = 32
if (k > 0) {
  unit = 10 ^ k; rest = z - (z / unit) * unit
  if (2 * rest == unit) tie = 1
  edge = magnitude(2 * rest - unit) * 32 / unit
  n18 = nearest_even(z, unit)
}
if (k <= 0) n18 = z * 10 ^ (-k)
shown = e
if (n18 == 10 ^ 18) { n18 = 10 ^ 17; shown = shown + 1; }
n15 = n18 / 1000
if (n18 % 1000 >= 500) n15 = n15 + 1
if (n15 == 10 ^ 15) { n15 = 10 ^ 14; shown = shown + 1; }
obase = 16; m; obase = 10
b; z; e; tie; edge; shown; n15
BC
}

zeros() { printf '%*s' "$1" '' | tr ' ' 0; }

# The result's layout, with the comma as separator.
lay_out() {
  local exponent=$1 digits=$2
  digits=${digits%%+(0)}
  local count=${#digits}
  if ((exponent >= 1 && exponent <= 15)); then
    if ((count <= exponent)); then
      printf '%s%s' "$digits" "$(zeros $((exponent - count)))"
    else
      printf '%s,%s' "${digits:0:exponent}" "${digits:exponent}"
    fi
  elif ((exponent >= -3 && exponent <= 0)); then
    printf '0,%s%s' "$(zeros $((-exponent)))" "$digits"
  else
    printf '%s' "${digits:0:1}"
    if ((count > 1)); then printf ',%s' "${digits:1}"; fi
    printf 'E%d' $((exponent - 1))
  fi
}

cat <<'HEADER'
#pragma once

#include "libraries/extended.h"

// Values at the edges of the result's roundings (18 digits, then 15 by the 16th), with the
// text each shows and its exact leading digits (1 to 15, 16 to 19, 20 to 24, then D with
// 10^(D-1) <= x < 10^D). Written by rounding_boundaries.sh; change the values there.
struct RoundingBoundary {
  Extended value;
  const char* text;
  const char* digits;
};

// clang-format off
inline constexpr RoundingBoundary RoundingBoundaries[] = {
HEADER
for row in "${rows[@]}"; do
  read -r exponent digits <<<"$row"
  {
    read -r significand
    read -r binary
    read -r exact
    read -r decimal
    read -r tie
    read -r edge
    read -r shown
    read -r rounded
  } < <(exact_roundings "$digits" "$exponent")
  # The scaled value keeps 1/32 of its last digit or finer: nearer than that to an 18-digit
  # tie, the scaling's own rounding could decide, and the value has no place here.
  if ((!tie && edge < 3)); then
    echo "rounding_boundaries.sh: $digits x 10^$exponent lies too near an 18-digit tie" >&2
    exit 1
  fi
  printf '    {0x%sp%dL, "%s", "%s %s %s D=%d"},\n' "$significand" "$binary" \
    "$(lay_out "$shown" "$rounded")" "${exact:0:15}" "${exact:15:4}" "${exact:19:5}" "$decimal"
done
echo '};'
echo '// clang-format on'
