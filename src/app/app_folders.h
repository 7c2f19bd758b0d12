#pragma once

#include <QString>

namespace tarbek::app {

// The installation folder (where the data lives) and the fixed names inside
// it, and the folder of the shipped files (the help). Both end in "/".
class AppFolders {
public:
    // The shipped files are in the installation folder unless another folder
    // is given (an installed package keeps them under share/).
    explicit AppFolders(const QString& installationFolder, const QString& shareFolder = {});

    const QString& appFolder() const { return m_appFolder; }
    QString dataFolder() const { return m_appFolder + QStringLiteral("競馬道データ/"); }
    QString workFolder() const { return m_appFolder + QStringLiteral("dat/"); }
    QString dbPath() const { return m_appFolder + QStringLiteral("tbekPro.mdb"); }
    // The race history of many days: a database of its own, so that the
    // compaction of every import never copies it.
    QString historyPath() const { return m_appFolder + QStringLiteral("history.db"); }
    const QString& shareFolder() const { return m_shareFolder; }
    QString helpIndex() const { return m_shareFolder + QStringLiteral("help/index.html"); }

    // Creates the data folder and the work folder where missing; existing
    // folders are left as they are. Returns an empty text, or the error.
    QString ensureWorkingFolders() const;

    // Removes what a killed run may have left in the installation folder, once
    // it is a minute old (a younger one may be another process's work): a
    // half-created database (race database or history), a half-written
    // backup of a schema upgrade, and the compacted copy of earlier versions.
    void removeLeftovers() const;

private:
    QString m_appFolder;
    QString m_shareFolder;
};

} // namespace tarbek::app
