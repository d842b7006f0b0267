/*
 * Holds constant tables that pair a library function with its operands and the result expected of
 * it. A test can walk an array, call the pointer with the row's operands, compare the bits and
 * name a failing row by its label. Operands are hexadecimal literals, so each double is exact,
 * while results need up to 64 significant bits. Some rows, such as 10^200 squared, also leave the
 * range of a double.
 */
#pragma once

#include "libraries/library_functions.h"

// The ten library functions on operands where the operand order and every rounding show: the
// result to the last bit, worked out by `bc` from the exact operands. Written by
// library_reference.sh; change the operands there.
struct TwoOperandReference {
  // Shows the right operand first, as the function takes it. A fraction such as 1/10 stands for
  // the nearest double, not the exact value.
  const char* call;
  // Right comes before Left: Divide(3, 1) is 1 / 3, or 0xAAAAAAAAAAAAAAABp-65. Swapped arguments
  // would go unnoticed in Mult and Sum, but not in Divide or Substract.
  Extended (*function)(double Right, double Left);
  double right;
  double left;
  // Needs the L suffix in the rows: Sum(1/2^60, 1) gives 0x8000000000000008p-63, that is 1 +
  // 2^-60, which a double would round to 1.
  Extended result;
};

struct OneOperandReference {
  const char* call;
  Extended (*function)(double Operand);
  double operand;
  Extended result;
};

// clang-format off
inline constexpr TwoOperandReference TwoOperandReferences[] = {
    {"Mult(1/10, 1/3)", Mult, 0x1999999999999Ap-56, 0x15555555555555p-54, 0x8888888888888889p-68L},
    {"Mult(-1/3, 1/10)", Mult, -0x15555555555555p-54, 0x1999999999999Ap-56, -0x8888888888888889p-68L},
    {"Mult(10^200, 10^200)", Mult, 0x14E718D7D7625Ap612, 0x14E718D7D7625Ap612, 0xDA763FC8CB9FF62Dp1265L},
    {"Divide(3, 1)", Divide, 0x18000000000000p-51, 0x10000000000000p-52, 0xAAAAAAAAAAAAAAABp-65L},
    {"Divide(1/10, 1/3)", Divide, 0x1999999999999Ap-56, 0x15555555555555p-54, 0xD555555555554EABp-62L},
    {"Divide(-10/3, 10^300)", Divide, -0x1AAAAAAAAAAAABp-51, 0x17E43C8800759Cp944, -0xE55BDEB3379C3D22p931L},
    {"Sum(1/2^60, 1)", Sum, 0x10000000000000p-112, 0x10000000000000p-52, 0x8000000000000008p-63L},
    {"Sum(1/10, 1/3)", Sum, 0x1999999999999Ap-56, 0x15555555555555p-54, 0xDDDDDDDDDDDDDC00p-65L},
    {"Sum(10^308, 10^308)", Sum, 0x11CCF385EBC8A0p971, 0x11CCF385EBC8A0p971, 0x8E679C2F5E450000p961L},
    {"Substract(1/2^60, 1)", Substract, 0x10000000000000p-112, 0x10000000000000p-52, 0xFFFFFFFFFFFFFFF0p-64L},
    {"Substract(1/10, 1/3)", Substract, 0x1999999999999Ap-56, 0x15555555555555p-54, 0xEEEEEEEEEEEEE800p-66L},
    {"Procent(10, 1)", Procent, 0x14000000000000p-49, 0x10000000000000p-52, 0xCCCCCCCCCCCCCCCDp-67L},
    {"Procent(1/3, 13/10)", Procent, 0x15555555555555p-54, 0x14CCCCCCCCCCCDp-52, 0x8DFEA27983C130FCp-71L},
    {"Procent(3/7, 19/3)", Procent, 0x1B6DB6DB6DB6DBp-54, 0x19555555555555p-50, 0xDE5AB277F44C0B28p-69L},
    {"Procent(10^300, 10^300)", Procent, 0x17E43C8800759Cp944, 0x17E43C8800759Cp944, 0xB6A86F75F7ACCC00p1923L},
};
// 355 lies about 0.00003 from 113 pi, so Sinus(355) is tiny and shows any error in reducing the
// angle.
inline constexpr OneOperandReference OneOperandReferences[] = {
    {"Square(1/10)", Square, 0x1999999999999Ap-56, 0xA3D70A3D70A3DC29p-70L},
    {"Square(-1/3)", Square, -0x15555555555555p-54, 0xE38E38E38E38DC72p-67L},
    {"Square(10^200)", Square, 0x14E718D7D7625Ap612, 0xDA763FC8CB9FF62Dp1265L},
    {"Root(2)", Root, 0x10000000000000p-51, 0xB504F333F9DE6484p-63L},
    {"Root(1/10)", Root, 0x1999999999999Ap-56, 0xA1E89B124248781Ep-65L},
    {"Root(10^300)", Root, 0x17E43C8800759Cp944, 0x9C69A97284B57A00p435L},
    {"Absolut(-1/10)", Absolut, -0x1999999999999Ap-56, 0xCCCCCCCCCCCCD000p-67L},
    {"Absolut(-10^300)", Absolut, -0x17E43C8800759Cp944, 0xBF21E44003ACE000p933L},
    {"Absolut(7)", Absolut, 0x1C000000000000p-50, 0xE000000000000000p-61L},
    {"Sinus(1)", Sinus, 0x10000000000000p-52, 0xD76AA47848677021p-64L},
    {"Sinus(1/10)", Sinus, 0x1999999999999Ap-56, 0xCC75765C5E5961C7p-67L},
    {"Sinus(-3)", Sinus, -0x18000000000000p-51, -0x9081C36DB6AADA79p-66L},
    {"Sinus(355)", Sinus, 0x16300000000000p-44, -0xFCDE8183E8EF14EDp-79L},
    {"Cosinus(1)", Cosinus, 0x10000000000000p-52, 0x8A51407DA8345C92p-64L},
    {"Cosinus(1/10)", Cosinus, 0x1999999999999Ap-56, 0xFEB897CD40BE0409p-64L},
    {"Cosinus(-3)", Cosinus, -0x18000000000000p-51, -0xFD7025F42F2E9308p-64L},
    {"Cosinus(355)", Cosinus, 0x16300000000000p-44, -0xFFFFFFFE0C725F3Dp-64L},
};
// clang-format on
