// SPDX-License-Identifier: Apache-2.0
#pragma once
// Qt wants a private runtime folder. Where XDG_RUNTIME_DIR names none (a root
// shell, a container, CI), Qt makes <temp>/runtime-<user> itself and warns on
// every start; the same folder is provided here, quietly, before Qt starts.

namespace ostrel {

// Sets XDG_RUNTIME_DIR to <temp>/runtime-<user> when it is unset or empty and
// that folder is (or can be made) a folder of this user's only. Otherwise
// leaves everything to Qt, whose warning then names what is wrong.
void ProvidePrivateRuntimeFolder();

}  // namespace ostrel
