#include "demo/demo_results.h"

#include "demo/record_writer.h"
#include "results/results_layout.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tarbek::demo {

using import::RecordFormat;

namespace {

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString horses(std::vector<int> numbers, bool ordered)
{
    if (!ordered)
        std::sort(numbers.begin(), numbers.end());
    QString text;
    for (int number : numbers)
        text += twoDigits(number);
    return text;
}

qint64 roundTen(double yen)
{
    return std::max<qint64>(100, static_cast<qint64>(yen / 10.0 + 0.5) * 10);
}

// Writes the payout fields right-aligned at their place in the format.
class ResultsRecord {
public:
    explicit ResultsRecord(RecordFormat format) : m_format(format), m_writer(results::resultsRecordLength(format)) {}

    void set(const QString& column, const QString& text)
    {
        for (const import::FieldSpec& field : results::payoutLayout()) {
            if (column == QLatin1String(field.column)) {
                const import::FieldPlace& place = field.in(m_format);
                m_writer.putRight(place.start, place.length, text);
                return;
            }
        }
        throw std::logic_error("unknown results column " + column.toStdString());
    }
    void set(const QString& stem, int entry, const QString& text) { set(stem + QString::number(entry), text); }
    void set(const QString& stem, int entry, qint64 value) { set(stem, entry, QString::number(value)); }

    RecordWriter& writer() { return m_writer; }

private:
    RecordFormat m_format;
    RecordWriter m_writer;
};

// Horse numbers in finishing order.
std::vector<const DemoRunner*> finishingOrder(const DemoRace& race)
{
    std::vector<const DemoRunner*> order;
    for (const DemoRunner& runner : race.runners)
        order.push_back(&runner);
    const auto strength = [&race](const DemoRunner* runner) {
        const int twist = (runner->number * 7 + race.number * 3) % 5;
        return runner->forecastOddsTenths * (4 + twist);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const DemoRunner* a, const DemoRunner* b) { return strength(a) < strength(b); });
    return order;
}

QByteArray raceRecord(const DemoDay& day, const DemoVenue& venue, const DemoRace& race, RecordFormat format)
{
    ResultsRecord record(format);
    record.writer().put(1, 12, race.raceCode);
    record.writer().put(1, 2, venue.code);
    record.writer().putNumber(11, 2, race.number);
    record.writer().put(13, 8, day.date.toString(QStringLiteral("yyyyMMdd")));

    const std::vector<const DemoRunner*> order = finishingOrder(race);
    if (order.size() < 3)
        return record.writer().bytes();
    const DemoRunner& first = *order[0];
    const DemoRunner& second = *order[1];
    const DemoRunner& third = *order[2];
    const double winOdds = first.forecastOddsTenths / 10.0;
    const double pairOdds = forecastPairOddsTenths(race, first.number, second.number) / 10.0;

    record.set(QStringLiteral("tanno"), 1, first.number);
    record.set(QStringLiteral("tanhaito"), 1, roundTen(winOdds * 100));
    const int placed = race.runners.size() >= 8 ? 3 : 2;
    for (int k = 0; k < placed; ++k) {
        record.set(QStringLiteral("fukno"), k + 1, order[k]->number);
        record.set(QStringLiteral("fukhaito"), k + 1, roundTen(100 + order[k]->forecastOddsTenths * 3.0));
    }
    const int low = std::min(first.bracket, second.bracket);
    const int high = std::max(first.bracket, second.bracket);
    record.set(QStringLiteral("wakno"), 1, QString::number(low) + QString::number(high));
    record.set(QStringLiteral("wakhaito"), 1, roundTen(pairOdds * 80));
    record.set(QStringLiteral("waknin"), 1, 1 + (race.number % 6));
    record.set(QStringLiteral("umano"), 1, horses({first.number, second.number}, false));
    record.set(QStringLiteral("umahaito"), 1, roundTen(pairOdds * 100));
    record.set(QStringLiteral("umanin"), 1, 1 + (race.number % 9));
    const std::pair<const DemoRunner*, const DemoRunner*> widePairs[] = {
        {&first, &second}, {&first, &third}, {&second, &third}};
    for (int k = 0; k < 3; ++k) {
        const auto [a, b] = widePairs[k];
        record.set(QStringLiteral("widno"), k + 1, horses({a->number, b->number}, false));
        record.set(QStringLiteral("widhaito"), k + 1,
                   roundTen(forecastPairOddsTenths(race, a->number, b->number) * 4.0));
        record.set(QStringLiteral("widnin"), k + 1, 1 + (race.number + k) % 12);
    }
    record.set(QStringLiteral("ut"), 1, horses({first.number, second.number}, true));
    record.set(QStringLiteral("uthaito"), 1, roundTen(pairOdds * 190));
    record.set(QStringLiteral("utnin"), 1, 1 + (race.number % 15));
    const double trioOdds = pairOdds * third.forecastOddsTenths / 10.0;
    record.set(QStringLiteral("f3"), 1, horses({first.number, second.number, third.number}, false));
    record.set(QStringLiteral("f3haito"), 1, roundTen(trioOdds * 60));
    record.set(QStringLiteral("f3nin"), 1, 1 + (race.number % 20));
    record.set(QStringLiteral("t3"), 1, horses({first.number, second.number, third.number}, true));
    record.set(QStringLiteral("t3haito"), 1, roundTen(trioOdds * 330));
    return record.writer().bytes();
}

} // namespace

DemoFile resultsFile(const DemoDay& day, RecordFormat format)
{
    DemoFile file{results::resultsFileName(format), {}};
    for (const DemoVenue& venue : day.venues) {
        for (const DemoRace& race : venue.races)
            file.bytes += raceRecord(day, venue, race, format);
    }
    return file;
}

QString resultsArchiveName(const QDate& date, RecordFormat format)
{
    return (format == RecordFormat::KD3 ? QStringLiteral("kd3_ib") : QStringLiteral("ab"))
           + date.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".LZH");
}

DemoArchive resultsArchive(const DemoDay& day, RecordFormat format)
{
    return {resultsArchiveName(day.date, format), {resultsFile(day, format)}};
}

} // namespace tarbek::demo
