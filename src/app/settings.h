#pragma once

#include <QString>

namespace tarbek::app {

// The per-user settings of the application "tpro": text values by section and
// key. The file holds the IPAT login token, so it and its folder are kept
// readable by their owner only.
class UserSettings {
public:
    // Uses the standard per-user location; configFolder overrides it (tests).
    explicit UserSettings(const QString& configFolder = {});

    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    QString filePath() const { return m_filePath; }

    // The keys this program uses, with their defaults.
    QString inetId() const { return value(QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("0")); }
    QString loginToken() const { return value(QStringLiteral("ID"), QStringLiteral("ZID"), QString()); }
    // The address of the IPAT information service; empty until the user sets it.
    QString ipatAddress() const { return value(QStringLiteral("IPAT"), QStringLiteral("Address"), QString()); }

private:
    QString m_filePath;
};

} // namespace tarbek::app
