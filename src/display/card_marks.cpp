#include "display/card_marks.h"

#include "codes/user_marks.h"
#include "display/race_card.h"

namespace tarbek::display {

namespace {

// Starts the line of a tooltip that gives the note; the tooltip's own lines
// come before it.
const QString kNoteLineStart = QStringLiteral("\n") + kNoteSign + QStringLiteral(" メモ: ");

QString markCellTip(const QString& mark, const QString& note)
{
    QString tip = mark.isEmpty() ? QStringLiteral("印なし") : QStringLiteral("印 ") + mark;
    tip += QStringLiteral("\nクリックで印を選ぶ。キー 1〜6: ◎ ○ ▲ △ ☆ ×、0 か Delete: 印を消す");
    return withNoteLine(tip, note);
}

void drawMarkCell(GridData& card, int row, const QString& mark)
{
    const QString note = card.cell(card_column::HorseNote, row).text;
    Cell& cell = card.cell(card_column::UserMark, row);
    cell.text = mark + (note.isEmpty() ? QString() : kNoteSign);
    cell.toolTip = markCellTip(mark, note);
    // The rings of ◎ and ○ are thinner than a pixel in the regular weight and
    // read grey on the black column; bold, they are white like the others.
    cell.bold = true;
}

// The name cell gives the note while it shows the horse, not its sire.
void drawNameTip(GridData& card, int row)
{
    Cell& name = card.cell(card_column::Name, row);
    const bool showsHorse = card.cell(card_column::Name, 1).text == kHorseNameCaption;
    // In the sire view an empty note is passed on purpose: withNoteLine then removes a note line
    // left in the tooltip.
    name.toolTip = withNoteLine(name.toolTip, showsHorse ? card.cell(card_column::HorseNote, row).text : QString());
}

} // namespace

QList<UserMarkChoice> userMarkChoices()
{
    QList<UserMarkChoice> choices;
    const QStringList& marks = codes::userMarks();
    // The digit after & is the menu's shortcut key. It counts from 1, so entry 1 is the mark at
    // index 0, as in userMarkForKey.
    for (qsizetype i = 0; i < marks.size(); ++i)
        choices.append({QStringLiteral("&%1　%2").arg(i + 1).arg(marks.at(i)), marks.at(i)});
    choices.append({QStringLiteral("&0　印を消す"), QString()});
    return choices;
}

std::optional<QString> userMarkForKey(int qtKey)
{
    // An empty string means "remove the mark", while nullopt below means the key has nothing to do
    // with marks. Callers must keep the two apart.
    if (qtKey == Qt::Key_0 || qtKey == Qt::Key_Delete)
        return QString();
    const QStringList& marks = codes::userMarks();
    // Qt's digit key codes are consecutive, so Key_3 gives index 2. Keys below Key_1 give a
    // negative index, which the range test rejects.
    const int index = qtKey - Qt::Key_1;
    if (index >= 0 && index < marks.size())
        return marks.at(index);
    return std::nullopt;
}

QString userMarkHeaderTip()
{
    return QStringLiteral("印: あなたの予想印（◎ ○ ▲ △ ☆ ×）。%1 はメモのある馬").arg(kNoteSign);
}

bool isRunnerRow(const GridData& card, int row)
{
    // The range is tested first, so no cell outside the card is read.
    return row >= 2 && row <= card.rowCount() && !card.cell(card_column::HorseCode, row).text.isEmpty();
}

int horseNumberOfRow(const GridData& card, int row)
{
    // toInt also gives 0 for unreadable text, so 0 means "no usable horse number" as well as "no
    // runner".
    return isRunnerRow(card, row) ? card.cell(card_column::Umaban, row).text.trimmed().toInt() : 0;
}

QStringList horseCodesOfCard(const GridData& card)
{
    QStringList codes;
    for (int row = 2; row <= card.rowCount(); ++row) {
        if (isRunnerRow(card, row))
            codes.append(card.cell(card_column::HorseCode, row).text);
    }
    return codes;
}

void showUserMarks(GridData& card, const QHash<int, QString>& marks, const QHash<QString, QString>& notes)
{
    for (int row = 2; row <= card.rowCount(); ++row) {
        if (!isRunnerRow(card, row))
            continue;
        // A horse missing from notes yields an empty string, which clears an earlier note. This
        // has to precede both draw calls.
        card.cell(card_column::HorseNote, row).text = notes.value(card.cell(card_column::HorseCode, row).text);
        drawMarkCell(card, row, marks.value(horseNumberOfRow(card, row)));
        drawNameTip(card, row);
    }
}

QString runnerMark(const GridData& card, int row)
{
    QString text = card.cell(card_column::UserMark, row).text;
    // Removes the sign that drawMarkCell appended; a cell without a note is returned unchanged.
    if (text.endsWith(kNoteSign))
        text.chop(kNoteSign.size());
    return text;
}

void setRunnerMark(GridData& card, int row, const QString& mark)
{
    if (isRunnerRow(card, row))
        drawMarkCell(card, row, mark);
}

QList<int> setHorseNoteOnCard(GridData& card, const QString& horseCode, const QString& note)
{
    QList<int> rows;
    for (int row = 2; row <= card.rowCount(); ++row) {
        if (!isRunnerRow(card, row) || card.cell(card_column::HorseCode, row).text != horseCode)
            continue;
        // The bare mark is needed here: redrawing with the cell's full text would add a second
        // note sign.
        const QString mark = runnerMark(card, row);
        card.cell(card_column::HorseNote, row).text = note.trimmed();
        drawMarkCell(card, row, mark);
        drawNameTip(card, row);
        // Each row redrawn is reported to the caller; a horse that is not on the card gives an
        // empty list.
        rows.append(row);
    }
    return rows;
}

QString withNoteLine(const QString& toolTip, const QString& note)
{
    // A tooltip that is only a note has no line before it.
    const QString firstNoteLine = kNoteLineStart.mid(1);
    // Any earlier note is stripped before the new one is added, so repeated calls do not pile up
    // notes. A tooltip that starts with the note lacks the leading line break, so the search below
    // would miss it.
    QString tip = toolTip.startsWith(firstNoteLine) ? QString() : toolTip;
    if (const qsizetype noteLine = tip.indexOf(kNoteLineStart); noteLine >= 0)
        tip.truncate(noteLine);
    const QString text = note.trimmed();
    // A note of blanks only counts as none, which makes an empty note the way to remove the line.
    if (text.isEmpty())
        return tip;
    // A note of several lines shows on one line of the tooltip.
    return tip + (tip.isEmpty() ? firstNoteLine : kNoteLineStart) + QString(text).replace(u'\n', u' ');
}

} // namespace tarbek::display
