#pragma once

#include <QtGlobal>

namespace tarbek::app {

// How old a leftover (a temporary file a write was still using) must be
// before a start removes it: a younger one may belong to another copy of the
// program at work just now.
inline constexpr qint64 kLeftoverAgeSeconds = 60;

} // namespace tarbek::app
