// SPDX-License-Identifier: Apache-2.0
// Draws the program's icon at one size into a PNG: two rows of cells, the lower
// row one cell to the right, and an arrow from the upper to the lower row - a
// block of bytes moved onto a place that overlaps it.
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ostrel_draw_icon SIZE FILE.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "ostrel_draw_icon: size %s out of 16..1024\n", argv[1]);
        return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64 x 64 grid, scaled to the size asked for.
    painter.scale(size / 64.0, size / 64.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x3A, 0x5F));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 11, 11);

    const QColor source(0xE8, 0xEE, 0xF4);
    const QColor moved(0xF2, 0x9E, 0x2E);
    for (int cell = 0; cell < 4; ++cell) {
        painter.setBrush(source);
        painter.drawRoundedRect(QRectF(8 + cell * 10, 12, 8, 10), 1.5, 1.5);
        painter.setBrush(moved);
        painter.drawRoundedRect(QRectF(18 + cell * 10, 42, 8, 10), 1.5, 1.5);
    }

    QPainterPath arrow;
    arrow.moveTo(16, 25);
    arrow.cubicTo(16, 36, 30, 31, 33, 37);
    QPen pen(moved, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(moved);
    painter.drawPolygon(QPolygonF({QPointF(29.5, 39.5), QPointF(37.5, 39.8), QPointF(34.6, 32.4)}));
    painter.end();

    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "ostrel_draw_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
