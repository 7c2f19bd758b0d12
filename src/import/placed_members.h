#pragma once

#include <QHash>
#include <QString>

#include <condition_variable>
#include <mutex>

namespace tarbek::import {

// The members of the archives unpacking on another thread, as each is placed
// in the work folder: the import reads a file as soon as it is there while the
// later members still unpack. Names compare without regard to case, as the
// readers find their files.
class PlacedMembers {
public:
    // From the unpacking thread.
    void placed(const QString& name);
    // No more members come, whatever the outcome of the unpacking.
    void finished();

    // Waits until a member of the name is placed or the unpacking has finished.
    void waitFor(const QString& name);
    // True when more than one member of the name was placed: the folder then
    // holds another file of the name than the one read first.
    bool placedTwice(const QString& name) const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<QString, int> m_placedCounts; // by the folded name
    bool m_finished = false;
};

} // namespace tarbek::import
