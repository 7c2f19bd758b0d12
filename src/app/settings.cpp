/*
 * Reads and writes one INI file of text values. A read opens the file afresh, so it sees what the
 * last finished write left. A write copies the whole file, changes one key in the copy and renames
 * the copy over the original. Copies that an interrupted write left behind are cleared separately,
 * by name and age.
 */
#include "app/settings.h"

#include "app/leftover_age.h"
#include "db/file_permissions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

namespace tarbek::app {

namespace {

constexpr auto kApplication = "tpro";

// Matches tpro.ini.Ab12Cd, for example, but not tpro.ini itself, because the pattern needs the
// second dot.
QString temporaryPattern(const QString& filePath)
{
    return QFileInfo(filePath).fileName() + QStringLiteral(".*");
}

} // namespace

UserSettings::UserSettings(const QString& configFolder)
{
    QString folder = configFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // A folder /x gives /x/tpro/tpro.ini.
    m_filePath =
        folder + u'/' + QLatin1String(kApplication) + u'/' + QLatin1String(kApplication) + QStringLiteral(".ini");
}

QString UserSettings::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    if (!QFile::exists(m_filePath))
        return defaultValue;
    const QSettings store(m_filePath, QSettings::IniFormat);
    return store.value(section + u'/' + key, defaultValue).toString();
}

void UserSettings::setValue(const QString& section, const QString& key, const QString& value)
{
    // The folder is owner-only before the first byte is written.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The new settings are written into an owner-only copy beside the file,
    // flushed to disk and renamed over it: a kill at any moment leaves the old
    // file or the new one, never an empty or half-written one.
    QTemporaryFile copy(m_filePath + QStringLiteral(".XXXXXX"));
    // Each throw before the rename thus deletes the unfinished copy.
    copy.setAutoRemove(true);
    if (!copy.open())
        throw SettingsError(QStringLiteral("設定ファイルを書き込めません: %1").arg(copy.errorString()).toStdString());
    QFile current(m_filePath);
    // The existing contents go in first, since the rename replaces the whole file and other keys
    // would be lost. A file that cannot be opened, as on the first write, leaves the copy empty.
    if (current.open(QIODevice::ReadOnly)) {
        if (copy.write(current.readAll()) < 0)
            throw SettingsError(
                QStringLiteral("設定ファイルを書き込めません: %1").arg(copy.errorString()).toStdString());
    }
    // Flushes the copied bytes before QSettings opens the same file by name.
    copy.close();
    {
        // The inner scope destroys the QSettings object before the rename, so it has nothing left
        // to write under the temporary name.
        QSettings store(copy.fileName(), QSettings::IniFormat);
        store.setValue(section + u'/' + key, value);
        store.sync();
        if (store.status() != QSettings::NoError)
            throw SettingsError(QStringLiteral("設定ファイルを書き込めません: %1").arg(m_filePath).toStdString());
    }
    db::makeOwnerOnly(copy.fileName());
    // rename(2) replaces the old file in one step.
    if (!db::syncFile(copy.fileName()) ||
        std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(m_filePath).constData()) != 0)
        throw SettingsError(QStringLiteral("設定ファイルを書き込めません: %1").arg(m_filePath).toStdString());
    // The temporary name is gone after the rename, so there is nothing left to remove.
    copy.setAutoRemove(false);
    db::syncFolder(folder);
}

void UserSettings::removeLeftovers() const
{
    const QFileInfo file(m_filePath);
    const QDir folder = file.absoluteDir();
    // With 60 seconds, a start at 12:01:00 removes copies last modified before 12:00:00 and keeps
    // later ones.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    for (const QFileInfo& leftover :
         folder.entryInfoList({temporaryPattern(m_filePath)}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (leftover.lastModified().toUTC() < settled)
            QFile::remove(leftover.absoluteFilePath());
    }
}

} // namespace tarbek::app
