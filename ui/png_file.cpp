// SPDX-License-Identifier: Apache-2.0
#include "ui/png_file.h"

#include <QBuffer>
#include <QByteArray>
#include <exception>

#include "platform/text_file.h"

namespace ostrel {

// Encodes the picture in memory before the path is touched, so an image that is null or cannot be
// encoded writes nothing. SaveText's exception becomes the returned text.
std::string SavePng(const QImage& image, const std::string& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) return "cannot draw the chart for " + path;
    try {
        SaveText(path, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

}  // namespace ostrel
