#include "display/ui/race_display.h"

#include "app/app_state.h"
#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"
#include "app/ui/window_placement.h"
#include "common/clock.h"
#include "display/bet_suggestions.h"
#include "display/card_clicks.h"
#include "display/card_marks.h"
#include "display/race_card.h"
#include "display/race_development.h"
#include "display/result_panel.h"
#include "display/ui/card_keyboard.h"
#include "display/ui/contribution_bars.h"
#include "display/ui/grid_painter.h"
#include "display/ui/odds_chart_view.h"
#include "rating/ui/customisation_dialog.h"
#include "rating/user_marks.h"
#include "workflow/user_marks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarbek::display::ui {

namespace {

QString styleOf(const HeaderLabel& label)
{
    QString style;
    if (label.foreground.isValid())
        style += QStringLiteral("color: %1;").arg(label.foreground.name());
    if (label.background.isValid())
        style += QStringLiteral("background: %1;").arg(label.background.name());
    if (label.bold)
        style += QStringLiteral("font-weight: bold;");
    if (label.framed)
        style += QStringLiteral("border: 1px solid #000000;");
    if (label.larger)
        style += QStringLiteral("font-size: 12pt;");
    return style;
}

// A race button's colour tells the odds pattern of its race. Light yellow
// cannot be read as text on a light button face: it becomes the face, under
// dark text. Blue, magenta and black stay the caption's colour.
QString raceButtonStyle(const Colour& colour)
{
    if (colour == Colour(0xFFFF80))
        return QStringLiteral("QPushButton { color: #000000; background: %1; border: 1px solid #808080; }"
                              " QPushButton:checked { border: 2px solid #000000; }"
                              " QPushButton:disabled { color: #808080; }")
            .arg(colour.name());
    return QStringLiteral("color: %1;").arg(colour.name());
}

// Scrolls every scroll area around a widget (the window's form, lower than
// its design on a laptop at 150 %) so that the widget is in view whole.
void scrollIntoView(QWidget& widget)
{
    for (QWidget* outer = widget.parentWidget(); outer; outer = outer->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(outer))
            area->ensureWidgetVisible(&widget, 0, 0);
    }
}

void applyLabel(QLabel& target, const HeaderLabel& label)
{
    target.setText(label.text);
    target.setToolTip(label.toolTip);
    // A new style sheet restyles the widget: only when the style changes.
    const QString style = styleOf(label);
    if (target.styleSheet() != style)
        target.setStyleSheet(style);
    target.setAlignment(label.alignment);
}

} // namespace

RaceDisplay::RaceDisplay(QWidget& client, const RaceControls& controls, DayOnScreen& day, app::AppState& state,
                         app::ui::Messenger& messenger, app::ui::UserActions& actions)
    : QObject(&client), m_client(client), m_controls(controls), m_day(day), m_state(state), m_messenger(messenger),
      m_actions(actions), m_card(controls.card), m_development(controls.development),
      m_suggestions(controls.suggestions), m_payouts(controls.payouts), m_training(controls.training),
      m_pastRuns(controls.pastRuns), m_profile(controls.profile), m_totals(controls.totals),
      m_keyboard(new CardKeyboard(*m_card)), m_horseNote(new QLineEdit(controls.runnerPanel)),
      m_markMenu(new QMenu(m_card))
{
    for (int i = 0; i < kVenueButtons; ++i) {
        QRadioButton* button = m_controls.venues[i];
        connect(button, &QRadioButton::clicked, this,
                [this, button, i] { m_actions.read(button->text(), [this, i] { clickVenue(i); }); });
    }
    for (int i = 0; i < kRaceButtons; ++i) {
        connect(m_controls.races[i], &QPushButton::clicked, this,
                [this, i] { m_actions.read(QString::fromUtf16(u"レース表示"), [this, i] { clickRace(i); }); });
    }
    connect(m_card, &QTableWidget::cellClicked, this, [this](int row, int column) {
        m_actions.read(QString::fromUtf16(u"出馬表"), [this, row, column] { clickCard(column + 1, row + 1); });
    });
    // Enter opens the panel of the card's current runner, as its 詳細 button
    // does; Escape closes the panel as "閉じる" does, wherever the focus is in
    // the window while the panel shows: a click on one of its tabs leaves the
    // focus on the form around it, not in the panel.
    connect(m_keyboard, &CardKeyboard::detailRequested, this, [this](int row) {
        m_actions.read(QString::fromUtf16(u"出馬表"), [this, row] { clickCard(card_column::Detail, row); });
    });
    connect(m_keyboard, &CardKeyboard::markRequested, this, &RaceDisplay::markRunner);
    // The marks as a menu: one click opens it where the cell is, a second (or
    // the key 1–6, 0) picks the mark.
    m_markMenu->setObjectName(QStringLiteral("userMarkMenu"));
    for (const UserMarkChoice& choice : userMarkChoices()) {
        QAction* action = m_markMenu->addAction(choice.caption);
        connect(action, &QAction::triggered, this, [this, mark = choice.mark] { markRunner(m_markRow, mark); });
    }
    connect(m_keyboard, &CardKeyboard::closeRequested, this, [this] {
        if (m_controls.runnerPanel->isVisible())
            closeRunnerPanel();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_controls.runnerPanel);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &RaceDisplay::closeRunnerPanel);
    connect(m_controls.closeRunnerPanel, &QPushButton::clicked, this, &RaceDisplay::closeRunnerPanel);
    connect(m_controls.showPayouts, &QPushButton::clicked, this,
            [this] { m_actions.read(QString::fromUtf16(u"配当表示"), [this] { showPayoutGrid(); }); });

    // Below the profile, two pages: why the runner got its 勝率, and its
    // odds chart; "全馬の推移" opens the chart of the whole race.
    m_runnerPages = new QTabWidget(m_controls.runnerPanel);
    m_runnerPages->setObjectName(QStringLiteral("runnerPages"));
    m_runnerPages->setDocumentMode(true);
    m_runnerPages->setGeometry(4, 181, 212, 150);
    // A model of many features scrolls rather than squeezing its rows.
    auto* forecastPage = new QScrollArea(m_runnerPages);
    forecastPage->setObjectName(QStringLiteral("runnerForecastPage"));
    forecastPage->setWidgetResizable(true);
    forecastPage->setFrameShape(QFrame::NoFrame);
    forecastPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_runnerForecast = new ContributionBars(forecastPage);
    m_runnerForecast->setObjectName(QStringLiteral("runnerForecastBars"));
    forecastPage->setWidget(m_runnerForecast);
    m_runnerOdds = new OddsChartView(m_runnerPages, false);
    m_runnerOdds->setObjectName(QStringLiteral("runnerOddsChart"));
    // The panel leaves the chart too little room to read it by: a click opens
    // it as large as the whole race's.
    m_runnerOdds->openOnClick(
        [this] { m_actions.read(QString::fromUtf16(u"オッズ推移"), [this] { showRunnerOdds(); }); },
        QString::fromUtf16(u"クリックで大きく表示"));
    m_runnerPages->addTab(forecastPage, QString::fromUtf16(u"勝率の内訳"));
    m_runnerPages->addTab(m_runnerOdds, QString::fromUtf16(u"オッズ推移"));
    auto* raceOdds = new QPushButton(QString::fromUtf16(u"全馬の推移"), m_controls.runnerPanel);
    raceOdds->setObjectName(QStringLiteral("raceOddsButton"));
    raceOdds->setGeometry(300, 306, 100, 25);
    connect(raceOdds, &QPushButton::clicked, this,
            [this] { m_actions.read(QString::fromUtf16(u"全馬の推移"), [this] { showRaceOdds(); }); });

    // The horse's note below the record totals, saved with Enter, when the
    // field is left, or with 保存 beside the panel's other buttons.
    m_horseNote->setObjectName(QStringLiteral("horseNote"));
    m_horseNote->setGeometry(218, 284, 271, 20);
    m_horseNote->setPlaceholderText(QString::fromUtf16(u"この馬のメモ（Enter で保存）"));
    m_horseNote->setToolTip(
        QString::fromUtf16(u"この馬のメモ。メモのある馬は出馬表の印の欄に %1、馬名のヒントにメモが出ます")
            .arg(kNoteSign));
    m_horseNote->setMaxLength(200);
    // Leaving the field while a job runs (its dialog takes the focus) keeps the
    // text for later rather than asking for a refused write.
    connect(m_horseNote, &QLineEdit::editingFinished, this, [this] {
        if (!m_actions.busy())
            saveHorseNote();
    });
    auto* saveNote = new QPushButton(QString::fromUtf16(u"メモ保存"), m_controls.runnerPanel);
    saveNote->setObjectName(QStringLiteral("horseNoteSave"));
    saveNote->setGeometry(218, 306, 78, 25);
    // The field keeps the focus: a click does not end its editing first.
    saveNote->setFocusPolicy(Qt::NoFocus);
    connect(saveNote, &QPushButton::clicked, this, &RaceDisplay::saveHorseNote);

    // Before a race is chosen every grid shows its fixed texts.
    paintEmptyGrids();
}

void RaceDisplay::refresh()
{
    // The connection is the main window's, open since its load; it is never
    // opened again here, since a job's transaction may be in it.
    // Repaint only: a click now would act on a day half redrawn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The race on screen belongs to the day it was drawn from: once another
    // day is loaded its rows are gone, so nothing of it may stay in view.
    const bool anotherDay = m_day.readMeetingDate();
    if (anotherDay)
        clearRacePanels();
    // The same day again keeps its venue and race, drawn anew with their
    // heading: a download after the reload then redraws the race the user
    // reads, and no card stays under an emptied heading.
    const QString shownVenue = anotherDay ? QString() : m_day.CurBasyo();
    const int shownRace = anotherDay ? 0 : m_day.CurRno();
    m_controls.meetingDate->setText(kaisaibiLabelText(m_day.CurKaisaibi()));

    const QList<VenueButton>& venues = m_day.readVenues();
    int venue = -1;
    for (int i = 0; i < kVenueButtons; ++i) {
        QRadioButton* button = m_controls.venues[i];
        const bool shown = i < venues.size();
        button->setText(shown ? venues.at(i).caption : QString());
        button->setVisible(shown);
        if (shown && venue < 0 && !shownVenue.isEmpty() && venues.at(i).caption == shownVenue)
            venue = i;
    }
    m_controls.venues[std::max(venue, 0)]->setChecked(true);
    clickVenue(std::max(venue, 0));
    if (shownRace > 0) {
        QPushButton* race = venue >= 0 && shownRace <= kRaceButtons ? m_controls.races[shownRace - 1] : nullptr;
        if (race && race->isEnabled()) {
            race->setChecked(true);
            drawRaceAgain(shownRace - 1);
        } else {
            // The race is gone from the day: the panels name no race now.
            m_day.forgetRace();
            clearRacePanels();
        }
    } else if (!anotherDay) {
        // No race was chosen (another venue clicked since): the race drawn
        // before is not redrawn, so neither its card nor its heading stays.
        m_day.forgetRace();
        clearRacePanels();
    }
    emit refreshed();
}

void RaceDisplay::clickVenue(int index)
{
    const auto races = m_day.chooseVenue(index);
    for (int i = 0; i < kRaceButtons; ++i) {
        QPushButton* button = m_controls.races[i];
        button->setEnabled(races[i].enabled);
        button->setToolTip(races[i].toolTip);
        const QString style = raceButtonStyle(races[i].textColour);
        if (races[i].textColour.isValid() && button->styleSheet() != style)
            button->setStyleSheet(style);
    }
    ClearRno();
    for (int i = 0; i < 3; ++i)
        m_controls.headerLabels[i]->clear();
    showPayoutGrid();
}

void RaceDisplay::paintEmptyGrids()
{
    paintGrid(*m_card, m_day.card());
    paintGrid(*m_development, raceDevelopmentGrid());
    paintGrid(*m_suggestions, emptySuggestions());
    paintGrid(*m_payouts, emptyResultPanel());
    for (QTableWidget* grid : {m_card, m_development, m_suggestions, m_payouts})
        scrollToTopLeft(*grid);
}

void RaceDisplay::clearRacePanels()
{
    paintEmptyGrids();
    // The texts only: the labels keep their look for the next race.
    m_controls.postTime->clear();
    m_controls.raceIdentity->clear();
    for (QLabel* label : m_controls.headerLabels)
        label->clear();
    m_controls.forecastNotice->clear();
    if (m_raceOddsWindow)
        m_raceOddsWindow->hide();
    showPayoutGrid();
}

void RaceDisplay::ClearRno()
{
    for (QPushButton* button : m_controls.races) {
        // Exclusive buttons refuse to be unchecked one by one.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void RaceDisplay::clickRace(int index)
{
    // The rows of the card belong to other horses now.
    m_keyboard->forgetCurrentRow();
    const RaceOnScreen race = m_day.chooseRace(index, m_controls.blindfold->isChecked());
    drawRaceOdds();
    paintGrid(*m_card, race.card);
    paintGrid(*m_development, race.development);
    paintGrid(*m_payouts, race.payouts);
    if (race.labels) {
        applyLabel(*m_controls.postTime, race.labels->Label4);
        applyLabel(*m_controls.raceIdentity, race.labels->raceIdentity);
        for (int i = 0; i < 4; ++i)
            applyLabel(*m_controls.headerLabels[i], race.labels->Label1[i]);
    } else {
        // The race's own labels keep what they show; the name of the race
        // shown before would name another race than the card's.
        m_controls.raceIdentity->clear();
    }
    paintGrid(*m_suggestions, race.suggestions);
    m_controls.forecastNotice->setText(
        race.forecastNotice.isEmpty() ? QString() : QString::fromUtf16(u"勝率・期待値：") + race.forecastNotice);
    // A new race starts at the top left of every grid.
    for (QTableWidget* grid : {m_card, m_development, m_suggestions, m_payouts})
        scrollToTopLeft(*grid);
    showPayoutGrid();
}

void RaceDisplay::drawRaceOdds()
{
    if (m_raceOdds && m_raceOddsWindow->isVisible())
        m_raceOdds->draw(oddsChart(m_day.raceOdds()));
}

void RaceDisplay::showRaceOdds()
{
    if (!m_raceOddsWindow) {
        m_raceOddsWindow = new QDialog(m_client.window());
        m_raceOddsWindow->setObjectName(QStringLiteral("raceOddsWindow"));
        m_raceOddsWindow->setWindowTitle(QString::fromUtf16(u"単勝オッズの推移（全馬）"));
        m_raceOddsWindow->resize(720, 420);
        m_raceOdds = new OddsChartView(m_raceOddsWindow, true);
        m_raceOdds->setObjectName(QStringLiteral("raceOddsChart"));
        auto* layout = new QVBoxLayout(m_raceOddsWindow);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(m_raceOdds);
    }
    m_raceOdds->draw(oddsChart(m_day.raceOdds()));
    app::ui::showPlaced(*m_raceOddsWindow);
}

void RaceDisplay::showRunnerOdds()
{
    if (m_runnerChart.isEmpty())
        return;
    if (!m_runnerOddsWindow) {
        m_runnerOddsWindow = new QDialog(m_client.window());
        m_runnerOddsWindow->setObjectName(QStringLiteral("runnerOddsWindow"));
        m_runnerOddsWindow->resize(720, 420);
        m_runnerOddsLarge = new OddsChartView(m_runnerOddsWindow, false);
        m_runnerOddsLarge->setObjectName(QStringLiteral("runnerOddsLargeChart"));
        auto* layout = new QVBoxLayout(m_runnerOddsWindow);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(m_runnerOddsLarge);
    }
    drawRunnerOddsWindow();
    app::ui::showPlaced(*m_runnerOddsWindow);
}

void RaceDisplay::drawRunnerOddsWindow()
{
    m_runnerOddsWindow->setWindowTitle(
        QString::fromUtf16(u"単勝オッズの推移（%1）").arg(m_runnerChart.lines.first().name));
    m_runnerOddsLarge->draw(m_runnerChart);
}

void RaceDisplay::redrawRace()
{
    if (m_day.CurRno() == 0)
        return;
    drawRaceAgain(m_day.CurRno() - 1);
}

void RaceDisplay::drawRaceAgain(int index)
{
    // The same race again: its current runner stays current, and an open
    // runner panel stays open with its horse's odds drawn anew (and a note
    // being typed kept), so that a download every few minutes never closes
    // what the user reads.
    const int currentRow = m_keyboard->currentRow();
    const bool runnerOpen = m_controls.runnerPanel->isVisible() && m_runnerRow > 0;
    const QString horse = m_day.notedHorse();
    const QString typedNote = m_horseNote->text();
    const int typedAt = m_horseNote->cursorPosition();
    const bool typing = m_horseNote->hasFocus();
    const int page = m_runnerPages->currentIndex();
    m_redrawingRace = true;
    clickRace(index);
    m_redrawingRace = false;
    if (runnerOpen) {
        openRunnerDetail(m_runnerRow);
        if (m_day.notedHorse() == horse) {
            // The page the user reads (勝率 or odds) stays in front.
            m_runnerPages->setCurrentIndex(page);
            m_horseNote->setText(typedNote);
            m_horseNote->setCursorPosition(typedAt);
            if (typing)
                m_horseNote->setFocus(Qt::OtherFocusReason);
        }
    }
    m_keyboard->setCurrentRow(currentRow);
}

void RaceDisplay::showPayoutGrid()
{
    m_payouts->show();
    m_training->hide();
    m_pastRuns->hide();
    m_controls.runnerViewCaption->hide();
    m_controls.runnerPanel->hide();
    // The runner's larger chart names a horse of the race on screen only.
    if (m_runnerOddsWindow && !m_redrawingRace)
        m_runnerOddsWindow->hide();
    showForecastNotice();
}

void RaceDisplay::showForecastNotice()
{
    QLabel* notice = m_controls.forecastNotice;
    notice->setToolTip(notice->text().isEmpty() ? QString()
                                                : QString::fromUtf16(u"成績のある過去のレースが足りないため、"
                                                                     u"勝率・複勝率・期待値は表示されません"));
    notice->setVisible(!notice->text().isEmpty() && m_controls.runnerPanel->isHidden());
}

void RaceDisplay::showRunnerViewCaption(const QString& caption)
{
    m_controls.runnerViewCaption->setText(caption);
    m_controls.runnerViewCaption->show();
}

void RaceDisplay::closeRunnerPanel()
{
    m_controls.runnerPanel->hide();
    if (m_runnerOddsWindow)
        m_runnerOddsWindow->hide();
    showForecastNotice();
    // The keyboard goes back to the card, on the runner whose panel it was,
    // so that ↑ and ↓ go on from there; without a runner, to the race on
    // screen rather than to the next control in the window's order (the
    // INET-ID box).
    if (m_keyboard->currentRow() > 0) {
        m_card->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QPushButton* button : m_controls.races) {
        if (button->isChecked()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_controls.showPayouts->setFocus(Qt::OtherFocusReason);
}

void RaceDisplay::clickCard(int column, int row)
{
    if (row > 1 && (column == card_column::Detail || column == card_column::Training)) {
        if (!isPressableButton(*m_card, column, row))
            return;
        if (column == card_column::Detail)
            openRunnerDetail(row);
        else
            openTraining(row);
        return;
    }
    switch (cardClickAction(column, row)) {
    case CardClick::None:
        return;
    case CardClick::ToggleNames:
        m_day.toggleNames([this](quint8 kind, const QString& code) {
            const auto mark = rating::findUserMark(m_state.database, kind, code);
            return mark ? mark->rank : 0;
        });
        paintGrid(*m_card, m_day.card());
        return;
    case CardClick::RankMark:
        askRank(column, row);
        return;
    case CardClick::UserMark:
        openMarkMenu(row);
        return;
    }
}

void RaceDisplay::openMarkMenu(int row)
{
    if (!isRunnerRow(m_day.card(), row))
        return;
    m_keyboard->setCurrentRow(row);
    m_markRow = row;
    const QRect cell = m_card->visualItemRect(m_card->item(row - 1, card_column::UserMark - 1));
    m_markMenu->popup(m_card->viewport()->mapToGlobal(cell.bottomLeft()));
}

void RaceDisplay::markRunner(int row, const QString& mark)
{
    const int horseNumber = horseNumberOfRow(m_day.card(), row);
    if (horseNumber == 0 || runnerMark(m_day.card(), row) == mark)
        return;
    const QString raceCode = m_day.raceCode();
    m_actions.write(QString::fromUtf16(u"印"), [&] {
        workflow::markRunner(m_state, raceCode, horseNumber, mark, common::systemClock().now());
        m_day.markStored(row, mark);
        paintCell(*m_card, m_day.card(), card_column::UserMark, row);
    });
}

void RaceDisplay::saveHorseNote()
{
    const QString note = m_horseNote->text().trimmed();
    if (m_day.notedHorse().isEmpty() || note == m_day.storedNote())
        return;
    const QString horseCode = m_day.notedHorse();
    m_actions.write(QString::fromUtf16(u"メモの保存"), [&] {
        workflow::noteHorse(m_state, horseCode, note, common::systemClock().now());
        for (int row : m_day.noteStored(horseCode, note)) {
            paintCell(*m_card, m_day.card(), card_column::Name, row);
            paintCell(*m_card, m_day.card(), card_column::UserMark, row);
        }
    });
}

void RaceDisplay::askRank(int column, int row)
{
    const auto request = rankRequestFor(m_day.card(), column, row);
    if (!request)
        return;
    rating::CustomisationValues values{request->MyKubun, request->MyCode, request->MyName, 0};
    // The dialog stores the user's points: an action that writes.
    m_actions.write(QString::fromUtf16(u"ユーザー設定"), [&] {
        const int rank = rating::ui::showCustomisationDialog(m_state.database, values, m_client.window());
        m_day.applyRank(column, row, rank);
        paintGrid(*m_card, m_day.card());
    });
    focusSelectedRace();
}

void RaceDisplay::openRunnerDetail(int row)
{
    m_runnerRow = row;
    m_keyboard->setCurrentRow(row);
    const RunnerOnScreen runner = m_day.chooseRunner(row);
    m_controls.runnerPanel->setTitle(runner.profile.caption);
    paintGrid(*m_profile, runner.profile.profile);
    paintGrid(*m_totals, runner.profile.records);
    paintGrid(*m_pastRuns, runner.pastRuns);
    m_horseNote->setText(runner.note);
    m_horseNote->setCursorPosition(0);
    m_runnerChart = oddsChart(runner.odds);
    m_runnerOdds->draw(m_runnerChart);
    if (m_runnerOddsWindow && m_runnerOddsWindow->isVisible()) {
        if (m_runnerChart.isEmpty())
            m_runnerOddsWindow->hide();
        else
            drawRunnerOddsWindow();
    }
    m_runnerForecast->draw(runner.forecast);
    // The 勝率 first where the runner has one; its odds otherwise.
    m_runnerPages->setCurrentIndex(runner.forecast.hasForecast ? 0 : 1);
    // A new horse starts at the top left of its grids.
    for (QTableWidget* grid : {m_profile, m_totals, m_pastRuns})
        scrollToTopLeft(*grid);
    m_controls.runnerPanel->show();
    m_controls.runnerPanel->raise();
    scrollIntoView(*m_controls.runnerPanel);
    showForecastNotice();
    m_pastRuns->show();
    showRunnerViewCaption(runner.pastRunsCaption);
    m_payouts->hide();
    m_training->hide();
}

void RaceDisplay::openTraining(int row)
{
    m_keyboard->setCurrentRow(row);
    const TrainingOnScreen training = m_day.chooseTraining(row);
    paintGrid(*m_training, training.training);
    scrollToTopLeft(*m_training);
    m_payouts->hide();
    m_pastRuns->hide();
    m_training->show();
    showRunnerViewCaption(training.caption);
}

void RaceDisplay::openMainRace()
{
    for (const int race : {11, 1}) {
        QPushButton* button = race <= kRaceButtons ? m_controls.races[race - 1] : nullptr;
        if (button && button->isEnabled()) {
            button->setChecked(true);
            clickRace(race - 1);
            return;
        }
    }
}

void RaceDisplay::focusSelectedRace()
{
    for (QPushButton* button : m_controls.races) {
        if (button->isChecked()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (QRadioButton* button : m_controls.venues) {
        if (button->isChecked() && button->isVisible()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace tarbek::display::ui
