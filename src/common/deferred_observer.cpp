/*
 * Each report becomes a closure that owns copies of its arguments, so it can outlive the caller's
 * strings. All of them go through hold, which queues them until release and afterwards calls the
 * target directly.
 */
#include "common/deferred_observer.h"

namespace tarbek::common {

void DeferredObserver::hold(std::function<void(ProgressObserver&)> call)
{
    if (m_released)
        call(m_target);
    else
        m_held.push_back(std::move(call));
}

void DeferredObserver::setPanelText(const QString& text)
{
    hold([text](ProgressObserver& target) { target.setPanelText(text); });
}

void DeferredObserver::setProgress(int percent)
{
    hold([percent](ProgressObserver& target) { target.setProgress(percent); });
}

void DeferredObserver::showMessage(const QString& text, const QString& title, MessageIcon icon)
{
    hold([text, title, icon](ProgressObserver& target) { target.showMessage(text, title, icon); });
}

void DeferredObserver::processEvents()
{
    hold([](ProgressObserver& target) { target.processEvents(); });
}

void DeferredObserver::release()
{
    m_released = true;
    // Swapped out first, so a report made during the replay cannot change the vector being walked.
    std::vector<std::function<void(ProgressObserver&)>> held;
    held.swap(m_held);
    for (const auto& call : held)
        call(m_target);
}

void DeferredObserver::discard()
{
    // m_released stays as it was, so before a release later reports are queued again.
    m_held.clear();
}

} // namespace tarbek::common
