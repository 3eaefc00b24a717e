// SPDX-License-Identifier: Apache-2.0
#include "report/diagnostic.h"

#include "platform/escaped_text.h"

namespace ostrel {

std::string DiagnosticText(const Diagnostic& diagnostic) {
    std::string text = EscapedText(diagnostic.file);
    if (diagnostic.line > 0) text += ":" + std::to_string(diagnostic.line);
    return text + ": " + EscapedText(diagnostic.message);
}

void FileDiagnostics::Add(size_t line, std::string message) {
    // Counts first, so the 100th problem is still listed and the 101st only counted.
    if (++count_ <= kListed) out_.push_back({file_, line, std::move(message)});
}

void FileDiagnostics::Finish() {
    if (count_ > kListed)
        out_.push_back(
            {file_, 0, std::to_string(count_ - kListed) + " further problems not listed"});
}

}  // namespace ostrel
