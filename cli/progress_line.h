#pragma once
// Progress on the error stream: on a terminal one line that rewrites itself (at most a
// few times a second), otherwise plain lines, one per change of the shown text.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace ostrel {

class ProgressLine {
  public:
    // interactive: rewrite one line in place (a terminal) or print plain lines.
    ProgressLine(std::FILE* stream, bool interactive);
    // For stderr, interactive when it is a terminal.
    static ProgressLine& Standard();

    // Shows text as the current progress. On a terminal a new text is drawn when a
    // quarter second has passed since the last drawing; elsewhere it is printed when it
    // differs from the last printed text, unless transient (the counts that change
    // too often for a log).
    void Show(const std::string& text, bool transient = false);
    // Prints text as a line of its own, after which progress continues below it.
    void Print(const std::string& text);
    // Removes the rewritten line, so that the terminal is left as it was.
    void Finish();
    // Ends the rewritten line with a newline instead, so that it stays above what
    // follows (a run that was interrupted).
    void EndLine();

  private:
    void Erase();

    std::FILE* stream_;
    bool interactive_;
    std::mutex mutex_;
    std::string shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace ostrel
