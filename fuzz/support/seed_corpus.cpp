// Writes the seed corpora of the fuzz targets into corpus/<target>/ of the
// folder given: trimmed records of a small demo day, archives made by the
// demo archive writer, pages as the service sends them, lookup CSV files and
// CP932 text. Run once when a layout changes; its output is committed.
#include "common/cp932.h"
#include "db/database.h"
#include "db/schema.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "demo/lzh_writer.h"
#include "online/odds_page_builder.h"
#include "online/payout_page_builder.h"
#include "rating/lookup_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

using namespace tarbek;
using import::RecordFormat;

namespace {

// Each call makes one seed file. A file of the same name is overwritten, so a rerun refreshes the
// seeds in place, but a seed whose name is no longer written stays behind.
class CorpusWriter {
public:
    explicit CorpusWriter(const QString& root) : m_root(root) {}

    void write(const QString& target, const QString& name, const QByteArray& bytes) const
    {
        const QString folder = m_root + QLatin1Char('/') + target;
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw std::runtime_error(("cannot write " + file.fileName()).toStdString());
    }

private:
    QString m_root;
};

// A day small enough that one record of each file makes a small seed.
demo::DemoDay smallDay()
{
    // writeRecordSeeds() relies on one race with two runners when it works out record lengths;
    // change these numbers and its record counts together.
    demo::DemoDayOptions options;
    options.venues = 1;
    options.racesPerVenue = 1;
    options.maxRunners = 2;
    options.maxPastRuns = 2;
    return demo::generateDemoDay(options);
}

QByteArray firstRecords(const QByteArray& file, int recordCount, int recordLength)
{
    return file.left(qsizetype(recordCount) * recordLength);
}

// Writes twenty seeds: five readers, two formats, and the record once and twice. Each starts with
// the digit that the record_readers target turns back into reader and format.
void writeRecordSeeds(const CorpusWriter& out, const demo::DemoDay& day)
{
    struct Reader {
        const char* name;
        demo::DemoFile (*file)(const demo::DemoDay&, RecordFormat);
    };
    // The order must match the Reader enum of the record_readers target, because the row index
    // goes into the digit.
    const Reader readers[] = {
        {"kol_den1", demo::raceCardFile}, {"kol_den2", demo::runnerFile},  {"kol_uma", demo::horseFile},
        {"KOL_ODS", demo::oddsFile},      {"kol_sei1", demo::resultsFile},
    };
    for (int r = 0; r < 5; ++r) {
        for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
            // KD2 gets the even digit and KD3 the odd one. Row 3 with KD3 gives '7', which the
            // target splits into reader 7 / 2 = 3 and remainder 1, KD3.
            const char digit = char('0' + r * 2 + (format == RecordFormat::KD3 ? 1 : 0));
            const QByteArray file = readers[r].file(day, format).bytes;
            // The demo files have one record per race, runner or horse; the
            // small day has one race with two runners.
            const qsizetype records = r == 0 || r == 3 || r == 4 ? 1 : 2;
            // The length comes from the file itself, so a layout change needs no edit here: 3000
            // bytes with two records would give 1500.
            const int length = static_cast<int>(file.size() / records);
            const QString stem = QStringLiteral("%1_%2").arg(QChar(digit)).arg(QString::fromLatin1(readers[r].name)) +
                                 QLatin1Char('_') + import::formatExtension(format);
            out.write(QStringLiteral("record_readers"), stem + QStringLiteral("_one"),
                      digit + firstRecords(file, 1, length));
            // The same record twice: the duplicate rule of each reader.
            out.write(QStringLiteral("record_readers"), stem + QStringLiteral("_twice"),
                      digit + firstRecords(file, 1, length) + firstRecords(file, 1, length));
        }
    }
}

void writeArchiveSeeds(const CorpusWriter& out, const demo::DemoDay& day)
{
    // A fixed time and not the clock, so that a rerun does not alter the committed archives
    // through their time stamps.
    const QDateTime stamp(QDate(2024, 6, 1), QTime(20, 30), Qt::UTC);
    const QByteArray record = demo::raceCardFile(day, RecordFormat::KD2).bytes;
    const QByteArray odds = demo::oddsFile(day, RecordFormat::KD3).bytes;

    // Stored data is not compressed, so the record is cut to 200 bytes to keep the seed small.
    out.write(QStringLiteral("lzh_extract"), QStringLiteral("level0_stored"),
              demo::LzhWriter(demo::LzhHeaderLevel::Level0)
                  .addFile("kol_den1.kd2", record.left(200), stamp, demo::LzhMethod::Stored)
                  .archive());
    out.write(QStringLiteral("lzh_extract"), QStringLiteral("level0_lh5"),
              demo::LzhWriter(demo::LzhHeaderLevel::Level0)
                  .addFile("KOL_DEN1.KD2", record, stamp, demo::LzhMethod::Lh5)
                  .archive());
    out.write(QStringLiteral("lzh_extract"), QStringLiteral("level2_two_members"),
              demo::LzhWriter(demo::LzhHeaderLevel::Level2)
                  .addFile("kol_den1.kd2", record, stamp, demo::LzhMethod::Lh5)
                  .addFile("KOL_ODS.kd3", odds, stamp, demo::LzhMethod::Lh5)
                  .archive());
    // Filled in by hand, because the addFile() calls above pass no Unix mode. The octal value
    // below means a regular file with rw-r--r-- permissions.
    demo::LzhMember withMode;
    withMode.name = "kol_uma.kd3";
    withMode.data = QByteArray("short member\r\n");
    withMode.modified = stamp;
    withMode.method = demo::LzhMethod::Stored;
    withMode.unixMode = 0100644;
    out.write(QStringLiteral("lzh_extract"), QStringLiteral("level2_unix_mode"),
              demo::LzhWriter(demo::LzhHeaderLevel::Level2).add(withMode).archive());
    // A member name with a folder part. The lzh_extract target aborts when a folder is left in the
    // destination, so this archive has to be refused or come out as a plain file.
    demo::LzhMember folder;
    folder.name = "sub/kol_den1.kd2";
    folder.data = QByteArray("x");
    folder.modified = stamp;
    out.write(QStringLiteral("lzh_extract"), QStringLiteral("level2_folder_name"),
              demo::LzhWriter(demo::LzhHeaderLevel::Level2).add(folder).archive());
}

QByteArray cp932(const QString& text)
{
    return common::encodeCp932(text);
}

// Each seed is the header byte followed by the encoded body. The two have to agree where the
// header names a character set: cp932() goes with shiftJis and toUtf8() with utf8, or the Japanese
// text would be decoded as something else.
void writePageSeeds(const CorpusWriter& out)
{
    namespace pages = online::testing_pages;
    // The first byte chooses the Content-Type header: 0 none, 2 Shift_JIS,
    // 4 UTF-8.
    const QByteArray none(1, '\0'), shiftJis(1, '\2'), utf8(1, '\4');

    out.write(QStringLiteral("login_page"), QStringLiteral("token"), shiftJis + cp932(pages::loginPage("AbC123xyz")));
    out.write(QStringLiteral("login_page"), QStringLiteral("auth_error"),
              shiftJis + cp932(QStringLiteral("<html><body>認証エラー</body></html>")));
    out.write(QStringLiteral("login_page"), QStringLiteral("connection_error"),
              none + cp932(QStringLiteral("<html><body>接続エラー</body></html>")));
    out.write(QStringLiteral("login_page"), QStringLiteral("utf8_token"), utf8 + pages::loginPage("t0k3n").toUtf8());

    out.write(QStringLiteral("odds_page"), QStringLiteral("six_runners"), shiftJis + cp932(pages::oddsPage(6)));
    out.write(QStringLiteral("odds_page"), QStringLiteral("final_18"),
              shiftJis + cp932(pages::oddsPage(18, QStringLiteral("確定"))));
    out.write(QStringLiteral("odds_page"), QStringLiteral("four_runners"), none + cp932(pages::oddsPage(4)));
    out.write(QStringLiteral("odds_page"), QStringLiteral("not_this_race"),
              shiftJis + cp932(QStringLiteral("<p>このレースでは発売がありません</p>")));

    // The win line holds two pairs, 3 with 610 and 5 with 620, as when two horses finish level.
    // The second block says for place and bracket that nothing was sold. Both follow an ordinary
    // race on the same page.
    pages::RaceLines deadHeat;
    deadHeat.win = QStringList{"単勝", "", "", "", "", "", "3", "610", "5", "620", ""};
    pages::RaceLines noSales;
    noSales.place = QStringList{"複勝", "発売なし", ""};
    noSales.bracket = QStringList{"枠連", "発売なし", ""};
    const QString threeRaces = pages::pageHtml(
        pages::pageLines({pages::raceBlock(1), pages::raceBlock(2, deadHeat), pages::raceBlock(3, noSales)}));
    out.write(QStringLiteral("payout_page"), QStringLiteral("three_races"), shiftJis + cp932(threeRaces));
    out.write(QStringLiteral("payout_page"), QStringLiteral("one_race_utf8"),
              utf8 + pages::pageHtml(pages::pageLines({pages::raceBlock(1)})).toUtf8());
    out.write(QStringLiteral("payout_page"), QStringLiteral("search_error"),
              shiftJis + cp932(QStringLiteral("<html>検索エラー</html>")));

    // Without a header, the meta tag in the body is the only statement of the character set; the
    // same holds for meta_utf8 below.
    out.write(QStringLiteral("page_decoding"), QStringLiteral("meta_shift_jis"),
              none + cp932(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" "
                                          "content=\"text/html; charset=Shift_JIS\"></head><body>"
                                          "<table><tr><td>出走頭数：</td><td>8頭</td></tr></table></body></html>")));
    out.write(
        QStringLiteral("page_decoding"), QStringLiteral("meta_utf8"),
        none +
            QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>認証エラー<br></body></html>").toUtf8());
    // Byte 5 picks the EUC-JP header. The body is ASCII, which has the same bytes in EUC-JP, so it
    // needs no encoding; it ends inside a tag.
    out.write(QStringLiteral("page_decoding"), QStringLiteral("header_euc"),
              QByteArray(1, '\5') + QByteArray("<p>Internal Server Error</p><b>x</b><i"));
    out.write(QStringLiteral("page_decoding"), QStringLiteral("unclosed_tag"),
              shiftJis + cp932(QStringLiteral("<table><tr><td>このレースでは</td><td")));
}

void writeCsvSeeds(const CorpusWriter& out)
{
    // Declared before the database and so destroyed after it: the folder is removed only once the
    // connection object is gone.
    QTemporaryDir dir;
    db::Database database;
    db::openRaceDatabase(database, dir.filePath(QStringLiteral("seed.mdb")));
    const QStringList tables = rating::maintainedLookupTables();
    for (qsizetype t = 0; t < tables.size(); ++t) {
        // The leading character is the table's position in the list, '0' for the first. It stays a
        // digit for up to ten tables.
        const QByteArray prefix(1, char('0' + t));
        const QList<QByteArray> lines = rating::exportLookupTable(database, tables.at(t)).split('\n');
        // The header and the first few shipped rows.
        const QByteArray shipped = lines.mid(0, 4).join('\n') + '\n';
        out.write(QStringLiteral("lookup_csv"), QStringLiteral("%1_shipped").arg(t), prefix + shipped);
    }
    // After the digit come a byte order mark, CRLF line ends and a quoted field with a comma and
    // doubled quotes, which by the usual CSV rules reads as A,"1".
    out.write(QStringLiteral("lookup_csv"), QStringLiteral("0_quoted_crlf"),
              QStringLiteral("0\xFEFF識別,oddsptn,順位,率\r\n\"A,\"\"1\"\"\",1,1,1.25\r\nB,3,2,0.5\r\n").toUtf8());
    // Bare line feeds, one quoted place beside an unquoted one, and codes such as 01234 whose
    // leading zero is lost if they are read as numbers.
    out.write(
        QStringLiteral("lookup_csv"), QStringLiteral("1_jockeys"),
        QStringLiteral("1無視,区分,場所,BKISYCD,万馬券３連複\n0,1,東京,01234,3\n1,2,\"中山\",05678,0\n").toUtf8());
    // Has negative points and a line break inside a quoted name: splitting at every line feed
    // would cut the last row in two.
    out.write(QStringLiteral("lookup_csv"), QStringLiteral("2_marks"),
              QStringLiteral("2区分,CODE,名前,ランク,ポイント\n1,2019101234,ドウデュース,1,10\n2,01126,武 豊,2,-5\n"
                             "4,\"1100\",\"キング\nカメハメハ\",4,0\n")
                  .toUtf8());
}

void writeCp932Seeds(const CorpusWriter& out)
{
    // Full-width text, half-width katakana (one byte each) mixed with ASCII, symbols from the
    // vendor extensions of CP932, and name kanji of which some are also found only in those
    // extensions.
    const QString texts[] = {
        QStringLiteral("東京１１Ｒ　日本ダービー"),
        QStringLiteral("ﾄｳｷｮｳ ﾕｳｼｭﾝ ABC 123"),
        QStringLiteral("①②③ⅠⅡⅢ㈱№℡"),
        QStringLiteral("髙﨑 德永 鄧"),
    };
    // Names count from text_1 in list order, so a text inserted in the middle renames the seeds
    // after it.
    int n = 0;
    for (const QString& text : texts)
        out.write(QStringLiteral("cp932"), QStringLiteral("text_%1").arg(++n), cp932(text));
    // Lead bytes without their trail byte, and bytes outside the code page.
    out.write(QStringLiteral("cp932"), QStringLiteral("damaged"), QByteArray("\x82\xa0\x81\x80\xfd\xfe\xff\x82", 8));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    // A failed write throws and skips the remaining steps. Seeds written before it stay, and exit
    // code 1 tells that the corpus is incomplete; a wrong argument count gives 2.
    try {
        const CorpusWriter out(QString::fromLocal8Bit(argv[1]));
        const demo::DemoDay day = smallDay();
        writeRecordSeeds(out, day);
        writeArchiveSeeds(out, day);
        writePageSeeds(out);
        writeCsvSeeds(out);
        writeCp932Seeds(out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
