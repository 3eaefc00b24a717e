// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/model_names.h"

#include <span>

namespace ostrel {

namespace {

// Names older processors from two constant tables, one for Intel and one for AMD. ModelNameLookup
// picks the table by the vendor text, and Lookup scans it for a row with the same family and a
// model range that includes the given one. The names are string literals, so the returned views
// stay valid for the whole run.
struct ModelName {
    uint32_t family;
    uint32_t firstModel;  // the models firstModel to lastModel share the name
    uint32_t lastModel;
    std::string_view name;
};

// Gaps are deliberate misses in the lookup: family 4 model 6 has no row and yields an empty name.
constexpr ModelName kIntelModels[] = {
    {4, 0, 1, "Intel 486 DX"},
    {4, 2, 2, "Intel 486 SX"},
    {4, 3, 3, "Intel 486 DX/2"},
    {4, 4, 4, "Intel 486 SL"},
    {4, 5, 5, "Intel 486 SX/2"},
    {4, 7, 7, "Intel 486 DX/2-WB"},
    {4, 8, 8, "Intel 486 DX/4"},
    {4, 9, 9, "Intel 486 DX/4-WB"},
    {5, 0, 2, "Intel Pentium"},
    {5, 4, 4, "Intel Pentium MMX"},
    {5, 7, 7, "Intel Mobile Pentium"},
    {5, 8, 8, "Intel Mobile Pentium MMX"},
    {6, 1, 1, "Intel Pentium Pro"},
    {6, 3, 3, "Intel Pentium II [Klamath]"},
    {6, 5, 5, "Intel Pentium II [Deschutes]"},
    {6, 6, 6, "Intel Celeron [Mendocino]"},
    {6, 7, 7, "Intel Pentium III [Katmai]"},
    {6, 8, 8, "Intel Pentium III [Coppermine]"},
    {6, 9, 9, "Intel Pentium M [Banias]"},
    {6, 10, 10, "Intel Pentium III Xeon"},
    {6, 11, 11, "Intel Pentium III"},
    {6, 13, 13, "Intel Pentium M [Dothan]"},
    {15, 0, 1, "Pentium 4 [Willamette]"},
    {15, 2, 2, "Pentium 4 [Northwood]"},
    {15, 3, 4, "Pentium 4 [Prescott]"},
};

// Ranges within a family must not overlap, or the earlier row would hide the later one.
constexpr ModelName kAmdModels[] = {
    {4, 3, 3, "AMD 486 DX/2"},
    {4, 7, 7, "AMD 486 DX/2-WB"},
    {4, 8, 8, "AMD 486 DX/4"},
    {4, 9, 9, "AMD 486 DX/4-WB"},
    {4, 14, 14, "AMD Am5x86-WT"},
    {4, 15, 15, "AMD Am5x86-WB"},
    {5, 0, 0, "AMD K5/SSA5"},
    {5, 1, 3, "AMD K5"},
    {5, 6, 7, "AMD K6"},
    {5, 8, 8, "AMD K6-2"},
    {5, 9, 9, "AMD K6-3"},
    {5, 13, 13, "AMD K6-2+ / K6-III+"},
    {6, 0, 2, "AMD Athlon"},
    {6, 3, 3, "AMD Duron"},
    {6, 4, 4, "AMD Athlon [Thunderbird]"},
    {6, 6, 6, "AMD Athlon [Palamino]"},
    {6, 7, 7, "AMD Duron [Morgan]"},
    {6, 8, 8, "AMD Athlon [Thoroughbred]"},
    {6, 10, 10, "AMD Athlon [Barton]"},
    {15, 4, 4, "AMD Athlon 64"},
    {15, 5, 5, "AMD Athlon 64 FX / Opteron"},
};

std::string_view Lookup(std::span<const ModelName> table, uint32_t family, uint32_t model) {
    // Both ends of the range are inclusive: Intel family 15 model 4 matches the row 3 to 4, while
    // model 0x14 matches none.
    for (const ModelName& entry : table)
        if (entry.family == family && entry.firstModel <= model && model <= entry.lastModel)
            return entry.name;
    return {};
}

}  // namespace

// The vendor text must match in full, including case; the display names of VendorName do not work
// here.
std::string_view ModelNameLookup(std::string_view vendorText, uint32_t family, uint32_t model) {
    if (vendorText == "GenuineIntel") return Lookup(kIntelModels, family, model);
    if (vendorText == "AuthenticAMD") return Lookup(kAmdModels, family, model);
    return {};
}

}  // namespace ostrel
