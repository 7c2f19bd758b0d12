#pragma once

namespace tarbek::import {

// What a record reader did: whether its file was there and how many whole
// records it read.
struct ReadResult {
    bool fileFound = false;
    int records = 0;
};

} // namespace tarbek::import
