// SPDX-License-Identifier: Apache-2.0
#pragma once
// A value the test shares with the worker processes forked after it was made, for
// candidates and counters that report what they saw from inside a worker.
#include <sys/mman.h>

#include <new>
#include <stdexcept>

namespace ostrel::test {

template <class T>
T& SharedValue() {
    void* page = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) throw std::runtime_error("no shared page");
    return *new (page) T{};
}

}  // namespace ostrel::test
