#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// Every runner of the history, a line each with a header row, for R, pandas
// or a spreadsheet. The first thirteen columns keep the names and the form
// scripts have read since the first version: 日付 (yyyymmdd), レースコード
// (its 12 digits), 場所, R, 馬番, 馬名, 予想単勝, 単勝オッズ (the last live
// odds; empty when none), 総合率, 勝率, 複勝率, 期待値 (percent, one
// decimal) and 着順. After them, every other stored figure of the runner and
// its race under a name of its own (historyCsvColumns; help/history_db.html
// describes each): the date as ISO, the race code in a form readers keep as
// text, the probabilities as decimals at full precision. From `from` to `to`
// (yyyymmdd, inclusive; empty: no bound), in date, race and horse order.
QString historyCsv(db::Database& history, const QString& from = {}, const QString& to = {});

// The header row alone, for a history that does not exist yet.
QString historyCsvHeader();

// The names of the columns, in their order.
QStringList historyCsvColumns();

// The race code 012024020701 as 01-2024-02-07-01 (venue, year, meeting,
// day, race): the dashes keep pandas, R and a spreadsheet from reading it as
// a number and dropping its leading zeros. Another text stays as it is.
QString raceKey(const QString& raceCode);

// The text in UTF-8, or in CP932 for Excel. Look-alikes that CP932 writes
// under another code point (〜, −) are written so; any other character CP932
// cannot hold throws std::runtime_error naming its line (1 is the header) and
// the character.
QByteArray encodedCsv(const QString& csv, bool cp932);

} // namespace tarbek::history
