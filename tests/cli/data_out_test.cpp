// What tarbek-cli writes for others to read: history-csv read back by a
// strict CSV reader of the test's own and held against history.db, the
// report's tables one per file, '-' and named pipes, the charts as images,
// and the exit status of each way these commands fail.
#include "support/cli_runner.h"
#include "support/made_up_forecasts.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "history/history_csv.h"
#include "history/history_store.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using tarbek::test::runCli;

namespace {

// RFC 4180 as a reader that refuses what it does not expect: CRLF line ends,
// fields quoted only whole, "" inside quotes, the same number of fields on
// every line. Nothing when the text breaks a rule.
std::optional<QList<QStringList>> strictCsv(const QString& text)
{
    // rows holds the finished lines, row the fields of the current line and field the text of the
    // current one. Traced on a,"b""c" with CRLF: the comma stores a, the doubled quote adds one
    // quote mark, and the CR stores b"c and closes the line with two fields.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // An empty field text can't show that a field has begun: after "" the text is still empty, but
    // a further quote or the end of the text must be refused.
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The pair is tested before the single quote, or its first half would close the field.
            // The extra step skips the second half.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
                // A closing quote at the very end of the text passes here, but fieldStarted is
                // still true, so the check after the loop refuses it.
                if (i + 1 < text.size() && text.at(i + 1) != u',' && text.at(i + 1) != u'\r')
                    return std::nullopt;
            } else {
                field += c;
            }
            // Inside quotes commas, CR and LF are data and must not reach the separator branches
            // below.
            continue;
        }
        if (c == u'"') {
            // A quote may only open a field: ab"c" is refused.
            if (fieldStarted)
                return std::nullopt;
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == u'\r') {
            // The LF is consumed together with its CR, so the LF branch further down meets only
            // bare ones.
            if (i + 1 >= text.size() || text.at(i + 1) != u'\n')
                return std::nullopt;
            ++i;
            row.append(field);
            // The first line sets the width. An empty line counts as one empty field, so it is
            // refused under a header of two or more columns.
            if (!rows.isEmpty() && row.size() != rows.first().size())
                return std::nullopt;
            rows.append(row);
            row.clear();
            field.clear();
            fieldStarted = false;
        } else if (c == u'\n') {
            return std::nullopt;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Each condition catches another cut: an open quote, text after the last separator, and a text
    // ending in a comma, where field is empty but row is not. An empty text passes and gives an
    // empty list, not nullopt.
    if (quoted || fieldStarted || !row.isEmpty())
        return std::nullopt; // the last line has no line end
    return rows;
}

// The tests share one data folder, built once for the suite. A test that changes stored data has
// to work on a copy, as the last one does with history.db.
class DataOut : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        // The order matters: demo makes the two days, import-all reads them in, and only then are
        // forecasts stored in the history.
        ASSERT_EQ(runCli(folder(), {"demo", "20240602", "--days", "2"}).status, 0);
        ASSERT_EQ(runCli(folder(), {"--quiet", "import-all"}).status, 0);
        tarbek::db::Database history;
        tarbek::history::openHistory(history, historyPath());
        tarbek::test::storeMadeUpForecasts(history);
        // A figure with more digits than the old percent columns kept.
        history.execute(QStringLiteral("UPDATE hist_runners SET win_prob = 0.123456789012345 WHERE umaban = 1"));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder and everything in it.
        delete s_folder;
        s_folder = nullptr;
    }
    static QString folder() { return s_folder->path(); }
    static QString historyPath() { return s_folder->filePath(QStringLiteral("history.db")); }

    // The real program, for what only a process shows: its standard output
    // on a device, the charts drawn with the widgets.
    static QProcess* startCli(const QStringList& arguments)
    {
        // The process is returned unstarted, so a caller can still redirect its output, and the
        // caller owns it. The tests hold it in a unique_ptr.
        auto* process = new QProcess;
        process->setProgram(QStringLiteral(TARBEK_CLI_PATH));
        process->setArguments(QStringList{QStringLiteral("--folder"), folder()} + arguments);
        return process;
    }

    static QTemporaryDir* s_folder;
};

QTemporaryDir* DataOut::s_folder = nullptr;

TEST_F(DataOut, HistoryCsvReadsBackWithEveryRunnerItsRaceCodeAsTextAndFullPrecision)
{
    const auto run = runCli(folder(), {"history-csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const std::optional<QList<QStringList>> rows = strictCsv(run.out);
    ASSERT_TRUE(rows) << "history-csv is CSV as RFC 4180 has it";
    const QStringList header = rows->first();
    EXPECT_EQ(header, tarbek::history::historyCsvColumns());
    // Renaming or moving one of the first 13 columns fails here; adding a column behind them does
    // not.
    EXPECT_EQ(
        header.mid(0, 13).join(u','),
        QString::fromUtf16(u"日付,レースコード,場所,R,馬番,馬名,予想単勝,単勝オッズ,総合率,勝率,複勝率,期待値,着順"))
        << "the first columns keep their names and order";
    // The set drops duplicates. Columns are looked up by name below, and a second column of the
    // same name would never be compared.
    EXPECT_EQ(QSet<QString>(header.begin(), header.end()).size(), header.size()) << "every name once";

    tarbek::db::Database history;
    tarbek::history::openHistory(history, historyPath());
    // The sort order has to be that of the export, because lines are matched by position: stored
    // row i against CSV line i + 1, after the header.
    const tarbek::db::Snapshot stored = history.query(QStringLiteral(
        "SELECT r.racecd, u.umaban, u.win_prob, u.place_prob, u.jockey_name, r.distance"
        " FROM hist_races AS r JOIN hist_runners AS u USING (race_id) ORDER BY r.ymd, r.racecd, u.umaban"));
    ASSERT_EQ(rows->size() - 1, stored.rowCount()) << "one line a runner";
    // Returns a copy of the field, so the remove() below leaves the parsed row alone.
    const auto at = [&header](const QStringList& row, const char* name) { return row.at(header.indexOf(name)); };
    int leadingZeros = 0;
    for (qsizetype i = 0; i < stored.rowCount(); ++i) {
        const QStringList& row = rows->at(i + 1);
        const QString code = stored.row(i).at(0).toString();
        ASSERT_EQ(at(row, "レースコード"), code);
        EXPECT_EQ(at(row, "race_key").remove(u'-'), code);
        // The comparison above ignores hyphens, so a key lacking some would pass it; the length
        // catches that.
        EXPECT_EQ(at(row, "race_key").size(), 16);
        // Only a code beginning with 0 shows that codes are written as text, since a number would
        // lose the zero. The count proves after the loop that such codes were compared.
        leadingZeros += code.startsWith(u'0') ? 1 : 0;
        EXPECT_EQ(at(row, "馬番").toInt(), stored.row(i).at(1).toInt());
        EXPECT_EQ(at(row, "jockey_name"), stored.row(i).at(4).toString());
        EXPECT_EQ(at(row, "distance").toInt(), stored.row(i).at(5).toInt());
        // The two date columns must agree: 20240602 in one is 2024-06-02 in the other.
        EXPECT_EQ(at(row, "date"),
                  QDate::fromString(at(row, "日付"), QStringLiteral("yyyyMMdd")).toString(Qt::ISODate));
        for (const auto& [column, value] :
             {std::pair{"win_prob", stored.row(i).at(2)}, {"place_prob", stored.row(i).at(3)}}) {
            // A missing probability is an empty field, not 0, which would read as a real forecast.
            if (value.isNull()) {
                EXPECT_TRUE(at(row, column).isEmpty());
                continue;
            }
            bool number = false;
            EXPECT_EQ(at(row, column).toDouble(&number), value.toDouble()) << column << " reads back to the last bit";
            EXPECT_TRUE(number);
        }
    }
    EXPECT_GT(leadingZeros, 0) << "the fixture has race codes that begin with 0";
    // The commas on both sides rule out extra digits, rounding and quotes around the number.
    EXPECT_TRUE(run.out.contains(QStringLiteral(",0.123456789012345,")));
}

TEST_F(DataOut, Cp932WritesTheLookAlikesAndNamesTheLineOfACharacterItLacks)
{
    const QString csv = QString::fromUtf16(u"馬名\r\nA〜B−C\r\n");
    const QByteArray bytes = tarbek::history::encodedCsv(csv, true);
    // The literal is split before B and C because both are hex digits and would be taken into the
    // \x escape in front of them.
    EXPECT_EQ(bytes, QByteArray("\x94\x6e\x96\xbc\r\nA\x81\x60"
                                "B\x81\x7c"
                                "C\r\n"));
    try {
        tarbek::history::encodedCsv(QString::fromUtf16(u"馬名\r\n〜\r\n馬\U0001F40E\r\n"), true);
        FAIL() << "a horse face has no CP932 code";
    } catch (const std::runtime_error& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(QString::fromUtf16(u"3 行目"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("U+1F40E"))) << message.toStdString();
    }
}

TEST_F(DataOut, ReportWritesOneTablePerFileEachWithOneHeader)
{
    QTemporaryDir out;
    // The table's name goes in before the suffix: report.csv becomes report-ranks.csv,
    // report-profit.csv and so on.
    const QString base = out.filePath(QStringLiteral("report.csv"));
    const auto run = runCli(folder(), {"report", "--csv", base, "--encoding", "utf8"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Maps the table name used in the file name to the heading of its first column, which also
    // serves to spot a repeated header.
    const QHash<QString, QString> firstColumn{{QStringLiteral("ranks"), QString::fromUtf16(u"総合率順位")},
                                              {QStringLiteral("formations"), QString::fromUtf16(u"買い目")},
                                              {QStringLiteral("profit"), QString::fromUtf16(u"日付")},
                                              {QStringLiteral("summary"), QString::fromUtf16(u"項目")}};
    for (auto it = firstColumn.begin(); it != firstColumn.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QFile file(out.filePath(QStringLiteral("report-%1.csv").arg(it.key())));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        // mid(3) drops the byte order mark just checked, leaving the CSV text alone for the
        // parser.
        const auto rows = strictCsv(QString::fromUtf8(bytes.mid(3)));
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->first().first(), it.value());
        // Without a data row the search for a second header would pass with nothing to look at.
        ASSERT_GT(rows->size(), 1);
        for (const QStringList& row : rows->mid(1))
            EXPECT_NE(row.first(), it.value()) << "no second header";
        EXPECT_TRUE(run.out.contains(file.fileName()));
    }

    // The per-day profit runs to the summed profit of the ranks table.
    const auto profit = strictCsv(runCli(folder(), {"report", "--csv", "-", "--table", "profit"}).out);
    const auto ranks = strictCsv(runCli(folder(), {"report", "--csv", "-", "--table", "ranks"}).out);
    ASSERT_TRUE(profit && ranks);
    QString lastWinOfFirst;
    // Column 6 is a running total, so the last matching row, for win bets on rank 1, holds the sum
    // over all days.
    for (const QStringList& row : profit->mid(1)) {
        if (row.at(1) == QString::fromUtf16(u"単勝") && row.at(2) == u"1")
            lastWinOfFirst = row.at(6);
    }
    const auto json = QJsonDocument::fromJson(runCli(folder(), {"report", "--json"}).out.toUtf8()).object();
    const QJsonObject first = json.value(QStringLiteral("ranks")).toArray().at(0).toObject();
    // Stakes count in units of 100: a return of 1500 on 12 stakes is a profit of 1500 - 1200 =
    // 300.
    EXPECT_EQ(lastWinOfFirst.toLongLong(), first.value(QStringLiteral("win_return")).toInteger() -
                                               100 * first.value(QStringLiteral("win_stakes")).toInteger());
    EXPECT_EQ(json.value(QStringLiteral("summary")).toObject().value(QStringLiteral("days")).toInt(), 2);
}

TEST_F(DataOut, StandardOutputOnAFullDiskOrAPipeAndANamedPipeStaysOne)
{
    std::unique_ptr<QProcess> full(startCli({"history-csv"}));
    // /dev/full opens normally but fails each write with "no space left", so the program must
    // notice the failed write or flush to end with 1.
    full->setStandardOutputFile(QStringLiteral("/dev/full"));
    full->start();
    ASSERT_TRUE(full->waitForFinished(60000));
    EXPECT_EQ(full->exitCode(), 1) << "the lines were lost";

    // /dev/stdout leads to the pipe QProcess reads from, so the path has to be written in place.
    std::unique_ptr<QProcess> piped(startCli({"report", "--csv", "/dev/stdout", "--table", "ranks"}));
    piped->start();
    ASSERT_TRUE(piped->waitForFinished(60000));
    EXPECT_EQ(piped->exitCode(), 0) << piped->readAllStandardError().toStdString();
    EXPECT_TRUE(piped->readAllStandardOutput().contains("\xE7\xB7\x8F\xE5\x90\x88")); // 総合

    QTemporaryDir out;
    const QString fifo = out.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::unique_ptr<QProcess> writer(startCli({"report", "--csv", fifo, "--table", "summary"}));
    // The writer starts first because opening a FIFO for reading blocks until someone opens it for
    // writing. start() does not wait for the program to end, so both sides can meet.
    writer->start();
    QFile reader(fifo);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    // Reads until the writer closes its end. Waiting for the writer before reading could hang once
    // the pipe's buffer is full.
    const QByteArray read = reader.readAll();
    ASSERT_TRUE(writer->waitForFinished(60000));
    EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    EXPECT_TRUE(read.contains("races_without_results"));
    struct stat status {};
    // A program that writes a temporary file and renames it over the target would leave a regular
    // file here.
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the named pipe is not replaced by a file";
}

TEST_F(DataOut, PlotWritesTheChartsAsPngOrSvg)
{
    QTemporaryDir out;
    // start holds the leading bytes that identify the format. The arguments are the same in both
    // cases, so the suffix of the file name alone selects PNG or SVG.
    struct Case {
        QStringList arguments;
        const char* file;
        QByteArray start;
    };
    const Case cases[] = {
        {{"report", "--plot"}, "profit.png", QByteArray("\x89PNG\r\n\x1a\n")},
        {{"report", "--plot"}, "profit.svg", QByteArray("<?xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = out.filePath(QString::fromLatin1(c.file));
        std::unique_ptr<QProcess> process(startCli(c.arguments + QStringList{path}));
        process->start();
        ASSERT_TRUE(process->waitForFinished(60000));
#ifndef TARBEK_CLI_DRAWS_CHARTS
        // Built without the desktop, it refuses and writes nothing.
        EXPECT_EQ(process->exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(process->readAllStandardError()).contains(QString::fromUtf16(u"画面なしの版")));
        EXPECT_FALSE(QFile::exists(path));
        continue;
#endif
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(c.start.size()) == c.start);
        // The message after EXPECT_EQ is evaluated only on failure, so on success standard error
        // has not been read yet and is complete here.
        EXPECT_TRUE(process->readAllStandardError().isEmpty()) << "no notes of the offscreen platform";
    }
}

// Each way these commands fail: its status, the cause on standard error and
// nothing on standard output that reads as a result.
TEST_F(DataOut, EachFailureGivesItsStatusAndNoResult)
{
    // cause is a part of the message, found anywhere on standard error.
    struct Case {
        QStringList arguments;
        int status;
        const char16_t* cause;
    };
    // Status 2 goes with arguments refused as given, status 1 with valid arguments whose output
    // could not be made.
    const Case cases[] = {
        {{"report", "--venue", "大阪"}, 2, u"--venue: 札幌 函館"},
        {{"report", "--venue", "1"}, 2, u"--venue の値が正しくありません: 1"},
        {{"report", "--class", "999"}, 2, u"00003(未勝利)"},
        {{"report", "--from", "20240602", "--to", "20240601"}, 2, u"期間が逆です"},
        {{"report", "--table", "ranks"}, 2, u"--csv と一緒に"},
        {{"report", "--csv", "-"}, 2, u"--table で表を一つ"},
        {{"report", "--csv", "-", "--table", "odds"}, 2, u"ranks|formations|profit|summary"},
        {{"report", "--json", "--csv", "-", "--table", "ranks"}, 2, u"どれか一つ"},
        {{"report", "--csv", "/nonexistent/report.csv"}, 1, u"/nonexistent/report-ranks.csv に書き込めません"},
        {{"report", "--plot", "/tmp/x.png"}, 1, u"グラフを書き出せません"}, // in-process: no widgets
        {{"model", "--plot"}, 2, u"--plot には"},
        {{"model", "--json", "--plot", "-"}, 2, u"一つです"},
        {{"history-csv", "--from", "2024-06-01"}, 2, u"YYYYMMDD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const auto run = runCli(folder(), c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(c.cause))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // Valid names still pass: a venue of the history, a class by its name.
    EXPECT_EQ(runCli(folder(), {"report", "--venue", "京都"}).status, 0);
    // This is the name that the refusal of class 999 shows in brackets after its code, 00003.
    EXPECT_EQ(runCli(folder(), {"report", "--class", "未勝利"}).status, 0);
}

TEST_F(DataOut, HistoryCsvInCp932FailsNamingTheLineOfAnUnwritableName)
{
    QTemporaryDir copy;
    // The updates below would otherwise change the horse names the other tests read from the
    // shared folder.
    ASSERT_TRUE(QFile::copy(historyPath(), copy.filePath(QStringLiteral("history.db"))));
    // info turns the bare folder into a data folder, which history-csv then runs on.
    ASSERT_EQ(runCli(copy.path(), {"info"}).status, 0);
    tarbek::db::Database history;
    tarbek::history::openHistory(history, copy.filePath(QStringLiteral("history.db")));
    history.execute(QString::fromUtf16(u"UPDATE hist_runners SET horse_name = 'ウマ〜−' WHERE umaban = 1"));
    history.execute(QString::fromUtf16(u"UPDATE hist_runners SET horse_name = 'ウマ\U0001F40E' WHERE umaban = 2"));
    // Closed first, so the command does not share the file with this connection.
    history.close();
    const auto run = runCli(copy.path(), {"history-csv", "--cp932"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"3 行目"))) << run.err.toStdString();
}

} // namespace
