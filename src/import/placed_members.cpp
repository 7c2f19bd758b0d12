/*
 * Counts placed members by case-folded name under one mutex, and wakes the waiting threads through
 * a condition variable after each change.
 */
#include "import/placed_members.h"

namespace tarbek::import {

void PlacedMembers::placed(const QString& name)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_placedCounts[name.toCaseFolded()];
    }
    m_changed.notify_all();
}

void PlacedMembers::finished()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

void PlacedMembers::waitFor(const QString& name)
{
    const QString folded = name.toCaseFolded();
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so a member placed earlier or an unpacking already
    // finished returns at once.
    m_changed.wait(lock, [&] { return m_finished || m_placedCounts.contains(folded); });
}

bool PlacedMembers::placedTwice(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_placedCounts.value(name.toCaseFolded()) > 1;
}

} // namespace tarbek::import
