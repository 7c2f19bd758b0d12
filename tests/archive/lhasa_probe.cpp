/*
 * Hands byte arrays in memory to liblhasa and returns what the library makes of them as plain Qt
 * values. One path walks a whole archive member by member, the other decodes a single raw data
 * stream that has no header. Both pull their input through readMemory, which moves a position
 * forward in a local MemorySource, so that source has to outlive the library objects reading from
 * it.
 */
#include "lhasa_probe.h"

// The test support links liblhasa privately, so its include folder is not on
// this target's path; the versioned folder under /usr/include is.
#include <lhasa.h>

#include <algorithm>
#include <cstring>

namespace tarbek::test {

namespace {

struct MemorySource {
    QByteArray bytes;
    qsizetype position = 0;
};

int readMemory(void* handle, void* buffer, size_t length)
{
    auto* source = static_cast<MemorySource*>(handle);
    // A request past the end is cut to what is left: with 10 bytes, position 8 and length 4, count
    // is 2, and the next call returns 0 as the end of input.
    const qsizetype count =
        std::min<qsizetype>(static_cast<qsizetype>(length), source->bytes.size() - source->position);
    std::memcpy(buffer, source->bytes.constData() + source->position, static_cast<size_t>(count));
    source->position += count;
    return static_cast<int>(count);
}

const LHAInputStreamType kMemoryStream = {readMemory, nullptr, nullptr};

size_t readForDecoder(void* buffer, size_t length, void* handle)
{
    return static_cast<size_t>(readMemory(handle, buffer, length));
}

} // namespace

QList<ProbedMember> probeArchive(const QByteArray& archive)
{
    MemorySource source{archive};
    LHAInputStream* stream = lha_input_stream_new(&kMemoryStream, &source);
    LHAReader* reader = lha_reader_new(stream);
    lha_reader_set_dir_policy(reader, LHA_READER_DIR_PLAIN);
    QList<ProbedMember> members;
    while (LHAFileHeader* header = lha_reader_next_file(reader)) {
        ProbedMember member;
        // The header belongs to the reader, so its strings are copied. A null pointer becomes an
        // empty array.
        member.path = header->path;
        member.fileName = header->filename;
        member.symlinkTarget = header->symlink_target;
        member.method = header->compress_method;
        member.length = header->length;
        member.compressedLength = header->compressed_length;
        member.crc = header->crc;
        member.timestamp = header->timestamp;
        member.headerLevel = header->header_level;
        if (LHA_FILE_HAVE_EXTRA(header, LHA_FILE_UNIX_PERMS))
            member.unixMode = header->unix_perms;
        // Works on the member the reader stands on, so it has to run before the next
        // lha_reader_next_file.
        member.checksOut = lha_reader_check(reader, nullptr, nullptr) != 0;
        members.append(member);
    }
    lha_reader_free(reader);
    lha_input_stream_free(stream);
    return members;
}

DecodedData decodeWithLhasa(const char* method, const QByteArray& compressed, qsizetype length)
{
    MemorySource source{compressed};
    // A copy, because lha_decoder_for_name takes a non-const pointer.
    QByteArray name(method);
    LHADecoder* decoder =
        lha_decoder_new(lha_decoder_for_name(name.data()), readForDecoder, &source, static_cast<size_t>(length));
    DecodedData result;
    QByteArray buffer(64 * 1024, '\0');
    for (;;) {
        const size_t count =
            lha_decoder_read(decoder, reinterpret_cast<uint8_t*>(buffer.data()), static_cast<size_t>(buffer.size()));
        if (count == 0)
            break;
        result.bytes.append(buffer.constData(), static_cast<qsizetype>(count));
    }
    // The CRC covers what has been read so far, hence after the loop and before the free.
    result.crc = lha_decoder_get_crc(decoder);
    lha_decoder_free(decoder);
    return result;
}

} // namespace tarbek::test
