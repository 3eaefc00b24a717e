#include "app/slacked_block.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace ostrel {

namespace {

// Varying bytes, so that a stray copy of a constant value is still caught.
constexpr std::array<uint8_t, SlackedBlock::kSlack> kPattern = [] {
    std::array<uint8_t, SlackedBlock::kSlack> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xA5 ^ (i * 37));
    return bytes;
}();

}  // namespace

SlackedBlock::SlackedBlock(size_t length, Uninitialised)
    : length_(length), storage_(std::make_unique_for_overwrite<uint8_t[]>(length + 2 * kSlack)) {
    FillSlack();
}

SlackedBlock::SlackedBlock(size_t length, uint8_t fill) : SlackedBlock(length, Uninitialised{}) {
    std::memset(data(), fill, length_);
}

void SlackedBlock::FillSlack() {
    std::memcpy(storage_.get(), kPattern.data(), kSlack);
    std::memcpy(data() + length_, kPattern.data(), kSlack);
}

void SlackedBlock::CheckSlack(const std::string& where) {
    const bool before = std::memcmp(storage_.get(), kPattern.data(), kSlack) != 0;
    const bool past = std::memcmp(data() + length_, kPattern.data(), kSlack) != 0;
    if (!before && !past) return;
    FillSlack();
    throw std::runtime_error(std::string("Move wrote ") +
                             (before ? "before the start" : "past the end") + " of the block in " + where);
}

}  // namespace ostrel
