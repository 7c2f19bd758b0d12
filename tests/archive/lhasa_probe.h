#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace tarbek::test {

// What liblhasa itself makes of an archive in memory: an independent reader
// for checking the archive writer.
struct ProbedMember {
    QByteArray path; // folder part, "/" separated, as liblhasa reports it
    QByteArray fileName;
    QByteArray symlinkTarget;
    QByteArray method;
    quint64 length = 0;
    quint64 compressedLength = 0;
    quint16 crc = 0;
    quint32 timestamp = 0;
    int headerLevel = -1;
    std::optional<unsigned> unixMode;
    bool checksOut = false; // liblhasa decoded the data and found length and CRC-16 right
};

QList<ProbedMember> probeArchive(const QByteArray& archive);

// Runs liblhasa's decoder for a method over raw member data.
struct DecodedData {
    QByteArray bytes;
    quint16 crc = 0;
};
DecodedData decodeWithLhasa(const char* method, const QByteArray& compressed, qsizetype length);

} // namespace tarbek::test
