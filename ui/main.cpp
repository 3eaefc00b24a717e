#include <cstdio>

#include "platform/x87.h"

int main() {
    ostrel::InitProcessFpu();
    std::puts("Ostrel 9.4.1: the window is not built yet; run the tests with scripts/test.sh.");
    return 0;
}
