#include "import/record_layout.h"

#include "common/cp932.h"

#include <QDir>
#include <QFileInfo>

namespace tarbek::import {

QString fieldText(QByteArrayView record, int start, int length)
{
    const qsizetype from = start - 1;
    if (from < 0 || length <= 0 || from >= record.size())
        return {};
    return common::decodeCp932(record.sliced(from, std::min<qsizetype>(length, record.size() - from)));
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
    const QString text = fieldText(record, place.start, place.length);
    switch (place.conversion) {
    case Conversion::Absent:
        return {};
    case Conversion::Text:
        return text;
    case Conversion::Trimmed:
        return trimHalfWidth(text);
    case Conversion::Number:
        return toNumber(text);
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
