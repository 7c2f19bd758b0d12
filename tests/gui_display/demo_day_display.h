#pragma once

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "results/results_registration.h"
#include "support/recording_messenger.h"
#include "support_gui/demo_desktop.h"
#include "workflow/register_results.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tarbek::test {

// The desktop program with a small synthetic day imported and shown: two
// venues of four races of up to ten runners. A fixture for another day
// overrides SetUp and starts it with its own options, such as fullFields().
class DemoDayDisplay : public ::testing::Test {
protected:
    static demo::DemoDayOptions smallDay()
    {
        demo::DemoDayOptions options;
        options.venues = 2;
        options.racesPerVenue = 4;
        options.maxRunners = 10;
        options.seed = 7;
        return options;
    }

    // A venue of two races of twelve runners, each horse with five runs.
    static demo::DemoDayOptions fullFields()
    {
        demo::DemoDayOptions options = smallDay();
        options.venues = 1;
        options.racesPerVenue = 2;
        options.maxRunners = 12;
        options.fullDay = true;
        return options;
    }

    void SetUp() override { start(smallDay()); }

    void start(const demo::DemoDayOptions& options)
    {
        m_options = options;
        m_day = options.date.toString(QStringLiteral("yyyyMMdd"));
        m_session = startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, options);
        ASSERT_TRUE(m_session);
        m_card = find<QTableWidget>("Spread1V2");
    }

    // The payouts of the whole day, registered from its results archive.
    void registerResults()
    {
        const demo::DemoDay day = demo::generateDemoDay(m_options);
        demo::writeDemoArchives({demo::resultsArchive(day, import::RecordFormat::KD3)},
                                m_session->state.folders.dataFolder(), day.madeAt);
        common::SilentProgressObserver silent;
        ASSERT_EQ(workflow::registerResults(m_session->state,
                                            demo::resultsArchiveName(day.date, import::RecordFormat::KD3),
                                            import::RecordFormat::KD3, silent, common::systemClock())
                      .registered,
                  results::RegistrationOutcome::Registered);
    }

    app::ui::MainWindow& window() { return *m_session->window; }
    template <typename Widget> Widget* find(const char* name)
    {
        auto* widget = window().findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QPushButton* raceButton(int index)
    {
        return find<QPushButton>(qPrintable(QStringLiteral("OptRace_%1").arg(index)));
    }

    // The last runner row of the card on screen (1-based), 1 when it has none.
    int lastRunnerRow() const
    {
        int last = 1;
        for (int row = 2; row <= m_card->rowCount(); ++row) {
            if (m_card->item(row - 1, 1) && !m_card->item(row - 1, 1)->text().isEmpty())
                last = row;
        }
        return last;
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
    demo::DemoDayOptions m_options;
    QString m_day;
    QTableWidget* m_card = nullptr;
};

} // namespace tarbek::test
