#include "display/ui/race_display.h"

#include "app/app_state.h"
#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"
#include "app/ui/window_placement.h"
#include "display/bet_suggestions.h"
#include "display/card_clicks.h"
#include "display/card_marks.h"
#include "display/past_runs.h"
#include "display/race_buttons.h"
#include "display/race_card.h"
#include "display/race_development.h"
#include "display/race_header.h"
#include "display/result_panel.h"
#include "display/runner_detail.h"
#include "display/training_records.h"
#include "display/ui/card_keyboard.h"
#include "display/ui/grid_painter.h"
#include "display/ui/odds_chart_view.h"
#include "history/history_store.h"
#include "history/odds_snapshots.h"
#include "history/user_marks.h"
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
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarbek::display::ui {

namespace {

template <typename Widget> Widget* child(QWidget& parent, const QString& name)
{
    auto* widget = parent.findChild<Widget*>(name);
    Q_ASSERT_X(widget, "RaceDisplay", qPrintable(name));
    return widget;
}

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

void applyLabel(QLabel& target, const HeaderLabel& label)
{
    target.setText(label.text);
    // A new style sheet restyles the widget: only when the style changes.
    const QString style = styleOf(label);
    if (target.styleSheet() != style)
        target.setStyleSheet(style);
    target.setAlignment(label.alignment);
}

} // namespace

RaceDisplay::RaceDisplay(QWidget& client, app::AppState& state, app::ui::Messenger& messenger,
                         app::ui::UserActions& actions)
    : QObject(&client), m_client(client), m_state(state), m_messenger(messenger), m_actions(actions),
      m_card(child<QTableWidget>(client, QStringLiteral("Spread1V2"))),
      m_development(child<QTableWidget>(client, QStringLiteral("vaSpread7"))),
      m_suggestions(child<QTableWidget>(client, QStringLiteral("vaSpread1"))),
      m_payouts(child<QTableWidget>(client, QStringLiteral("Spread3V2"))),
      m_training(child<QTableWidget>(client, QStringLiteral("vaSpread2"))),
      m_pastRuns(child<QTableWidget>(client, QStringLiteral("Spread2"))),
      m_profile(child<QTableWidget>(client, QStringLiteral("Spread1"))),
      m_totals(child<QTableWidget>(client, QStringLiteral("Spread1S"))),
      m_runnerPanel(child<QWidget>(client, QStringLiteral("SSFrame1"))),
      m_runnerViewCaption(child<QLabel>(client, QStringLiteral("runnerViewCaption"))),
      m_blindfold(child<QCheckBox>(client, QStringLiteral("SSCheck1"))), m_keyboard(new CardKeyboard(*m_card)),
      m_horseNote(new QLineEdit(m_runnerPanel)), m_markMenu(new QMenu(m_card))
{
    for (int i = 0; i < kVenueButtons; ++i) {
        auto* button = child<QRadioButton>(client, QStringLiteral("OptKaisai_%1").arg(i));
        connect(button, &QRadioButton::clicked, this,
                [this, button, i] { m_actions.read(button->text(), [this, i] { clickVenue(i); }); });
    }
    for (int i = 0; i < kRaceButtons; ++i) {
        auto* button = child<QPushButton>(client, QStringLiteral("OptRace_%1").arg(i));
        connect(button, &QPushButton::clicked, this,
                [this, i] { m_actions.read(QString::fromUtf16(u"レース表示"), [this, i] { clickRace(i); }); });
    }
    connect(m_card, &QTableWidget::cellClicked, this, [this](int row, int column) {
        m_actions.read(QString::fromUtf16(u"出馬表"), [this, row, column] { clickCard(column + 1, row + 1); });
    });
    // Enter opens the panel of the card's current runner, as its 詳細 button
    // does; Escape closes the panel as "閉じる" does, from the card or from
    // within the panel.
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
        if (m_runnerPanel->isVisible())
            closeRunnerPanel();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_runnerPanel);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &RaceDisplay::closeRunnerPanel);
    connect(child<QPushButton>(client, QStringLiteral("SSCommand1")), &QPushButton::clicked, this,
            &RaceDisplay::closeRunnerPanel);
    connect(child<QPushButton>(client, QStringLiteral("SSCommand2")), &QPushButton::clicked, this,
            [this] { m_actions.read(QString::fromUtf16(u"配当表示"), [this] { showPayoutGrid(); }); });

    // The runner's odds chart sits below the profile; "全馬の推移" opens the
    // chart of the whole race.
    m_runnerOdds = new OddsChartView(m_runnerPanel, false);
    m_runnerOdds->setObjectName(QStringLiteral("runnerOddsChart"));
    m_runnerOdds->setGeometry(4, 181, 212, 150);
    auto* raceOdds = new QPushButton(QString::fromUtf16(u"全馬の推移"), m_runnerPanel);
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
    auto* saveNote = new QPushButton(QString::fromUtf16(u"メモ保存"), m_runnerPanel);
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

    const QString shownDay = m_CurKaisaibi;
    if (const auto date = GetKaisaibi(m_state.database))
        m_CurKaisaibi = *date;
    // The race on screen belongs to the day it was drawn from: once another
    // day is loaded its rows are gone, so nothing of it may stay in view.
    if (m_CurKaisaibi != shownDay)
        clearRacePanels();
    child<QLabel>(m_client, QStringLiteral("Lblkaisaibi"))->setText(kaisaibiLabelText(m_CurKaisaibi));

    const QList<VenueButton> venues = GetKaisaichi(m_state.database);
    m_venuePrefixes.clear();
    for (int i = 0; i < kVenueButtons; ++i) {
        auto* button = child<QRadioButton>(m_client, QStringLiteral("OptKaisai_%1").arg(i));
        const bool shown = i < venues.size();
        button->setText(shown ? venues.at(i).caption : QString());
        button->setVisible(shown);
        m_venuePrefixes.append(shown ? venues.at(i).racePrefix : QString());
    }
    m_IpatKaisaichi = online::GetKaisaichiIpat(m_state.database);
    auto* first = child<QRadioButton>(m_client, QStringLiteral("OptKaisai_0"));
    first->setChecked(true);
    clickVenue(0);
    emit refreshed();
}

void RaceDisplay::clickVenue(int index)
{
    m_CurBasyo = child<QRadioButton>(m_client, QStringLiteral("OptKaisai_%1").arg(index))->text();
    m_CurRacecd = m_venuePrefixes.value(index);

    const auto races = SetRno(m_state.database, m_CurBasyo);
    for (int i = 0; i < kRaceButtons; ++i) {
        auto* button = child<QPushButton>(m_client, QStringLiteral("OptRace_%1").arg(i));
        button->setEnabled(races[i].enabled);
        button->setToolTip(races[i].toolTip);
        const QString style = raceButtonStyle(races[i].textColour);
        if (races[i].textColour.isValid() && button->styleSheet() != style)
            button->setStyleSheet(style);
    }
    ClearRno();
    for (int i = 0; i < 3; ++i)
        child<QLabel>(m_client, QStringLiteral("Label1_%1").arg(i))->clear();
    showPayoutGrid();
}

void RaceDisplay::paintEmptyGrids()
{
    m_cardData = emptyRaceCard();
    paintGrid(*m_card, m_cardData);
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
    child<QLabel>(m_client, QStringLiteral("Label4"))->clear();
    for (int i = 0; i < 4; ++i)
        child<QLabel>(m_client, QStringLiteral("Label1_%1").arg(i))->clear();
    m_CurJyoken1.clear();
    m_CurUmacd.clear();
    m_LateRaceFrom = 0;
    m_raceOddsSeries.clear();
    if (m_raceOddsWindow)
        m_raceOddsWindow->hide();
    showPayoutGrid();
}

void RaceDisplay::ClearRno()
{
    m_CurRno = 0;
    for (int i = 0; i < kRaceButtons; ++i) {
        auto* button = child<QPushButton>(m_client, QStringLiteral("OptRace_%1").arg(i));
        // Exclusive buttons refuse to be unchecked one by one.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

QString RaceDisplay::currentRaceCode() const
{
    return raceCodeFor(m_CurRacecd, m_CurRno);
}

void RaceDisplay::clickRace(int index)
{
    m_CurRno = index + 1;
    // The rows of the card belong to other horses now.
    m_keyboard->forgetCurrentRow();
    const QString raceCode = currentRaceCode();

    RaceCardView view = sp_set(m_state.database, raceCode, m_blindfold->isChecked());
    m_cardData = std::move(view.card);
    loadOddsSeries(raceCode);
    applyOddsMoves(m_cardData, m_raceOddsSeries);
    loadUserMarks(raceCode);
    paintGrid(*m_card, m_cardData);
    paintGrid(*m_development, view.development);

    paintGrid(*m_payouts, ReadSeiseki(m_state.database, m_CurKaisaibi, m_CurBasyo, m_CurRno));
    drawHeader();
    paintGrid(*m_suggestions, Sp_SetKaime(m_state.database, raceCode, m_CurRno, m_LateRaceFrom, m_CurJyoken1));
    // A new race starts at the top left of every grid.
    for (QTableWidget* grid : {m_card, m_development, m_suggestions, m_payouts})
        scrollToTopLeft(*grid);
    showPayoutGrid();
}

void RaceDisplay::loadUserMarks(const QString& raceCode)
{
    QHash<int, QString> marks;
    QHash<QString, QString> notes;
    // Read on the connection the odds series opened: one history per click.
    // Like the odds, the marks are an extra the race is drawn without.
    if (m_history.isOpen()) {
        try {
            marks = history::userMarksOfRace(m_history, raceCode);
            notes = history::horseNotes(m_history, horseCodesOfCard(m_cardData));
        } catch (const std::exception& error) {
            qWarning("tarbek: the user's marks and notes are not shown: %s", error.what());
        }
    }
    showUserMarks(m_cardData, marks, notes);
}

void RaceDisplay::loadOddsSeries(const QString& raceCode)
{
    m_raceOddsSeries.clear();
    // The odds movement is an extra: without a readable history the race is
    // drawn as ever, only without it.
    try {
        if (!m_history.isOpen())
            history::openHistory(m_history, m_state.folders.historyPath());
        m_raceOddsSeries = history::raceOddsSeries(m_history, raceCode);
    } catch (const std::exception& error) {
        qWarning("tarbek: odds movement not shown: %s", error.what());
        m_history.close();
    }
    if (m_raceOdds && m_raceOddsWindow->isVisible())
        m_raceOdds->draw(oddsChart(m_raceOddsSeries));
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
    m_raceOdds->draw(oddsChart(m_raceOddsSeries));
    app::ui::showPlaced(*m_raceOddsWindow);
}

void RaceDisplay::redrawRace()
{
    if (m_CurRno == 0)
        return;
    // The same race again: its current runner stays current.
    const int currentRow = m_keyboard->currentRow();
    clickRace(m_CurRno - 1);
    m_keyboard->setCurrentRow(currentRow);
}

void RaceDisplay::drawHeader()
{
    const RaceHeader header = Read_DEN1(m_state.database, m_CurRacecd, m_CurRno);
    if (header.labels) {
        applyLabel(*child<QLabel>(m_client, QStringLiteral("Label4")), header.labels->Label4);
        for (int i = 0; i < 4; ++i)
            applyLabel(*child<QLabel>(m_client, QStringLiteral("Label1_%1").arg(i)), header.labels->Label1[i]);
        m_CurJyoken1 = header.labels->CurJyoken1;
    }
    if (header.LateRaceFrom)
        m_LateRaceFrom = *header.LateRaceFrom;
}

void RaceDisplay::showPayoutGrid()
{
    m_payouts->show();
    m_training->hide();
    m_pastRuns->hide();
    m_runnerViewCaption->hide();
    m_runnerPanel->hide();
}

void RaceDisplay::showRunnerViewCaption(const QString& caption)
{
    m_runnerViewCaption->setText(caption);
    m_runnerViewCaption->show();
}

void RaceDisplay::closeRunnerPanel()
{
    m_runnerPanel->hide();
    // The focus returns to the race on screen rather than to the next
    // control in the window's order (the INET-ID box).
    for (int i = 0; i < kRaceButtons; ++i) {
        auto* button = child<QPushButton>(m_client, QStringLiteral("OptRace_%1").arg(i));
        if (button->isChecked()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    child<QPushButton>(m_client, QStringLiteral("SSCommand2"))->setFocus(Qt::OtherFocusReason);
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
        toggleNameColumn(m_cardData, [this](quint8 kind, const QString& code) {
            const auto mark = rating::findUserMark(m_state.database, kind, code);
            return mark ? mark->rank : 0;
        });
        paintGrid(*m_card, m_cardData);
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
    if (!isRunnerRow(m_cardData, row))
        return;
    m_keyboard->setCurrentRow(row);
    m_markRow = row;
    const QRect cell = m_card->visualItemRect(m_card->item(row - 1, card_column::UserMark - 1));
    m_markMenu->popup(m_card->viewport()->mapToGlobal(cell.bottomLeft()));
}

void RaceDisplay::markRunner(int row, const QString& mark)
{
    const int horseNumber = horseNumberOfRow(m_cardData, row);
    if (horseNumber == 0 || runnerMark(m_cardData, row) == mark)
        return;
    const QString raceCode = currentRaceCode();
    m_actions.write(QString::fromUtf16(u"印"), [&] {
        workflow::markRunner(m_state, raceCode, horseNumber, mark, QDateTime::currentDateTime());
        setRunnerMark(m_cardData, row, mark);
        paintCell(*m_card, m_cardData, card_column::UserMark, row);
    });
}

void RaceDisplay::loadHorseNote()
{
    m_horseNoteCode = m_CurUmacd;
    m_storedHorseNote.clear();
    // The panel opens without the note when the history cannot be read.
    try {
        m_storedHorseNote = workflow::noteOfHorse(m_state, m_horseNoteCode);
    } catch (const std::exception& error) {
        qWarning("tarbek: the horse's note is not shown: %s", error.what());
    }
    m_horseNote->setText(m_storedHorseNote);
    m_horseNote->setCursorPosition(0);
}

void RaceDisplay::saveHorseNote()
{
    const QString note = m_horseNote->text().trimmed();
    if (m_horseNoteCode.isEmpty() || note == m_storedHorseNote)
        return;
    const QString horseCode = m_horseNoteCode;
    m_actions.write(QString::fromUtf16(u"メモの保存"), [&] {
        workflow::noteHorse(m_state, horseCode, note, QDateTime::currentDateTime());
        m_storedHorseNote = note;
        for (int row : setHorseNoteOnCard(m_cardData, horseCode, note)) {
            paintCell(*m_card, m_cardData, card_column::Name, row);
            paintCell(*m_card, m_cardData, card_column::UserMark, row);
        }
    });
}

void RaceDisplay::askRank(int column, int row)
{
    const auto request = rankRequestFor(m_cardData, column, row);
    if (!request)
        return;
    rating::CustomisationValues values{request->MyKubun, request->MyCode, request->MyName, 0};
    // The dialog stores the user's points: an action that writes.
    m_actions.write(QString::fromUtf16(u"ユーザー設定"), [&] {
        const int rank = rating::ui::showCustomisationDialog(m_state.database, values, m_client.window());
        applyRankMark(m_cardData, column, row, rank);
        paintGrid(*m_card, m_cardData);
    });
    focusSelectedRace();
}

void RaceDisplay::openRunnerDetail(int row)
{
    m_keyboard->setCurrentRow(row);
    m_CurUmacd = m_cardData.cell(card_column::HorseCode, row).text;
    const UmaProfile profile = ShowUmaProfile(m_state.database, m_CurUmacd);
    if (auto* frame = qobject_cast<QGroupBox*>(m_runnerPanel))
        frame->setTitle(profile.caption);
    paintGrid(*m_profile, profile.profile);
    paintGrid(*m_totals, profile.records);
    paintGrid(*m_pastRuns, Read_W_SEI2(m_state.database, m_CurUmacd));
    loadHorseNote();
    const int umaban = m_cardData.cell(card_column::Umaban, row).text.trimmed().toInt();
    QList<RunnerOdds> runner;
    for (const RunnerOdds& odds : m_raceOddsSeries) {
        if (odds.horseNumber == umaban)
            runner.append(odds);
    }
    m_runnerOdds->draw(oddsChart(runner));
    // A new horse starts at the top left of its grids.
    for (QTableWidget* grid : {m_profile, m_totals, m_pastRuns})
        scrollToTopLeft(*grid);
    m_runnerPanel->show();
    m_runnerPanel->raise();
    m_pastRuns->show();
    showRunnerViewCaption(pastRunsCaption(m_cardData.cell(card_column::HorseName, row).text));
    m_payouts->hide();
    m_training->hide();
}

void RaceDisplay::openTraining(int row)
{
    m_keyboard->setCurrentRow(row);
    m_CurUmacd = m_cardData.cell(card_column::HorseCode, row).text;
    paintGrid(*m_training, Sp_Set_1(m_state.database, currentRaceCode(), m_CurUmacd));
    scrollToTopLeft(*m_training);
    m_payouts->hide();
    m_pastRuns->hide();
    m_training->show();
    showRunnerViewCaption(trainingCaption(m_cardData.cell(card_column::HorseName, row).text));
}

void RaceDisplay::focusSelectedRace()
{
    for (int i = 0; i < kRaceButtons; ++i) {
        auto* button = child<QPushButton>(m_client, QStringLiteral("OptRace_%1").arg(i));
        if (button->isChecked()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (int i = 0; i < kVenueButtons; ++i) {
        auto* button = child<QRadioButton>(m_client, QStringLiteral("OptKaisai_%1").arg(i));
        if (button->isChecked() && button->isVisible()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace tarbek::display::ui
