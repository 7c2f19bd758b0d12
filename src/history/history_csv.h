#pragma once

#include <QByteArray>
#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// Every runner of the history, a line each with a header row, for R or a
// spreadsheet: 日付 (yyyymmdd), レースコード, 場所, R, 馬番, 馬名, 予想単勝,
// 単勝オッズ (the last live odds; empty when none), 総合率, 勝率, 複勝率,
// 期待値 (percent as plain decimals, as stored for the day; empty when
// none) and 着順 (1, 2, 3 or empty). From `from` to `to` (yyyymmdd,
// inclusive; empty: no bound), in date, race and horse order.
QString historyCsv(db::Database& history, const QString& from = {}, const QString& to = {});

// The header row alone, for a history that does not exist yet.
QString historyCsvHeader();

// The text in UTF-8, or in CP932 for Excel. Throws std::runtime_error naming
// the first character CP932 cannot hold.
QByteArray encodedCsv(const QString& csv, bool cp932);

} // namespace tarbek::history
