// SPDX-License-Identifier: Apache-2.0
#pragma once
// Texts from outside (input files, the command line), made safe to print: valid
// UTF-8 stays as it is, every byte of an invalid sequence and every control
// character becomes \xNN, a backslash \\.
#include <string>
#include <string_view>

namespace ostrel {

std::string EscapedText(std::string_view bytes);

// The number of code points of a valid UTF-8 text, as the columns of a table count it.
size_t DisplayWidth(std::string_view utf8);

}  // namespace ostrel
