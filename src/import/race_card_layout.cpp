/*
 * Maps byte ranges of one race-card record to columns, each entry giving the column's place in
 * both formats. The reader hands the table to applyLayout, which picks the place for the format,
 * skips entries marked none and passes on each converted value in table order. Ranges are 1-based
 * and may overlap: RACECD takes bytes 1 to 12, while basyocd, kai, KAISAI and RACE take pieces of
 * the same bytes. Bytes without an entry are left out, such as 359 to 362 in KD3.
 */
#include "import/race_card_layout.h"

namespace tarbek::import {

namespace {

using place::none;
using place::number;
using place::text;
using place::trimmed;

// ne, ga and hi are number columns that the race heading and the meeting
// selection compare with bare numbers, so they are stored as numbers.
// clang-format off
constexpr FieldSpec kRaceCardLayout[] = {
    // column          KD2                  KD3
    {"RACECD",         text(1, 12),         text(1, 12)},
    {"basyocd",        text(1, 2),          text(1, 2)},
    {"kai",            text(7, 2),          text(7, 2)},
    {"KAISAI",         text(9, 2),          text(9, 2)},
    {"RACE",           text(11, 2),         text(11, 2)},
    {"ne",             number(13, 4),       number(13, 4)},
    {"ga",             number(17, 2),       number(17, 2)},
    {"hi",             number(19, 2),       number(19, 2)},
    {"youbi",          text(21, 2),         text(21, 2)},
    {"CYUTI",          text(23, 1),         text(23, 1)},
    {"IPNTOK",         text(24, 1),         text(24, 1)},
    {"HIRSYO",         text(25, 1),         text(25, 1)},
    {"JUKAIS",         text(26, 3),         text(26, 3)},
    {"TOKU15",         text(29, 30),        trimmed(29, 30)},
    {"TOKU7",          text(59, 14),        trimmed(59, 14)},
    {"grade",          text(73, 1),         text(73, 1)},
    {"JPNFLG",         none,                text(74, 1)},
    {"BEBAHNCD",       text(74, 2),         trimmed(75, 2)},
    {"BEBAHN",         text(76, 18),        trimmed(77, 18)},
    {"JYOHUK1",        text(94, 2),         text(95, 2)},
    {"JYOHUK2",        text(96, 2),         text(97, 2)},
    {"NSEIGEN",        text(98, 1),         text(99, 1)},
    {"JYONS",          text(99, 1),         text(100, 1)},
    {"JYOKEN1",        text(100, 5),        text(101, 5)},
    {"SHIBADA",        text(105, 1),        text(106, 1)},
    {"USA",            text(106, 1),        text(107, 1)},
    {"UTISOTO",        text(107, 1),        text(108, 1)},
    {"COUrsE",         text(108, 1),        text(109, 1)},
    {"kyori",          number(109, 4),      number(110, 4)},
    {"CRECFLG",        text(113, 1),        text(114, 1)},
    {"CRNEGAHI",       text(114, 8),        trimmed(115, 8)},
    {"CRTIME",         text(122, 4),        text(123, 4)},
    {"CRKBAMEI",       text(126, 30),       trimmed(127, 30)},
    {"CRKINRYO",       text(156, 3),        trimmed(157, 3)},
    {"CRKISYU",        text(159, 8),        trimmed(160, 8)},
    {"KRNEGAHI",       text(167, 8),        trimmed(168, 8)},
    {"KRTIME",         text(175, 4),        text(176, 4)},
    {"KRKBAMEI",       text(179, 30),       trimmed(180, 30)},
    {"KRKINRYO",       text(209, 3),        text(210, 3)},
    {"KRKISYU",        text(212, 8),        trimmed(213, 8)},
    {"KRBASYOCD",      text(220, 2),        text(221, 2)},
    {"RRNEGAHI",       text(222, 8),        trimmed(223, 8)},
    {"RRTIME",         text(230, 4),        trimmed(231, 4)},
    {"RRKBAMEI",       text(234, 30),       trimmed(235, 30)},
    {"RRKINRYO",       text(264, 3),        trimmed(265, 3)},
    {"RRKISYU",        text(267, 8),        trimmed(268, 8)},
    {"RRBASYOCD",      text(275, 2),        text(276, 2)},
    {"SHOKIN1",        number(277, 9),      number(278, 9)},
    {"SHOKIN2",        number(286, 9),      number(287, 9)},
    {"SHOKIN3",        number(295, 9),      number(296, 9)},
    {"SHOKIN4",        number(304, 9),      number(305, 9)},
    {"SHOKIN5",        number(313, 9),      number(314, 9)},
    {"HUKASYO",        number(322, 9),      number(323, 9)},
    {"MAEURIF",        text(331, 1),        text(332, 1)},
    {"HASOU",          text(332, 5),        text(333, 5)},
    {"TOSU",           number(337, 2),      number(338, 2)},
    {"TRITOS",         number(339, 2),      number(340, 2)},
    {"STIMER",         text(341, 4),        text(342, 4)},
    {"STIMEO",         text(345, 4),        text(346, 4)},
    {"pace",           text(349, 1),        text(350, 1)},
    {"レース短評",     none,                text(351, 8)},
    {"レース展開11",   none,                text(363, 2)},
    {"レース展開12",   none,                text(365, 2)},
    {"レース展開13",   none,                text(367, 2)},
    {"レース展開14",   none,                text(369, 2)},
    {"レース展開21",   none,                text(375, 2)},
    {"レース展開22",   none,                text(377, 2)},
    {"レース展開23",   none,                text(379, 2)},
    {"レース展開24",   none,                text(381, 2)},
    {"レース展開31",   none,                text(387, 2)},
    {"レース展開32",   none,                text(389, 2)},
    {"レース展開33",   none,                text(391, 2)},
    {"レース展開34",   none,                text(393, 2)},
    {"レース展開41",   none,                text(399, 2)},
    {"レース展開42",   none,                text(401, 2)},
    {"レース展開43",   none,                text(403, 2)},
    {"レース展開44",   none,                text(405, 2)},
    {"予想者名2",      none,                trimmed(407, 12)},
    {"MKDATE",         text(350, 8),        text(419, 8)},
};
// clang-format on

} // namespace

// Start plus length gives the start of an adjoining field. In KD2 kyori takes 4 bytes from 109, so
// CRECFLG starts at 113; in KD3 they start at 110 and 114. The shift grows after pace: the KD3
// forecast texts run up to byte 418, so MKDATE starts at 419 instead of 350. Those 69 bytes are
// also the difference between the record lengths 848 and 779. Conversion is chosen per column and
// format: KD2 texts keep their blanks, while KD3 trims some, CRKINRYO for example but not
// KRKINRYO.
std::span<const FieldSpec> raceCardLayout()
{
    // The span views a constant array that lives as long as the program, so callers may keep it
    // without copying. Its length comes from the array, so a new entry needs no count changed
    // here.
    return kRaceCardLayout;
}

} // namespace tarbek::import
