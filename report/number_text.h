// SPDX-License-Identifier: Apache-2.0
#pragma once
// Numbers as data files and tables write them: a decimal point whatever the locale,
// every digit (never cut), the exponent form only where plain digits would run long.
#include <cstdint>
#include <string>

namespace ostrel {

// value with the given number of decimals ("2596.1"); from 1e15 up, where so many
// digits stop being exact, ShortestText ("1.5e+308").
std::string FixedDecimals(double value, int decimals);

// The shortest text that reads back as the same double; "inf", "-inf", "nan" for
// those values.
std::string ShortestText(double value);

// A byte count as the tables show a size: "4 KiB", "1 MiB", "100 B".
std::string ByteSizeText(int64_t bytes);

// The same for an extended value, with up to 15 significant digits.
std::string SignificantText(long double value);

}  // namespace ostrel
