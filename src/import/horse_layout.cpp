/*
 * Maps named database columns to byte ranges of the horse record, once for the horse part and once
 * for a single past-run block. The horse reader walks a whole table to build the column list of an
 * INSERT and walks it again to append the values, so the row order here ties each value to its
 * column. For single fields it asks for a place by column name and keeps the result. Both tables
 * are constants that nothing changes at run time, so no call has to come before another.
 */
#include "import/horse_layout.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace tarbek::import {

namespace {

// The conversion takes effect where the reader appends a whole layout through RowTape::field. Its
// single-field reads use only start and length: CYAKJUN is marked as text here, yet
// lastRunTimeDifference passes the text of that field through toNumber. Changing a mark therefore
// changes what is handed on for the column, not what the derived figures are computed from.
constexpr Conversion text = Conversion::Text;
// The short names keep each table row on one line. Starts are 1-based in both tables, so a field
// covers start to start + length − 1: SYOKIN at 570 with length 10 ends at byte 579, and SSYOKIN
// follows at 580. Gaps are allowed, as between SEINEN, which ends at 81, and KEIROCD at 86.
// Overlaps are allowed too, as with RACECD and basyocd.
constexpr Conversion number = Conversion::Number;

// clang-format off

// Horse part: column, start byte, length, conversion. Bytes not listed are not
// read; bytes 1065–4014 hold the five past-run blocks.
constexpr FieldSpec kHorseFields[] = {
    sameInBothFormats("UMACD",     1,   7,  text),          // horse code
    sameInBothFormats("KBAMEI",    8,   30, text),          // horse name
    sameInBothFormats("OLDBAMEI",  38,  40, text),
    sameInBothFormats("SEINEN",    78,  4,  text),
    sameInBothFormats("KEIROCD",   86,  2,  text),
    sameInBothFormats("BKESYCD",   88,  2,  text),
    sameInBothFormats("SANTICD",   90,  3,  text),
    sameInBothFormats("UMAKICD",   93,  2,  text),
    sameInBothFormats("SEIBET",    95,  1,  text),
    sameInBothFormats("NENREI",    96,  2,  text),
    sameInBothFormats("SYUBOCD",   98,  7,  text),          // sire code
    sameInBothFormats("Fname",     105, 34, text),          // sire name
    sameInBothFormats("MCODE",     139, 7,  text),
    sameInBothFormats("MNAME",     146, 34, text),
    sameInBothFormats("MFCODE",    180, 7,  text),
    sameInBothFormats("MFNAME",    187, 34, text),
    sameInBothFormats("MMCODE",    221, 7,  text),
    sameInBothFormats("MMNAME",    228, 34, text),
    sameInBothFormats("banusi",    344, 40, text),
    sameInBothFormats("BBANUSI",   384, 20, text),
    sameInBothFormats("SEISAN",    424, 40, text),
    sameInBothFormats("BSEISAN",   464, 20, text),
    sameInBothFormats("BKYUSCD",   489, 5,  text),          // trainer code
    sameInBothFormats("kyusya",    494, 32, text),
    sameInBothFormats("BKYUSYA",   526, 8,  text),
    sameInBothFormats("KYSYOZOK",  534, 2,  text),
    sameInBothFormats("RTMKMM",    536, 1,  text),
    sameInBothFormats("KKYUSYA",   537, 8,  text),
    sameInBothFormats("MASYOF",    545, 1,  text),
    sameInBothFormats("MNEGAHI",   546, 8,  text),
    sameInBothFormats("JIYUU",     554, 6,  text),
    sameInBothFormats("IKISAKI",   560, 10, text),
    sameInBothFormats("SYOKIN",    570, 10, number),
    sameInBothFormats("SSYOKIN",   580, 10, number),
    sameInBothFormats("HSYOKIN",   590, 10, number),
    sameInBothFormats("HSSYOKIN",  600, 10, number),
    sameInBothFormats("HUKASYO",   610, 10, number),
    sameInBothFormats("TKYO",      620, 1,  text),
    sameInBothFormats("OMOKOU",    621, 1,  text),
    sameInBothFormats("DAKOU",     622, 1,  text),
    sameInBothFormats("HOMOKOU",   623, 1,  text),
    sameInBothFormats("HDKOU",     624, 1,  text),
    sameInBothFormats("MKDATE",    625, 8,  text),
    sameInBothFormats("STOTAL1",   633, 3,  number),
    sameInBothFormats("STOTAL2",   636, 3,  number),
    sameInBothFormats("STOTAL3",   639, 3,  number),
    sameInBothFormats("STOTAL4",   642, 3,  number),
    sameInBothFormats("MARUTIT",   645, 12, text),
    sameInBothFormats("KORYUT",    657, 8,  text),
    sameInBothFormats("TNIGE",     665, 2,  number),        // runs led (逃げ)
    sameInBothFormats("TSENKO",    667, 2,  number),        // runs raced prominently (先行)
    sameInBothFormats("TSASI",     669, 2,  number),        // 差し
    sameInBothFormats("TOIKOM",    671, 2,  number),        // 追込
    sameInBothFormats("SRTOTAL",   673, 8,  text),
    sameInBothFormats("SLTOTAL",   681, 8,  text),
    sameInBothFormats("DRTOTAL",   689, 8,  text),
    sameInBothFormats("DLTOTAL",   697, 8,  text),
    sameInBothFormats("TTOTAL",    705, 8,  text),
    sameInBothFormats("HTOTAL",    713, 8,  text),
    sameInBothFormats("SRYO",      721, 8,  text),
    sameInBothFormats("SYAYA",     729, 8,  text),
    sameInBothFormats("SOMO",      737, 8,  text),
    sameInBothFormats("SHURYO",    745, 8,  text),
    sameInBothFormats("DRYO",      753, 8,  text),
    sameInBothFormats("DYAYA",     761, 8,  text),
    sameInBothFormats("DOMO",      769, 8,  text),
    sameInBothFormats("DHURYO",    777, 8,  text),
    sameInBothFormats("HRYO",      785, 8,  text),
    sameInBothFormats("HYAYA",     793, 8,  text),
    sameInBothFormats("HOMO",      801, 8,  text),
    sameInBothFormats("HHURYO",    809, 8,  text),
    sameInBothFormats("SK10",      817, 8,  text),
    sameInBothFormats("SK12",      825, 8,  text),
    sameInBothFormats("SK14",      833, 8,  text),
    sameInBothFormats("SK16",      841, 8,  text),
    sameInBothFormats("SK18",      849, 8,  text),
    sameInBothFormats("SK20",      857, 8,  text),
    sameInBothFormats("SK22",      865, 8,  text),
    sameInBothFormats("SK36",      873, 8,  text),
    sameInBothFormats("DK10",      881, 8,  text),
    sameInBothFormats("DK12",      889, 8,  text),
    sameInBothFormats("DK14",      897, 8,  text),
    sameInBothFormats("DK16",      905, 8,  text),
    sameInBothFormats("DK18",      913, 8,  text),
    sameInBothFormats("DK20",      921, 8,  text),
    sameInBothFormats("DK22",      929, 8,  text),
    sameInBothFormats("DK36",      937, 8,  text),
};

// Past-run block, positions within the block. The race code (1–12) is also
// split into its venue code, meeting, day and race number.
constexpr FieldSpec kPastRunFields[] = {
    sameInBothFormats("RACECD",    1,   12, text),          // venue code, year, meeting, day, race
    sameInBothFormats("basyocd",   1,   2,  text),
    sameInBothFormats("kai",       7,   2,  text),
    sameInBothFormats("KAISAI",    9,   2,  text),
    sameInBothFormats("RACE",      11,  2,  text),
    sameInBothFormats("ne",        13,  4,  text),          // year
    sameInBothFormats("ga",        17,  2,  text),          // month
    sameInBothFormats("hi",        19,  2,  text),          // day
    sameInBothFormats("youbi",     21,  2,  text),
    sameInBothFormats("KOURYU",    23,  1,  text),
    sameInBothFormats("CYUTI",     24,  1,  text),
    sameInBothFormats("IPNTOK",    25,  1,  text),
    sameInBothFormats("HIRSYO",    26,  1,  text),
    sameInBothFormats("JUKAIS",    27,  3,  number),
    sameInBothFormats("TOKU15",    30,  30, text),
    sameInBothFormats("TOKU7",     60,  14, text),
    sameInBothFormats("grade",     74,  1,  text),
    sameInBothFormats("BEBAHNCD",  75,  2,  text),
    sameInBothFormats("BEBAHN",    77,  18, text),
    sameInBothFormats("JYOHUK1",   95,  2,  text),
    sameInBothFormats("JYOHUK2",   97,  2,  text),
    sameInBothFormats("NSEIGEN",   99,  1,  text),
    sameInBothFormats("JYONS",     100, 1,  text),
    sameInBothFormats("JYOKEN1",   101, 5,  text),
    sameInBothFormats("KUMI1",     106, 2,  text),
    sameInBothFormats("IJYOIKA",   108, 1,  text),
    sameInBothFormats("JYOKEN2",   109, 5,  text),
    sameInBothFormats("KUMI2",     114, 2,  text),
    sameInBothFormats("SHIBADA",   116, 1,  text),
    sameInBothFormats("USA",       117, 1,  text),
    sameInBothFormats("UTISOTO",   118, 1,  text),
    sameInBothFormats("COUrsE",    119, 1,  text),
    sameInBothFormats("kyori",     120, 4,  text),
    sameInBothFormats("TOSU",      124, 2,  text),
    sameInBothFormats("TRITOS",    126, 2,  text),
    sameInBothFormats("pace",      128, 1,  text),
    sameInBothFormats("TENKI",     129, 1,  text),
    sameInBothFormats("baba",      130, 1,  text),
    sameInBothFormats("SEED",      131, 1,  text),
    sameInBothFormats("KBAMEI",    132, 20, text),
    sameInBothFormats("WAKBAN",    152, 1,  number),
    sameInBothFormats("umaban",    153, 2,  number),
    sameInBothFormats("gate",      155, 2,  number),
    sameInBothFormats("UMAKICD",   157, 2,  text),
    sameInBothFormats("SEIBET",    159, 1,  text),
    sameInBothFormats("NENREI",    160, 2,  text),
    sameInBothFormats("banusi",    162, 40, text),
    sameInBothFormats("BBANUSI",   202, 20, text),
    sameInBothFormats("BLINK",     242, 1,  text),
    sameInBothFormats("kinryo",    243, 3,  text),
    sameInBothFormats("BATAI",     246, 3,  number),
    sameInBothFormats("ZOUGEN",    249, 3,  text),
    sameInBothFormats("SPsisu",    252, 3,  number),        // speed figure of the run
    sameInBothFormats("BKISYCD",   255, 5,  text),
    sameInBothFormats("kisyu",     260, 32, text),
    sameInBothFormats("BKISYU",    292, 8,  text),
    sameInBothFormats("touzai",    300, 1,  text),
    sameInBothFormats("KISYOZOK",  301, 2,  text),
    sameInBothFormats("BKKYUSCD",  303, 5,  text),
    sameInBothFormats("MINARAI",   308, 1,  text),
    sameInBothFormats("KAWARIF",   309, 1,  text),
    sameInBothFormats("BKYUSCD",   310, 5,  text),
    sameInBothFormats("kyusya",    315, 32, text),
    sameInBothFormats("BKYUSYA",   347, 8,  text),
    sameInBothFormats("KYSYOZOK",  355, 2,  text),
    sameInBothFormats("RTMKMM",    357, 1,  text),
    sameInBothFormats("BYOSO",     358, 1,  text),
    sameInBothFormats("yoso",      359, 1,  text),
    sameInBothFormats("ninki",     360, 2,  text),
    sameInBothFormats("odds",      362, 5,  text),
    sameInBothFormats("CYAKJUN",   367, 2,  text),          // finishing position
    sameInBothFormats("CYAKFUK",   369, 2,  text),
    sameInBothFormats("NYUCYAK",   371, 2,  text),
    sameInBothFormats("TKESIF",    373, 1,  text),
    sameInBothFormats("RECNIN",    374, 1,  text),
    sameInBothFormats("KTIME",     375, 4,  text),
    sameInBothFormats("CYAKUS1",   379, 2,  text),
    sameInBothFormats("CYAKUS2",   381, 1,  text),
    sameInBothFormats("timesa",    382, 3,  text),          // time difference; the reader stores "000" for a blank field
    sameInBothFormats("UZENH3",    385, 3,  text),
    sameInBothFormats("UKOUH3",    388, 3,  text),
    sameInBothFormats("TUKA1",     391, 2,  number),
    sameInBothFormats("tuka2",     393, 2,  number),
    sameInBothFormats("TUKA3",     395, 2,  number),
    sameInBothFormats("tuka4",     397, 2,  number),        // position at the fourth corner
    sameInBothFormats("ITID4",     399, 1,  text),
    sameInBothFormats("TKKFLG",    400, 1,  text),
    sameInBothFormats("TKKSKYCD",  401, 8,  text),
    sameInBothFormats("TKNEGAHI",  409, 8,  text),
    sameInBothFormats("TKBASYO",   417, 6,  text),
    sameInBothFormats("TKCOURSE",  423, 2,  text),
    sameInBothFormats("TKBABA",    425, 2,  text),
    sameInBothFormats("TK8F",      427, 6,  text),
    sameInBothFormats("TK7F",      433, 6,  text),
    sameInBothFormats("TK6F",      439, 6,  text),
    sameInBothFormats("TK5F",      445, 6,  text),
    sameInBothFormats("TK4F",      451, 6,  text),
    sameInBothFormats("TK3F",      457, 6,  text),
    sameInBothFormats("TK1F",      463, 6,  text),
    sameInBothFormats("TKNANBU",   469, 1,  text),
    sameInBothFormats("TKASIRO",   470, 6,  text),
    sameInBothFormats("TKYAJIR",   476, 1,  text),
    sameInBothFormats("TKZF",      477, 40, text),
    sameInBothFormats("BM1OR2",    517, 30, text),
    sameInBothFormats("BM1OR2TIME",547, 4,  text),
};

// clang-format on

const FieldPlace& placeIn(std::span<const FieldSpec> layout, const char* column)
{
    // The loop variable has to stay a reference: the function returns a reference to a member of
    // the entry, which would dangle if each entry were copied into the loop. As it is, the result
    // points into a constant table and stays valid for the whole run, which lets the reader keep
    // such references as members.
    for (const FieldSpec& field : layout) {
        // The names are compared by content and with case, so "umaban" is found and "UMABAN" is
        // not; the mixed spellings in the tables must be used exactly as they stand. The first
        // match wins, so a second entry of the same name in one table could never be reached from
        // here. Returning the KD2 place is enough because sameInBothFormats gives both formats
        // equal places.
        if (std::strcmp(field.column, column) == 0)
            return field.kd2;
    }
    // A reference cannot express "not found", so a wrong name ends in an exception that carries
    // the name. The reader looks up most of its places while HorseRows is being constructed, so a
    // misspelling there shows up before the first record is decoded, whatever the file holds.
    throw std::logic_error(std::string("no such field: ") + column);
}

} // namespace

// Whoever builds a row from this span must keep its order for both names and values. The reader
// appends ROTE, SPSISU0 and the other derived columns after these, in the statement and in the row
// alike. An entry added to the table thus joins both sides by itself, but W_UMA needs a column of
// that name, and the name must not be one the reader appends.
std::span<const FieldSpec> horseFields()
{
    // The span takes its size from the array, so a new row needs no count to be updated. It only
    // views the static table: nothing is copied, and callers may hold it as long as they like.
    return kHorseFields;
}

// The positions count from the start of a block, so a caller must first cut the block out of the
// record. For example tuka4 at 397 in block 2, which starts at 1065 + 590 = 1655, is byte 1655 +
// 397 − 1 = 2051 of the record. The last field listed ends at byte 550, within the block length of
// 590.
std::span<const FieldSpec> pastRunFields()
{
    // An index into this span is also an index into the column names made from it. The reader
    // relies on that: it finds "timesa" among the names and replaces the value at the same index.
    // UMACD and JKIGO are not in the table because the reader adds them after the last field.
    return kPastRunFields;
}

// The place counts from the start of the whole record, so it must not be applied to a block that
// was cut out.
const FieldPlace& horseFieldPlace(const char* column)
{
    // The search covers the horse part alone. Some names are in both tables with different places:
    // KBAMEI is bytes 8–37 here but bytes 132–151 of a past-run block.
    return placeIn(kHorseFields, column);
}

// The place is to be applied to one block, not to the record. The reader also builds on the start
// of "ne": it reads 8 bytes from there as the run's date, which works because ne, ga and hi lie
// side by side at 13, 17 and 19 and end at byte 20. Moving one of them alone would break that
// date.
const FieldPlace& pastRunFieldPlace(const char* column)
{
    // A name that exists only in the horse part, such as UMACD, throws here.
    return placeIn(kPastRunFields, column);
}

} // namespace tarbek::import
