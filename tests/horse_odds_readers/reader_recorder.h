#pragma once

#include "support/recording_observer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
