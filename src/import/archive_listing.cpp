/*
 * Finds a day's archives by file name alone, opening none: it lists the race cards, derives the
 * odds name from a race-card name and looks up that name's spelling on disk.
 */
#include "import/archive_listing.h"

#include <QDir>

#include <algorithm>

namespace tarbek::import {

namespace {

QStringList matching(const QString& folder, const QString& pattern)
{
    QDir directory(folder);
    directory.setFilter(QDir::Files);
    directory.setNameFilters({pattern});
    QStringList names = directory.entryList();
    // Text order of the names as listed, newest day first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a > b; });
    return names;
}

} // namespace

RaceCardArchives listRaceCardArchives(const QString& dataFolder)
{
    // QDir name filters match without regard to case by default.
    RaceCardArchives archives;
    // The pattern must match the whole name, so kd3_hb files stay out of this list.
    archives.kd2 = matching(dataFolder, QStringLiteral("hb*.LZH"));
    archives.kd3 = matching(dataFolder, QStringLiteral("kd3_hb*.LZH"));
    return archives;
}

QString oddsArchiveName(const QString& raceCardArchive, RecordFormat format)
{
    // For example, hb020101.LZH gives j020101.LZH, the ten characters being "020101.LZH".
    if (format == RecordFormat::KD2)
        return QStringLiteral("j") + raceCardArchive.mid(2, 10);
    return QStringLiteral("kd3_jb") + raceCardArchive.mid(6, 10);
}

QString archiveNameIgnoringCase(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString& candidate : names) {
        // Returns the spelling on disk, which a case-sensitive file system needs; of names
        // differing only in case, the first listed wins.
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

} // namespace tarbek::import
