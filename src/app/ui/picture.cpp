/*
 * Paints the title picture in layers, from the sky and turf up to the texts and border. Positions
 * and font sizes derive mostly from the requested size, and later layers cover earlier ones, so
 * the order matters.
 */
#include "app/ui/picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarbek::app::ui {

QPixmap titlePicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x00, 0x40, 0x80));
    sky.setColorAt(1, QColor(0x20, 0x80, 0xC0));
    // Covers the whole pixmap, whose pixels are undefined until painted.
    painter.fillRect(pixmap.rect(), sky);

    // A strip of turf with the rails of a course.
    const int turfTop = size.height() * 2 / 3;
    // At 230 × 92 the turf starts at 61 and is 31 high.
    painter.fillRect(QRect(0, turfTop, size.width(), size.height() - turfTop), QColor(0x2E, 0x8B, 0x3A));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(0, turfTop + 3, size.width(), turfTop + 3);
    for (int x = 6; x < size.width(); x += 18)
        painter.drawLine(x, turfTop + 3, x, turfTop + 10);

    QFont title = painter.font();
    title.setBold(true);
    // A height of 92 gives 36 pixels.
    title.setPixelSize(size.height() * 2 / 5);
    painter.setFont(title);
    painter.setPen(QColor(0xFF, 0xFF, 0x80));
    painter.drawText(QRect(0, 4, size.width(), turfTop - 8), Qt::AlignCenter, QStringLiteral("タルベク"));

    QFont subtitle = title;
    // A height of 92 gives 11 pixels; low pictures keep at least 9.
    subtitle.setPixelSize(qMax(9, size.height() / 8));
    painter.setFont(subtitle);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, turfTop + 8, size.width(), size.height() - turfTop - 8), Qt::AlignCenter,
                     QStringLiteral("Professional KD3"));
    painter.setPen(QPen(QColor(0x00, 0x20, 0x40), 1));
    // One pixel less each way, or the right and bottom edges would fall outside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace tarbek::app::ui
