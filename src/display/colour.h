#pragma once

#include <QString>
#include <QtGlobal>

namespace tarbek::display {

// A colour of the display as #RRGGBB, or none (the grid's default). The core
// has no GUI library, so it keeps colours as plain numbers.
class Colour {
public:
    constexpr Colour() = default;
    constexpr explicit Colour(quint32 rgb) : m_rgb(rgb & 0xFFFFFF), m_valid(true) {}

    constexpr bool isValid() const { return m_valid; }
    constexpr quint32 rgb() const { return m_rgb; }
    constexpr int red() const { return int(m_rgb >> 16 & 0xFF); }
    constexpr int green() const { return int(m_rgb >> 8 & 0xFF); }
    constexpr int blue() const { return int(m_rgb & 0xFF); }
    // "#RRGGBB", or an empty text for no colour.
    QString name() const
    {
        return m_valid ? QStringLiteral("#%1").arg(m_rgb, 6, 16, QLatin1Char('0')).toUpper() : QString();
    }

    constexpr bool operator==(const Colour&) const = default;

private:
    quint32 m_rgb = 0;
    bool m_valid = false;
};

} // namespace tarbek::display
