/*
 * Two constant tables tie database column names to byte ranges in a horse record, one for the
 * horse's own data and one for a past run. The horse reader uses them in two ways. It walks a
 * whole table to build the insert's column list and, in the same order, the row's values, or it
 * looks up one place by column name when it needs a field for a derived figure. Table order is
 * therefore a contract between statement and values, and both come from the same span so that they
 * stay in step. The tables are fixed at compile time, so the functions share no changing state and
 * need no particular call order.
 */
#include "import/horse_layout.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace tarbek::import {

namespace {

// Kept as text even where a figure is worked out from the field: CYAKJUN and timesa carry this
// conversion, and the horse reader hands their strings to lastRunTimeDifference, which returns the
// number.
constexpr Conversion kText = Conversion::Text;
// The conversion travels with the place a lookup returns, but fieldText still yields a string for
// such a field. That is why the horse reader passes SPsisu and tuka4 through toNumber itself when
// it derives figures.
constexpr Conversion kNumber = Conversion::Number;

// clang-format off

// Horse part: column, start byte, length, conversion. Bytes not listed are not
// read; bytes 1065–4014 hold the five past-run blocks.
constexpr FieldSpec kHorseFields[] = {
    sameInBothFormats("UMACD",     1,   7,  kText),          // horse code
    sameInBothFormats("KBAMEI",    8,   30, kText),          // horse name
    sameInBothFormats("OLDBAMEI",  38,  40, kText),
    sameInBothFormats("SEINEN",    78,  4,  kText),
    sameInBothFormats("KEIROCD",   86,  2,  kText),
    sameInBothFormats("BKESYCD",   88,  2,  kText),
    sameInBothFormats("SANTICD",   90,  3,  kText),
    sameInBothFormats("UMAKICD",   93,  2,  kText),
    sameInBothFormats("SEIBET",    95,  1,  kText),
    sameInBothFormats("NENREI",    96,  2,  kText),
    sameInBothFormats("SYUBOCD",   98,  7,  kText),          // sire code
    sameInBothFormats("Fname",     105, 34, kText),          // sire name
    sameInBothFormats("MCODE",     139, 7,  kText),
    sameInBothFormats("MNAME",     146, 34, kText),
    sameInBothFormats("MFCODE",    180, 7,  kText),
    sameInBothFormats("MFNAME",    187, 34, kText),
    sameInBothFormats("MMCODE",    221, 7,  kText),
    sameInBothFormats("MMNAME",    228, 34, kText),
    sameInBothFormats("banusi",    344, 40, kText),
    sameInBothFormats("BBANUSI",   384, 20, kText),
    sameInBothFormats("SEISAN",    424, 40, kText),
    sameInBothFormats("BSEISAN",   464, 20, kText),
    sameInBothFormats("BKYUSCD",   489, 5,  kText),          // trainer code
    sameInBothFormats("kyusya",    494, 32, kText),
    sameInBothFormats("BKYUSYA",   526, 8,  kText),
    sameInBothFormats("KYSYOZOK",  534, 2,  kText),
    sameInBothFormats("RTMKMM",    536, 1,  kText),
    sameInBothFormats("KKYUSYA",   537, 8,  kText),
    sameInBothFormats("MASYOF",    545, 1,  kText),
    sameInBothFormats("MNEGAHI",   546, 8,  kText),
    sameInBothFormats("JIYUU",     554, 6,  kText),
    sameInBothFormats("IKISAKI",   560, 10, kText),
    sameInBothFormats("SYOKIN",    570, 10, kNumber),
    sameInBothFormats("SSYOKIN",   580, 10, kNumber),
    sameInBothFormats("HSYOKIN",   590, 10, kNumber),
    sameInBothFormats("HSSYOKIN",  600, 10, kNumber),
    sameInBothFormats("HUKASYO",   610, 10, kNumber),
    sameInBothFormats("TKYO",      620, 1,  kText),
    sameInBothFormats("OMOKOU",    621, 1,  kText),
    sameInBothFormats("DAKOU",     622, 1,  kText),
    sameInBothFormats("HOMOKOU",   623, 1,  kText),
    sameInBothFormats("HDKOU",     624, 1,  kText),
    sameInBothFormats("MKDATE",    625, 8,  kText),
    sameInBothFormats("STOTAL1",   633, 3,  kNumber),
    sameInBothFormats("STOTAL2",   636, 3,  kNumber),
    sameInBothFormats("STOTAL3",   639, 3,  kNumber),
    sameInBothFormats("STOTAL4",   642, 3,  kNumber),
    sameInBothFormats("MARUTIT",   645, 12, kText),
    sameInBothFormats("KORYUT",    657, 8,  kText),
    sameInBothFormats("TNIGE",     665, 2,  kNumber),        // runs led (逃げ)
    sameInBothFormats("TSENKO",    667, 2,  kNumber),        // runs raced prominently (先行)
    sameInBothFormats("TSASI",     669, 2,  kNumber),        // 差し
    sameInBothFormats("TOIKOM",    671, 2,  kNumber),        // 追込
    sameInBothFormats("SRTOTAL",   673, 8,  kText),
    sameInBothFormats("SLTOTAL",   681, 8,  kText),
    sameInBothFormats("DRTOTAL",   689, 8,  kText),
    sameInBothFormats("DLTOTAL",   697, 8,  kText),
    sameInBothFormats("TTOTAL",    705, 8,  kText),
    sameInBothFormats("HTOTAL",    713, 8,  kText),
    sameInBothFormats("SRYO",      721, 8,  kText),
    sameInBothFormats("SYAYA",     729, 8,  kText),
    sameInBothFormats("SOMO",      737, 8,  kText),
    sameInBothFormats("SHURYO",    745, 8,  kText),
    sameInBothFormats("DRYO",      753, 8,  kText),
    sameInBothFormats("DYAYA",     761, 8,  kText),
    sameInBothFormats("DOMO",      769, 8,  kText),
    sameInBothFormats("DHURYO",    777, 8,  kText),
    sameInBothFormats("HRYO",      785, 8,  kText),
    sameInBothFormats("HYAYA",     793, 8,  kText),
    sameInBothFormats("HOMO",      801, 8,  kText),
    sameInBothFormats("HHURYO",    809, 8,  kText),
    sameInBothFormats("SK10",      817, 8,  kText),
    sameInBothFormats("SK12",      825, 8,  kText),
    sameInBothFormats("SK14",      833, 8,  kText),
    sameInBothFormats("SK16",      841, 8,  kText),
    sameInBothFormats("SK18",      849, 8,  kText),
    sameInBothFormats("SK20",      857, 8,  kText),
    sameInBothFormats("SK22",      865, 8,  kText),
    sameInBothFormats("SK36",      873, 8,  kText),
    sameInBothFormats("DK10",      881, 8,  kText),
    sameInBothFormats("DK12",      889, 8,  kText),
    sameInBothFormats("DK14",      897, 8,  kText),
    sameInBothFormats("DK16",      905, 8,  kText),
    sameInBothFormats("DK18",      913, 8,  kText),
    sameInBothFormats("DK20",      921, 8,  kText),
    sameInBothFormats("DK22",      929, 8,  kText),
    sameInBothFormats("DK36",      937, 8,  kText),
};

// Past-run block, positions within the block. The race code (1–12) is also
// split into its venue code, meeting, day and race number.
constexpr FieldSpec kPastRunFields[] = {
    sameInBothFormats("RACECD",    1,   12, kText),          // venue code, year, meeting, day, race
    sameInBothFormats("basyocd",   1,   2,  kText),
    sameInBothFormats("kai",       7,   2,  kText),
    sameInBothFormats("KAISAI",    9,   2,  kText),
    sameInBothFormats("RACE",      11,  2,  kText),
    sameInBothFormats("ne",        13,  4,  kText),          // year
    sameInBothFormats("ga",        17,  2,  kText),          // month
    sameInBothFormats("hi",        19,  2,  kText),          // day
    sameInBothFormats("youbi",     21,  2,  kText),
    sameInBothFormats("KOURYU",    23,  1,  kText),
    sameInBothFormats("CYUTI",     24,  1,  kText),
    sameInBothFormats("IPNTOK",    25,  1,  kText),
    sameInBothFormats("HIRSYO",    26,  1,  kText),
    sameInBothFormats("JUKAIS",    27,  3,  kNumber),
    sameInBothFormats("TOKU15",    30,  30, kText),
    sameInBothFormats("TOKU7",     60,  14, kText),
    sameInBothFormats("grade",     74,  1,  kText),
    sameInBothFormats("BEBAHNCD",  75,  2,  kText),
    sameInBothFormats("BEBAHN",    77,  18, kText),
    sameInBothFormats("JYOHUK1",   95,  2,  kText),
    sameInBothFormats("JYOHUK2",   97,  2,  kText),
    sameInBothFormats("NSEIGEN",   99,  1,  kText),
    sameInBothFormats("JYONS",     100, 1,  kText),
    sameInBothFormats("JYOKEN1",   101, 5,  kText),
    sameInBothFormats("KUMI1",     106, 2,  kText),
    sameInBothFormats("IJYOIKA",   108, 1,  kText),
    sameInBothFormats("JYOKEN2",   109, 5,  kText),
    sameInBothFormats("KUMI2",     114, 2,  kText),
    sameInBothFormats("SHIBADA",   116, 1,  kText),
    sameInBothFormats("USA",       117, 1,  kText),
    sameInBothFormats("UTISOTO",   118, 1,  kText),
    sameInBothFormats("COUrsE",    119, 1,  kText),
    sameInBothFormats("kyori",     120, 4,  kText),
    sameInBothFormats("TOSU",      124, 2,  kText),
    sameInBothFormats("TRITOS",    126, 2,  kText),
    sameInBothFormats("pace",      128, 1,  kText),
    sameInBothFormats("TENKI",     129, 1,  kText),
    sameInBothFormats("baba",      130, 1,  kText),
    sameInBothFormats("SEED",      131, 1,  kText),
    sameInBothFormats("KBAMEI",    132, 20, kText),
    sameInBothFormats("WAKBAN",    152, 1,  kNumber),
    sameInBothFormats("umaban",    153, 2,  kNumber),
    sameInBothFormats("gate",      155, 2,  kNumber),
    sameInBothFormats("UMAKICD",   157, 2,  kText),
    sameInBothFormats("SEIBET",    159, 1,  kText),
    sameInBothFormats("NENREI",    160, 2,  kText),
    sameInBothFormats("banusi",    162, 40, kText),
    sameInBothFormats("BBANUSI",   202, 20, kText),
    sameInBothFormats("BLINK",     242, 1,  kText),
    sameInBothFormats("kinryo",    243, 3,  kText),
    sameInBothFormats("BATAI",     246, 3,  kNumber),
    sameInBothFormats("ZOUGEN",    249, 3,  kText),
    sameInBothFormats("SPsisu",    252, 3,  kNumber),        // speed figure of the run
    sameInBothFormats("BKISYCD",   255, 5,  kText),
    sameInBothFormats("kisyu",     260, 32, kText),
    sameInBothFormats("BKISYU",    292, 8,  kText),
    sameInBothFormats("touzai",    300, 1,  kText),
    sameInBothFormats("KISYOZOK",  301, 2,  kText),
    sameInBothFormats("BKKYUSCD",  303, 5,  kText),
    sameInBothFormats("MINARAI",   308, 1,  kText),
    sameInBothFormats("KAWARIF",   309, 1,  kText),
    sameInBothFormats("BKYUSCD",   310, 5,  kText),
    sameInBothFormats("kyusya",    315, 32, kText),
    sameInBothFormats("BKYUSYA",   347, 8,  kText),
    sameInBothFormats("KYSYOZOK",  355, 2,  kText),
    sameInBothFormats("RTMKMM",    357, 1,  kText),
    sameInBothFormats("BYOSO",     358, 1,  kText),
    sameInBothFormats("yoso",      359, 1,  kText),
    sameInBothFormats("ninki",     360, 2,  kText),
    sameInBothFormats("odds",      362, 5,  kText),
    sameInBothFormats("CYAKJUN",   367, 2,  kText),          // finishing position
    sameInBothFormats("CYAKFUK",   369, 2,  kText),
    sameInBothFormats("NYUCYAK",   371, 2,  kText),
    sameInBothFormats("TKESIF",    373, 1,  kText),
    sameInBothFormats("RECNIN",    374, 1,  kText),
    sameInBothFormats("KTIME",     375, 4,  kText),
    sameInBothFormats("CYAKUS1",   379, 2,  kText),
    sameInBothFormats("CYAKUS2",   381, 1,  kText),
    sameInBothFormats("timesa",    382, 3,  kText),          // time difference; the reader stores "000" for a blank field
    sameInBothFormats("UZENH3",    385, 3,  kText),
    sameInBothFormats("UKOUH3",    388, 3,  kText),
    sameInBothFormats("TUKA1",     391, 2,  kNumber),
    sameInBothFormats("tuka2",     393, 2,  kNumber),
    sameInBothFormats("TUKA3",     395, 2,  kNumber),
    sameInBothFormats("tuka4",     397, 2,  kNumber),        // position at the fourth corner
    sameInBothFormats("ITID4",     399, 1,  kText),
    sameInBothFormats("TKKFLG",    400, 1,  kText),
    sameInBothFormats("TKKSKYCD",  401, 8,  kText),
    sameInBothFormats("TKNEGAHI",  409, 8,  kText),
    sameInBothFormats("TKBASYO",   417, 6,  kText),
    sameInBothFormats("TKCOURSE",  423, 2,  kText),
    sameInBothFormats("TKBABA",    425, 2,  kText),
    sameInBothFormats("TK8F",      427, 6,  kText),
    sameInBothFormats("TK7F",      433, 6,  kText),
    sameInBothFormats("TK6F",      439, 6,  kText),
    sameInBothFormats("TK5F",      445, 6,  kText),
    sameInBothFormats("TK4F",      451, 6,  kText),
    sameInBothFormats("TK3F",      457, 6,  kText),
    sameInBothFormats("TK1F",      463, 6,  kText),
    sameInBothFormats("TKNANBU",   469, 1,  kText),
    sameInBothFormats("TKASIRO",   470, 6,  kText),
    sameInBothFormats("TKYAJIR",   476, 1,  kText),
    sameInBothFormats("TKZF",      477, 40, kText),
    sameInBothFormats("BM1OR2",    517, 30, kText),
    sameInBothFormats("BM1OR2TIME",547, 4,  kText),
};

// clang-format on

const FieldPlace& placeIn(std::span<const FieldSpec> layout, const char* column)
{
    // The loop variable has to stay a reference. The function returns a reference into the
    // element, and with a copy it would dangle as soon as the loop ended. The scan stops at the
    // first match, so a column name must occur once per table. The horse reader resolves most of
    // its places once per decoder; KBAMEI is looked up for each horse added, and is found at the
    // second entry.
    for (const FieldSpec& field : layout) {
        // Compares the characters, not the pointers, and case counts: "tuka4" is found while
        // "TUKA4" is not, although its neighbour is spelled "TUKA3". The argument must be a
        // terminated, non-null string. Returning the KD2 place serves both formats, because
        // sameInBothFormats fills both places with the same values.
        if (std::strcmp(field.column, column) == 0)
            return field.kd2;
    }
    // Reached when no name in the table matches. HorseRows looks up its places in member
    // initializers, so a misspelled name there throws while the decoder is being made, before a
    // record is decoded. The std::string around the literal is needed because two character
    // pointers cannot be joined with +.
    throw std::logic_error(std::string("no such field: ") + column);
}

} // namespace

// Starts are 1-based and count from the first byte of the record: UMACD covers bytes 1–7 and
// KBAMEI begins at 8. The last entry, DK36, ends at byte 944, ahead of the past-run blocks. The
// reader appends its derived columns, from ROTE on, after these, so an entry added here shifts
// columns and values alike but also needs a matching column in W_UMA.
std::span<const FieldSpec> horseFields()
{
    // The span takes its length from the array, so a new entry needs no count changed. It views
    // static storage and stays valid for the whole run of the program.
    return kHorseFields;
}

// These positions fit a slice that starts at the block, not the record. Block 2 starts at record
// byte 1065 + 590 = 1655, so tuka4 at 397 lies in record bytes 2051–2052. The entries ne, ga and
// hi must stay adjacent and in that order, because the reader takes the run date as 8 bytes from
// the start of ne, bytes 13–20 of the block.
std::span<const FieldSpec> pastRunFields()
{
    // The reader finds timesa by its index in this order and substitutes the stored form there,
    // then adds UMACD and JKIGO after the last entry. The index is computed from the table, so
    // entries may be inserted before timesa.
    return kPastRunFields;
}

// The result refers to the static table, so a caller may keep the reference, as HorseRows does in
// its members. Apply the place to the whole record.
const FieldPlace& horseFieldPlace(const char* column)
{
    // The choice of table matters because some names occur in both. KBAMEI is 30 bytes from byte 8
    // here but 20 bytes from byte 132 in a past-run block, and a lookup in the wrong table would
    // return the other place without an error.
    return placeIn(kHorseFields, column);
}

// Apply the place to a block already cut out of the record. Used on the whole record, tuka4 would
// read bytes 397–398, which belong to BBANUSI in the horse part.
const FieldPlace& pastRunFieldPlace(const char* column)
{
    // UMACD is not in this table, so asking for it here throws. A past-run row gets its horse code
    // from the horse part instead.
    return placeIn(kPastRunFields, column);
}

} // namespace tarbek::import
