// Record file bytes -> the real reader into the race database. The first
// byte chooses the reader and the format, as an ASCII digit: "0" race cards
// KD2, "1" race cards KD3, "2"/"3" runners, "4"/"5" horses, "6"/"7" forecast
// odds, "8"/"9" results. The rest is the file.
#include "common/progress_observer.h"
#include "db/database.h"
#include "import/horse_reader.h"
#include "import/odds_reader.h"
#include "import/race_card_reader.h"
#include "import/record_format.h"
#include "import/runner_reader.h"
#include "results/results_reader.h"
#include "support/fuzz_install.h"

using tarbek::import::RecordFormat;

namespace {

enum class Reader { RaceCard, Runner, Horse, Odds, Results };

const char* const kFileNames[] = {"kol_den1", "kol_den2", "kol_uma", "KOL_ODS", "kol_sei1"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int choice = static_cast<uint8_t>(data[0] - '0') % 10;
    const auto reader = static_cast<Reader>(choice / 2);
    const RecordFormat format = choice % 2 == 0 ? RecordFormat::KD2 : RecordFormat::KD3;

    tarbek::fuzz::FuzzInstall& install = tarbek::fuzz::FuzzInstall::instance();
    tarbek::db::Database& database = install.database();
    const QString fileName =
        QString::fromLatin1(kFileNames[choice / 2]) + QLatin1Char('.') + tarbek::import::formatExtension(format);
    install.writeWorkFile(fileName, tarbek::fuzz::inputBytes(data + 1, size - 1));

    tarbek::common::SilentProgressObserver observer;
    const QString folder = install.workFolder();
    switch (reader) {
    case Reader::RaceCard:
        tarbek::import::ReadRaceCardFile(database, folder, format, observer);
        break;
    case Reader::Runner:
        tarbek::import::ReadRunnerFile(database, folder, format, observer);
        break;
    case Reader::Horse:
        tarbek::import::ReadHorseFile(database, folder, format, observer);
        break;
    case Reader::Odds:
        tarbek::import::ReadOddsFile(database, folder, format, observer);
        break;
    case Reader::Results:
        // The results reader adds to the races already there; each input
        // starts from none, so that it runs the same way every time.
        database.execute(QStringLiteral("DELETE FROM K_seiseki"));
        tarbek::results::readResultsFile(database, folder, format, observer);
        break;
    }
    install.removeWorkFile(fileName);
    return 0;
}
