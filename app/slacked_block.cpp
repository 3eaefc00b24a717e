// SPDX-License-Identifier: Apache-2.0
#include "app/slacked_block.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace ostrel {

namespace {

constexpr size_t kBlockAlignment = 64;
// The slack before the start takes up what the pages leave over: less than a page
// more than the slack.
constexpr size_t kLongestSlack = 4096 + SlackedBlock::kSlack + kBlockAlignment;

// Varying bytes, so that a stray copy of a constant value is still caught.
const std::array<uint8_t, kLongestSlack>& Pattern() {
    static const auto bytes = [] {
        std::array<uint8_t, kLongestSlack> pattern{};
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(0xA5 ^ (i * 37));
        return pattern;
    }();
    return bytes;
}

}  // namespace

SlackedBlock::SlackedBlock(size_t length, std::string use, Uninitialised)
    : length_(length), pages_(length + 2 * kSlack + kBlockAlignment - 1) {
    const auto lastStart = reinterpret_cast<uintptr_t>(pages_.end()) - kSlack - length_;
    data_ = reinterpret_cast<uint8_t*>(lastStart / kBlockAlignment * kBlockAlignment);
    if (SlackBefore() > Pattern().size()) throw std::logic_error("SlackedBlock: page size above 4 KiB");
    FillSlack();
    SetUse(use);
}

SlackedBlock::SlackedBlock(size_t length, std::string use, uint8_t fill)
    : SlackedBlock(length, std::move(use), Uninitialised{}) {
    std::memset(data(), fill, length_);
}

void SlackedBlock::SetUse(const std::string& use) { pages_.Describe({data_, length_, "the block in " + use}); }

void SlackedBlock::FillSlack() {
    std::memcpy(pages_.begin(), Pattern().data(), SlackBefore());
    std::memcpy(data_ + length_, Pattern().data(), SlackPast());
}

void SlackedBlock::CheckSlack(const std::string& where) {
    const uint8_t* pattern = Pattern().data();
    const uint8_t* first = pages_.begin();
    const uint8_t* past = data_ + length_;
    const bool before = std::memcmp(first, pattern, SlackBefore()) != 0;
    if (!before && std::memcmp(past, pattern, SlackPast()) == 0) return;
    // The farthest changed byte says how far the candidate went.
    size_t distance = 0;
    if (before) {
        while (first[distance] == pattern[distance]) ++distance;
        distance = SlackBefore() - distance;
    } else {
        for (distance = SlackPast(); past[distance - 1] == pattern[distance - 1];) --distance;
    }
    FillSlack();
    throw std::runtime_error(OutsideBlockText(true, !before, "the block in " + where, -1, distance));
}

}  // namespace ostrel
