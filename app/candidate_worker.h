// SPDX-License-Identifier: Apache-2.0
#pragma once
// A candidate's work in a worker process of its own: what it does to its view reaches
// the caller's view in order as it runs, its results cross as tagged frames, and its
// failure (the exception it raised, or the way its process ended) is the caller's
// exception. The caller's process never calls the candidate.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/main_view.h"
#include "platform/worker_process.h"

namespace ostrel {

// The tags a work's own frames may use; those below belong to the view.
inline constexpr uint8_t kFirstResultTag = 64;
inline constexpr uint8_t kLastResultTag = 199;

using WorkerResults = std::function<void(uint8_t tag, std::string_view payload)>;

// Runs work in a fresh worker, on a view that holds what view holds now. view is told
// each of the work's calls on it, in order, while the work runs; results gets each
// frame the work sent with link.Send(tag, ...), tag kFirstResultTag to kLastResultTag,
// in order with them. Returns when work returned. Raises std::runtime_error with the
// message of what work raised ("Unknown exception" for what is no std::exception), or
// with how its process ended ("Move killed its process with SIGKILL"); RunCancelled from
// view, or a SIGINT or SIGTERM noted by the headless commands, ends the worker and leaves
// as RunCancelled. The worker may be silent for answerLimit at most.
void RunInWorker(MainView& view, const std::function<void(MainView&, WorkerLink&)>& work,
                 const WorkerResults& results, std::chrono::milliseconds answerLimit);

// The same for work without a view.
void RunInWorker(const std::function<void(WorkerLink&)>& work, const WorkerResults& results,
                 std::chrono::milliseconds answerLimit);

// The longest silence of a worker whose longest watched stretch is limit: the watchdog
// inside it stops a call long before.
std::chrono::milliseconds AnswerLimit(std::chrono::milliseconds limit);

// Plain values as frame payloads, between processes of the same program.
template <class T>
std::string Bytes(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T FromBytes(std::string_view bytes) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

// A payload of several values and texts, written and read in the same order.
class PayloadWriter {
  public:
    template <class T>
    PayloadWriter& Put(const T& value) {
        bytes_ += Bytes(value);
        return *this;
    }
    PayloadWriter& Text(const std::string& text) {
        Put(static_cast<uint32_t>(text.size()));
        bytes_ += text;
        return *this;
    }
    template <class T>
    PayloadWriter& Maybe(const std::optional<T>& value) {
        Put(value.has_value());
        if (!value) return *this;
        if constexpr (std::is_same_v<T, std::string>)
            return Text(*value);
        else
            return Put(*value);
    }
    const std::string& Done() const { return bytes_; }

  private:
    std::string bytes_;
};

class PayloadReader {
  public:
    explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}
    template <class T>
    T Get() {
        const T value = FromBytes<T>(bytes_);
        bytes_.remove_prefix(std::min(sizeof(T), bytes_.size()));
        return value;
    }
    std::string Text() {
        const auto size = std::min<size_t>(Get<uint32_t>(), bytes_.size());
        std::string text(bytes_.substr(0, size));
        bytes_.remove_prefix(size);
        return text;
    }
    template <class T>
    std::optional<T> Maybe() {
        if (!Get<bool>()) return std::nullopt;
        if constexpr (std::is_same_v<T, std::string>)
            return Text();
        else
            return Get<T>();
    }

  private:
    std::string_view bytes_;
};

}  // namespace ostrel
