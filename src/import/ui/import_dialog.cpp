/*
 * Shows the race-card archives found in the data folder and turns a click on one into the import
 * of that race day. The constructor reads the folder once to fill the lists. A click then passes a
 * check and a question before the import runs as a job, and its outcome is gathered for the caller
 * to fetch after the dialog has closed.
 */
#include "import/ui/import_dialog.h"

#include "app/app_state.h"
#include "app/ui/messenger.h"
#include "common/clock.h"
#include "import/archive_listing.h"
#include "import/day_import.h"
#include "workflow/import_day.h"

#include <QCheckBox>
#include <QLabel>

#include <optional>

namespace tarbek::import::ui {

QString ImportDialog::helpText()
{
    return helpTextOf({
        {u"★説明★", true},
        {u"出馬表を表示します。", true},
        {u"タルベクをインストールしたフォルダに「競馬道データ」フォルダがあります。", false},
        {u"このフォルダに、", false},
        {u"【ＫＤ２】の場合", false},
        {u"　　出馬表＋馬：hbYYMMDD.lzh ", false},
        {u"　　予想オッズ ：jYYMMDD.lzh ", false},
        {u"【ＫＤ３】の場合", false},
        {u"　　出馬表＋馬：kd3_hbyymmdd.lzh", false},
        {u"　　予想オッズ ：kd3_jbyymmdd.lzh ", false},
        {u"を入れてください。", true},
        {u"指定した場所にファイルがない場合、一覧には表示されません。", true},
        {u"一覧中のファイルをクリックすると指定した出馬表を表示します。", true},
    });
}

ImportDialog::ImportDialog(app::AppState& state, app::ui::Messenger& messenger, app::ui::UserActions& actions,
                           QWidget* parent)
    : ArchiveListDialog(
          {QStringLiteral("DataSiji_frm"), QString::fromUtf16(u"出馬表読込"), helpText(), QRect(192, 63, 248, 354)},
          messenger, actions, parent),
      m_state(state)
{
    // The client area, as Qt parent, deletes this label and the check box below.
    auto* notice = new QLabel(QString::fromUtf16(u"※必要なファイルを確認してください"), clientArea());
    notice->setObjectName(QStringLiteral("Label2_2"));
    notice->move(192, 39);
    notice->setStyleSheet(QStringLiteral("color: #FF0000;"));
    notice->adjustSize();

    m_additions = new QCheckBox(QString::fromUtf16(u"加算処理をする"), clientArea());
    m_additions->setObjectName(QStringLiteral("SSCheck1"));
    m_additions->move(300, 6);
    m_additions->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
    m_additions->adjustSize();

    const RaceCardArchives archives = listRaceCardArchives(m_state.folders.dataFolder());
    fillLists(archives.kd2, archives.kd3);
}

void ImportDialog::archiveClicked(RecordFormat format, const QString& archive)
{
    // The check comes before the question, so nobody is asked to confirm an archive that would be
    // refused.
    if (const auto refusal = checkSelection(m_state.folders.dataFolder(), archive, format)) {
        messenger().inform(this, refusal->text, refusal->title, refusal->icon);
        return;
    }
    const ImportMessage question = confirmationQuestion(archive);
    if (!messenger().ask(this, question.text, question.title, question.icon))
        return;
    // No result when the job ended in an error, which it has shown.
    std::optional<workflow::DayImport> result;
    // The box is read once, before the job: events are still processed during the import, and a
    // later tick does not change this run.
    const DayImportRequest request{.archive = archive, .format = format, .applyAdditions = m_additions->isChecked()};
    workflow::DayRun run{.clock = common::systemClock()};
    // runJob returns after the work has ended, so the lambda may hold the locals by reference.
    runJob(QString::fromUtf16(u"出馬表読込"), [&] { result = workflow::importDay(m_state, request, *this, run); });
    if (!result)
        return;
    // Added before the test for done, so that outcome() also reports a run that leaves the dialog
    // open.
    m_outcome.add(result->outcome);
    if (result->outcome.done())
        accept();
}

} // namespace tarbek::import::ui
