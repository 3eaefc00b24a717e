// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "platform/x87.h"

// Calls InitProcessFpu before GoogleTest starts, so tests run after it.
int main(int argc, char** argv) {
    ostrel::InitProcessFpu();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
