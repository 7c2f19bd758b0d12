/*
 * Turns one race's W_DEN1 row into the styled labels above the race card, and counts the venue's
 * races to find where its late races begin. Read_DEN1 does this with two independent queries, so
 * either half of its result can be set without the other. The helpers only build text and styles
 * from their arguments and keep no state.
 */
#include "display/race_header.h"

#include "codes/code_tables.h"
#include "codes/race_classes.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "display/null_to_str.h"
#include "display/palette.h"
#include "display/race_buttons.h"

#include <algorithm>

namespace tarbek::display {

namespace {

HeaderLabel boldLabel(const QString& text, const Colour& foreground)
{
    HeaderLabel label;
    label.text = text;
    label.foreground = foreground;
    label.bold = true;
    return label;
}

} // namespace

// Codes run one below the grade they show, so "0" is ＧⅠ. The comparison is on the exact text: a
// padded code such as "00" gives an empty grade.
QString gradeText(const QString& grade)
{
    if (grade == u"0")
        return QStringLiteral("ＧⅠ");
    if (grade == u"1")
        return QStringLiteral("ＧⅡ");
    if (grade == u"2")
        return QStringLiteral("ＧⅢ");
    return {};
}

QString raceIdentityText(const QString& venue, int raceNumber, int runners)
{
    QString text = venue.trimmed();
    // The blank goes in only after a venue; without one, race 11 reads "11R".
    if (raceNumber > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QString::number(raceNumber) + u'R';
    if (runners > 0)
        text += QStringLiteral("　%1頭").arg(runners);
    return text;
}

RaceHeader Read_DEN1(db::Database& database, const QString& CurRacecd, int CurRno)
{
    RaceHeader header;
    const db::Snapshot race =
        database.query(QStringLiteral("SELECT * FROM W_DEN1 WHERE RACECD=?"), {raceCodeFor(CurRacecd, CurRno)});
    if (!race.isEmpty()) {
        const auto text = [&race](const char16_t* column) { return race.value(QString::fromUtf16(column)).toString(); };
        RaceHeaderLabels labels;

        labels.Label4.text = text(u"HASOU");
        labels.Label4.background = kRed;
        labels.Label4.foreground = Colour(0xFFFFFF);
        labels.Label4.bold = true;
        labels.Label4.framed = true;
        labels.Label4.alignment = Qt::AlignCenter;

        // An empty grade text still leaves both blanks around it, so an ungraded race has two
        // between distance and TOKU15.
        labels.Label1[0] = boldLabel(codes::GetCodeName(QStringLiteral("SIBADA"), text(u"SHIBADA")) + text(u"kyori") +
                                         u' ' + gradeText(text(u"grade")) + u' ' + text(u"TOKU15"),
                                     kBlack);
        labels.Label1[1] =
            boldLabel(codes::GetCodeName(QStringLiteral("JYOKEN1"), text(u"JYONS")) + u' ' +
                          codes::GetCodeName(QStringLiteral("JYOKEN2"), text(u"JYOKEN1")) + u' ' + text(u"BEBAHN"),
                      kBlack);
        // The class figure of the code (1600) by the name the report gives it.
        if (!text(u"JYOKEN1").trimmed().isEmpty())
            labels.Label1[1].toolTip = codes::raceClassName(text(u"JYOKEN1"));
        labels.Label1[2] =
            boldLabel(QStringLiteral("予想ペース　") + codes::GetCodeName(QStringLiteral("YPACE"), text(u"pace")),
                      Colour(0xC000C0));
        labels.Label1[3] = boldLabel(NullToStr(race.value(QStringLiteral("レース短評"))), kRed);
        labels.Label1[3].larger = true;

        // toInt gives 0 for Null or non-numeric text, and raceIdentityText then leaves that part
        // out.
        labels.raceIdentity =
            boldLabel(raceIdentityText(text(u"basyo"), text(u"RACE").toInt(), text(u"TOSU").toInt()), kBlack);
        labels.raceIdentity.larger = true;

        labels.CurJyoken1 = text(u"JYOKEN1");
        header.labels = labels;
    }

    // An empty prefix would turn the bounds below into bare "01" and "12", which belong to no
    // venue.
    if (CurRacecd.isEmpty())
        return header;
    const db::Snapshot count =
        database.query(QStringLiteral("SELECT count(*) AS cnt FROM W_DEN1 WHERE RACECD >= ? AND RACECD <= ?"),
                       {CurRacecd + QStringLiteral("01"), CurRacecd + QStringLiteral("12")});
    // Twelve races give 9; two would give -1, which is raised to 0.
    header.LateRaceFrom = std::max(0, count.value(QStringLiteral("Cnt")).toInt() - 3);
    return header;
}

} // namespace tarbek::display
