// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <vector>

namespace ostrel {

// The numbers of the logical processors the calling thread may run on (its affinity
// set), ascending. Any number of them, not limited to one 64-bit mask.
// Raises OsError when the system cannot tell.
std::vector<int> AllowedProcessors();

// The logical processors the machine has online, whatever the affinity set.
// Raises OsError when the system cannot tell.
int OnlineProcessorCount();

// Makes processors (not empty) the calling thread's affinity set. Raises OsError when
// the system refuses.
void RestrictThreadTo(const std::vector<int>& processors);

// For its lifetime keeps the calling thread on the processor it was running on when it
// was made, so the scheduler cannot move it between caches; then gives the thread back
// the processors it was allowed before. Where the system refuses, the thread simply
// stays where the scheduler puts it.
class ProcessorPin {
  public:
    ProcessorPin();
    ~ProcessorPin();
    ProcessorPin(const ProcessorPin&) = delete;
    ProcessorPin& operator=(const ProcessorPin&) = delete;

    // The processor the thread is held on, or -1 when it could not be pinned.
    int Processor() const { return processor_; }

  private:
    std::vector<int> previous_;
    int processor_ = -1;
};

}  // namespace ostrel
