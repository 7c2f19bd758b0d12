#pragma once

#include <QString>

#include <stdexcept>

namespace tarbek::app {

// The settings file could not be written; the previous file is unchanged.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-user settings of the application "tpro": text values by section and
// key. The file holds the IPAT login token, so it and its folder are kept
// readable by their owner only.
class UserSettings {
public:
    // Uses the standard per-user location; configFolder overrides it (tests).
    explicit UserSettings(const QString& configFolder = {});

    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    // Replaces the file in one step (throws SettingsError, leaving the
    // previous file, when it cannot).
    void setValue(const QString& section, const QString& key, const QString& value);
    // Removes temporary copies that a killed write left beside the file.
    void removeLeftovers() const;
    QString filePath() const { return m_filePath; }

    // The keys this program uses, with their defaults. Each setter replaces
    // the file as setValue does.
    QString inetId() const { return value(QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("0")); }
    void setInetId(const QString& inetId) { setValue(QStringLiteral("ID"), QStringLiteral("ID"), inetId); }
    QString loginToken() const { return value(QStringLiteral("ID"), QStringLiteral("ZID"), QString()); }
    void setLoginToken(const QString& token) { setValue(QStringLiteral("ID"), QStringLiteral("ZID"), token); }
    // The address of the IPAT information service; empty until the user sets it.
    QString ipatAddress() const { return value(QStringLiteral("IPAT"), QStringLiteral("Address"), QString()); }
    void setIpatAddress(const QString& address)
    {
        setValue(QStringLiteral("IPAT"), QStringLiteral("Address"), address);
    }

    // オッズ自動更新: whether the window downloads the win odds by itself,
    // and every how many minutes (the window keeps it within its range).
    bool autoOddsRefresh() const
    {
        return value(QStringLiteral("IPAT"), QStringLiteral("AutoOdds"), QStringLiteral("0")) == u'1';
    }
    void setAutoOddsRefresh(bool on)
    {
        setValue(QStringLiteral("IPAT"), QStringLiteral("AutoOdds"), on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    int autoOddsMinutes() const
    {
        bool ok = false;
        const int minutes = value(QStringLiteral("IPAT"), QStringLiteral("AutoOddsMinutes"), QString()).toInt(&ok);
        return ok ? minutes : 5;
    }
    void setAutoOddsMinutes(int minutes)
    {
        setValue(QStringLiteral("IPAT"), QStringLiteral("AutoOddsMinutes"), QString::number(minutes));
    }

    // The encoding of the report's CSV export: "utf8" (UTF-8 with a byte
    // order mark) or "cp932" for older spreadsheets.
    QString reportCsvEncoding() const
    {
        return value(QStringLiteral("Report"), QStringLiteral("CsvEncoding"), QStringLiteral("utf8"));
    }

    // The stakes by Kelly's rule: 資金 in yen, the fraction of Kelly's stake
    // and the share of the bank a race may take at most. A text that is no
    // number gives the default; a number out of range is left for the stake
    // rules to refuse with their message, not quietly replaced.
    qint64 betBank() const
    {
        bool ok = false;
        const qint64 yen = value(QStringLiteral("Bets"), QStringLiteral("Bank"), QString()).toLongLong(&ok);
        return ok ? yen : 100000;
    }
    void setBetBank(qint64 yen) { setValue(QStringLiteral("Bets"), QStringLiteral("Bank"), QString::number(yen)); }
    double kellyFraction() const
    {
        bool ok = false;
        const double fraction = value(QStringLiteral("Bets"), QStringLiteral("KellyFraction"), QString()).toDouble(&ok);
        return ok ? fraction : 0.25;
    }
    void setKellyFraction(double fraction)
    {
        setValue(QStringLiteral("Bets"), QStringLiteral("KellyFraction"), QString::number(fraction));
    }
    double raceStakeCap() const
    {
        bool ok = false;
        const double cap = value(QStringLiteral("Bets"), QStringLiteral("RaceCap"), QString()).toDouble(&ok);
        return ok ? cap : 0.10;
    }
    void setRaceStakeCap(double cap)
    {
        setValue(QStringLiteral("Bets"), QStringLiteral("RaceCap"), QString::number(cap));
    }

private:
    QString m_filePath;
};

} // namespace tarbek::app
