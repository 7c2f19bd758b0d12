#include "import/archive_extractor.h"

#include "common/cp932.h"
#include "common/crc16.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <lhasa.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarbek::import {

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr quint64 kFiletimeTicksPerSecond = 10000000;
constexpr qint64 kFiletimeEpochOffset = 11644473600; // seconds from 1601-01-01 to 1970-01-01

ExtractResult failure(ExtractError error, const QString& member = {}, const QString& detail = {})
{
    return ExtractResult{error, member, detail};
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The service's names are ASCII. Anything else is read as CP932 when it is
// valid CP932 and byte for byte as Latin-1 otherwise, so that every name
// decodes to something that can be checked.
QString decodeName(const QByteArray& bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uchar>(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes);
    const QString cp932 = common::decodeCp932(bytes);
    if (!cp932.contains(QChar::ReplacementCharacter))
        return cp932;
    return QString::fromLatin1(bytes);
}

// The member's name exactly as stored. liblhasa tidies names before it
// reports them (it drops ".." parts and lower-cases all-capital MS-DOS names),
// which would hide a hostile name, so the name is read from the raw header:
// the name field of a level 0 or 1 header, and the file name (0x01) and
// folder (0x02) extended headers of levels 1 to 3.
struct StoredName {
    QByteArray folder;
    QByteArray file;
};

quint32 readLe(const uchar* at, size_t width)
{
    quint32 value = 0;
    for (size_t i = width; i > 0; --i)
        value = (value << 8) | at[i - 1];
    return value;
}

std::optional<StoredName> storedName(const LHAFileHeader* header)
{
    const uchar* raw = header->raw_data;
    const size_t length = header->raw_data_len;
    StoredName name;
    size_t offset = 0;
    size_t fieldSize = 2;
    switch (header->header_level) {
    case 0:
    case 1: {
        if (length < 22 || 22 + size_t(raw[21]) > length)
            return std::nullopt;
        name.file = QByteArray(reinterpret_cast<const char*>(raw + 22), raw[21]);
        if (header->header_level == 0)
            return name;
        offset = raw[0]; // the base header ends with the first extended header's size
        break;
    }
    case 2:
        offset = 24;
        break;
    case 3:
        offset = 28;
        fieldSize = 4;
        break;
    default:
        return std::nullopt;
    }
    while (offset + fieldSize <= length) {
        const size_t size = readLe(raw + offset, fieldSize);
        if (size == 0)
            break;
        if (size < fieldSize + 1 || offset + size > length)
            return std::nullopt;
        const auto* data = reinterpret_cast<const char*>(raw + offset + fieldSize + 1);
        const auto dataSize = static_cast<qsizetype>(size - fieldSize - 1);
        if (raw[offset + fieldSize] == 0x01)
            name.file = QByteArray(data, dataSize);
        else if (raw[offset + fieldSize] == 0x02)
            name.folder = QByteArray(data, dataSize);
        offset += size;
    }
    return name;
}

QString displayName(const StoredName& name)
{
    QByteArray folder = name.folder;
    folder.replace('\xFF', '/');
    return decodeName(folder) + decodeName(name.file);
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

std::optional<ExtractResult> refusal(const LHAFileHeader* header, const std::optional<StoredName>& stored,
                                     const ExtractLimits& limits, quint64 totalSoFar)
{
    if (!stored)
        return failure(ExtractError::Damaged, {}, QStringLiteral("unreadable member name"));
    const QString shown = displayName(*stored);
    if (std::strcmp(header->compress_method, LHA_COMPRESS_TYPE_DIR) == 0 || header->symlink_target != nullptr)
        return failure(ExtractError::NotARegularFile, shown,
                       header->symlink_target != nullptr ? QStringLiteral("symbolic link") : QStringLiteral("folder"));
    if (LHA_FILE_HAVE_EXTRA(header, LHA_FILE_UNIX_PERMS)) {
        const unsigned type = header->unix_perms & S_IFMT;
        if (type != 0 && type != S_IFREG)
            return failure(ExtractError::NotARegularFile, shown,
                           QStringLiteral("Unix mode %1").arg(header->unix_perms, 0, 8));
    }
    if (!stored->folder.isEmpty() || !isPlainFileName(decodeName(stored->file)))
        return failure(ExtractError::UnsafeName, shown);

    char method[sizeof header->compress_method];
    std::memcpy(method, header->compress_method, sizeof method);
    if (lha_decoder_for_name(method) == nullptr)
        return failure(ExtractError::UnsupportedMethod, shown, QString::fromLatin1(header->compress_method));

    const quint64 declared = header->length;
    if (declared > limits.maxMemberBytes || totalSoFar + declared > limits.maxTotalBytes)
        return failure(ExtractError::TooLarge, shown, QStringLiteral("%1 bytes declared").arg(declared));
    return std::nullopt;
}

// The file's modification time from the header: the Windows time stamp when
// the header carries one (finer), else the Unix time liblhasa derived from the
// header (level 0 and 1 hold MS-DOS local time).
std::optional<timespec> memberTime(const LHAFileHeader* header)
{
    if (LHA_FILE_HAVE_EXTRA(header, LHA_FILE_WINDOWS_TIMESTAMPS) && header->win_modification_time != 0) {
        const quint64 ticks = header->win_modification_time;
        timespec time{};
        time.tv_sec = static_cast<time_t>(qint64(ticks / kFiletimeTicksPerSecond) - kFiletimeEpochOffset);
        time.tv_nsec = static_cast<long>((ticks % kFiletimeTicksPerSecond) * 100);
        return time;
    }
    if (header->timestamp == 0)
        return std::nullopt;
    timespec time{};
    time.tv_sec = static_cast<time_t>(header->timestamp);
    return time;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes the descriptor; false when closing reported an error (a late write error).
    bool reset()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The archive file as liblhasa reads it: through a buffer of our own.
// liblhasa asks for a few bytes at a time, and a locked stdio read for each
// request was a tenth of an archive's unpacking.
class ArchiveInput {
public:
    explicit ArchiveInput(int fd) : m_fd(fd), m_buffer(kReadChunk) {}

    // Bytes read, 0 at the end of the file, -1 on an error.
    int read(void* destination, size_t wanted)
    {
        auto* out = static_cast<char*>(destination);
        size_t given = 0;
        while (given < wanted) {
            if (m_next == m_filled && !refill())
                return m_failed ? -1 : static_cast<int>(given);
            const size_t count = std::min(wanted - given, m_filled - m_next);
            std::memcpy(out + given, m_buffer.data() + m_next, count);
            m_next += count;
            given += count;
        }
        return static_cast<int>(given);
    }

    // Moves on past bytes; beyond the end of the file, reading then ends.
    bool skip(size_t bytes)
    {
        if (bytes <= m_filled - m_next) {
            m_next += bytes;
            return true;
        }
        m_bufferStart = position() + static_cast<qint64>(bytes);
        m_next = m_filled = 0;
        return true;
    }

    // Offset in the file of the next byte liblhasa reads.
    qint64 position() const { return m_bufferStart + static_cast<qint64>(m_next); }

private:
    bool refill()
    {
        m_bufferStart += static_cast<qint64>(m_filled);
        m_next = m_filled = 0;
        for (;;) {
            const ssize_t count = ::pread(m_fd, m_buffer.data(), m_buffer.size(), m_bufferStart);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                m_failed = true;
            if (count <= 0)
                return false;
            m_filled = static_cast<size_t>(count);
            return true;
        }
    }

    int m_fd;
    std::vector<char> m_buffer;
    qint64 m_bufferStart = 0; // offset of the buffer's first byte
    size_t m_next = 0;
    size_t m_filled = 0;
    bool m_failed = false;
};

const LHAInputStreamType kArchiveInputType = {
    [](void* input, void* destination, size_t wanted) {
        return static_cast<ArchiveInput*>(input)->read(destination, wanted);
    },
    [](void* input, size_t bytes) { return static_cast<ArchiveInput*>(input)->skip(bytes) ? 1 : 0; },
    [](void*) {}, // the file is closed by its ArchiveFile
};

// liblhasa's reader over an archive file, freed in the right order.
class ArchiveFile {
public:
    ~ArchiveFile()
    {
        if (m_reader != nullptr)
            lha_reader_free(m_reader);
        if (m_stream != nullptr)
            lha_input_stream_free(m_stream);
    }

    std::optional<ExtractResult> open(const QString& path)
    {
        m_file.emplace(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        if (!m_file->valid())
            return failure(ExtractError::ArchiveNotFound, {}, systemError(errno));
        struct stat status {};
        if (::fstat(m_file->get(), &status) != 0 || !S_ISREG(status.st_mode))
            return failure(ExtractError::ArchiveNotFound, {}, QStringLiteral("not a file"));
        m_size = status.st_size;
        m_input.emplace(m_file->get());
        m_stream = lha_input_stream_new(&kArchiveInputType, &*m_input);
        if (m_stream != nullptr)
            m_reader = lha_reader_new(m_stream);
        if (m_reader == nullptr)
            return failure(ExtractError::WriteFailed, {}, QStringLiteral("out of memory"));
        lha_reader_set_dir_policy(m_reader, LHA_READER_DIR_PLAIN);
        return std::nullopt;
    }

    LHAReader* reader() const { return m_reader; }

    // Offset in the archive file. Right after a header has been read this is
    // where the member's data starts (liblhasa reads no further).
    qint64 position() const { return m_input->position(); }

    // liblhasa reports the end of the archive and an unreadable header alike.
    // A clean end is the end of the file or the zero byte that ends an
    // archive; anything else after the last good member is damage.
    bool endsCleanlyAt(qint64 offset) const
    {
        if (offset >= m_size)
            return offset == m_size;
        char byte = 1;
        return ::pread(m_file->get(), &byte, 1, offset) == 1 && byte == 0;
    }

private:
    std::optional<FileDescriptor> m_file;
    std::optional<ArchiveInput> m_input;
    LHAInputStream* m_stream = nullptr;
    LHAReader* m_reader = nullptr;
    qint64 m_size = 0;
};

// Members decoded into hidden temporary files of the destination folder,
// waiting to be renamed to their names. Whatever is not committed is removed.
class StagedFiles {
public:
    explicit StagedFiles(int folder) : m_folder(folder) {}
    ~StagedFiles()
    {
        for (const Staged& staged : std::as_const(m_files))
            ::unlinkat(m_folder, staged.temporary.constData(), 0);
    }

    // Creates a new temporary file; O_EXCL and O_NOFOLLOW make sure it is a
    // fresh file in the folder and not something a link points to.
    int create(QByteArray* name)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate =
                ".tarbek-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part";
            const int fd =
                ::openat(m_folder, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                *name = candidate;
                return fd;
            }
            if (errno != EEXIST)
                return -1;
        }
        errno = EEXIST;
        return -1;
    }

    void add(const QByteArray& temporary, const QByteArray& final) { m_files.append({temporary, final}); }

    // A temporary file that did not become a member is removed at once.
    void discard(const QByteArray& temporary) { ::unlinkat(m_folder, temporary.constData(), 0); }

    std::optional<ExtractResult> commit()
    {
        // A folder of a member's name would make its rename fail half-way.
        for (const Staged& staged : std::as_const(m_files)) {
            struct stat status {};
            if (::fstatat(m_folder, staged.final.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISDIR(status.st_mode))
                return failure(ExtractError::WriteFailed, QFile::decodeName(staged.final),
                               QStringLiteral("a folder of that name exists"));
        }
        while (!m_files.isEmpty()) {
            const Staged& staged = m_files.first();
            // rename replaces a symbolic link of the same name rather than following it.
            if (::renameat(m_folder, staged.temporary.constData(), m_folder, staged.final.constData()) != 0)
                return failure(ExtractError::WriteFailed, QFile::decodeName(staged.final), systemError(errno));
            m_files.removeFirst();
        }
        return std::nullopt;
    }

private:
    struct Staged {
        QByteArray temporary;
        QByteArray final;
    };
    int m_folder;
    QList<Staged> m_files;
};

// Decodes the current member into a temporary file. Reading stops as soon as
// the data runs past the declared length or the bound, whatever the header says.
std::optional<ExtractResult> stageMember(LHAReader* reader, const LHAFileHeader* header, const QString& name,
                                         quint64 maxBytes, StagedFiles& staged)
{
    QByteArray temporary;
    FileDescriptor out(staged.create(&temporary));
    if (!out.valid())
        return failure(ExtractError::WriteFailed, name, systemError(errno));

    auto fail = [&](ExtractError error, const QString& detail) {
        out.reset();
        staged.discard(temporary);
        return failure(error, name, detail);
    };

    std::vector<char> buffer(kReadChunk);
    quint64 decoded = 0;
    quint16 crc = 0;
    for (;;) {
        const size_t count = lha_reader_read(reader, buffer.data(), buffer.size());
        if (count == 0)
            break;
        decoded += count;
        if (decoded > header->length || decoded > maxBytes)
            return fail(ExtractError::TooLarge,
                        QStringLiteral("more data than the %1 bytes declared").arg(header->length));
        crc = common::lzhCrc16(QByteArrayView(buffer.data(), count), crc);
        if (!writeAll(out.get(), buffer.data(), count))
            return fail(ExtractError::WriteFailed, systemError(errno));
    }
    if (decoded != header->length)
        return fail(ExtractError::Damaged,
                    QStringLiteral("data ends after %1 of %2 bytes").arg(decoded).arg(header->length));
    if (crc != header->crc)
        return fail(ExtractError::CrcMismatch, QStringLiteral("CRC %1, header %2")
                                                   .arg(crc, 4, 16, QLatin1Char('0'))
                                                   .arg(header->crc, 4, 16, QLatin1Char('0')));
    if (const std::optional<timespec> time = memberTime(header)) {
        const timespec times[2] = {*time, *time};
        if (::futimens(out.get(), times) != 0)
            return fail(ExtractError::WriteFailed, systemError(errno));
    }
    if (!out.reset()) {
        const int error = errno;
        staged.discard(temporary);
        return failure(ExtractError::WriteFailed, name, systemError(error));
    }
    staged.add(temporary, QFile::encodeName(name));
    return std::nullopt;
}

} // namespace

QString ExtractResult::description() const
{
    QString text;
    switch (error) {
    case ExtractError::None:
        text = QStringLiteral("extracted");
        break;
    case ExtractError::ArchiveNotFound:
        text = QStringLiteral("archive cannot be opened");
        break;
    case ExtractError::NotAnArchive:
        text = QStringLiteral("not an LZH archive");
        break;
    case ExtractError::Damaged:
        text = QStringLiteral("archive is damaged or truncated");
        break;
    case ExtractError::UnsafeName:
        text = QStringLiteral("member name is not a plain file name");
        break;
    case ExtractError::NotARegularFile:
        text = QStringLiteral("member is not a regular file");
        break;
    case ExtractError::UnsupportedMethod:
        text = QStringLiteral("unsupported compression method");
        break;
    case ExtractError::TooLarge:
        text = QStringLiteral("member too large");
        break;
    case ExtractError::CrcMismatch:
        text = QStringLiteral("CRC error");
        break;
    case ExtractError::DestinationUnusable:
        text = QStringLiteral("destination folder cannot be used");
        break;
    case ExtractError::WriteFailed:
        text = QStringLiteral("cannot write to the destination folder");
        break;
    }
    if (!member.isEmpty())
        text += QStringLiteral(": ") + member;
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

ExtractResult ExtractArchive(const QString& archivePath, const QString& destinationFolder, const ExtractLimits& limits)
{
    const FileDescriptor folder(
        ::open(QFile::encodeName(destinationFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return failure(ExtractError::DestinationUnusable, {}, systemError(errno));

    ArchiveFile archive;
    if (std::optional<ExtractResult> error = archive.open(archivePath))
        return *error;

    StagedFiles staged(folder.get());
    quint64 total = 0;
    int members = 0;
    qint64 dataEnd = 0;
    while (LHAFileHeader* header = lha_reader_next_file(archive.reader())) {
        ++members;
        dataEnd = archive.position() + static_cast<qint64>(header->compressed_length);
        const std::optional<StoredName> stored = storedName(header);
        if (std::optional<ExtractResult> refused = refusal(header, stored, limits, total))
            return *refused;
        const QString name = decodeName(stored->file);
        const quint64 bound = std::min(limits.maxMemberBytes, limits.maxTotalBytes - total);
        if (std::optional<ExtractResult> error = stageMember(archive.reader(), header, name, bound, staged))
            return *error;
        total += header->length;
    }
    if (members == 0)
        return failure(ExtractError::NotAnArchive);
    if (!archive.endsCleanlyAt(dataEnd))
        return failure(ExtractError::Damaged, {}, QStringLiteral("unreadable header after member %1").arg(members));
    if (std::optional<ExtractResult> error = staged.commit())
        return *error;
    return {};
}

} // namespace tarbek::import
