// Record file bytes -> the readers' decoding, as pure functions with no file
// and no database; the results reader, which still reads its file into the
// race database, is the exception. The first byte chooses the reader and the
// format, as an ASCII digit: "0" race cards KD2, "1" race cards KD3, "2"/"3"
// runners, "4"/"5" horses, "6"/"7" forecast odds, "8"/"9" results. The rest is
// the file.
#include "common/progress_observer.h"
#include "db/database.h"
#include "import/horse_reader.h"
#include "import/odds_reader.h"
#include "import/race_card_reader.h"
#include "import/record_format.h"
#include "import/runner_reader.h"
#include "results/results_reader.h"
#include "support/fuzz_install.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>

using tarbek::import::RecordFormat;

namespace {

enum class Reader { RaceCard, Runner, Horse, Odds, Results };

// Every decoded row must fit the insert of its shape, value for value: the
// store step would refuse the day's import otherwise.
void requireRowsFitTheirShapes(const tarbek::import::DecodedFile& file)
{
    const tarbek::import::RowTape& rows = file.decoded.rows;
    qsizetype previousEnd = 0;
    for (const tarbek::import::DecodedRecord& record : file.decoded.records) {
        if (record.rowsEnd < previousEnd || record.rowsEnd > rows.rowCount())
            std::abort();
        previousEnd = record.rowsEnd;
    }
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        if (rows.values(row).size() != file.shapeOf(rows.statementOf(row)).columns.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int choice = static_cast<uint8_t>(data[0] - '0') % 10;
    const auto reader = static_cast<Reader>(choice / 2);
    const RecordFormat format = choice % 2 == 0 ? RecordFormat::KD2 : RecordFormat::KD3;
    const QByteArrayView bytes = tarbek::fuzz::inputBytes(data + 1, size - 1);
    // The weeks since the last run count up to a fixed moment (the one the
    // installation stamps on its files), so that a run does not depend on
    // the clock.
    static const QDateTime kFileTime(QDate(2024, 6, 1), QTime(20, 0), QTimeZone::utc());

    switch (reader) {
    case Reader::RaceCard:
        requireRowsFitTheirShapes(tarbek::import::decodeRaceCardFile(bytes, format));
        break;
    case Reader::Runner:
        requireRowsFitTheirShapes(tarbek::import::decodeRunnerFile(bytes, format));
        break;
    case Reader::Horse:
        requireRowsFitTheirShapes(tarbek::import::decodeHorseFile(bytes, kFileTime));
        break;
    case Reader::Odds:
        requireRowsFitTheirShapes(tarbek::import::decodeOddsFile(bytes));
        break;
    case Reader::Results: {
        tarbek::fuzz::FuzzInstall& install = tarbek::fuzz::FuzzInstall::instance();
        tarbek::db::Database& database = install.database();
        const QString fileName = QStringLiteral("kol_sei1.") + tarbek::import::formatExtension(format);
        install.writeWorkFile(fileName, bytes);
        // The results reader adds to the races already there; each input
        // starts from none, so that it runs the same way every time.
        database.execute(QStringLiteral("DELETE FROM K_seiseki"));
        tarbek::common::SilentProgressObserver observer;
        tarbek::results::readResultsFile(database, install.workFolder(), format, observer);
        install.removeWorkFile(fileName);
        break;
    }
    }
    return 0;
}
