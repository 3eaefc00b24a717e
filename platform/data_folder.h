// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string>

namespace ostrel {

// The folder of the files the program reads at run time (the size mixes): the installed
// ../share/ostrel beside the executable's folder when it exists there, else the source
// tree's data/ the program was built from. Empty when neither exists.
std::string DataFolder();

}  // namespace ostrel
