#pragma once

#include <QString>

namespace tarbek::common {

// Half-width spaces removed at both ends; full-width spaces stay, so that a
// name padded with them, or a lone "　" standing for Null, keeps them.
QString trimHalfWidth(const QString& text);

} // namespace tarbek::common
