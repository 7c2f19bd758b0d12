#pragma once

#include <QString>

namespace tarbek::app {

// Where a started program keeps its data and finds its shipped files.
struct FolderLocation {
    // The folder of the race database, the history, 競馬道データ/ and dat/.
    QString dataFolder;
    // The folder that holds help/ and the other shipped files.
    QString shareFolder;
    // True when the data lives beside the program (a portable folder).
    bool portable = false;
};

// What decides the folders: the program's own folder and the user's
// environment, so that the rule can be tried without touching the real home.
struct FolderEnvironment {
    QString programFolder;              // the folder of the running executable
    bool programFolderWritable = false; // as the kernel answers for this user
    QString xdgDataHome;                // $XDG_DATA_HOME, empty when unset
    QString home;                       // $HOME
};

// The environment of this process.
FolderEnvironment currentFolderEnvironment();

// The data folder is the program's own folder when that folder is writable
// and already holds a race database, or a file named "portable" (a folder
// unpacked or installed to be carried around); otherwise it is
// $XDG_DATA_HOME/tarbek, or ~/.local/share/tarbek when XDG_DATA_HOME is unset
// or not an absolute path. Shipped files are found next to the program, or
// under ../share/tarbek when the program sits in a bin/ folder of an
// installation.
FolderLocation locateFolders(const FolderEnvironment& environment);

// The marker file that keeps the data beside the program.
inline constexpr const char* kPortableMarker = "portable";

} // namespace tarbek::app
