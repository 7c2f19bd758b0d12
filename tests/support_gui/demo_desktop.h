#pragma once

#include "app/ui/desktop.h"
#include "demo/demo_day.h"

#include <memory>

namespace tarbek::test {

// The desktop program started in installFolder with a synthetic day of the
// given shape imported and shown (the activation reload has run). Returns no
// session, after a test failure, when the start or the import failed.
std::unique_ptr<app::ui::DesktopSession> startDesktopWithDemoDay(const QString& installFolder,
                                                                 app::UserSettings& settings,
                                                                 app::ui::Messenger& messenger,
                                                                 const demo::DemoDayOptions& options);

// Imports a synthetic day into the running desktop as the import dialog does
// (its archives written into the data folder), then lets the window reload.
// Returns false, after a test failure, when the import failed.
bool importDemoDayIntoDesktop(app::ui::DesktopSession& session, const demo::DemoDayOptions& options);

} // namespace tarbek::test
