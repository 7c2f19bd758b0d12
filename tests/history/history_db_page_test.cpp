// The help's page of history.db against a new history file: every column of
// every hist_ table has its line, and the page names no column the file
// lacks; the same for the columns of history-csv and the bet kinds.
#include "db/database.h"
#include "db/snapshot.h"
#include "history/history_csv.h"
#include "history/history_store.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// Reads the help page from the folder the build names in TARBEK_HELP_SOURCE. EXPECT is used
// because ASSERT cannot return from a function that has a result; if the file does not open, the
// text is empty and the callers then list every column as undocumented.
QString page()
{
    QFile file(QStringLiteral(TARBEK_HELP_SOURCE) + QStringLiteral("/history_db.html"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

// The values of an attribute of the page's rows, such as data-column.
QSet<QString> documented(const QString& text, const QString& attribute)
{
    QSet<QString> names;
    // The attribute goes into the pattern as it is, so it must hold no characters special to
    // regular expressions. Empty values do not match, and a value that occurs twice counts once.
    const QRegularExpression pattern(attribute + QStringLiteral("=\"([^\"]+)\""));
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        names.insert(match.captured(1));
    return names;
}

// A QSet has no fixed order; sorting makes the comparison hold and lists the names readably when
// it fails.
QStringList sorted(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

TEST(HistoryDbPage, DescribesEveryColumnOfANewHistoryAndNoOther)
{
    // Declared before the database, so the folder is removed only after the database object is
    // gone.
    QTemporaryDir folder;
    db::Database history;
    history::openHistory(history, folder.filePath(QStringLiteral("history.db")));
    QSet<QString> schema;
    // The underscore is a wildcard in LIKE, hence the escape: only names that begin with hist_
    // itself are wanted.
    const db::Snapshot tables = history.query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'hist\\_%' ESCAPE '\\'"));
    ASSERT_GE(tables.rowCount(), 9);
    for (qsizetype t = 0; t < tables.rowCount(); ++t) {
        const QString table = tables.row(t).at(0).toString();
        const db::Snapshot columns = history.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        for (qsizetype c = 0; c < columns.rowCount(); ++c)
            schema.insert(table + u'.' + columns.value(c, QStringLiteral("name")).toString());
    }
    const QSet<QString> lines = documented(page(), QStringLiteral("data-column"));
    EXPECT_EQ(sorted(schema - lines), QStringList()) << "columns of history.db without their line in history_db.html";
    EXPECT_EQ(sorted(lines - schema), QStringList()) << "lines of history_db.html for columns history.db lacks";
}

TEST(HistoryDbPage, DescribesEveryColumnOfHistoryCsvAndEveryBetKind)
{
    const QString text = page();
    const QStringList columns = history::historyCsvColumns();
    const QSet<QString> csv(columns.begin(), columns.end());
    const QSet<QString> lines = documented(text, QStringLiteral("data-csv"));
    EXPECT_EQ(sorted(csv - lines), QStringList()) << "history-csv columns without their line";
    EXPECT_EQ(sorted(lines - csv), QStringList()) << "lines for columns history-csv does not write";

    QSet<QString> bets;
    // Walks the numbers from Win to Trifecta, so the kinds must be numbered without gaps and a new
    // one must lie between these two to be checked. The page gives the number in data-bet.
    for (int bet = static_cast<int>(history::BetKind::Win); bet <= static_cast<int>(history::BetKind::Trifecta); ++bet)
        bets.insert(QString::number(bet));
    EXPECT_EQ(sorted(documented(text, QStringLiteral("data-bet"))), sorted(bets));
}

} // namespace
