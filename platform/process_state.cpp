// SPDX-License-Identifier: Apache-2.0
#include "platform/process_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/fault_trap.h"
#include "platform/watchdog.h"

namespace ostrel {

namespace {

// Records process and thread settings that checked code could alter, then puts back what differs
// and names the first change found. The constructor takes the snapshot, Restore compares and
// repairs, and Check turns a reported change into an exception. Live snapshots form a chain per
// thread through innermost and outer_, so those on one thread must be destroyed in the reverse
// order of their making. Several values belong to the calling thread, so a snapshot has to be
// restored on the thread that took it.
constexpr uint64_t kAlignmentCheckFlag = 0x40000;
constexpr uint64_t kTrapFlag = 0x100;

struct LimitName {
    int resource;
    const char* name;
};
// limits_ is filled in this order, and RestoreAfterFlags finds a limit's name here by the same
// index.
constexpr LimitName kLimits[] = {
    {RLIMIT_FSIZE, "file-size"},       {RLIMIT_STACK, "stack"},   {RLIMIT_NOFILE, "open-files"},
    {RLIMIT_CPU, "processor-time"},    {RLIMIT_AS, "address-space"}, {RLIMIT_DATA, "data-size"},
    {RLIMIT_CORE, "core-file"},        {RLIMIT_NICE, "nice"},
};

// The C library adds its own return trampoline to every handler it sets: not a change.
constexpr int kRestorerFlag = 0x04000000;

// A null new action makes sigaction a pure query. Snapshot and comparison both read through here,
// so the masked flag is missing on both sides.
struct sigaction ReadDisposition(int signal) {
    struct sigaction action{};
    sigaction(signal, nullptr, &action);
    action.sa_flags &= ~kRestorerFlag;
    return action;
}

constexpr const char* kStreamNames[] = {"standard input", "standard output", "standard error"};

// Signal n becomes bit n - 1, so signal 2 gives the value 2. Unlike a sigset_t, the result can be
// compared with ==; MaskSet is the way back.
uint64_t MaskBits(const sigset_t& set) {
    uint64_t bits = 0;
    for (int signal = 1; signal <= 64 && signal < NSIG; ++signal)
        if (sigismember(&set, signal) == 1) bits |= uint64_t{1} << (signal - 1);
    return bits;
}

sigset_t MaskSet(uint64_t bits) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal = 1; signal <= 64 && signal < NSIG; ++signal)
        if ((bits >> (signal - 1) & 1) != 0) sigaddset(&set, signal);
    return set;
}

std::vector<pid_t> NumbersIn(const char* folder) {
    std::vector<pid_t> numbers;
    DIR* directory = opendir(folder);
    if (directory == nullptr) return numbers;
    while (const dirent* entry = readdir(directory))
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
            numbers.push_back(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)));
    closedir(directory);
    // The order is needed by the binary search in RestoreAfterFlags.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// A small file of /proc, read with plain calls: this runs after every batch.
std::string SmallFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    // Reads on until the end or an error, so a file longer than the buffer is still gathered
    // whole.
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

// The calling thread's children; empty where the kernel does not list them.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    const std::string text = SmallFile("/proc/thread-self/children");
    for (const char* at = text.c_str(); *at != '\0';) {
        char* end = nullptr;
        const long child = std::strtol(at, &end, 10);
        // No number was found, as with a trailing blank; without this check the loop would stay at
        // the same place.
        if (end == at) break;
        children.push_back(static_cast<pid_t>(child));
        at = end;
    }
    std::sort(children.begin(), children.end());
    return children;
}

std::string ThreadName(pid_t thread) {
    std::string name = SmallFile("/proc/self/task/" + std::to_string(thread) + "/comm");
    // The kernel ends the name with a newline, which would keep it from matching mark_.
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

std::string OwnName() {
    char name[32] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    return name;
}

// Copies of the standard streams as the program found them, to put them back.
int KeptStream(int fd) {
    static int kept[3] = {-1, -1, -1};
    static std::once_flag made;
    std::call_once(made, [] {
        // Made once per process, at the first call. Numbers from 3 up keep a copy from taking the
        // place of a closed standard stream, and a stream that is closed at that time leaves -1.
        for (int i = 0; i < 3; ++i) kept[i] = fcntl(i, F_DUPFD_CLOEXEC, 3);
    });
    return kept[fd];
}

template <class T>
T Identity(int fd) {
    struct stat status{};
    // A descriptor fstat refuses gives a default value. An open one is known by device and inode,
    // so opening the same file again does not count as a change.
    if (fstat(fd, &status) != 0) return {};
    return {true, static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

std::atomic<uint64_t> taken{0};
// The head of this thread's chain of snapshots; outer_ leads to the one before.
thread_local ProcessState* innermost = nullptr;

}  // namespace

std::vector<int> WatchedSignals() {
    return {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT, WatchdogSignal(),
            SIGINT, SIGTERM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGHUP, SIGQUIT};
}

std::string SignalName(int signal) {
    // Real-time signals have no abbreviation, so they are named by their distance from SIGRTMIN.
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) return "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
    const char* name = sigabbrev_np(signal);
    return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

uint64_t ProcessState::Taken() { return taken.load(std::memory_order_relaxed); }

ProcessState::ProcessState() : outer_(innermost) {
    innermost = this;
    taken.fetch_add(1, std::memory_order_relaxed);
    // Comes before the readings, so that anything it sets up belongs to the recorded state and is
    // not reported as a change later.
    PrepareTrap();
    process_ = getpid();
    for (int signal : WatchedSignals()) {
        const struct sigaction action = ReadDisposition(signal);
        dispositions_.push_back({signal, reinterpret_cast<uintptr_t>(action.sa_sigaction), action.sa_flags,
                                 MaskBits(action.sa_mask)});
    }
    stack_t stack{};
    sigaltstack(nullptr, &stack);
    altStack_ = reinterpret_cast<uintptr_t>(stack.ss_sp);
    altStackSize_ = stack.ss_size;
    altStackFlags_ = stack.ss_flags;
    sigset_t mask;
    sigemptyset(&mask);
    // With no new mask given, the call only reads the current one.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    mask_ = MaskBits(mask);
    policy_ = sched_getscheduler(0);
    sched_param parameter{};
    sched_getparam(0, &parameter);
    priority_ = parameter.sched_priority;
    errno = 0;
    nice_ = getpriority(PRIO_PROCESS, 0);
    cpu_set_t affinity;
    CPU_ZERO(&affinity);
    sched_getaffinity(0, sizeof affinity, &affinity);
    // Kept as the raw bytes of the whole set, which the restore compares with memcmp and copies
    // back.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&affinity);
    affinity_.assign(bytes, bytes + sizeof affinity);
    for (const LimitName& limit : kLimits) {
        rlimit value{};
        getrlimit(static_cast<__rlimit_resource>(limit.resource), &value);
        limits_.push_back({limit.resource, value.rlim_cur, value.rlim_max});
    }
    char folder[PATH_MAX];
    folder_ = getcwd(folder, sizeof folder) != nullptr ? folder : "";
    for (int fd = 0; fd < 3; ++fd) {
        // The first snapshot makes the copies here, before the code it guards can redirect a
        // stream.
        KeptStream(fd);
        streams_[static_cast<size_t>(fd)] = Identity<Stream>(fd);
    }
    name_ = OwnName();
    // A new thread inherits the name of the thread that creates it, so this mark later shows which
    // threads were started from here. Linux keeps 15 characters of a name: the prefix takes 7,
    // which leaves 8 for the thread number. The old name must be read first, as the next call
    // replaces it.
    mark_ = "ostrel:" + std::to_string(gettid());
    prctl(PR_SET_NAME, mark_.c_str(), 0, 0, 0);
    threads_ = NumbersIn("/proc/self/task");
    children_ = Children();
}

ProcessState::~ProcessState() {
    // Check or RestoreInnermost may have restored this snapshot already; a second pass could undo
    // changes the program has made since.
    if (!restored_) Restore();
    innermost = outer_;
}

std::string ProcessState::RestoreInnermost() {
    // Snapshots that are restored but not yet destroyed are skipped, so repeated calls work their
    // way outwards.
    ProcessState* state = innermost;
    while (state != nullptr && state->restored_) state = state->outer_;
    return state != nullptr ? state->Restore() : "";
}

// The flags first, in a frame without sanitizer instrumentation: an instrumented
// prologue's shadow writes need not be aligned, and would fault with AC set.
__attribute__((no_sanitize("address", "undefined"))) std::string ProcessState::Restore() {
    // The old flags are handed on because they are cleared at once, and the change could not be
    // reported otherwise.
    const uint64_t flags = __builtin_ia32_readeflags_u64();
    __builtin_ia32_writeeflags_u64(flags & ~(kAlignmentCheckFlag | kTrapFlag));
    return RestoreAfterFlags(flags);
}

std::string ProcessState::RestoreAfterFlags(uint64_t flags) {
    // Set before the work starts, so the destructor does not begin a second restore if this one
    // throws.
    restored_ = true;
    // A copy of the process the checked code forked must not go on as the program.
    if (getpid() != process_) _exit(125);
    std::vector<std::string> changes;
    // Changes are gathered in the order of the checks, and only the first is returned, so that
    // order decides which one is named.
    const auto changed = [&](std::string change) { changes.push_back(std::move(change)); };

    if ((flags & (kAlignmentCheckFlag | kTrapFlag)) != 0)
        changed((flags & kAlignmentCheckFlag) != 0 ? "set the alignment-check flag" : "set the trap flag");
    for (const Disposition& before : dispositions_) {
        const struct sigaction action = ReadDisposition(before.signal);
        // sa_handler and sa_sigaction share their storage on Linux, so this one value also covers
        // SIG_DFL and SIG_IGN.
        const Disposition now{before.signal, reinterpret_cast<uintptr_t>(action.sa_sigaction), action.sa_flags,
                              MaskBits(action.sa_mask)};
        if (now == before) continue;
        struct sigaction back{};
        back.sa_sigaction = reinterpret_cast<void (*)(int, siginfo_t*, void*)>(before.handler);
        back.sa_flags = before.flags;
        back.sa_mask = MaskSet(before.mask);
        sigaction(before.signal, &back, nullptr);
        changed("changed the " + SignalName(before.signal) + " handler");
    }
    stack_t stack{};
    sigaltstack(nullptr, &stack);
    // Of the flags only SS_DISABLE is compared: SS_ONSTACK merely tells that the thread is running
    // on that stack at the moment.
    if (reinterpret_cast<uintptr_t>(stack.ss_sp) != altStack_ || stack.ss_size != altStackSize_ ||
        (stack.ss_flags & SS_DISABLE) != (altStackFlags_ & SS_DISABLE)) {
        stack_t back{};
        back.ss_sp = reinterpret_cast<void*>(altStack_);
        back.ss_size = altStackSize_;
        back.ss_flags = altStackFlags_ & SS_DISABLE;
        sigaltstack(&back, nullptr);
        changed("changed the alternate signal stack");
    }
    sigset_t mask;
    sigemptyset(&mask);
    const sigset_t wanted = MaskSet(mask_);
    // One call sets the recorded mask and hands back the one in force, which is then compared.
    pthread_sigmask(SIG_SETMASK, &wanted, &mask);
    if (MaskBits(mask) != mask_) changed("changed the signal mask");

    sched_param parameter{};
    sched_getparam(0, &parameter);
    if (sched_getscheduler(0) != policy_ || parameter.sched_priority != priority_) {
        sched_param back{};
        back.sched_priority = priority_;
        sched_setscheduler(0, policy_, &back);
        changed("changed its thread's scheduling");
    }
    errno = 0;
    if (getpriority(PRIO_PROCESS, 0) != nice_) {
        setpriority(PRIO_PROCESS, 0, nice_);
        changed("changed its thread's priority");
    }
    cpu_set_t affinity;
    CPU_ZERO(&affinity);
    sched_getaffinity(0, sizeof affinity, &affinity);
    if (std::memcmp(&affinity, affinity_.data(), sizeof affinity) != 0) {
        std::memcpy(&affinity, affinity_.data(), sizeof affinity);
        sched_setaffinity(0, sizeof affinity, &affinity);
        changed("changed its thread's processor affinity");
    }
    for (size_t i = 0; i < limits_.size(); ++i) {
        const Limit& before = limits_[i];
        rlimit value{};
        getrlimit(static_cast<__rlimit_resource>(before.resource), &value);
        if (value.rlim_cur == before.soft && value.rlim_max == before.hard) continue;
        value.rlim_cur = before.soft;
        value.rlim_max = before.hard;
        setrlimit(static_cast<__rlimit_resource>(before.resource), &value);
        changed(std::string("changed the ") + kLimits[i].name + " limit");
    }
    char folder[PATH_MAX];
    // A null result counts as a change too, for example when the current folder has been deleted.
    if (const char* now = getcwd(folder, sizeof folder); now == nullptr || folder_ != now) {
        if (!folder_.empty()) (void)chdir(folder_.c_str());
        changed("changed the current folder");
    }
    for (int fd = 0; fd < 3; ++fd) {
        const Stream& before = streams_[static_cast<size_t>(fd)];
        if (Identity<Stream>(fd) == before) continue;
        const int kept = KeptStream(fd);
        // A stream that was closed at the snapshot is closed again. Otherwise the kept copy goes
        // back, but only if it is still the file seen at the snapshot, since the program may have
        // redirected the stream after the copies were made.
        if (!before.open) close(fd);
        else if (kept >= 0 && Identity<Stream>(kept) == before) dup2(kept, fd);
        changed(std::string("changed its ") + kStreamNames[fd]);
    }

    prctl(PR_SET_NAME, name_.c_str(), 0, 0, 0);
    // A thread is reported only if it is new since the snapshot and bears the inherited mark, so
    // threads started elsewhere in the program are passed over. It is not stopped here.
    for (pid_t thread : NumbersIn("/proc/self/task"))
        if (!std::binary_search(threads_.begin(), threads_.end(), thread) && ThreadName(thread) == mark_) {
            changed("left a thread running");
            break;
        }
    for (pid_t child : Children())
        if (!std::binary_search(children_.begin(), children_.end(), child)) {
            // The new child is killed first, so that waitpid, which also clears its process entry,
            // does not wait for it to end by itself.
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            // Several new children give one entry.
            if (std::find(changes.begin(), changes.end(), "started a process") == changes.end())
                changed("started a process");
        }
    return changes.empty() ? "" : changes.front();
}

// The change completes a sentence begun by subject: "Validate17" and "changed the signal mask"
// give "Validate17 changed the signal mask". The repairs have been attempted by the time this
// throws.
void ProcessState::Check(const std::string& subject) {
    if (std::string change = Restore(); !change.empty()) throw std::runtime_error(subject + " " + change);
}

}  // namespace ostrel
