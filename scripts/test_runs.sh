# SPDX-License-Identifier: Apache-2.0
# The two test runs, for scripts/test.sh and scripts/load-test.sh to share (sourced).
# The default tests leave out those labelled "long"; the instrumented build (address
# and undefined-behaviour sanitizers, in build-asan/) leaves out the disassembly checks
# of the candidates' instructions too, which instrumented code cannot pass.

build_instrumented() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_SANITIZE=ON \
          -DOSTREL_BUILD_PERF=OFF
    cmake --build build-asan
}

# run_default JOBS [CTEST ARGUMENTS...]
run_default() {
    local jobs=$1
    shift
    ctest --test-dir build --output-on-failure --label-exclude long -j "$jobs" "$@"
}

# run_instrumented JOBS [CTEST ARGUMENTS...]
run_instrumented() {
    local jobs=$1
    shift
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan_suppressions.txt" \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan --output-on-failure --label-exclude 'long|disassembly' \
              -j "$jobs" "$@"
}
