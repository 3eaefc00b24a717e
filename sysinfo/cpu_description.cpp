// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/cpu_description.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/locale_text.h"
#include "sysinfo/cpu_clock.h"
#include "sysinfo/model_names.h"

namespace ostrel {

namespace {

template <class... Args>
std::string Format(const char* format, Args... args) {
    std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, format, args...)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// "%.1f" with the given decimal separator, whatever the C locale says.
std::string OneDecimal(double value, std::string_view decimalSeparator) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    std::string formatted(text, result.ptr);
    if (const size_t point = formatted.find('.'); point != std::string::npos)
        formatted.replace(point, 1, decimalSeparator);
    return formatted;
}

// Blanks, the C0 controls and DEL.
bool IsBlankOrControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
}

// The 48 characters of leaves 0x80000002 to 0x80000004 up to the first NUL,
// without the leading blanks and control characters some processors put there.
std::string BrandText(const CpuidSource& cpuid) {
    std::string brand;
    for (uint32_t leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
        const CpuidRegs regs = cpuid.Query(leaf, 0);
        brand += RegisterText({regs.eax, regs.ebx, regs.ecx, regs.edx});
    }
    brand.resize(std::min(brand.find('\0'), brand.size()));
    return std::string(std::ranges::find_if_not(brand, IsBlankOrControl), brand.end());
}

// The vendor text and the signature fields, behind the processor's name when it has one.
std::string SignatureText(const CpuidSource& cpuid, const std::string& vendor) {
    const uint32_t eax = cpuid.Query(1, 0).eax;
    const uint32_t type = (eax >> 12) & 0x3;
    uint32_t family = (eax >> 8) & 0xF;
    uint32_t model = (eax >> 4) & 0xF;
    const uint32_t stepping = eax & 0xF;
    std::string text;
    if (family == 15) {
        // The extended fields go into the upper hexadecimal digits.
        family = 15 + ((eax >> 20) & 0xFF) * 16;
        model = model + ((eax >> 16) & 0xF) * 16;
        text = Format("%s, type %.1X, family %.3X, model %.2X, stepping %.1X", vendor.c_str(), type,
                      family, model, stepping);
    } else {
        text = Format("%s, type %.1X, family %.1X, model %.1X, stepping %.1X", vendor.c_str(), type,
                      family, model, stepping);
    }

    if (cpuid.Query(0x80000000, 0).eax >= 0x80000004) return BrandText(cpuid) + " (" + text + ")";
    const std::string_view name = ModelNameLookup(vendor, family, model);
    return name.empty() ? text : std::string(name) + " (" + text + ")";
}

std::string CountsText(const ProcessorCounts& counts) {
    if (counts.LogicalCount <= 1) return {};
    std::string text;
    if (counts.ThreadsPerCore > 1) text += Format(", %u logical CPUs", counts.LogicalCount);
    if (counts.CoresPerPackage > 1)
        text += Format(", %u CPU cores", counts.LogicalCount / counts.ThreadsPerCore);
    // A package with some of its processors offline is a package all the same.
    const uint32_t perPackage = counts.ThreadsPerCore * counts.CoresPerPackage;
    text += Format(", %u physical CPUs", (counts.LogicalCount + perPackage - 1) / perPackage);
    return text;
}

}  // namespace

std::string DescribeCpu(const CpuidSource& cpuid, const ProcessorProbe& probe, double clockHz,
                        std::string_view decimalSeparator) {
    const CpuidRegs leaf0 = cpuid.Query(0, 0);
    const std::string vendor = VendorText(leaf0);
    const std::string signature = leaf0.eax >= 1 ? SignatureText(cpuid, vendor) : std::string();
    const ProcessorCounts counts = vendor == "AuthenticAMD" ? CountProcessorsAmd(cpuid, probe)
                                                            : CountProcessorsIntel(cpuid, probe);
    return signature + ", " + OneDecimal(clockHz / 1'000'000, decimalSeparator) + " MHz" +
           CountsText(counts);
}

std::string CpuDescriptionText() {
    static std::mutex mutex;
    static std::optional<std::string> kept;
    const std::lock_guard lock(mutex);
    if (!kept)
        kept = DescribeCpu(HostProcessor(), HostMachine(), MeasureCpuClockHz(), DecimalSeparator());
    return *kept;
}

}  // namespace ostrel
