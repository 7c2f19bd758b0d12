/*
 * Offers the results archives for clicking and registers the one the user confirms. The
 * constructor fills both lists from the data folder; a click then leads through the question and a
 * job to the workflow's registration, with the dialog itself as the progress observer. What each
 * job did is gathered in m_outcome, which the opener reads after the dialog closes.
 */
#include "results/ui/results_dialog.h"

#include "app/app_state.h"
#include "app/ui/messenger.h"
#include "common/clock.h"
#include "results/results_registration.h"
#include "workflow/register_results.h"

namespace tarbek::results::ui {

QString ResultsDialog::helpText()
{
    return import::ui::helpTextOf({
        {u"★説明★", true},
        {u"競馬道Onlineの「成績」データから払戻情報の登録を行います。", true},
        {u"タルベクをインストールしたフォルダに「競馬道データ」フォルダがあります。", false},
        {u"このフォルダに、", false},
        {u"★★★必要なファイル★★★", false},
        {u"【ＫＤ２】abYYMMDD.lzh または", false},
        {u"【ＫＤ３】kd3_ibYYMMDD.lzh", false},
        {u"を入れてください。", true},
        {u"指定した場所に成績ファイルがない場合、一覧には表示されません。", true},
        {u"一覧中のファイルをクリックすると指定した成績を登録します。", true},
        {u"（※IPATから成績取得ができなかった時にご利用ください。）", true},
    });
}

ResultsDialog::ResultsDialog(app::AppState& state, app::ui::Messenger& messenger, app::ui::UserActions& actions,
                             QWidget* parent)
    : ArchiveListDialog({QStringLiteral("SeisekiSiji_frm"), QString::fromUtf16(u"競馬道成績登録"), helpText(),
                         QRect(192, 24, 248, 393)},
                        messenger, actions, parent),
      m_state(state)
{
    const ResultsArchives archives = listResultsArchives(m_state.folders.dataFolder());
    fillLists(archives.kd2, archives.kd3);
}

void ResultsDialog::archiveClicked(import::RecordFormat format, const QString& archive)
{
    const import::ImportMessage question = registrationQuestion(archive);
    // Declining leaves the dialog open and m_outcome untouched.
    if (!messenger().ask(this, question.text, question.title, question.icon))
        return;
    workflow::ResultsRegistration result;
    // The job writes to the local result by reference, and the lines below read it, so the job has
    // to be finished when runJob returns.
    runJob(QString::fromUtf16(u"成績取込"),
           [&] { result = workflow::registerResults(m_state, archive, format, *this, common::systemClock()); });
    // Added before the success check, so the outcome of a failed attempt is kept too and later
    // clicks add to it.
    m_outcome.add(result.outcome);
    // Without a registration the dialog stays open, and another archive can be clicked.
    if (result.registered == RegistrationOutcome::Registered)
        accept();
}

} // namespace tarbek::results::ui
