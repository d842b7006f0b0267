#pragma once

// The x87 80-bit extended format: the libraries compute and return their results in it, and
// the program parses operands into it and formats results from it.
using Extended = long double;
