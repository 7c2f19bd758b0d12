// Qt's own texts (standard buttons, the file dialog) are Japanese like the
// rest of the program, whatever the system's language.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support_gui/modal_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// Gathers push buttons at every depth, in the order Qt finds them, so the callers look for texts
// and not for positions.
QStringList buttonTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

// The texts are read after a full start of the desktop, as a user would meet them. The recording
// messenger takes the desktop's own messages, so none of them can open a box in between.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int status = -1;
        m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
        ASSERT_TRUE(m_session);
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

TEST_F(QtTranslationsTest, AQuestionBoxAnswersWithJapaneseButtons)
{
    // The messenger that shows real boxes is used here, as the fixture's recording one has no
    // buttons to read.
    app::ui::MessageBoxMessenger boxes;
    QStringList texts;
    test::answerModalDialog(
        [&] {
            boxes.ask(m_session->window.get(), QString::fromUtf16(u"削除しますか？"), QString::fromUtf16(u"確認"),
                      common::MessageIcon::Question);
        },
        [&](QWidget& dialog) {
            // Read while the box is open, since its buttons may be gone once ask() has returned.
            // The checks wait until after the dialog.
            texts = buttonTexts(dialog);
            test::saveScreenshot(dialog, QStringLiteral("message_box_japanese"));
            // Clicking No ends the box's event loop and lets ask() return.
            qobject_cast<QMessageBox*>(&dialog)->button(QMessageBox::No)->click();
        });
    // Joined with a bar for the failure message, so a wrong count or language shows the texts
    // actually found.
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    // Looks for the word within the text, because a button's text can also carry a shortcut
    // letter.
    EXPECT_TRUE(texts.join(u'|').contains(QString::fromUtf16(u"はい"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.join(u'|').contains(QString::fromUtf16(u"いいえ"))) << texts.join(u'|').toStdString();
}

TEST_F(QtTranslationsTest, TheFileDialogIsJapanese)
{
    QFileDialog dialog(m_session->window.get(), QString::fromUtf16(u"CSV出力"), m_install.path());
    // A native dialog is drawn by the platform and has no QPushButton children, so there would be
    // nothing to read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // In save mode the accepting button says 保存; in open mode it would have another text.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.resize(760, 420);
    // Shown without exec(), so the test goes straight on and needs no helper to end the dialog.
    dialog.show();
    const QString texts = buttonTexts(dialog).join(u'|');
    EXPECT_TRUE(texts.contains(QString::fromUtf16(u"キャンセル"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf16(u"保存"))) << texts.toStdString();
    test::saveScreenshot(dialog, QStringLiteral("file_dialog_japanese"));
}

} // namespace
