// SPDX-License-Identifier: Apache-2.0
#include "cli/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

namespace ostrel {

namespace {

// std::cout's writes, passed on to stdout as the standard buffer does, with the
// errno of the first one that fails.
class RememberingBuffer : public std::streambuf {
  public:
    int Error() const { return error_; }

  protected:
    // No put area is ever set, so single characters arrive here and nothing is held back outside
    // stdout's own buffer. An eof argument means there is nothing to write, which counts as
    // success.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return Failed(std::fputc(c, stdout) == EOF) ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* text, std::streamsize size) override {
        const size_t written = std::fwrite(text, 1, static_cast<size_t>(size), stdout);
        // Called only to record the error; the short count returned makes the stream mark itself
        // bad.
        Failed(written != static_cast<size_t>(size));
        return static_cast<std::streamsize>(written);
    }
    int sync() override { return Failed(std::fflush(stdout) != 0) ? -1 : 0; }

  private:
    // Keeps the first reason, since later failures may only follow from it. EIO stands in when
    // errno says nothing, because 0 means no error here.
    bool Failed(bool failed) {
        if (failed && error_ == 0) error_ = errno != 0 ? errno : EIO;
        return failed;
    }
    int error_ = 0;
};

RememberingBuffer* installed = nullptr;

}  // namespace

void KeepStandardOutputErrors() {
    // Never destroyed: std::cout is flushed through it after static objects are gone.
    installed = new RememberingBuffer;
    std::cout.rdbuf(installed);
}

int ExitCodeAfterFlushing(int code) {
    // Cleared so that an old error is not taken for the reason of this flush.
    errno = 0;
    std::cout.flush();
    const int flushError = errno;
    // The second test also catches failed writes made to stdout directly, which std::cout knows
    // nothing of.
    if (!std::cout || std::ferror(stdout) != 0) {
        const int reason =
            installed != nullptr && installed->Error() != 0 ? installed->Error() : flushError;
        std::cerr << "ostrel: cannot write to standard output"
                  << (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string())
                  << "\n";
        code = 1;
    }
    std::cerr.flush();
    // With standard error itself failing there is nowhere left to say so, and only the exit code
    // tells.
    if (!std::cerr || std::ferror(stderr) != 0) code = 1;
    return code;
}

}  // namespace ostrel
