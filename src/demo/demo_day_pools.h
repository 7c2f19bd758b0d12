#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <span>

// The fixed pools the demo day draws from: venues and their courses, names of
// people, horses, companies and races, and the short texts of the service.
// All names are made up.
namespace tarbek::demo::pools {

struct Course {
    bool turf;
    int distance;
};

struct Venue {
    const char16_t* code; // code kind BASYO
    const char16_t* name;
    bool leftHanded;
    bool west;
    std::span<const Course> courses;
};

const Venue& venue(const QString& code);

// The three venues racing on a date, in the order of the race-card file.
std::array<QString, 3> venuesOn(const QDate& date);

// The meeting (回) of a venue in a month: each month a venue races in is one
// meeting of its year.
int meetingOf(const QString& venueCode, const QDate& date);

// A name and its short form (a race, an owner, a breeder).
struct Named {
    const char16_t* name;
    const char16_t* shortName;
};

std::span<const Named> specialRaceNames(); // races 9, 10 and 12
std::span<const Named> mainRaceNames();    // race 11
std::span<const Named> owners();
std::span<const Named> breeders();

struct Stallion {
    const char16_t* code;
    const char16_t* name;
};
std::span<const Stallion> stallions();
std::span<const Stallion> damSires();

std::span<const char16_t* const> horseNameCrowns();
std::span<const char16_t* const> horseNameWords();
std::span<const char16_t* const> damNameParts();
std::span<const char16_t* const> raceComments(); // four characters each
std::span<const char16_t* const> forecasters();
std::span<const char16_t* const> trainingComments(); // up to twelve characters
std::span<const char16_t* const> restReasons();
std::span<const char16_t* const> workoutNotes();
std::span<const char16_t* const> workoutEfforts();

// The text of a pool entry.
inline QString text(const char16_t* value)
{
    return QString::fromUtf16(value);
}

} // namespace tarbek::demo::pools
