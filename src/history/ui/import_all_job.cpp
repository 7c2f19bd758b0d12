/*
 * Imports every archived day as one job behind a progress window, either once the user has agreed
 * or straight after demo days have been written. Both ways meet in importAllWithProgress, which
 * hands the import a set of hooks: they move the bar, collect problems and tell whether a stop was
 * asked for. The work blocks the calling code, so the window answers only because the hooks
 * process pending events. Once the job is over the main window is refreshed, and then the result
 * is told.
 */
#include "history/ui/import_all_job.h"

#include "app/app_state.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"
#include "app/ui/window_placement.h"
#include "common/clock.h"
#include "demo/demo_days.h"
#include "display/ui/grid_fonts.h"
#include "workflow/first_start.h"
#include "workflow/import_all.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace tarbek::history::ui {

namespace {

constexpr auto kCaption = u"一括読込";
constexpr int kProblemsListed = 10;

// The progress of a run: the day in hand of all days, its archive, a bar and
// the button that ends the run after the day in hand.
class ImportAllProgress : public QDialog {
public:
    // The flags ask for a title bar without a close button, which leaves 中止 as the visible way to
    // stop.
    explicit ImportAllProgress(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    {
        setObjectName(kImportAllProgressName);
        setWindowTitle(QString::fromUtf16(kCaption));
        setFont(display::ui::controlFont(10));
        auto* layout = new QVBoxLayout(this);
        m_count = new QLabel(this);
        m_count->setObjectName(QStringLiteral("countLabel"));
        m_archive = new QLabel(this);
        m_archive->setObjectName(QStringLiteral("archiveLabel"));
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("progressBar"));
        m_cancel = new QPushButton(QString::fromUtf16(u"中止"), this);
        m_cancel->setObjectName(QStringLiteral("cancelButton"));
        layout->addWidget(m_count);
        layout->addWidget(m_archive);
        layout->addWidget(m_bar);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_cancel);
        layout->addLayout(buttons);
        setMinimumWidth(460);
        connect(m_cancel, &QPushButton::clicked, this, &ImportAllProgress::cancel);
    }

    // Escape and the close box ask for the same stop as 中止: the window
    // stays until the run ends, so that the run's end is always told.
    void reject() override
    {
        if (m_running)
            cancel();
        else
            QDialog::reject();
    }

    // Called once the run has ended; the window may close from then on.
    void finish()
    {
        // Until this is cleared, reject and closeEvent turn every wish to close into a request to
        // stop.
        m_running = false;
        hide();
    }

    // done counts the days completed. With an archive named, the day in hand is the next one: 3
    // done of 10 reads 4 / 10 日目を読込中. Without a name it reads 3 / 10 日 読込済み.
    void showDay(int done, int total, const QString& archive)
    {
        // A range from 0 to 0 would turn the bar into Qt's moving busy indicator, so the top is at
        // least 1.
        m_bar->setRange(0, std::max(total, 1));
        m_bar->setValue(done);
        // After a stop is asked for, the label keeps the message set by cancel, while the bar and
        // the archive name go on following the run.
        if (!m_cancelled) {
            m_count->setText(archive.isEmpty() ? QString::fromUtf16(u"%1 / %2 日 読込済み").arg(done).arg(total)
                                               : QString::fromUtf16(u"%1 / %2 日目を読込中").arg(done + 1).arg(total));
        }
        m_archive->setText(archive);
    }

    // While the demo days are written, before the import.
    void showWriting(int done, int total, const QString& archive)
    {
        m_bar->setRange(0, std::max(total, 1));
        m_bar->setValue(done);
        if (!m_cancelled)
            m_count->setText(QString::fromUtf16(u"デモデータを作成中 %1 / %2 日").arg(done).arg(total));
        m_archive->setText(archive);
    }

    // Does not go back to false once set, so a stop asked for while the demo days are written is
    // still seen by the import that follows.
    bool cancelled() const { return m_cancelled; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!m_running)
            return QDialog::closeEvent(event);
        // The run still writes to this window's labels, so the close is refused and taken as a
        // request to stop.
        event->ignore();
        cancel();
    }

private:
    void cancel()
    {
        // A repeated request, by Escape after the button for instance, changes nothing.
        if (m_cancelled)
            return;
        m_cancelled = true;
        // The greyed button shows that the request was taken, since the day in hand may still run
        // for a while.
        m_cancel->setEnabled(false);
        m_count->setText(QString::fromUtf16(u"中止します。読込中の日が終わると止まります。"));
    }

    QLabel* m_count = nullptr;
    QLabel* m_archive = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
    // True from the start: the window is made for a run about to begin, and finish alone clears
    // it.
    bool m_running = true;
};

} // namespace

QString importAllSummaryText(const workflow::ImportAllSummary& summary, const QStringList& problems)
{
    QString text = workflow::importAllEndText(summary);
    if (!problems.isEmpty()) {
        // Together with the line feed in front of each problem this leaves an empty line below the
        // result.
        text += u'\n';
        // Keeps the message box to a bounded height: of 12 problems ten are listed, and the last
        // line reads …ほか 2 件.
        for (qsizetype i = 0; i < problems.size() && i < kProblemsListed; ++i)
            text += u'\n' + problems.at(i);
        if (problems.size() > kProblemsListed)
            text += QString::fromUtf16(u"\n…ほか %1 件").arg(problems.size() - kProblemsListed);
    }
    return text;
}

namespace {

// The run with its progress window, as the program's one job. `before` runs
// first within the job, with the progress window (the demo days written).
void importAllWithProgress(app::ui::MainWindow& window, const QString& caption,
                           const std::function<void(ImportAllProgress&)>& before)
{
    app::AppState& state = window.state();
    app::ui::Messenger& messenger = window.messenger();
    // Counted before the job begins. In a demo run this is the folder as it was found, and
    // showWriting soon replaces the figure.
    const qsizetype dayCount = workflow::archiveDays(state.folders.dataFolder()).size();
    // The window, the problems and the summary live in this call, and the lambdas below refer to
    // them. The job therefore has to end before this function does.
    ImportAllProgress progress(&window);
    progress.setWindowTitle(caption);
    progress.showDay(0, static_cast<int>(dayCount), QString());
    // Sized only after the first texts are set, and before the window is placed, so that its
    // position suits its final size.
    progress.adjustSize();
    app::ui::showPlaced(progress);

    QStringList problems;
    workflow::ImportAllSummary summary;
    // Set as the last step of the job, so it stays false when the work is broken off by an
    // exception. A stopped run whose import returns normally still counts as finished and gets its
    // summary.
    bool finished = false;
    window.actions().job(caption,
                         [&] {
                             // Empty for the plain import, and calling an empty std::function
                             // would throw.
                             if (before)
                                 before(progress);
                             workflow::ImportAllHooks hooks;
                             hooks.progress = [&progress](int done, int total, const QString& archive) {
                                 progress.showDay(done, total, archive);
                                 // The import holds this thread. Without this call the window
                                 // would not repaint, and a click on 中止 would not arrive.
                                 app::ui::UserActions::processPendingEvents();
                             };
                             hooks.problem = [&problems](const QString& archive, const QString& problem) {
                                 // Line breaks within a problem become spaces, so each entry stays
                                 // one line and the limit in the final message holds. The copy is
                                 // needed because replace changes the string in place.
                                 problems.append(archive + QStringLiteral(": ") +
                                                 QString(problem).replace(u'\n', u' '));
                             };
                             // Notes go into the same list as problems, so a single note is enough
                             // to turn the closing message from information into a warning.
                             hooks.note = [&problems](const QString& note) { problems.append(note); };
                             hooks.cancelled = [&progress] { return progress.cancelled(); };
                             hooks.processEvents = [] { app::ui::UserActions::processPendingEvents(); };
                             summary = workflow::importAllArchives(state, hooks, common::systemClock());
                             finished = true;
                         },
                         {&progress});
    // Takes the window away before the refresh and the closing message, which belongs to the main
    // window.
    progress.finish();

    // The race database now holds the newest day imported. A reload that
    // fails says so on its own and does not keep the run's end untold.
    window.desktop().RefreshPending = true;
    window.actions().read(caption, [&window] { window.refreshOnActivation(); });
    // A run that did not finish has been told by the job's own message.
    if (finished)
        messenger.inform(&window, importAllSummaryText(summary, problems), caption,
                         summary.failed()     ? common::MessageIcon::Error
                         : problems.isEmpty() ? common::MessageIcon::Information
                                              : common::MessageIcon::Warning);
}

} // namespace

// Only checks and asks: an empty folder or a refusal returns before any window is shown or day
// read.
void runImportAll(app::ui::MainWindow& window)
{
    app::AppState& state = window.state();
    app::ui::Messenger& messenger = window.messenger();
    const QString caption = QString::fromUtf16(kCaption);
    const qsizetype dayCount = workflow::archiveDays(state.folders.dataFolder()).size();
    if (dayCount == 0) {
        messenger.inform(
            &window,
            workflow::withDataFolder(QString::fromUtf16(u"データフォルダに出馬表のアーカイブがありません。"),
                                     state.folders.dataFolder()),
            caption, common::MessageIcon::Information);
        return;
    }
    if (!messenger.ask(
            &window,
            QString::fromUtf16(u"データフォルダの出馬表 %1 日分を古い日から順に読み込み、履歴に書き込みます。"
                               u"\n読込後は最も新しい日を表示します。よろしいですか？")
                .arg(dayCount),
            caption, common::MessageIcon::Question))
        return;
    // The empty last argument means that nothing has to be done before the import.
    importAllWithProgress(window, caption, {});
}

// Takes the same road as runImportAll, but without its question and without its check for an empty
// folder, as the days are yet to be written.
void runDemoDays(app::ui::MainWindow& window)
{
    const QString dataFolder = window.state().folders.dataFolder();
    // Creates missing parent folders too and leaves an existing folder as it is; the demo days are
    // written into it.
    QDir().mkpath(dataFolder);
    // The writing is passed in as the first step of the job, so the days are in the folder before
    // the import starts, and one progress window serves both.
    importAllWithProgress(window, QString::fromUtf16(u"デモデータで試す"), [&](ImportAllProgress& progress) {
        const int total = workflow::kFirstStartDemoDays;
        int written = 0;
        // Shown and painted before the writing starts, because the callback below reports a day
        // only once it is written.
        progress.showWriting(0, total, QString());
        app::ui::UserActions::processPendingEvents();
        demo::writeDemoDays(demo::DemoDayOptions{}, total, import::RecordFormat::KD3, dataFolder,
                            [&](const demo::WrittenDemoDay& day) {
                                // Counted up before it is shown, so the first day written reads 1.
                                // value(0) gives an empty text, and no failure, when the day names
                                // no archive.
                                progress.showWriting(++written, total, day.raceCardArchives.value(0));
                                app::ui::UserActions::processPendingEvents();
                            });
    });
}

} // namespace tarbek::history::ui
