#pragma once

#include "display/grid_data.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The runner panel SSFrame1 of one horse, from its W_UMA row.
struct UmaProfile {
    QString caption;  // the horse name, trimmed; empty when the horse has no row
    GridData profile; // Spread1: 2 columns × 12 rows, labels and values
    GridData records; // Spread1S: 3 columns × 20 rows, labels, turf or overall, dirt
};

// Reads the horse's row and fills the profile and record grids. A horse without
// a row gets the labels and values formatted from empty fields.
UmaProfile ShowUmaProfile(db::Database& database, const QString& umacd);

// The display text of a record text: four counts of equal width (firsts,
// seconds, thirds, others) each right-aligned in three characters and joined
// by ".", or empty text when the record holds no run at all.
QString ChgSei(const QString& recordText);

} // namespace tarbek::display
