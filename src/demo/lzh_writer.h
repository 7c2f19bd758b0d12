#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tarbek::demo {

enum class LzhMethod {
    Stored, // -lh0-
    Lh5,    // -lh5-: LZSS over an 8 KiB window with Huffman-coded blocks
    Best,   // -lh5-, or -lh0- when compressing does not make the data smaller, as LHA does
};

// Level 0 is the MS-DOS header: name bytes as given, local time with
// two-second steps. Level 2 carries a Unix time and extended headers
// (file name, folder, Unix mode, header CRC).
enum class LzhHeaderLevel { Level0 = 0, Level2 = 2 };

// One member of an archive. Besides plain files it can describe the members
// a safe extractor has to refuse, and damage that tests need.
struct LzhMember {
    enum class Kind { File, Directory, Symlink };

    // The stored name; a folder part ("sub/file", "../x", "/tmp/x") goes into
    // the header as the archiver would store it.
    QByteArray name;
    QByteArray data;
    QDateTime modified;
    LzhMethod method = LzhMethod::Best;
    Kind kind = Kind::File;
    QByteArray linkTarget;                 // Symlink only (level 2)
    std::optional<quint16> unixMode;       // level 2: Unix mode extended header
    bool corruptCrc = false;               // stores a CRC-16 that does not match the data
    std::optional<quint32> declaredLength; // original size written instead of the true one
};

// Builds LZH archives in memory: the demo day's data archives and the test
// archives, readable by liblhasa and LHA tools.
class LzhWriter {
public:
    explicit LzhWriter(LzhHeaderLevel level = LzhHeaderLevel::Level2);

    LzhWriter& add(const LzhMember& member);
    LzhWriter& addFile(const QByteArray& name, const QByteArray& data, const QDateTime& modified,
                       LzhMethod method = LzhMethod::Best);

    // The whole archive, ending with the zero byte that marks its end.
    // Throws std::logic_error for a symbolic link or Unix mode in a level 0
    // archive, std::invalid_argument for a name or time the header cannot hold
    // (level 0: names up to 233 bytes, years 1980 to 2107).
    QByteArray archive() const;

    // Writes archive() to a file. Returns an empty text, or the error.
    QString writeTo(const QString& path) const;

private:
    LzhHeaderLevel m_level;
    QList<LzhMember> m_members;
};

// The compressed form of data as an -lh5- member stores it.
QByteArray encodeLh5(QByteArrayView data);

// Huffman code lengths for symbol counts, none longer than maxLength (LHA
// decoders take at most 16). Unused symbols get 0. With fewer than two used
// symbols every length is 0.
std::vector<quint8> limitedHuffmanLengths(std::vector<quint64> counts, int maxLength);

} // namespace tarbek::demo
