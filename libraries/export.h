#pragma once

// The arithmetic libraries are built with hidden symbols; this marks their exports.
#define ARITHMETIC_EXPORT __attribute__((visibility("default")))
