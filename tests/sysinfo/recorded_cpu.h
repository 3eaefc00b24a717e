// SPDX-License-Identifier: Apache-2.0
#pragma once
// Recorded processors and machines for the system-information tests.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "sysinfo/cpuid.h"
#include "sysinfo/processor_counts.h"

namespace ostrel::testing_support {

// A processor that replays recorded CPUID answers. A leaf answers with its
// recorded answers in turn, repeating the last one; an unrecorded leaf
// answers zeros. Sub-leaves other than 0 answer only for leaves recorded
// with sub-leaves (zeros past the recorded ones).
class RecordedCpu final : public CpuidSource {
  public:
    bool available = true;
    bool x87 = true;
    bool xmm = true;
    std::optional<uint32_t> throwAtLeaf;  // a C++ exception from this leaf
    std::optional<uint32_t> faultAtLeaf;  // a processor fault (a null read) at this leaf

    // Leaf 0 with the highest standard leaf and the vendor text, and leaf
    // 0x80000000 with the highest extended leaf.
    RecordedCpu(std::string_view vendor, uint32_t highestLeaf,
                uint32_t highestExtendedLeaf = 0x80000000) {
        Record(0, VendorLeaf(highestLeaf, vendor));
        Record(0x80000000, {highestExtendedLeaf, 0, 0, 0});
    }

    RecordedCpu& Record(uint32_t leaf, CpuidRegs regs) {
        answers_[{leaf, 0}].push_back(regs);
        return *this;
    }
    // Leaf 0xB or 0x1F: one sub-leaf per level, {level type, logical
    // processors at that level}, innermost first; an invalid level after them.
    RecordedCpu& Levels(uint32_t leaf, std::vector<std::pair<uint32_t, uint32_t>> levels) {
        withSubleaves_.insert(leaf);
        for (uint32_t i = 0; i < levels.size(); ++i)
            answers_[{leaf, i}].push_back({1, levels[i].second, (levels[i].first << 8) | i, 0});
        answers_[{leaf, static_cast<uint32_t>(levels.size())}].push_back(
            {0, 0, static_cast<uint32_t>(levels.size()), 0});
        return *this;
    }
    // Leaf 1 with the signature, EBX, ECX and EDX.
    RecordedCpu& Leaf1(uint32_t signature, uint32_t ebx, uint32_t ecx, uint32_t edx) {
        return Record(1, {signature, ebx, ecx, edx});
    }
    // Leaves 0x80000002 to 0x80000004 from up to 48 characters.
    RecordedCpu& Brand(std::string_view text) {
        char bytes[48] = {};
        text.copy(bytes, sizeof bytes);
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t regs[4];
            for (int r = 0; r < 4; ++r) regs[r] = Word(bytes + 16 * i + 4 * r);
            Record(0x80000002 + i, {regs[0], regs[1], regs[2], regs[3]});
        }
        return *this;
    }

    size_t Executions(uint32_t leaf) const {
        const auto found = executions_.find(leaf);
        return found == executions_.end() ? 0 : found->second;
    }
    size_t AllExecutions() const {
        size_t total = 0;
        for (const auto& [leaf, count] : executions_) total += count;
        return total;
    }

    bool Available() const override { return available; }
    bool X87Present() const override { return x87; }
    bool XmmUsable() const override { return xmm; }
    CpuidRegs Query(uint32_t leaf, uint32_t subleaf) const override {
        if (subleaf != 0 && !withSubleaves_.contains(leaf))
            throw std::logic_error("no sub-leaves recorded for this leaf");
        if (leaf == throwAtLeaf) throw std::runtime_error("recorded failure");
        if (leaf == faultAtLeaf) {
            // A processor fault at address 0, written in assembly: in C++ a null load
            // would be undefined behaviour, which the sanitizer build stops at.
            uint32_t value = 0;
            asm volatile("movl 0, %0" : "=r"(value));
            return {value, 0, 0, 0};
        }
        const size_t execution = executions_[leaf]++;
        const auto found = answers_.find({leaf, subleaf});
        if (found == answers_.end()) return {};
        const std::vector<CpuidRegs>& answers = found->second;
        return answers[std::min(execution, answers.size() - 1)];
    }

    static uint32_t Word(const char* bytes) {
        uint32_t word = 0;
        for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(bytes[i]);
        return word;
    }
    static CpuidRegs VendorLeaf(uint32_t highestLeaf, std::string_view vendor) {
        char text[12] = {};
        vendor.copy(text, sizeof text);
        return {highestLeaf, Word(text), Word(text + 8), Word(text + 4)};
    }

  private:
    std::map<std::pair<uint32_t, uint32_t>, std::vector<CpuidRegs>> answers_;
    std::set<uint32_t> withSubleaves_;
    mutable std::map<uint32_t, size_t> executions_;
};

// A machine whose operating system has a number of processors online with
// the given initial APIC IDs, and the process's affinity mask: the numbers of
// the processors it may run on (all when empty).
class RecordedMachine final : public ProcessorProbe {
  public:
    explicit RecordedMachine(std::vector<uint32_t> apicIds, std::vector<uint32_t> allowed = {})
        : apicIds_(std::move(apicIds)), allowed_(std::move(allowed)) {
        if (allowed_.empty())
            for (uint32_t i = 0; i < apicIds_.size(); ++i) allowed_.push_back(i);
    }

    uint32_t LogicalCount() const override { return static_cast<uint32_t>(apicIds_.size()); }
    // Only a processor of the mask can run a pinned thread.
    std::vector<uint32_t> InitialApicIds(uint32_t count) const override {
        ++probes;
        requested = count;
        std::vector<uint32_t> ids;
        for (uint32_t processor : allowed_)
            if (ids.size() < count) ids.push_back(apicIds_.at(processor));
        return ids;
    }

    mutable int probes = 0;
    mutable uint32_t requested = 0;

  private:
    std::vector<uint32_t> apicIds_;
    std::vector<uint32_t> allowed_;
};

// Leaf 1 register bits.
inline constexpr uint32_t kFpu = 1u << 0, kTsc = 1u << 4, kCx8 = 1u << 8, kSep = 1u << 11,
                          kCmov = 1u << 15, kMmx = 1u << 23, kFxsr = 1u << 24, kSse = 1u << 25,
                          kSse2 = 1u << 26, kMultiThreading = 1u << 28;           // EDX
inline constexpr uint32_t kSse3 = 1u << 0, kMonitor = 1u << 3, kCx16 = 1u << 13;  // ECX

}  // namespace ostrel::testing_support
