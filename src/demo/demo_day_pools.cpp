/*
 * Holds the constant tables behind the demo day and hands them out as read-only views. The tables
 * are compiled-in UTF-16 literals, so the spans returned by the pools functions stay valid for the
 * whole run and pools::text turns single entries into QString. Venues are looked up by code, while
 * venuesOn and meetingOf both read one month table, which keeps a meeting number in step with the
 * months a venue races in. Owners, breeders, stallions, dam sires, jockeys and trainers are
 * addressed by index from the record writers, so the order of those lists is part of the data.
 */
#include "demo/demo_day_pools.h"

#include "demo/demo_day.h"

#include <algorithm>
#include <stdexcept>

namespace tarbek::demo {

namespace pools {

namespace {

// Each entry is a surface flag, true for turf and false for dirt, followed by the distance. The
// course arrays need static storage because kVenues keeps only spans into them, and they must
// stand before kVenues. Past runs write distances with four digits, which all entries fill.
constexpr Course kTokyo[] = {{true, 1400},  {true, 1600},  {true, 1800},  {true, 2000}, {true, 2400},
                             {false, 1300}, {false, 1400}, {false, 1600}, {false, 2100}};
constexpr Course kNakayama[] = {{true, 1200}, {true, 1600}, {true, 1800},  {true, 2000},
                                {true, 2200}, {true, 2500}, {false, 1200}, {false, 1800}};
constexpr Course kKyoto[] = {{true, 1200}, {true, 1400},  {true, 1600},  {true, 1800},  {true, 2000}, {true, 2200},
                             {true, 2400}, {false, 1200}, {false, 1400}, {false, 1800}, {false, 1900}};
constexpr Course kHanshin[] = {{true, 1200}, {true, 1400},  {true, 1600},  {true, 1800},  {true, 2000}, {true, 2200},
                               {true, 2400}, {false, 1200}, {false, 1400}, {false, 1800}, {false, 2000}};
constexpr Course kChukyo[] = {{true, 1200},  {true, 1400},  {true, 1600},  {true, 2000}, {true, 2200},
                              {false, 1200}, {false, 1400}, {false, 1800}, {false, 1900}};
// The same six courses as kHakodate, but kept as a separate array so that either venue can change
// without touching the other.
constexpr Course kKokura[] = {{true, 1200}, {true, 1800}, {true, 2000}, {true, 2600}, {false, 1000}, {false, 1700}};
constexpr Course kFukushima[] = {{true, 1200}, {true, 1800}, {true, 2000}, {true, 2600}, {false, 1150}, {false, 1700}};
// The only venue here with a turf course shorter than 1200.
constexpr Course kNiigata[] = {{true, 1000}, {true, 1400}, {true, 1600},  {true, 1800},
                               {true, 2000}, {true, 2200}, {false, 1200}, {false, 1800}};
constexpr Course kSapporo[] = {{true, 1200}, {true, 1500},  {true, 1800}, {true, 2000},
                               {true, 2600}, {false, 1000}, {false, 1700}};
constexpr Course kHakodate[] = {{true, 1200}, {true, 1800}, {true, 2000}, {true, 2600}, {false, 1000}, {false, 1700}};

// clang-format off
constexpr Venue kVenues[] = {
    // code   name     left   west   courses
    {u"00", u"京都", false, true,  kKyoto},
    {u"01", u"阪神", false, true,  kHanshin},
    {u"02", u"中京", true,  true,  kChukyo},
    {u"03", u"小倉", false, true,  kKokura},
    {u"04", u"東京", true,  false, kTokyo},
    {u"05", u"中山", false, false, kNakayama},
    {u"06", u"福島", false, false, kFukushima},
    {u"07", u"新潟", true,  false, kNiigata},
    {u"08", u"札幌", false, false, kSapporo},
    {u"09", u"函館", false, false, kHakodate},
};

// The venues of each month, main venue first.
constexpr const char16_t* kVenuesByMonth[12][3] = {
    {u"05", u"00", u"02"}, {u"04", u"00", u"03"}, {u"05", u"01", u"02"}, {u"05", u"01", u"06"},
    {u"04", u"00", u"07"}, {u"04", u"00", u"09"}, {u"06", u"03", u"09"}, {u"07", u"08", u"03"},
    {u"05", u"01", u"08"}, {u"04", u"00", u"07"}, {u"04", u"00", u"06"}, {u"05", u"01", u"02"},
};
// clang-format on

constexpr Named kSpecialRaces[] = {
    {u"アカシアステークス", u"アカシアＳ"},
    {u"ライラック特別", u"ライラック"},
    {u"みなづき賞", u"みなづき賞"},
    {u"あじさいステークス", u"あじさいＳ"},
    {u"はまなす特別", u"はまなす"},
    {u"青嵐ステークス", u"青嵐Ｓ"},
    {u"白川郷ステークス", u"白川郷Ｓ"},
    {u"鳴門特別", u"鳴門特別"},
    {u"若竹賞", u"若竹賞"},
    {u"薫風ステークス", u"薫風Ｓ"},
    {u"夏至特別", u"夏至特別"},
    {u"清流ステークス", u"清流Ｓ"},
    {u"早苗賞", u"早苗賞"},
    {u"天の川特別", u"天の川特別"},
    {u"潮騒ステークス", u"潮騒Ｓ"},
    {u"丹頂ステークス", u"丹頂Ｓ"},
    {u"紫苑特別", u"紫苑特別"},
    {u"木曽川特別", u"木曽川特別"},
};

// The short form goes into a field of its own (TOKU7 beside TOKU15 for the full name), so a new
// race needs both texts even when they are equal.
constexpr Named kMainRaces[] = {
    {u"初夏ステークス", u"初夏Ｓ"}, {u"スプリングマイル", u"春マイル"}, {u"風待月ステークス", u"風待月Ｓ"},
    {u"銀河記念", u"銀河記念"},     {u"城下町ステークス", u"城下町Ｓ"}, {u"白鷺カップ", u"白鷺Ｃ"},
    {u"北斗大賞典", u"北斗大賞典"}, {u"湖畔ステークス", u"湖畔Ｓ"},     {u"疾風記念", u"疾風記念"},
};

// A horse stores its owner as an index into this array, and the runner, horse and past-run records
// all resolve it through owners(). Reordering or removing entries therefore gives existing indexes
// another owner, and an index past the end is not caught.
constexpr Named kOwners[] = {
    {u"（株）ミヤビホースクラブ", u"ミヤビＨＣ"},
    {u"（有）アサヒファーム", u"アサヒＦ"},
    {u"山田　太郎", u"山田太郎"},
    {u"ホクトレーシング（株）", u"ホクトＲ"},
    {u"（株）カゼノ", u"カゼノ"},
    {u"佐久間　誠", u"佐久間誠"},
    {u"ソラノサラブレッドクラブ", u"ソラノＴＣ"},
    {u"（有）ヒカリ牧場", u"ヒカリ牧場"},
    {u"中井　正", u"中井正"},
    {u"ツキノホースマン（株）", u"ツキノＨ"},
    {u"（株）シンセイ", u"シンセイ"},
    {u"大川　恵子", u"大川恵子"},
    {u"（有）コハクステーブル", u"コハクＳ"},
    {u"ヤマトレーシングクラブ", u"ヤマトＲＣ"},
};

// Indexed by a horse's breeder number when its horse record is written, so the same care with
// order applies as for kOwners.
constexpr Named kBreeders[] = {
    {u"北星ファーム", u"北星Ｆ"},       {u"山田牧場", u"山田牧場"},
    {u"日高中央牧場", u"日高中央"},     {u"浦河ステーブル", u"浦河Ｓ"},
    {u"静内高原牧場", u"静内高原"},     {u"三石ヒルズ", u"三石ヒルズ"},
    {u"新冠スタッド", u"新冠Ｓ"},       {u"門別グリーンファーム", u"門別ＧＦ"},
    {u"千歳オーシャン牧場", u"千歳Ｏ"},
};

// The code and the name go into separate fields of the horse record (SYUBOCD and Fname), so a code
// has to keep naming the same stallion wherever it appears.
constexpr Stallion kStallions[] = {
    {u"1998101", u"ブライトサンデー"},   {u"2001204", u"キングオブソラ"},   {u"2003017", u"ハヤテノオー"},
    {u"2004311", u"シルバーレジェンド"}, {u"2005122", u"ミラクルロード"},   {u"2006045", u"グランデアース"},
    {u"2007230", u"ゴールドヴェイン"},   {u"2008119", u"スカイエンペラー"}, {u"2009088", u"ノーブルクラウン"},
    {u"2010156", u"ヴィクトリーラン"},   {u"2011073", u"ロイヤルフォース"}, {u"2012201", u"ダイヤモンドダスト"},
    {u"2013064", u"フォルテシモ"},       {u"2014142", u"アークライト"},     {u"2015097", u"セイントアロー"},
    {u"2016033", u"ミッドナイトラン"},
};

// The last two entries also stand in kStallions. Their codes, 1998101 and 2001204, and their names
// must stay identical in both tables, or one code would name two different horses in the horse
// file.
constexpr Stallion kDamSires[] = {
    {u"1985044", u"トウカイシャトル"}, {u"1988210", u"ミスターブルー"}, {u"1990077", u"エルドラド"},
    {u"1992133", u"ホワイトナイト"},   {u"1993018", u"マジェスティ"},   {u"1995162", u"オーシャンビュー"},
    {u"1996250", u"ファーイースト"},   {u"1997081", u"ハーバーライト"}, {u"1998101", u"ブライトサンデー"},
    {u"2001204", u"キングオブソラ"},
};

constexpr const char16_t* kCrowns[] = {
    u"ハルカ", u"ミヤビ", u"アサヒ", u"ホクト", u"カゼノ", u"ソラノ", u"ヒカリ", u"ツキノ",   u"シンセイ", u"ユメノ",
    u"ハヤテ", u"イブキ", u"ミライ", u"コハク", u"ヤマト", u"ツバサ", u"ホシノ", u"アカツキ", u"シズカ",   u"モモイロ",
};

constexpr const char16_t* kWords[] = {
    u"スター",     u"ブレイブ", u"ウインド",   u"ハート",   u"ドリーム",   u"フラッシュ", u"クイーン", u"キング",
    u"ロード",     u"ライト",   u"ストーム",   u"ダンサー", u"ルージュ",   u"メロディ",   u"アロー",   u"グローリー",
    u"ファイター", u"エース",   u"ミラクル",   u"オーラ",   u"ノヴァ",     u"リリー",     u"セイバー", u"ボルト",
    u"カノン",     u"ソナタ",   u"ジェネシス", u"レガシー", u"フェアリー", u"ティアラ",   u"シャイン", u"ブリーズ",
    u"ランナー",   u"ナイト",   u"プリンス",   u"ダイヤ",   u"パール",     u"ルビー",     u"コメット", u"オリオン",
    u"ペガサス",   u"アポロ",   u"ヴィーナス", u"マーズ",   u"ステラ",     u"シエル",     u"ブルーム", u"テンペスト",
};

constexpr const char16_t* kDamParts[] = {
    u"ローズ", u"メアリー", u"ルナ",   u"エミリー", u"フローラ", u"ベル",   u"ソフィア", u"アイリス",
    u"マリン", u"セレナ",   u"クララ", u"ガーデン", u"ブーケ",   u"ソング", u"ダンス",   u"スマイル",
};

// The header promises exactly four characters for each of these, so a new entry has to keep that
// length.
constexpr const char16_t* kRaceComments[] = {u"本命有力", u"混戦模様", u"波乱含み",
                                             u"実力拮抗", u"上位拮抗", u"伏兵注意"};

constexpr const char16_t* kForecasters[] = {u"田中　健一", u"小島　真理", u"大西　透"};

// The longest entries have six characters, well within the twelve the header allows.
constexpr const char16_t* kTrainingComments[] = {
    u"好調キープ", u"動き軽快",     u"仕上がり上々", u"平行線",
    u"上積み十分", u"やや重め残る", u"気配一息",     u"迫力ある動き",
};

constexpr const char16_t* kRestReasons[] = {u"放牧",      u"放牧（リフレッシュ）", u"脚部不安", u"球節炎", u"骨折",
                                            u"体調整わず"};

constexpr const char16_t* kWorkoutNotes[] = {u"併せ馬で先着", u"単走で軽快", u"終い重点", u"馬なりで余力十分",
                                             u"外を回る"};

constexpr const char16_t* kWorkoutEfforts[] = {u"馬なり", u"強め", u"一杯", u"末強め", u"仕掛"};

} // namespace

// Finds a venue by its two-digit code and returns a reference into the constant table, so the
// caller may keep it for the rest of the run.
const Venue& venue(const QString& code)
{
    // The search compares the whole code and does not use it as an index, so the rows of kVenues
    // may stand in any order.
    for (const Venue& candidate : kVenues) {
        if (code == QStringView(candidate.code))
            return candidate;
    }
    // An unknown code is a programming error here, not bad input, hence logic_error and no empty
    // result to test for.
    throw std::logic_error("unknown venue code " + code.toStdString());
}

// Only the month counts; day and year make no difference. A date in June reads row 5 and gives 04,
// 00 and 09.
std::array<QString, 3> venuesOn(const QDate& date)
{
    // Months run from 1 to 12 and the rows from 0 to 11. The date must be valid, because a null
    // QDate has month 0 and would index before the table.
    const auto& codes = kVenuesByMonth[date.month() - 1];
    return {text(codes[0]), text(codes[1]), text(codes[2])};
}

// Counts the months from January up to and including the date's month in which the venue appears.
// For venue 04 in June these are February, May and June, so the meeting is 3.
int meetingOf(const QString& venueCode, const QDate& date)
{
    int meeting = 0;
    // The index is zero-based while date.month() is one-based, so stopping below date.month()
    // still takes in the current month.
    for (int month = 0; month < date.month(); ++month) {
        for (const char16_t* code : kVenuesByMonth[month]) {
            if (venueCode == QStringView(code))
                ++meeting;
        }
    }
    // A venue that has not yet appeared in the year counts 0, for example 07 in January. It is
    // raised to 1 because meetings are numbered from 1.
    return std::max(meeting, 1);
}

std::span<const Named> specialRaceNames()
{
    return kSpecialRaces;
}

std::span<const Named> mainRaceNames()
{
    return kMainRaces;
}

std::span<const Named> owners()
{
    return kOwners;
}

std::span<const Named> breeders()
{
    return kBreeders;
}

std::span<const Stallion> stallions()
{
    return kStallions;
}

std::span<const Stallion> damSires()
{
    return kDamSires;
}

// The elements are pointers to UTF-16 literals, as in the other plain text pools below, so a
// caller passes a picked entry through text() to get a QString.
std::span<const char16_t* const> horseNameCrowns()
{
    return kCrowns;
}

std::span<const char16_t* const> horseNameWords()
{
    return kWords;
}

std::span<const char16_t* const> damNameParts()
{
    return kDamParts;
}

std::span<const char16_t* const> raceComments()
{
    return kRaceComments;
}

std::span<const char16_t* const> forecasters()
{
    return kForecasters;
}

std::span<const char16_t* const> trainingComments()
{
    return kTrainingComments;
}

std::span<const char16_t* const> restReasons()
{
    return kRestReasons;
}

std::span<const char16_t* const> workoutNotes()
{
    return kWorkoutNotes;
}

std::span<const char16_t* const> workoutEfforts()
{
    return kWorkoutEfforts;
}

} // namespace pools

namespace {

// Lets the two lists below be written as one braced expression. The elements of an initializer
// list are const, so the vector copies them; this happens once per list.
std::vector<DemoPerson> people(std::initializer_list<DemoPerson> list)
{
    return std::vector<DemoPerson>(list);
}

// Builds one entry from literals, in the member order of DemoPerson. The apprentice grade defaults
// to 0, which the runner record turns into a blank MINARAI field.
DemoPerson person(const char16_t* code, const char16_t* name, const char16_t* shortName, bool west, int apprentice = 0)
{
    return {pools::text(code), pools::text(name), pools::text(shortName), west, apprentice};
}

} // namespace

// The position in this list is the jockey number that runners and past runs store, so new jockeys
// belong at the end. Codes beginning with 01 carry west = false and codes beginning with 05 carry
// west = true; the flag decides the region text and the touzai digit. Short names are three
// characters long.
const std::vector<DemoPerson>& demoJockeys()
{
    // Built on the first call and kept until the program ends, so references to the list or to its
    // entries remain valid. The language makes this first construction happen once even with
    // several threads.
    static const std::vector<DemoPerson> jockeys = people({
        person(u"01001", u"佐藤　健一", u"佐藤健", false),    person(u"01002", u"鈴木　大輔", u"鈴木大", false),
        person(u"01003", u"高橋　翔", u"高橋翔", false),      person(u"01004", u"田中　亮", u"田中亮", false),
        person(u"01005", u"渡辺　誠", u"渡辺誠", false),      person(u"01006", u"伊藤　拓也", u"伊藤拓", false),
        person(u"01007", u"山本　光", u"山本光", false),      person(u"01008", u"中村　悠真", u"中村悠", false),
        person(u"01009", u"小林　和也", u"小林和", false),    person(u"01010", u"加藤　涼", u"加藤涼", false),
        person(u"01011", u"吉田　隼人", u"吉田隼", false),    person(u"01012", u"山田　蒼", u"山田蒼", false, 3),
        person(u"01013", u"佐々木　陸", u"佐々木", false, 2), person(u"01014", u"松本　陽介", u"松本陽", false),
        person(u"01015", u"井上　駿", u"井上駿", false),      person(u"01016", u"木村　大地", u"木村大", false),
        person(u"01017", u"林　海斗", u"林海斗", false),      person(u"01018", u"清水　蓮", u"清水蓮", false, 1),
        person(u"05001", u"山口　剛", u"山口剛", true),       person(u"05002", u"森　隆之", u"森隆之", true),
        person(u"05003", u"池田　匠", u"池田匠", true),       person(u"05004", u"橋本　慎也", u"橋本慎", true),
        person(u"05005", u"阿部　直樹", u"阿部直", true),     person(u"05006", u"石川　颯太", u"石川颯", true),
        person(u"05007", u"山崎　聡", u"山崎聡", true),       person(u"05008", u"中島　慶", u"中島慶", true),
        person(u"05009", u"前田　勇気", u"前田勇", true),     person(u"05010", u"藤田　優", u"藤田優", true),
        person(u"05011", u"岡田　晴", u"岡田晴", true),       person(u"05012", u"後藤　大和", u"後藤大", true, 3),
        person(u"05013", u"長谷川　洋", u"長谷川", true),     person(u"05014", u"村上　純", u"村上純", true),
        person(u"05015", u"近藤　輝", u"近藤輝", true),       person(u"05016", u"石井　蒼空", u"石井蒼", true, 2),
        person(u"05017", u"坂本　司", u"坂本司", true),       person(u"05018", u"遠藤　雅人", u"遠藤雅", true),
    });
    // Handed out by const reference, so looking up a jockey for every runner does not copy the
    // list.
    return jockeys;
}

// The counterpart of demoJockeys for the trainer number stored in each horse. Short names have two
// characters; a one-character surname is filled up with the first character of the given name.
const std::vector<DemoPerson>& demoTrainers()
{
    static const std::vector<DemoPerson> trainers = people({
        person(u"01101", u"大野　正夫", u"大野", false), person(u"01102", u"小川　浩二", u"小川", false),
        person(u"01103", u"青木　茂", u"青木", false),   person(u"01104", u"藤井　修", u"藤井", false),
        person(u"01105", u"西村　健", u"西村", false),   person(u"01106", u"福田　哲也", u"福田", false),
        person(u"01107", u"太田　勝", u"太田", false),   person(u"01108", u"三浦　剛史", u"三浦", false),
        person(u"01109", u"岡本　実", u"岡本", false),   person(u"01110", u"松田　昭", u"松田", false),
        person(u"01111", u"中川　徹", u"中川", false),   person(u"01112", u"中野　明", u"中野", false),
        person(u"05101", u"原田　修一", u"原田", true),  person(u"05102", u"小野　隆", u"小野", true),
        person(u"05103", u"田村　義男", u"田村", true),  person(u"05104", u"竹内　誠司", u"竹内", true),
        person(u"05105", u"金子　博", u"金子", true),    person(u"05106", u"和田　康", u"和田", true),
        person(u"05107", u"中西　守", u"中西", true),    person(u"05108", u"石田　洋一", u"石田", true),
        person(u"05109", u"上田　実", u"上田", true),    person(u"05110", u"森田　豊", u"森田", true),
        person(u"05111", u"原　信夫", u"原信", true),    person(u"05112", u"柴田　浩", u"柴田", true),
    });
    return trainers;
}

} // namespace tarbek::demo
