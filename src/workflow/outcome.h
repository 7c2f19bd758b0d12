#pragma once

#include <QString>
#include <QStringList>

namespace tarbek::workflow {

// What a user's operation changed and what its front end must tell: the
// desktop redraws and shows, tarbek-cli prints.
struct Outcome {
    // How the operation ended: done, refused (the reason says why), or
    // nothing to do (no day imported, nothing left to fetch).
    enum class Status { Done, Refused, NothingToDo };
    Status status = Status::Done;
    // Why it was refused or had nothing to do, as the user reads it.
    QString reason;
    // What went wrong without stopping the operation (a record file missing,
    // a race skipped), a line each, as its message said it; the observer has
    // shown each already.
    QStringList problems;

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

    bool done() const { return status == Status::Done; }

    // Takes in what a step of the operation did; the first step that did not
    // finish decides the status.
    void add(const Outcome& other)
    {
        if (status == Status::Done && other.status != Status::Done) {
            status = other.status;
            reason = other.reason;
        }
        problems += other.problems;
        redrawDay = redrawDay || other.redrawDay;
        redrawRace = redrawRace || other.redrawRace;
        notes += other.notes;
        warnings += other.warnings;
    }
};

} // namespace tarbek::workflow
