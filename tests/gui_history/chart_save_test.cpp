// 「グラフを保存…」 of 成績検証: each chart's page saves the chart as shown,
// PNG or SVG by the name chosen, from its button and from the chart's
// context menu.
#include "app/settings.h"
#include "app/ui/user_actions.h"
#include "db/database.h"
#include "history/history_store.h"
#include "history/ui/report_window.h"
#include "support/demo_days.h"
#include "support/made_up_forecasts.h"
#include "support/recording_messenger.h"
#include "support/soon.h"
#include "support/temp_install.h"
#include "workflow/import_all.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// Drives the saving of the report window's charts from end to end. The fixture imports two small
// demo days, stores made-up forecasts and loads the window with its save dialog replaced by a
// callback, which notes the suggested name in m_suggested and returns m_chosen. A test therefore
// sets m_chosen first, then presses a page's button or triggers the chart's menu action, and at
// last looks for the file in m_out. fileStart gives a file's leading bytes, or an empty array if
// it cannot be opened, so a missing file fails the comparison with the expected signature.
QByteArray fileStart(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

class ChartSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        quint32 seed = 7;
        for (const QDate& date : {QDate(2024, 6, 1), QDate(2024, 6, 2)})
            test::writeSmallDemoDay(m_install.folders().dataFolder(), {date, seed++, 3, 10}, true);
        ASSERT_EQ(workflow::importAllArchives(m_install.state(), {}, common::systemClock()).imported, 2);
        db::Database history;
        // The forecasts go in after the import has filled the history, and the connection is
        // closed before the window is built on the same path, so that load() below finds them
        // stored.
        history::openHistory(history, m_install.folders().historyPath());
        test::storeMadeUpForecasts(history);
        history.close();

        m_window = std::make_unique<history::ui::ReportWindow>(m_install.folders().historyPath(), m_settings,
                                                               m_messenger, m_actions, &m_owner);
        // Capturing this makes the callback read m_chosen at the moment of the save, so a test can
        // change the answer between two saves without installing a new callback.
        m_window->chooseImagePath = [this](QWidget*, const QString& suggested) {
            m_suggested = suggested;
            return m_chosen;
        };
        m_window->load();
        m_owner.show();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    template <typename T> T* child(const char* name) { return m_window->findChild<T*>(QString::fromLatin1(name)); }

    void showPage(int index) { child<QTabWidget>("reportPages")->setCurrentIndex(index); }

    test::TempInstall m_install;
    QTemporaryDir m_config;
    QTemporaryDir m_out;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    QWidget m_owner;
    app::ui::UserActions m_actions{m_install.state(), m_messenger, m_owner};
    std::unique_ptr<history::ui::ReportWindow> m_window;
    QString m_chosen;
    QString m_suggested;
};

TEST_F(ChartSave, EachChartSavesAsPngOrSvgByTheNameChosen)
{
    struct Case {
        int page;
        const char* button;
        const char* file;
        QByteArray start; // what the file begins with
    };
    const Case cases[] = {
        {1, "saveProfitChart", "profit.png", QByteArray("\x89PNG\r\n\x1a\n")},
        {1, "saveProfitChart", "profit.svg", QByteArray("<?xml")},
        {2, "saveCalibrationChart", "calibration.png", QByteArray("\x89PNG\r\n\x1a\n")},
        {2, "saveCalibrationChart", "calibration.svg", QByteArray("<?xml")},
    };
    // Both formats are saved from the same button, so only the ending of the name can account for
    // the different signatures.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        showPage(c.page);
        auto* button = child<QPushButton>(c.button);
        ASSERT_TRUE(button);
        EXPECT_SOON(button->isVisible(), 5000);
        m_chosen = m_out.filePath(QString::fromLatin1(c.file));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_SOON(QFile::exists(m_chosen), 5000);
        // Reads just as many bytes as the signature has: eight for PNG, five for the XML
        // declaration that opens an SVG.
        EXPECT_EQ(fileStart(m_chosen, static_cast<int>(c.start.size())), c.start);
        EXPECT_TRUE(child<QLabel>("status")->text().contains(QString::fromLatin1(c.file)));
    }
    EXPECT_TRUE(QFile(m_out.filePath(QStringLiteral("profit.svg"))).size() > 1000) << "the chart, not an empty page";
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

TEST_F(ChartSave, TheChartsContextMenuSavesItTooAndCancellingWritesNothing)
{
    showPage(1);
    auto* chart = child<QWidget>("profitChart");
    ASSERT_TRUE(chart);
    QAction* save = nullptr;
    for (QAction* action : chart->actions()) {
        // If no action has this name, save stays null and the assertion below ends the test before
        // trigger() is called on it.
        if (action->objectName() == u"saveProfitChartAction")
            save = action;
    }
    ASSERT_TRUE(save) << "the chart's context menu offers to save it";
    EXPECT_EQ(chart->contextMenuPolicy(), Qt::ActionsContextMenu);

    m_chosen.clear(); // the dialog cancelled
    save->trigger();
    EXPECT_TRUE(m_suggested.endsWith(QStringLiteral(".png")));
    // m_out is made afresh for this test and nothing was saved into it earlier, so an empty folder
    // shows that the cancelled save wrote no file under another name either.
    EXPECT_TRUE(QDir(m_out.path()).isEmpty());

    m_chosen = m_out.filePath(QStringLiteral("menu.png"));
    save->trigger();
    EXPECT_SOON(QFile::exists(m_chosen), 5000);
}

} // namespace
