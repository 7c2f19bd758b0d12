#include "import/record_layout.h"

#include "common/cp932.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tarbek::import {

namespace {

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// toNumber of a field without decoding it first: most number fields are
// plain ASCII, and a day has a few hundred thousand of them. ASCII blanks and
// digits read the same in CP932 and as text, so the result is the same.
qint64 numberOf(QByteArrayView bytes)
{
    if (!isAscii(bytes))
        return toNumber(common::decodeCp932(bytes));
    const QByteArrayView trimmed = bytes.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QByteArrayView fieldBytes(QByteArrayView record, int start, int length)
{
    const qsizetype from = start - 1;
    if (from < 0 || length <= 0 || from >= record.size())
        return {};
    return record.sliced(from, std::min<qsizetype>(length, record.size() - from));
}

qint64 fieldNumber(QByteArrayView record, int start, int length)
{
    return numberOf(fieldBytes(record, start, length));
}

QString fieldText(QByteArrayView record, int start, int length)
{
    return common::decodeCp932(fieldBytes(record, start, length));
}

qint64 toNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? value : 0;
}

QVariant fieldValue(QByteArrayView record, const FieldPlace& place)
{
    switch (place.conversion) {
    case Conversion::Absent:
        return {};
    case Conversion::Text:
        return fieldText(record, place.start, place.length);
    case Conversion::Trimmed:
        return trimHalfWidth(fieldText(record, place.start, place.length));
    case Conversion::Number:
        return fieldNumber(record, place.start, place.length);
    }
    return {};
}

QString findFileIgnoringCase(const QString& folder, const QString& fileName)
{
    const QString exact = folder + fileName;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString& candidate : files) {
        if (candidate.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder + candidate;
    }
    return {};
}

} // namespace tarbek::import
