#!/usr/bin/env bash
# Writes tests/tables/library_reference.h to standard output: each of the ten library
# functions on operands chosen so that a swapped operand order or one rounding more or less
# gives another 80-bit result, with the result worked out by `bc` step by step as the x87 unit
# takes it: the operands rounded to double, each operation exact and then rounded to 64 bits.
#   bash tests/tables/library_reference.sh | diff - tests/tables/library_reference.h
set -euo pipefail

# Each row: the function and its operands in the order of its parameters (the right operand
# first), each a fraction N/D of bc integer expressions that is rounded to the nearest double.
rows=(
  # Products of 53-bit significands need 106 bits: one rounding, at 64. Beyond the double
  # range the extended product still comes back.
  "Mult 1/10 1/3" "Mult -1/3 1/10" "Mult 10^200 10^200"
  # Left over right: the order turns the quotient over.
  "Divide 3 1" "Divide 1/10 1/3" "Divide -10/3 10^300"
  # Sums that a double would round or overflow and an extended value keeps.
  "Sum 1/2^60 1" "Sum 1/10 1/3" "Sum 10^308 10^308"
  # Left less right: the order turns the sign.
  "Substract 1/2^60 1" "Substract 1/10 1/3"
  # Left times right, rounded, then divided by a hundred and rounded again: dividing an
  # operand first, multiplying by 0.01 or rounding once gives another last bit.
  "Procent 10 1" "Procent 1/3 13/10" "Procent 3/7 19/3" "Procent 10^300 10^300"
  "Square 1/10" "Square -1/3" "Square 10^200"
  "Root 2" "Root 1/10" "Root 10^300"
  "Absolut -1/10" "Absolut -10^300" "Absolut 7"
  "Sinus 1" "Sinus 1/10" "Sinus -3" "Sinus 355"
  "Cosinus 1" "Cosinus 1/10" "Cosinus -3" "Cosinus 355"
)

# Digits bc carries for the sine and the cosine, far beyond any 64-bit rounding's reach; an
# angle of up to as many binary places is exact in them.
readonly TrigonometryDigits=120

# For "FUNCTION OPERAND..." prints each operand's double and then the result's extended value,
# each as its sign ("-" or nothing), its significand in hexadecimal and its power of two.
exact_results() {
  local function=$1
  shift
  {
    cat <<'BC'
scale = 0
define nearest_even(n, d) {
  auto q, r
  q = n / d; r = n - q * d
  if (2 * r > d || (2 * r == d && q % 2 == 1)) q = q + 1
  return q
}
/* The magnitude of n/d (d > 0) to p bits: sets mant (2^(p-1) <= mant < 2^p, or 0) and twos,
   the value being mant * 2^twos, and its sign neg (1 when negative). */
define round_bits(n, d, p) {
  neg = 0; mant = 0; twos = 0
  if (n < 0) { neg = 1; n = -n; }
  if (n == 0) return 0
  while (n >= 2 ^ p * d) { d = d * 2; twos = twos + 1; }
  while (n < 2 ^ (p - 1) * d) { n = n * 2; twos = twos - 1; }
  mant = nearest_even(n, d)
  if (mant == 2 ^ p) { mant = mant / 2; twos = twos + 1; }
  return 0
}
/* The square root of n/d (n, d > 0) to 64 bits. The root of a double is never halfway between
   two extended values (a halfway value squared has too many bits), so one bit more decides. */
define round_root(n, d) {
  auto r
  neg = 0; twos = 0
  while (n >= 2 ^ 128 * d) { d = d * 4; twos = twos + 1; }
  while (n < 2 ^ 126 * d) { n = n * 4; twos = twos - 1; }
  r = sqrt(4 * n / d)
  mant = (r + 1) / 2
  if (mant == 2 ^ 64) { mant = mant / 2; twos = twos + 1; }
  return 0
}
/* The value last rounded, as the fraction num/den. */
define as_fraction() {
  den = 1; num = mant
  if (twos >= 0) num = mant * 2 ^ twos
  if (twos < 0) den = 2 ^ -twos
  if (neg) num = -num
  return 0
}
define show() {
  if (neg) print "-"
  print "\n"
  obase = 16; mant; obase = 10
  twos
  return 0
}
/* Rounds n/d to a double, shows it and keeps it as the fraction a/b. */
define operand(n, d) {
  dummy = round_bits(n, d, 53); dummy = as_fraction(); dummy = show()
  a = num; b = den
  return 0
}
define result(n, d) {
  dummy = round_bits(n, d, 64); dummy = show()
  return 0
}
BC
    local index=0
    for operand in "$@"; do
      # bc raises before it negates: -10^300 would be (-10)^300.
      local sign='' numerator=${operand%%/*} denominator=1
      [[ $numerator == -* ]] && sign=- numerator=${numerator#-}
      [[ $operand == */* ]] && denominator=${operand#*/}
      echo "dummy = operand($sign($numerator), $denominator); a$index = a; b$index = b"
      index=$((index + 1))
    done
    # The right operand is the first parameter: x the left, y the right.
    echo "xn = a1; xd = b1; yn = a0; yd = b0"
    case $function in
      Mult) echo "dummy = result(xn * yn, xd * yd)" ;;
      Divide) echo "if (yn < 0) { xn = -xn; yn = -yn; }; dummy = result(xn * yd, xd * yn)" ;;
      Sum) echo "dummy = result(xn * yd + yn * xd, xd * yd)" ;;
      Substract) echo "dummy = result(xn * yd - yn * xd, xd * yd)" ;;
      Procent)
        echo "dummy = round_bits(xn * yn, xd * yd, 64); dummy = as_fraction()"
        echo "dummy = result(num, den * 100)"
        ;;
      Square) echo "dummy = result(a0 * a0, b0 * b0)" ;;
      Root) echo "dummy = round_root(a0, b0); dummy = show()" ;;
      Absolut) echo "if (a0 < 0) a0 = -a0; dummy = result(a0, b0)" ;;
      Sinus | Cosinus)
        local trig=s
        [[ $function == Cosinus ]] && trig=c
        echo "scale = $TrigonometryDigits; v = $trig(a0 / b0); scale = 0"
        echo "dummy = result(v * 10 ^ $TrigonometryDigits / 1, 10 ^ $TrigonometryDigits)"
        ;;
      *)
        echo "library_reference.sh: no function $function" >&2
        return 1
        ;;
    esac
  } | BC_LINE_LENGTH=0 bc -lq
}

# Reads a sign, a hexadecimal significand and a power of two, and writes them as a C++
# hexadecimal floating literal with Suffix.
literal() {
  local sign significand twos
  read -r sign && read -r significand && read -r twos
  printf '%s0x%sp%d%s' "$sign" "$significand" "$twos" "$1"
}

cat <<'HEADER'
#pragma once

#include "libraries/library_functions.h"

// The ten library functions on operands where the operand order and every rounding show: the
// result to the last bit, worked out by `bc` from the exact operands. Written by
// library_reference.sh; change the operands there.
struct TwoOperandReference {
  const char* call;
  Extended (*function)(double Right, double Left);
  double right;
  double left;
  Extended result;
};

struct OneOperandReference {
  const char* call;
  Extended (*function)(double Operand);
  double operand;
  Extended result;
};

// clang-format off
HEADER
for kind in Two One; do
  echo "inline constexpr ${kind}OperandReference ${kind}OperandReferences[] = {"
  for row in "${rows[@]}"; do
    read -r function operands <<<"$row"
    read -ra operands <<<"$operands"
    arity=One
    ((${#operands[@]} == 2)) && arity=Two
    [[ $arity == "$kind" ]] || continue
    call="$function(${operands[*]})"
    call=${call// /, }
    {
      printf '    {"%s", %s' "$call" "$function"
      for _ in "${operands[@]}"; do printf ', %s' "$(literal '')"; done
      printf ', %s},\n' "$(literal L)"
    } < <(exact_results "$function" "${operands[@]}")
  done
  echo '};'
done
echo '// clang-format on'
