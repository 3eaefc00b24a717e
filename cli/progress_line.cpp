#include "cli/progress_line.h"

#include <unistd.h>

namespace ostrel {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
constexpr size_t kTerminalWidth = 79;  // a longer line would wrap and not be rewritten
}  // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool interactive)
    : stream_(stream), interactive_(interactive) {}

ProgressLine& ProgressLine::Standard() {
    static ProgressLine line(stderr, isatty(STDERR_FILENO) == 1);
    return line;
}

void ProgressLine::Show(const std::string& text, bool transient) {
    const std::lock_guard lock(mutex_);
    if (interactive_) {
        const auto now = std::chrono::steady_clock::now();
        if (drawn_ && (text == shown_ || now - lastDrawn_ < kRedrawInterval)) return;
        lastDrawn_ = now;
        shown_ = text;
        Erase();
        std::fputs(text.substr(0, kTerminalWidth).c_str(), stream_);
        drawn_ = true;
    } else {
        if (transient || text == shown_) return;
        shown_ = text;
        std::fprintf(stream_, "%s\n", text.c_str());
    }
    std::fflush(stream_);
}

void ProgressLine::Print(const std::string& text) {
    const std::lock_guard lock(mutex_);
    Erase();
    drawn_ = false;
    std::fprintf(stream_, "%s\n", text.c_str());
    std::fflush(stream_);
}

void ProgressLine::Finish() {
    const std::lock_guard lock(mutex_);
    Erase();
    drawn_ = false;
    std::fflush(stream_);
}

void ProgressLine::EndLine() {
    const std::lock_guard lock(mutex_);
    if (interactive_ && drawn_) std::fputs("\n", stream_);
    drawn_ = false;
    std::fflush(stream_);
}

void ProgressLine::Erase() {
    // Carriage return and "erase to the end of the line".
    if (interactive_ && drawn_) std::fputs("\r\033[K", stream_);
}

}  // namespace ostrel
