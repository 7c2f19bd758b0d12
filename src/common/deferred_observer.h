#pragma once

#include "common/progress_observer.h"

#include <functional>
#include <vector>

namespace tarbek::common {

// Holds what work reports until it is known to stand, then passes it on in
// its order (release) or drops it (discard). The import reads its first files
// while the archive still unpacks; their progress shows only once the archive
// proved whole, exactly as if they had been read after it, and not at all
// when it did not.
class DeferredObserver : public ProgressObserver {
public:
    explicit DeferredObserver(ProgressObserver& target) : m_target(target) {}

    void setPanelText(const QString& text) override;
    void setProgress(int percent) override;
    void showMessage(const QString& text, const QString& title, MessageIcon icon) override;
    void processEvents() override;

    // Passes on what was held; from then on everything passes straight through.
    void release();
    void discard();

private:
    void hold(std::function<void(ProgressObserver&)> call);

    ProgressObserver& m_target;
    std::vector<std::function<void(ProgressObserver&)>> m_held;
    bool m_released = false;
};

} // namespace tarbek::common
