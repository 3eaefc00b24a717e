// SPDX-License-Identifier: Apache-2.0
#pragma once
// A chart's picture written as the program writes every file: to a temporary file
// beside its place, then renamed over it, so a full disk leaves no cut picture.
#include <QImage>
#include <string>

namespace ostrel {

// An error text naming the file and the reason; empty when written.
std::string SavePng(const QImage& image, const std::string& path);

}  // namespace ostrel
