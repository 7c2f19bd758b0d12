#include "display/runner_detail.h"

#include "codes/code_tables.h"
#include "common/number_format.h"
#include "common/trim.h"
#include "db/database.h"
#include "db/snapshot.h"

#include <array>

namespace tarbek::display {

namespace {

const Colour kValueBackground(0xFFFFE1u);
// Both grids of the panel show all their rows: one line of text each.
constexpr double kPanelRowHeight = 9.75;

// Shown in the dirt column of a record that has no dirt figure.
const QString kNoDirtFigure = QStringLiteral("－");

// The horse's W_UMA row, or Null for every column when it has none.
class HorseRow {
public:
    HorseRow(db::Database& database, const QString& umacd)
        : m_snapshot(database.query(QStringLiteral("SELECT * FROM W_UMA WHERE UMACD = ?"), {umacd}))
    {
    }

    QVariant value(const char* column) const
    {
        return m_snapshot.atEnd() ? QVariant() : m_snapshot.value(QString::fromUtf8(column));
    }
    QString text(const char* column) const { return value(column).toString(); }

private:
    db::Snapshot m_snapshot;
};

// Prize money is stored in yen and shown in units of ten thousand.
QString tenThousands(const QVariant& yen)
{
    if (yen.isNull())
        return {};
    return common::formatNumber(common::readNumber(yen) / 10000, QStringLiteral("###,###,##0"));
}

// Four counts stored as separate numbers, joined into one record text.
QString joinedRecord(const HorseRow& horse, const std::array<const char*, 4>& columns)
{
    QString record;
    for (const char* column : columns)
        record += common::formatValue(horse.value(column), QStringLiteral("000"));
    return record;
}

struct RecordRow {
    const char* label;
    const char* turf;
    const char* dirt; // nullptr: the record has no dirt figure
};

// Rows 3 to 20 of the record grid; rows 1 and 2 join four numbers each.
constexpr RecordRow kRecordRows[] = {
    {"右", "SRTOTAL", "DRTOTAL"},
    {"左", "SLTOTAL", "DLTOTAL"},
    {"直線トータル", "TTOTAL", nullptr},
    {"障害トータル", "HTOTAL", nullptr},
    {"（地）[地][外]", "MARUTIT", nullptr},
    {"地方交流", "KORYUT", nullptr},
    {"良", "SRYO", "DRYO"},
    {"稍重", "SYAYA", "DYAYA"},
    {"重", "SOMO", "DOMO"},
    {"不良", "SHURYO", "DHURYO"},
    {"～1000ｍ", "SK10", "DK10"},
    {"1001～1200ｍ", "SK12", "DK12"},
    {"1201～1400ｍ", "SK14", "DK14"},
    {"1401～1600ｍ", "SK16", "DK16"},
    {"1601～1800ｍ", "SK18", "DK18"},
    {"1801～2000ｍ", "SK20", "DK20"},
    {"2001～2200ｍ", "SK22", "DK22"},
    {"2201～", "SK36", "DK36"},
};

GridData profileGrid(const HorseRow& horse)
{
    const QStringList values = {
        common::formatValue(horse.value("NENREI"), QStringLiteral("##")) + QStringLiteral("歳　") +
            codes::GetCodeName(QStringLiteral("SEIBETSU"), horse.text("SEIBET")),
        horse.text("SEINEN"),
        codes::GetCodeName(QStringLiteral("KECODE"), horse.text("KEIROCD")),
        tenThousands(horse.value("SYOKIN")),
        tenThousands(horse.value("SSYOKIN")),
        tenThousands(horse.value("HUKASYO")),
        common::trimHalfWidth(horse.text("Fname")),
        common::trimHalfWidth(horse.text("MNAME")),
        common::trimHalfWidth(horse.text("MFNAME")),
        common::trimHalfWidth(horse.text("MMNAME")),
        common::trimHalfWidth(horse.text("banusi")),
        common::trimHalfWidth(horse.text("SEISAN")),
    };
    const QStringList labels = {
        QStringLiteral("年齢/性別"), QStringLiteral("生年月日"), QStringLiteral("毛色"),   QStringLiteral("本賞金"),
        QStringLiteral("総賞金"),    QStringLiteral("附加賞"),   QStringLiteral("父馬名"), QStringLiteral("母馬名"),
        QStringLiteral("母父馬名"),  QStringLiteral("母母馬名"), QStringLiteral("馬主名"), QStringLiteral("生産者名"),
    };

    GridData grid(2, 12);
    // Wider than the window design's 8 and 17 units: the label 年齢/性別 and
    // names of owners and breeders of up to twelve full-width characters.
    grid.columnWidths = {9, 24};
    grid.rowHeights.fill(kPanelRowHeight, 12);
    for (int row = 1; row <= 12; ++row) {
        grid.cell(1, row).text = labels.at(row - 1);
        Cell& value = grid.cell(2, row);
        value.text = values.at(row - 1);
        value.background = kValueBackground;
    }
    return grid;
}

GridData recordGrid(const HorseRow& horse)
{
    GridData grid(3, 20);
    // The longest label, （地）[地][外], and four counts of up to two digits
    // in their fields of three.
    grid.columnWidths = {14, 14, 14};
    grid.rowHeights.fill(kPanelRowHeight, 20);
    auto setRow = [&grid](int row, const QString& label, const QString& turf, const QString& dirt) {
        grid.cell(1, row).text = label;
        grid.cell(2, row).text = turf;
        grid.cell(3, row).text = dirt;
    };
    setRow(1, QStringLiteral("成績トータル"), ChgSei(joinedRecord(horse, {"STOTAL1", "STOTAL2", "STOTAL3", "STOTAL4"})),
           kNoDirtFigure);
    setRow(2, QStringLiteral("逃.先.差.追"), ChgSei(joinedRecord(horse, {"TNIGE", "TSENKO", "TSASI", "TOIKOM"})),
           kNoDirtFigure);
    int row = 3;
    for (const RecordRow& record : kRecordRows) {
        setRow(row++, QString::fromUtf8(record.label), ChgSei(horse.text(record.turf)),
               record.dirt ? ChgSei(horse.text(record.dirt)) : kNoDirtFigure);
    }
    return grid;
}

} // namespace

UmaProfile ShowUmaProfile(db::Database& database, const QString& umacd)
{
    const HorseRow horse(database, umacd);
    return {common::trimHalfWidth(horse.text("KBAMEI")), profileGrid(horse), recordGrid(horse)};
}

QString ChgSei(const QString& recordText)
{
    // Counts may be padded with blanks instead of zeros ("  0  0  0  1"); the
    // record is empty only when all its digits are zero.
    QString digits = recordText;
    digits.remove(u' ');
    if (common::readNumber(digits) == 0)
        return {};

    const int partLength = qRound(recordText.size() / 4.0);
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        const auto count = static_cast<qlonglong>(common::readNumber(recordText.mid(i * partLength, partLength)));
        parts << QStringLiteral("%1").arg(count, 3);
    }
    return parts.join(u'.');
}

} // namespace tarbek::display
