#pragma once

#include <QString>
#include <QStringList>

namespace tarbek::workflow {

// What a user's operation changed and what its front end must tell: the
// desktop redraws and shows, tarbek-cli prints.
struct Outcome {
    // The race database holds another day or new figures: every panel is
    // drawn again from the day.
    bool redrawDay = false;
    // The day's odds or payouts changed: the race on screen is drawn again.
    bool redrawRace = false;
    // What the history caught up of earlier operations, a line each, for the
    // front end to show.
    QStringList notes;
    // The history could not be written; the operation's own work stands.
    // The operation has shown each already (through its observer or hooks),
    // except where its own comment says otherwise.
    QStringList warnings;

    void add(const Outcome& other)
    {
        redrawDay = redrawDay || other.redrawDay;
        redrawRace = redrawRace || other.redrawRace;
        notes += other.notes;
        warnings += other.warnings;
    }
};

} // namespace tarbek::workflow
