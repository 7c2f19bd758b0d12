#pragma once

#include <QString>

namespace tarbek::import {

// What a record reader did: whether its file was there and how many whole
// records it read. A file that was missing, reported through the observer,
// is also its problem: the message's text, for the operation's outcome.
struct ReadResult {
    bool fileFound = false;
    int records = 0;
    QString problem;
};

} // namespace tarbek::import
