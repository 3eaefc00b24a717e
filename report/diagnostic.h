// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a reader says about a line or an entry it could not use.
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

struct Diagnostic {
    std::string file;
    size_t line = 0;  // 1-based; 0 when the message is about the whole file or a JSON entry
    std::string message;
};

// "file:line: message" (or "file: message"), with the input's texts escaped.
std::string DiagnosticText(const Diagnostic& diagnostic);

// Collects the diagnostics of one file; beyond kListed only counts them, so that a
// file of garbage cannot fill the memory or the screen. Finish, called once at the
// end, adds the count of those left out.
class FileDiagnostics {
  public:
    static constexpr size_t kListed = 100;

    FileDiagnostics(std::string file, std::vector<Diagnostic>& out)
        : file_(std::move(file)), out_(out) {}
    void Add(size_t line, std::string message);
    void Finish();

  private:
    std::string file_;
    std::vector<Diagnostic>& out_;
    size_t count_ = 0;
};

}  // namespace ostrel
