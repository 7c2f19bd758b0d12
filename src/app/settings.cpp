#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tarbek::app {

namespace {

constexpr auto kApplication = "tpro";

void restrictToOwner(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFile::exists(filePath)) {
        QFile file(filePath);
        file.open(QIODevice::WriteOnly);
    }
    QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

UserSettings::UserSettings(const QString& configFolder)
{
    QString folder = configFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_filePath = folder + u'/' + QLatin1String(kApplication) + u'/' + QLatin1String(kApplication) + QStringLiteral(".ini");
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
    // The folder is owner-only before the first byte is written, and the file
    // is set back to owner-only after QSettings has replaced it.
    restrictToOwner(m_filePath);
    {
        QSettings store(m_filePath, QSettings::IniFormat);
        store.setValue(section + u'/' + key, value);
        store.sync();
    }
    QFile::setPermissions(m_filePath, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace tarbek::app
