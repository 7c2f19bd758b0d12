// The first start on an empty data folder, in the running desktop program:
// the guide in the card's place names the data folder, opens it, and tries
// the demo days, which are written and imported as `tarbek-cli demo --days
// 12` and `import-all` do. Run on a laptop's screen (1366 × 768), at the
// design scale and at 150 % (TARBEK_TEST_DISPLAY_SCALE).

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/first_start_view.h"
#include "app/ui/main_window.h"
#include "app/ui/user_actions.h"
#include "db/database.h"
#include "display/ui/race_display.h"
#include "history/history_store.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support/recording_observer.h"
#include "support_gui/readability.h"
#include "workflow/first_start.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// Takes the URLs the desktop would open, in place of the file manager.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // The handler is registered for the whole process and calls the slot by its name, so renaming
    // open() would break it without a compile error.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Takes the handler back before the object is gone, so that later tests do not call into a
    // destroyed catcher.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Runs the real start of the desktop on an empty temporary folder, with the messages recorded in
// place of being shown.
class FirstStartGuideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts at a value that shows in the failure text if the start gives up without setting a
        // status.
        int status = -1;
        m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
        ASSERT_TRUE(m_session) << status;
        m_session->window->show();
        // The start's reload of an empty installation asks for an import.
        m_session->window->refreshOnActivation();
        // Dropped so that the tests see only the messages their own clicks cause.
        m_messenger.messages.clear();
    }

    app::ui::MainWindow& window() { return *m_session->window; }
    QWidget* guide() { return window().findChild<QWidget*>(QStringLiteral("firstStartGuide")); }
    template <typename T> T* guidePart(const char* name)
    {
        // Null when there is no guide or it has no part of that name and type, so a missing guide
        // does not crash the lookup itself.
        return guide() ? guide()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    // Declared last and so destroyed first, while the folders, settings and messenger it was
    // started with still exist.
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

TEST_F(FirstStartGuideTest, AnEmptyDataFolderShowsTheGuideInTheCardsPlace)
{
    ASSERT_TRUE(guide());
    EXPECT_TRUE(guide()->isVisible());
    const QString folder = m_session->state.folders.dataFolder();
    // The path is expected in the system's own notation: on Windows, C:/data/ is shown as C:\data.
    EXPECT_EQ(guidePart<QLabel>("guideFolderPath")->text(), QDir::toNativeSeparators(QDir::cleanPath(folder)));
    EXPECT_TRUE(guidePart<QLabel>("guideMenus")->text().contains(QString::fromUtf16(u"一括読込")));
    EXPECT_EQ(guidePart<QPushButton>("guideOpenFolder")->text(), QString::fromUtf16(u"フォルダを開く"));
    EXPECT_EQ(guidePart<QPushButton>("guideTryDemo")->text(), QString::fromUtf16(u"デモデータで試す"));
    // In the card's place, and every text of it whole.
    const QWidget* card = window().form().race.card;
    // The card's corner is mapped into the client area because its own position is relative to its
    // parent, and the guide's geometry is compared in the client area's coordinates.
    EXPECT_EQ(guide()->geometry(), QRect(card->mapTo(window().clientArea(), QPoint(0, 0)), card->size()));
    for (QWidget* part : guide()->findChildren<QWidget*>()) {
        const QSize wanted = part->sizeHint();
        // A wrapping label can be narrower than its hint as long as it is tall enough for its
        // lines at that width; the other parts need their full width.
        if (auto* label = qobject_cast<QLabel*>(part); label && label->wordWrap())
            EXPECT_GE(part->height(), label->heightForWidth(part->width())) << label->text().toStdString();
        else
            EXPECT_GE(part->width(), wanted.width()) << part->objectName().toStdString();
        EXPECT_TRUE(guide()->rect().contains(part->geometry())) << part->objectName().toStdString();
    }
    test::saveScreenshot(window(), QStringLiteral("first_start_guide") + test::screenSuffix());
}

TEST_F(FirstStartGuideTest, OpenFolderOpensTheDataFolder)
{
    UrlCatcher catcher;
    QTest::mouseClick(guidePart<QPushButton>("guideOpenFolder"), Qt::LeftButton);
    ASSERT_EQ(catcher.opened.size(), 1);
    // Both paths are cleaned, so a trailing slash or a doubled separator makes no difference.
    EXPECT_EQ(QDir::cleanPath(catcher.opened.first().toLocalFile()),
              QDir::cleanPath(m_session->state.folders.dataFolder()));
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

TEST_F(FirstStartGuideTest, TryDemoWritesAndImportsTwelveDaysAndTheCardTakesItsPlace)
{
    QTest::mouseClick(guidePart<QPushButton>("guideTryDemo"), Qt::LeftButton);

    // Nothing waits after the click: writing and importing the days have to be finished when it
    // returns.
    EXPECT_FALSE(window().actions().busy());
    EXPECT_EQ(window().display().CurKaisaibi(), QStringLiteral("20240602"));
    EXPECT_FALSE(guide()->isVisible());
    // Counts the days through a connection of its own, so the check sees what was stored and not
    // what the window holds in memory.
    db::Database history;
    history::openHistory(history, m_session->state.folders.historyPath());
    EXPECT_EQ(test::firstValue(history, QStringLiteral("SELECT count(*) FROM hist_days")).toInt(),
              workflow::kFirstStartDemoDays);
    // last() must not be called on an empty list, so this check ends the test first.
    ASSERT_FALSE(m_messenger.messages.isEmpty());
    // The twelve is written out here, so a change of kFirstStartDemoDays needs a change of this
    // text too.
    EXPECT_EQ(m_messenger.messages.last().text,
              QString::fromUtf16(u"出馬表 12 日中 12 日を読込み、成績 12 件を登録しました。"));
    EXPECT_EQ(m_messenger.messages.last().title, QString::fromUtf16(u"デモデータで試す"));
}

} // namespace

#include "first_start_guide_test.moc"
