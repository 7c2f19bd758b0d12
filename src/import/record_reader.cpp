#include "import/record_reader.h"

#include "db/database.h"
#include "import/record_layout.h"

#include <QFile>
#include <QFileInfo>

namespace tarbek::import {

namespace {

// The file of the work folder by that name in any case, read whole; nothing
// when it is not there or cannot be opened.
std::optional<RecordFile> readWorkFile(const QString& workFolder, const QString& fileName)
{
    const QString path = findFileIgnoringCase(workFolder, fileName);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    RecordFile read{file.readAll(), QFileInfo(file).lastModified()};
    return read;
}

ImportMessage missingFileMessage(const QString& fileName)
{
    return ImportMessage{QString::fromUtf16(u"出馬表（%1）が見つかりません。").arg(fileName),
                         QString::fromUtf16(u"確認メッセージ"), common::MessageIcon::Information};
}

} // namespace

DecodedFile decodeRecordFile(const RecordReader& reader, const RecordFile& file)
{
    DecodedFile decoded;
    decoded.shapeOf = reader.shapeOf;
    decoded.partialRecordBytes = reader.recordLength > 0 ? file.bytes.size() % reader.recordLength : 0;
    decodeRecords(file.bytes, reader.recordLength, reader.makeDecoder(file), {}, [&decoded](DecodedRecords&& all) {
        decoded.decoded = std::move(all);
        return true;
    });
    return decoded;
}

ReadResult readRecordFile(db::Database& database, const QString& workFolder, const RecordReader& reader,
                          common::ProgressObserver& observer)
{
    ReadResult result;
    // Emptying the tables and storing the rows are one transaction: one
    // commit instead of one for each statement.
    db::Database::Transaction transaction(database);
    for (const QString& table : reader.tables)
        database.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    if (reader.progress != RecordProgress::EventsOnly)
        observer.setProgress(0);

    const std::optional<RecordFile> file = readWorkFile(workFolder, reader.fileName);
    if (!file) {
        transaction.commit();
        if (reader.missingFileIsProblem)
            result.problem = missingFileMessage(reader.fileName);
        return result;
    }
    result.fileFound = true;
    result.records = storeRecords(database, file->bytes, reader.recordLength, reader.makeDecoder(*file), reader.shapeOf,
                                  reader.progress, observer);
    transaction.commit();
    return result;
}

} // namespace tarbek::import
