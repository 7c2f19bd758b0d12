#pragma once

#include <QStringList>

namespace tarbek::codes {

// The user's own 印, in the order of the keys 1 to 6: ◎ ○ ▲ △ ☆ ×. The card
// offers them, the history keeps them, and the report ranks by them.
const QStringList& userMarks();

} // namespace tarbek::codes
