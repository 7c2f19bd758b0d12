#pragma once

#include "common/progress_observer.h"
#include "db/database.h"
#include "db/snapshot.h"

#include <QList>
#include <QStringList>

namespace tarbek::test {

// Remembers everything a reader tells the screen.
class RecordingObserver : public common::ProgressObserver {
public:
    struct Message {
        QString text;
        QString title;
        common::MessageIcon icon;
    };

    void setPanelText(const QString& text) override { panelTexts.append(text); }
    void setProgress(int percent) override { progress.append(percent); }
    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override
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
inline QVariant firstValue(db::Database& database, const QString& sql, const QVariantList& values = {})
{
    const db::Snapshot result = database.query(sql, values);
    if (result.isEmpty())
        return {};
    return result.row(0).value(0);
}

inline qint64 countRows(db::Database& database, const QString& table)
{
    return firstValue(database, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

// Every row of a query as text (fields joined by U+001F, NULL as "<null>"),
// sorted: two databases hold the same rows exactly when these are equal.
inline QStringList sortedRows(db::Database& database, const QString& sql)
{
    const db::Snapshot rows = database.query(sql);
    QStringList lines;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        QStringList values;
        for (const QVariant& value : rows.row(row))
            values.append(value.isNull() ? QStringLiteral("<null>") : value.toString());
        lines.append(values.join(u'\x1f'));
    }
    lines.sort();
    return lines;
}

} // namespace tarbek::test
