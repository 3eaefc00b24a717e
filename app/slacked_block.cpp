// SPDX-License-Identifier: Apache-2.0
#include "app/slacked_block.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace ostrel {

namespace {

constexpr size_t kBlockAlignment = 64;
constexpr size_t kLargestPage = 4096;
// The slack before the start takes up what the pages leave over: less than two pages
// more than the slack when the block keeps a page offset, one otherwise.
constexpr size_t kLongestSlack = 2 * kLargestPage + SlackedBlock::kSlack + kBlockAlignment;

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

// extra: room to move the start down from the last one that leaves the slack past the end.
SlackedBlock::SlackedBlock(size_t length, size_t extra)
    : length_(length), pages_(length + 2 * kSlack + extra), data_(pages_.end() - kSlack - length),
      pattern_(Pattern().begin(), Pattern().end()) {
    if (GuardedPages::PageSize() > kLargestPage) throw std::logic_error("SlackedBlock: page size above 4 KiB");
}

SlackedBlock::SlackedBlock(size_t length, std::string use, Uninitialised)
    : SlackedBlock(length, kBlockAlignment - 1) {
    const auto lastStart = reinterpret_cast<uintptr_t>(data_);
    Place(reinterpret_cast<uint8_t*>(lastStart / kBlockAlignment * kBlockAlignment), use);
}

SlackedBlock::SlackedBlock(size_t length, std::string use, Uninitialised, AtPageOffset at)
    : SlackedBlock(length, GuardedPages::PageSize() - 1) {
    const size_t page = GuardedPages::PageSize();
    const auto lastStart = reinterpret_cast<uintptr_t>(data_);
    Place(data_ - (lastStart + page - at.pageOffset % page) % page, use);
}

void SlackedBlock::Place(uint8_t* start, const std::string& use) {
    data_ = start;
    FillSlack();
    SetUse(use);
}

SlackedBlock::SlackedBlock(size_t length, std::string use, uint8_t fill)
    : SlackedBlock(length, std::move(use), Uninitialised{}) {
    std::memset(data(), fill, length_);
}

void SlackedBlock::SetUse(const std::string& use) { pages_.Describe({data_, length_, "the block in " + use}); }

void SlackedBlock::UseSlackPattern(uint8_t variant) {
    for (size_t i = 0; i < pattern_.size(); ++i) pattern_[i] = Pattern()[i] ^ variant;
    FillSlack();
}

void SlackedBlock::FillSlack() {
    std::memcpy(pages_.begin(), pattern_.data(), SlackBefore());
    std::memcpy(data_ + length_, pattern_.data(), SlackPast());
}

void SlackedBlock::CheckSlack(const std::string& where) {
    const uint8_t* pattern = pattern_.data();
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
