#pragma once

#include <QString>

namespace tarbek::codes {

// The Japanese label of a code of the 競馬道 Online data. `kind` is
// one of the 17 keywords ("BASYO", "KECODE", "JKIGO", ...), compared exactly.
// An unknown kind yields empty text; a code the kind does not list yields the
// kind's fallback. Labels keep their full-width padding.
QString GetCodeName(const QString& kind, const QString& code);

// The one-character venue key of a venue name ("札幌" → "1" ... "小倉" → "a")
// that the race-card readers put into meeting codes; empty for any other name.
QString GetBasyoCode(const QString& venueName);

} // namespace tarbek::codes
