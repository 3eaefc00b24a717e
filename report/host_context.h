// SPDX-License-Identifier: Apache-2.0
#pragma once
#include "app/run_log.h"
#include "report/run_data.h"

namespace ostrel::report {

// This machine and program now, with the texts the log headers carry.
RunContext HostRunContext(const LogEnvironment& environment);

}  // namespace ostrel::report
