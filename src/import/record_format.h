#pragma once

#include <QString>

namespace tarbek::import {

// The two fixed-width formats of the data service.
enum class RecordFormat { KD2, KD3 };

inline QString formatName(RecordFormat format)
{
    return format == RecordFormat::KD2 ? QStringLiteral("KD2") : QStringLiteral("KD3");
}

// File extension of the record files: "kd2" or "kd3".
inline QString formatExtension(RecordFormat format)
{
    return format == RecordFormat::KD2 ? QStringLiteral("kd2") : QStringLiteral("kd3");
}

} // namespace tarbek::import
