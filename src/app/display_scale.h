#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tarbek::app {

class UserSettings;

// The display scale (表示倍率): how much larger than its design size the
// program draws its windows, in percent. Without a chosen scale the program
// follows the desktop's own.
inline const QList<int> kDisplayScaleSteps = {100, 125, 150, 175, 200};

// True for one of the steps above.
bool isDisplayScaleStep(int percent);

// The chosen scale from the settings ([Display] Scale), or none when the
// desktop's scale applies.
std::optional<int> readDisplayScale(const UserSettings& settings);
// Keeps a chosen scale, or removes the choice (none).
void writeDisplayScale(UserSettings& settings, std::optional<int> percent);

// Sets up the toolkit's scale factor for a chosen scale. It must run before
// the application object is made: the factor replaces the desktop's and the
// fonts are sized for the design's 96 dots per inch, so 100 % is the design
// layout and every other step scales all of it alike. No scale leaves the
// desktop's own factor in place.
void applyDisplayScaleBeforeStart(std::optional<int> percent);

} // namespace tarbek::app
