#include "cli/command.h"
#include "workflow/history_sync.h"

namespace tarbek::cli {

bool catchUpBeforeReading(CommandContext& context)
{
    app::AppState& state = context.openState();
    // Held for the catch-up alone, so that the window cannot start writing
    // the same days meanwhile.
    app::SingleInstanceLock lock(state.folders.appFolder());
    if (lock.tryAcquire() != app::SingleInstanceLock::Outcome::Acquired) {
        if (const QString notice = workflow::pendingHistoryNotice(state.database); !notice.isEmpty())
            context.err() << notice << "\n";
        return true;
    }
    const workflow::Outcome caughtUp = workflow::catchUpHistory(state, context.clock());
    printNotes(context, caughtUp.notes);
    for (const QString& warning : caughtUp.warnings)
        context.err() << warning << "\n";
    return caughtUp.warnings.isEmpty();
}

} // namespace tarbek::cli
