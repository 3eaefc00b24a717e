// SPDX-License-Identifier: Apache-2.0
#pragma once
#include "app/app_state.h"

namespace ostrel {

// The module initialisations, before any window exists and in this order:
// identification and classification of the host processor, the ZEP family's own
// identification, the ZEP family's cache-size threshold, the KYR family's
// non-temporal limit.
void InitializeModules();

// The start of every program of the project (the window program, its helper tools and
// the performance programs): the process's x87 control word, then the modules above.
void StartProgram();

// What the log headers say about this program and machine; the processor
// description is computed when the first header is written.
LogEnvironment HostLogEnvironment();

// The application state of the main window, from the host's processor class and caches.
AppState HostAppState();

}  // namespace ostrel
