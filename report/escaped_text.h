#pragma once
// Texts taken from input files, made safe to print: valid UTF-8 stays as it is,
// every byte of an invalid sequence and every control character becomes \xNN.
#include <string>
#include <string_view>

namespace ostrel {

std::string EscapedText(std::string_view bytes);

// The number of code points of a valid UTF-8 text, as the columns of a table count it.
size_t DisplayWidth(std::string_view utf8);

}  // namespace ostrel
