/*
 * Keeps the command name and the Japanese name of each bet type in one table and answers the
 * naming questions from it. Lookups by type index the table directly, while a lookup by command
 * name scans it. The combination size and whether order counts come from the type itself.
 */
#include "bets/bet_types.h"

#include <QStringList>

namespace tarbek::bets {

namespace {

struct TypeNames {
    BetType type;
    const char* command;
    const char16_t* japanese;
};

// Rows follow the numbering of BetType, since namesOf finds a row by position: Wide is 5 and sits
// at index 4. A row out of place would give a type another's names.
constexpr TypeNames kNames[] = {
    {BetType::Win, "tansho", u"単勝"},
    {BetType::Place, "fukusho", u"複勝"},
    {BetType::BracketQuinella, "wakuren", u"枠連"},
    {BetType::Quinella, "umaren", u"馬連"},
    {BetType::Wide, "wide", u"ワイド"},
    {BetType::Exacta, "umatan", u"馬単"},
    {BetType::Trio, "sanrenpuku", u"３連複"},
    {BetType::Trifecta, "sanrentan", u"３連単"},
};

constexpr BetType kTypes[] = {BetType::Win,      BetType::Place,   BetType::BracketQuinella,
                              BetType::Quinella, BetType::Wide,    BetType::Exacta,
                              BetType::Trio,     BetType::Trifecta};

const TypeNames& namesOf(BetType type)
{
    return kNames[static_cast<int>(type) - 1];
}

} // namespace

std::span<const BetType> allBetTypes()
{
    return kTypes;
}

QString commandName(BetType type)
{
    return QString::fromLatin1(namesOf(type).command);
}

std::optional<BetType> betTypeNamed(const QString& name)
{
    // The match is exact and case-sensitive, so "Wide" finds nothing while "wide" does.
    for (const TypeNames& names : kNames) {
        if (name == QLatin1String(names.command))
            return names.type;
    }
    return std::nullopt;
}

QString commandNames()
{
    QStringList names;
    for (const TypeNames& type : kNames)
        names.append(QString::fromLatin1(type.command));
    return names.join(u'|');
}

QString japaneseName(BetType type)
{
    return QString::fromUtf16(namesOf(type).japanese);
}

int numbersPerCombination(BetType type)
{
    switch (type) {
    case BetType::Win:
    case BetType::Place:
        return 1;
    case BetType::Trio:
    case BetType::Trifecta:
        return 3;
    default:
        return 2;
    }
}

bool ordered(BetType type)
{
    return type == BetType::Exacta || type == BetType::Trifecta;
}

} // namespace tarbek::bets
