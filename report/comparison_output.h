// SPDX-License-Identifier: Apache-2.0
#pragma once
// The comparison as a text table for the terminal, and the same table as CSV and JSON.
// Texts from the inputs are escaped (invalid UTF-8 and control characters as \xNN).
#include <optional>
#include <string>
#include <vector>

#include "report/comparison.h"

namespace ostrel {

// "0.912 [0.890, 0.930] p=0.002", with " ~" where the interval holds 1; "-" for none.
std::string DifferenceText(const std::optional<RunDifference>& difference);

// Header lines "Run", "Class", "Clock", "Date", a line per candidate, then a legend
// naming each run's source.
std::vector<std::string> ComparisonTextLines(const Comparison& comparison);

// A header row, then one row per candidate and run.
std::vector<std::string> ComparisonCsvLines(const Comparison& comparison);

// {"baseline", "runs": [...], "candidates": [{"name", "cells": [...]}]}
std::string ComparisonJsonText(const Comparison& comparison);

}  // namespace ostrel
