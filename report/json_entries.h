// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reads a JSON results file in one pass from a stream, in time linear in its size,
// keeping in memory only its "context" object and one entry of its "benchmarks" array
// at a time: the memory a file takes does not grow with the file.
#include <cstddef>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace ostrel {

struct JsonEntriesLimits {
    int maxDepth = 32;
    size_t maxTextBytes = 64u << 10;  // a key or a string
    size_t maxValuesKept = 100'000;   // in the context, or in one entry
};

// What the document held besides the entries.
struct JsonOutline {
    bool isObject = false;                  // the document is an object
    bool hasBenchmarks = false;             // with a "benchmarks" array
    std::optional<nlohmann::json> context;  // its "context" value, whatever it is
};

// Raised when the text is no JSON: the byte offset where reading stopped.
struct JsonSyntaxError : std::runtime_error {
    JsonSyntaxError(size_t byte, const std::string& what) : std::runtime_error(what), byte(byte) {}
    size_t byte;
};

// Raised when the document goes beyond the limits.
struct JsonRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Calls entry with the index and the value of every element of the top-level
// "benchmarks" array, in order; anything else but "context" is read and dropped.
JsonOutline ReadJsonEntries(std::istream& input, const JsonEntriesLimits& limits,
                            const std::function<void(size_t index, const nlohmann::json&)>& entry);

}  // namespace ostrel
