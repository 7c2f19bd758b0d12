#pragma once

#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "import/import_observer.h"
#include "import/record_format.h"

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

namespace tarbek::import {

inline void PrintTo(RecordFormat format, std::ostream* os)
{
    *os << formatName(format).toStdString();
}

} // namespace tarbek::import

namespace tarbek::test {

// Remembers everything a reader tells the screen.
class RecordingObserver : public import::ImportObserver {
public:
    struct Message {
        QString text;
        QString title;
        import::MessageIcon icon;
    };

    void setPanelText(const QString& text) override { panelTexts.append(text); }
    void setProgress(int percent) override { progress.append(percent); }
    void showMessage(const QString& text, const QString& title, import::MessageIcon icon) override
    {
        messages.append({text, title, icon});
    }
    void processEvents() override { ++eventRounds; }

    QStringList panelTexts;
    QList<int> progress;
    QList<Message> messages;
    int eventRounds = 0;
};

// The first column of the first row of a query; a null value when there is no row.
inline QVariant scalar(db::Database& database, const QString& sql, const QVariantList& values = {})
{
    const db::Snapshot result = database.query(sql, values);
    if (result.isEmpty())
        return {};
    return result.row(0).value(0);
}

inline qint64 rowCount(db::Database& database, const QString& table)
{
    return scalar(database, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

// The text as a record holds it: blanks up to the field length in bytes.
inline QString padded(const QString& text, int length)
{
    const qsizetype bytes = common::encodeCp932(text).size();
    return text + QString(length - bytes, u' ');
}

// What a column holds after a value was written left-aligned, padded with
// blanks, into a field: the padded text, the value alone, its number, or
// nothing when the format lacks the field.
enum class Stored { Absent, Text, Trimmed, Number };

inline QVariant storedValue(Stored stored, const QString& value, int length)
{
    switch (stored) {
    case Stored::Absent:
        return {};
    case Stored::Text:
        return padded(value, length);
    case Stored::Trimmed:
        return value;
    case Stored::Number:
        return value.toLongLong();
    }
    return {};
}

} // namespace tarbek::test
