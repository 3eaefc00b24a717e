// SPDX-License-Identifier: Apache-2.0
#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace ostrel {

namespace {
// Keeps one rewritten line on a terminal, or prints plain lines elsewhere. Show, Print, Finish and
// EndLine each hold the mutex for their whole body, while the helpers Erase and Columns take no
// lock and rely on the caller's. drawn_ says that a rewritable line stands on the terminal, and so
// whether the next output has to erase it first.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
constexpr size_t kDefaultColumns = 80;  // when the terminal does not say
constexpr std::string_view kEllipsis = "...";
constexpr size_t kShortestName = 9;  // "Mov...1_1": still tells candidates apart somewhat
}  // namespace

std::string FittedLine(const std::string& text, size_t nameLength, size_t countLength,
                       size_t width) {
    if (text.size() <= width) return text;
    // The two clamps keep name and count from overlapping and the subtractions below from wrapping
    // around.
    countLength = std::min(countLength, text.size());
    nameLength = std::min(nameLength, text.size() - countLength);
    std::string line = text;
    const size_t excess = text.size() - width;
    if (nameLength > kShortestName) {
        // For a text of 50, a name of 20 and a width of 40, excess is 10 and kept 10: 3
        // characters, "...", then 4, which makes 40 in all. At width 35 kept stops at 9, the line
        // is still 39 long, and the cut before the count does the rest.
        const size_t kept = std::max(nameLength - std::min(nameLength, excess), kShortestName);
        const size_t head = (kept - kEllipsis.size()) / 2;
        const size_t tail = kept - kEllipsis.size() - head;
        line = text.substr(0, head) + std::string(kEllipsis) + text.substr(nameLength - tail);
    }
    if (line.size() <= width) return line;
    if (countLength >= width) return line.substr(0, width);
    return line.substr(0, width - countLength) + line.substr(line.size() - countLength);
}

ProgressLine::ProgressLine(std::FILE* stream, bool interactive, size_t width, Clock clock)
    : stream_(stream), interactive_(interactive), width_(width), clock_(std::move(clock)) {}

ProgressLine& ProgressLine::Standard() {
    static ProgressLine line(stderr, isatty(STDERR_FILENO) == 1);
    return line;
}

void ProgressLine::Show(const std::string& text, bool transient, size_t nameLength,
                        size_t countLength) {
    const std::lock_guard lock(mutex_);
    if (interactive_) {
        const auto now = clock_();
        // A text that comes too early is dropped, not queued; it appears only if Show is called
        // with it again later. After Print, Finish or EndLine drawn_ is false, so the next text is
        // drawn at once.
        if (drawn_ && (text == shown_ || now - lastDrawn_ < kRedrawInterval)) return;
        lastDrawn_ = now;
        shown_ = text;
        Erase();
        // A line that reaches the last column would wrap and not be rewritten.
        std::fputs(FittedLine(text, nameLength, countLength, Columns() - 1).c_str(), stream_);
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

size_t ProgressLine::Columns() const {
    if (width_ > 0) return width_;
    winsize size{};
    // Asking for more than one column keeps the width Show passes on, one less than this, above
    // zero.
    if (ioctl(fileno(stream_), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
    return kDefaultColumns;
}

void ProgressLine::Erase() {
    // Carriage return and "erase to the end of the line".
    if (interactive_ && drawn_) std::fputs("\r\033[K", stream_);
}

}  // namespace ostrel
