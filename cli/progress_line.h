// SPDX-License-Identifier: Apache-2.0
#pragma once
// Progress on the error stream: on a terminal one line that rewrites itself (at most a
// few times a second), otherwise plain lines, one per change of the shown text.
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace ostrel {

// text in at most width characters: its first nameLength characters, a name, lose their
// middle to "..." first (down to a few characters), then what comes before its last
// countLength characters, a count, is cut.
std::string FittedLine(const std::string& text, size_t nameLength, size_t countLength,
                       size_t width);

class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // interactive: rewrite one line in place (a terminal) or print plain lines. width:
    // the terminal's columns, 0 to ask the terminal at every drawing. clock: what the
    // pace of drawing is read from.
    ProgressLine(std::FILE* stream, bool interactive, size_t width = 0,
                 Clock clock = std::chrono::steady_clock::now);
    // For stderr, interactive when it is a terminal.
    static ProgressLine& Standard();

    // Shows text as the current progress. On a terminal a new text is drawn when a
    // quarter second has passed since the last drawing; elsewhere it is printed when it
    // differs from the last printed text, unless transient (the counts that change
    // too often for a log). A line wider than the terminal is shortened in its first
    // nameLength characters, a name, then before its last countLength characters, so
    // that the counts stay in sight.
    void Show(const std::string& text, bool transient = false, size_t nameLength = 0,
              size_t countLength = 0);
    // Prints text as a line of its own, after which progress continues below it.
    void Print(const std::string& text);
    // Removes the rewritten line, so that the terminal is left as it was.
    void Finish();
    // Ends the rewritten line with a newline instead, so that it stays above what
    // follows (a run that was interrupted).
    void EndLine();

  private:
    void Erase();
    size_t Columns() const;

    std::FILE* stream_;
    bool interactive_;
    size_t width_;
    Clock clock_;
    std::mutex mutex_;
    std::string shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace ostrel
