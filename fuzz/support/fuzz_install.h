#pragma once

#include "app/app_state.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarbek::fuzz {

// The fuzz input as bytes, without a copy.
inline QByteArrayView inputBytes(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Makes the QCoreApplication that Qt SQL and the plugins need, once per
// process.
void ensureApplication();

// A temporary installation folder with its working folders and a race
// database created from the schema: made on first use and kept for the whole
// process, since creating the database takes far longer than one input.
class FuzzInstall {
public:
    static FuzzInstall& instance();

    db::Database& database() { return m_state->database; }
    QString workFolder() const { return m_state->folders.workFolder(); }

    // Writes the bytes as a file of the work folder, stamped with a fixed
    // modification time so that a run does not depend on the clock.
    void writeWorkFile(const QString& name, QByteArrayView bytes) const;
    void removeWorkFile(const QString& name) const;

private:
    FuzzInstall();

    QTemporaryDir m_dir;
    std::unique_ptr<app::AppState> m_state;
};

} // namespace tarbek::fuzz
