#pragma once

#include <QtGlobal>

namespace tarbek::import {

// The records the progress of a file counts up to: its length in records,
// rounded, so that a file cut short in its last record still ends at 100.
int expectedRecordCount(qint64 fileBytes, qint64 recordLength);

// The bar's percent after `recordsRead` records: recordsRead ÷ expected × 100,
// rounded down. The expected count is rounded, so the records read may pass
// it in a damaged file; the bar stays within 0–100. A file expected to hold
// no record is done.
int progressPercent(qint64 recordsRead, qint64 expectedRecords);

} // namespace tarbek::import
