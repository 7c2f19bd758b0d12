#pragma once

#include <QString>
#include <QVariant>

namespace tarbek::display {

// A database value as display text; a Null value becomes one full-width space,
// so that a cell fed from an empty column still holds a character.
inline QString NullToStr(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("\u3000") : value.toString();
}

} // namespace tarbek::display
