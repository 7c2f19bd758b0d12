/*
 * Does the progress bar's arithmetic in whole numbers, without state.
 */
#include "import/record_progress.h"

#include <algorithm>

namespace tarbek::import {

int expectedRecordCount(qint64 fileBytes, qint64 recordLength)
{
    if (recordLength <= 0)
        return 0;
    return static_cast<int>((fileBytes + recordLength / 2) / recordLength);
}

int progressPercent(qint64 recordsRead, qint64 expectedRecords)
{
    if (expectedRecords <= 0)
        return 100;
    // Multiplying before dividing keeps the fraction: 1 of 3 gives 100 / 3 = 33, not 0.
    return static_cast<int>(std::clamp<qint64>(recordsRead * 100 / expectedRecords, 0, 100));
}

} // namespace tarbek::import
