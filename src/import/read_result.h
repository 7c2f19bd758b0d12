#pragma once

#include "import/import_message.h"

#include <optional>

namespace tarbek::import {

// What a record reader did: whether its file was there, how many whole
// records it read, and what went wrong without stopping it (its file
// missing), for the caller to show.
struct ReadResult {
    bool fileFound = false;
    int records = 0;
    std::optional<ImportMessage> problem;
};

} // namespace tarbek::import
