#pragma once

#include <QString>
#include <QVariant>

namespace tarbek::db {
class Database;
}

namespace tarbek::output {

// The export file of a meeting day: appFolder + "tb" + the last six
// characters of the meeting date (yyyymmdd) + ".txt". appFolder ends with "/".
QString exportFilePath(const QString& appFolder, const QString& CurKaisaibi);

// One line of the export without its line end: venue label, race number,
// frame, horse number ("00"), horse name and the base index, total rate and
// forecast odds ("0.0"), joined by "," without quoting; Null gives an empty
// field. The values are those of a Q_出馬表 row.
QString exportLine(const QVariant& RACECD, const QVariant& WAKBAN, const QVariant& umaban, const QVariant& KBAMEI,
                   const QVariant& baseIndex, const QVariant& totalRate, const QVariant& odds);

// Writes every row of Q_出馬表 (by race code, total rate highest first, horse
// number) to path as CP932 lines ended by CR LF, replacing the file. Returns
// false on any failure, its cause in `problem` when given; lines written
// before it stay.
bool writeRaceCardText(db::Database& database, const QString& path, QString* problem = nullptr);

// What an export did: the file it wrote, or tried to write.
struct RaceCardExport {
    QString path;
    bool written = false;
    QString problem; // why it was not written: the system's or the database's reason
};

// "実　行" of the export dialog and `tarbek-cli export`: the race cards to
// `path`, or when none is given to the file of the meeting date CurKaisaibi
// (yyyymmdd) in appFolder (exportFilePath).
RaceCardExport exportRaceCards(db::Database& database, const QString& appFolder, const QString& CurKaisaibi,
                               const QString& path = {});

// The messages of the export: success ("完了") and failure ("エラー").
QString exportDoneText();
QString exportDoneTitle();
QString exportErrorText();
QString exportErrorTitle();

} // namespace tarbek::output
