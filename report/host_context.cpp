// SPDX-License-Identifier: Apache-2.0
#include "report/host_context.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "benchmark/tick_counter.h"
#include "platform/frequency_scaling.h"
#include "platform/processors.h"
#include "platform/system_caches.h"
#include "sysinfo/cpu_clock.h"
#include "sysinfo/cpu_info.h"
#include "sysinfo/file_name_stem.h"

namespace ostrel::report {

namespace {

// Collects the facts about the machine, the running program and its build that a report carries
// into one RunContext. HostRunContext fills it in a single pass, taking some values from the
// operating system, some from the processor and the rest as ready texts from the log environment.
// The helpers before it turn a failed host name, executable or load query into an empty value, so
// a report can still be made where one of these is not known.
std::string IsoDate(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    const std::string date = text;
    // ISO 8601 wants the offset as +hh:mm.
    const size_t minutes = date.size() - 2;
    // %z writes the offset as four digits without a colon: "2024-05-01T12:00:00+0200" has 24
    // characters, so the cut at 22 gives "2024-05-01T12:00:00+02:00".
    return date.substr(0, minutes) + ":" + date.substr(minutes);
}

std::string HostName() {
    // The zeroed buffer and the byte held back from gethostname keep the name null-terminated even
    // when a long one is cut.
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

std::string ExecutablePath() {
    std::error_code error;
    // The error_code overload reports a failure in error instead of throwing.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : path.string();
}

// As the kernel reports them; the processor's own description where it reports none.
std::vector<CacheLevel> Caches(const CpuInfo& cpu) {
    std::vector<CacheLevel> caches;
    for (const SystemCache& cache : SystemCaches())
        caches.push_back({cache.type, cache.level, cache.sizeBytes, cache.numSharing});
    // The two sources are not mixed: one cache from the system is enough to leave the processor's
    // description aside.
    if (!caches.empty()) return caches;
    auto add = [&](const char* type, int level, uint16_t kilobytes) {
        // A size of 0 means no such cache, so it gets no entry. 32 becomes 32768 bytes; the
        // sharing count is 0 because none is at hand here.
        if (kilobytes != 0) caches.push_back({type, level, int64_t{kilobytes} * 1024, 0});
    };
    add("Data", 1, cpu.L1DataKB);
    add("Instruction", 1, cpu.L1CodeKB);
    add("Unified", 2, cpu.L2KB);
    add("Unified", 3, cpu.L3KB);
    return caches;
}

std::vector<double> LoadAverages() {
    double loads[3] = {};
    // getloadavg returns how many averages it stored, which may be fewer than three, or -1 on
    // failure; only the stored ones are copied.
    const int known = getloadavg(loads, 3);
    return known > 0 ? std::vector<double>(loads, loads + known) : std::vector<double>{};
}

}  // namespace

RunContext HostRunContext(const LogEnvironment& environment) {
    RunContext context;
    context.date = IsoDate(std::time(nullptr));
    context.hostName = HostName();
    context.executable = ExecutablePath();
    context.numCpus = OnlineProcessorCount();
    // Rounded to the nearest whole MHz: 2995200000 Hz gives 2995.
    context.mhzPerCpu = std::llround(MeasureCpuClockHz() / 1e6);
    context.cpuScalingEnabled = FrequencyScalingEnabled();
    context.caches = Caches(HostCpu());
    context.loadAverages = LoadAverages();
#ifdef NDEBUG
    context.libraryBuildType = "release";
#else
    context.libraryBuildType = "debug";
#endif
    context.program = environment.programFileName;
    context.version = environment.programVersion;
    context.buildSettings = environment.buildSettings;
    context.os = environment.osVersion;
    context.processor = environment.cpuDescription();
    context.features = environment.cpuFeatures;
    context.processorClass = std::string(TargetName(HostTarget()));
    context.fileNameStem = FileNameStem();
    context.counterFrequency = ReadFrequency(SystemCounter());
    return context;
}

}  // namespace ostrel::report
