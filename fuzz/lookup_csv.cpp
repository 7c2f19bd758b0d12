// CSV bytes -> the lookup table loader. The first byte chooses the table
// ("0" T_指数, "1" S1_騎手sub, "2" MY_data); the rest is the file. A loaded
// file must export again to a file that loads to the same rows.
#include "db/database.h"
#include "rating/lookup_tables.h"
#include "support/fuzz_install.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    tarbek::db::Database& database = tarbek::fuzz::FuzzInstall::instance().database();
    const QStringList tables = tarbek::rating::maintainedLookupTables();
    const QString table = tables.at(static_cast<uint8_t>(data[0] - '0') % tables.size());
    const QByteArray csv = tarbek::fuzz::inputBytes(data + 1, size - 1).toByteArray();

    const tarbek::rating::LookupLoad load = tarbek::rating::loadLookupTable(database, table, csv);
    if (!load.ok())
        return 0;
    const QByteArray exported = tarbek::rating::exportLookupTable(database, table);
    const tarbek::rating::LookupLoad reload = tarbek::rating::loadLookupTable(database, table, exported);
    if (!reload.ok() || reload.rows != load.rows || tarbek::rating::exportLookupTable(database, table) != exported) {
        std::fprintf(stderr, "lookup table %s: an exported file does not load back (line %d: %s)\n", qPrintable(table),
                     reload.badLine, qPrintable(reload.reason));
        std::abort();
    }
    return 0;
}
