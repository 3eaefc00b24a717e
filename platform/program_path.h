// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string>

namespace ostrel {

// The running executable's file name without its directory ("ostrel").
std::string ProgramFileName();

}  // namespace ostrel
