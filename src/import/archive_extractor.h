#pragma once

#include <QString>
#include <QtGlobal>

namespace tarbek::import {

enum class ExtractError : quint16 {
    None = 0,
    ArchiveNotFound,     // the archive cannot be opened
    NotAnArchive,        // no member header at all
    Damaged,             // truncated, or a broken header or data after the first member
    UnsafeName,          // a folder part, "..", an absolute path, an empty name or control characters
    NotARegularFile,     // a directory, symbolic link or device member
    UnsupportedMethod,   // a compression method the decoder does not know
    TooLarge,            // beyond the size bounds below
    CrcMismatch,         // the data's CRC-16 differs from the header's
    DestinationUnusable, // the destination is not an existing folder
    WriteFailed,         // writing or renaming a file in the destination failed
};

// What an extraction did. code() is the 16-bit result the import dialog
// tests: 0 on success. description() is one line for a log.
struct ExtractResult {
    ExtractError error = ExtractError::None;
    QString member; // the member concerned, when there is one
    QString detail; // the system's error text or a figure, when useful

    bool ok() const { return error == ExtractError::None; }
    quint16 code() const { return static_cast<quint16>(error); }
    QString description() const;
};

// Bounds on what one archive may unpack to.
struct ExtractLimits {
    quint64 maxMemberBytes = quint64(256) << 20;
    quint64 maxTotalBytes = quint64(1) << 30;
};

// Unpacks every member of an LZH archive into destinationFolder under its
// plain file name, keeping the member's time stamp as the file's modification
// time. Existing files of the same name are replaced; a symbolic link of that
// name is replaced itself, never followed.
//
// All or nothing: members are decoded into hidden temporary files in the
// destination and checked against their CRC-16, and only when the whole
// archive has been read without fault are they renamed into place. A refused
// or damaged archive leaves the folder as it was. Nothing is ever written
// outside the destination folder.
ExtractResult ExtractArchive(const QString& archivePath, const QString& destinationFolder,
                             const ExtractLimits& limits = {});

} // namespace tarbek::import
