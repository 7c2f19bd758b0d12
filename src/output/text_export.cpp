/*
 * Writes the race cards of the database to a comma-separated CP932 text file. exportRaceCards
 * settles the path and calls writeRaceCardText, which queries the rows and writes them one by one,
 * each shaped by exportLine. A failure comes back as false with a reason text, and an exception
 * thrown while the rows are read or written is turned into the same form.
 */
#include "output/text_export.h"

#include "codes/code_tables.h"
#include "common/cp932.h"
#include "common/number_format.h"
#include "db/database.h"
#include "db/snapshot.h"

#include <QFile>

#include <exception>

namespace tarbek::output {

namespace {

QString textOrEmpty(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString exportFilePath(const QString& appFolder, const QString& CurKaisaibi)
{
    // The last six characters drop the century: 20240105 gives tb240105.txt.
    return appFolder + QStringLiteral("tb") + CurKaisaibi.right(6) + QStringLiteral(".txt");
}

QString exportLine(const QVariant& RACECD, const QVariant& WAKBAN, const QVariant& umaban, const QVariant& KBAMEI,
                   const QVariant& baseIndex, const QVariant& totalRate, const QVariant& odds)
{
    const QString raceCode = textOrEmpty(RACECD);
    // The race code carries the venue in its first two characters and the race number in its last
    // two. A Null code skips the table lookup and leaves both fields empty.
    const QString venue = RACECD.isNull() ? QString() : codes::GetCodeName(QStringLiteral("BASYO"), raceCode.left(2));
    const QString race = RACECD.isNull() ? QString() : raceCode.right(2);
    const QString oneDecimal = QStringLiteral("0.0");
    const QStringList fields = {
        venue,
        race,
        textOrEmpty(WAKBAN),
        common::formatValue(umaban, QStringLiteral("00")),
        textOrEmpty(KBAMEI),
        common::formatValue(baseIndex, oneDecimal),
        common::formatValue(totalRate, oneDecimal),
        common::formatValue(odds, oneDecimal),
    };
    return fields.join(u',');
}

bool writeRaceCardText(db::Database& database, const QString& path, QString* problem)
{
    QFile file(path);
    // Returns false so that a failing step can store its reason and leave in one statement.
    const auto fail = [&](const QString& reason) {
        if (problem)
            *problem = reason;
        return false;
    };
    // Opened without QIODevice::Text, so the CR LF written below is not translated again on
    // Windows. Truncating comes before the query: if that throws, an empty file remains.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    try {
        const db::Snapshot rows =
            database.query(QString::fromUtf16(u"SELECT * FROM Q_出馬表 order by RACECD,総合率 desc,umaban"));
        for (qsizetype row = 0; row < rows.rowCount(); ++row) {
            const auto value = [&](const char16_t* column) { return rows.value(row, QString::fromUtf16(column)); };
            const QString line = exportLine(value(u"RACECD"), value(u"WAKBAN"), value(u"umaban"), value(u"KBAMEI"),
                                            value(u"基準指数"), value(u"総合率"), value(u"odds"));
            const QByteArray bytes = common::encodeCp932(line) + QByteArrayLiteral("\r\n");
            // A short write counts as a failure too.
            if (file.write(bytes) != bytes.size())
                return fail(file.errorString());
        }
    } catch (const std::exception& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    // QFile buffers its writes, so a full disk may show only here; closing in the destructor could
    // not report it.
    return file.flush() || fail(file.errorString());
}

RaceCardExport exportRaceCards(db::Database& database, const QString& appFolder, const QString& CurKaisaibi,
                               const QString& path)
{
    RaceCardExport exported;
    exported.path = path.isEmpty() ? exportFilePath(appFolder, CurKaisaibi) : path;
    exported.written = writeRaceCardText(database, exported.path, &exported.problem);
    return exported;
}

QString exportDoneText()
{
    return QString::fromUtf16(u"出力が完了しました。");
}

QString exportDoneTitle()
{
    return QString::fromUtf16(u"完了");
}

QString exportErrorText()
{
    return QString::fromUtf16(u"ファイル出力でエラーが発生しました。");
}

QString exportErrorTitle()
{
    return QString::fromUtf16(u"エラー");
}

} // namespace tarbek::output
