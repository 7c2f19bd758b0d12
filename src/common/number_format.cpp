/*
 * Turns numbers and database values into grid text by a picture, and reads such text back. A
 * picture is parsed into digit counts and a grouping flag; the absolute value is then scaled,
 * rounded as one whole number and split into integer and decimal digits, with the sign added last.
 * Reading goes through one scanner that also reports where it stopped, which lets formatting tell
 * a pure number from text that merely starts with one.
 */
#include "common/number_format.h"

#include <algorithm>
#include <cmath>

namespace tarbek::common {

namespace {

struct Picture {
    int minimumIntegerDigits = 0;
    int decimals = 0;
    bool grouped = false;
};

// Before the point only "0" sets a minimum width, and "#" adds nothing; after it both count as a
// decimal place. "##0.0" gives one integer digit and one decimal.
Picture parsePicture(const QString& picture)
{
    Picture parsed;
    const qsizetype point = picture.indexOf(u'.');
    const QStringView integerPart = point < 0 ? QStringView(picture) : QStringView(picture).left(point);
    for (QChar c : integerPart) {
        if (c == u'0')
            ++parsed.minimumIntegerDigits;
        else if (c == u',')
            parsed.grouped = true;
    }
    if (point >= 0) {
        for (QChar c : QStringView(picture).mid(point + 1)) {
            if (c == u'0' || c == u'#')
                ++parsed.decimals;
        }
    }
    return parsed;
}

// Rounds a non-negative value to whole units half away from zero. A value
// whose decimal form ends in 5 (2.25, 0.15) may be stored just below the half;
// it rounds up as its written form says.
double roundHalfUp(double scaled)
{
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    // The tolerance grows with the value because floating-point error does: 1.005 * 100 is stored
    // just under 100.5 and still rounds up to 101.
    const double tolerance = 1e-9 * std::max(1.0, scaled);
    return fraction + tolerance >= 0.5 ? lower + 1 : lower;
}

QString groupThousands(const QString& digits)
{
    QString grouped;
    const qsizetype length = digits.size();
    for (qsizetype i = 0; i < length; ++i) {
        // A comma goes in where a multiple of three digits remains: "1234567" gets one before the
        // 2 and one before the 5.
        if (i > 0 && (length - i) % 3 == 0)
            grouped += u',';
        grouped += digits.at(i);
    }
    return grouped;
}

// The leading numeric part of a text, or nothing when it has none.
struct LeadingNumber {
    double value = 0;
    qsizetype end = 0; // index after the last character read
    bool found = false;
};

LeadingNumber readLeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    bool digits = false;
    bool point = false;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        ++i;
    }
    // A lone sign or point is no number.
    if (!digits)
        return {};
    return {text.mid(start, i - start).toString().toDouble(), i, true};
}

} // namespace

QString formatNumber(double value, const QString& picture)
{
    const Picture parsed = parsePicture(picture);
    double scale = 1;
    for (int i = 0; i < parsed.decimals; ++i)
        scale *= 10;

    // Rounding comes before the split so that a carry reaches the integer part: 1.96 with "0.0"
    // becomes 20 tenths, then 2 and 0, giving "2.0".
    const double rounded = roundHalfUp(std::abs(value) * scale);
    const double whole = std::floor(rounded / scale);
    const double fraction = rounded - whole * scale;

    QString integerText;
    if (whole > 0 || parsed.minimumIntegerDigits > 0) {
        integerText = QString::number(whole, 'f', 0);
        if (integerText.size() < parsed.minimumIntegerDigits)
            integerText = QString(parsed.minimumIntegerDigits - integerText.size(), u'0') + integerText;
        if (parsed.grouped)
            integerText = groupThousands(integerText);
    }

    QString text = integerText;
    if (parsed.decimals > 0)
        text += u'.' + QStringLiteral("%1").arg(static_cast<qlonglong>(fraction), parsed.decimals, 10, QChar(u'0'));
    if (value < 0 && rounded > 0)
        text.prepend(u'-');
    return text;
}

double shownNumber(double value, const QString& picture)
{
    // The commas must go first, since reading stops at one: "1,234" would read as 1.
    return readNumber(formatNumber(value, picture).remove(u','));
}

double readNumber(const QVariant& value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return readLeadingNumber(value.toString()).value;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : readLeadingNumber(value.toString()).value;
}

QString formatValue(const QVariant& value, const QString& picture)
{
    if (value.isNull())
        return {};
    if (value.typeId() != QMetaType::QString)
        return formatNumber(readNumber(value), picture);

    const QString text = value.toString();
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return {};
    const LeadingNumber number = readLeadingNumber(trimmed);
    // Trailing characters make it text, so "12kg" comes back whole, with its outer blanks.
    if (!number.found || number.end != trimmed.size())
        return text;
    return formatNumber(number.value, picture);
}

} // namespace tarbek::common
