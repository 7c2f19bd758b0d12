#pragma once

#include <QString>

namespace tarbek::workflow {

// The days 「デモデータで試す」 writes and imports, as `tarbek-cli demo --days
// 12` followed by `tarbek-cli import-all` do.
constexpr int kFirstStartDemoDays = 12;

// What the card's place shows while no race day has been imported: where the
// archives go, the demo days, and the menus that read them.
struct FirstStartGuide {
    bool shown = false;
    QString heading;
    QString folderText;   // the line above the folder's path
    QString folderPath;   // the data folder, as the system writes paths
    QString openFolder;   // the button that opens the folder
    QString archivesText; // what the folder holds now
    QString menusText;    // 出馬表読込 and 一括読込
    QString demoText;     // the line before the demo button
    QString tryDemo;      // the button that writes and imports the demo days
};

// The guide for a data folder holding `archiveDays` race days, over a race
// database whose meeting date is `meetingDate` (empty when none): shown only
// while there is no meeting date, the card having nothing else to show.
FirstStartGuide firstStartGuide(const QString& dataFolder, const QString& meetingDate, qsizetype archiveDays);

// Every message that finds no archive in the data folder: its text, then the
// folder on a line of its own.
QString withDataFolder(const QString& text, const QString& dataFolder);

} // namespace tarbek::workflow
