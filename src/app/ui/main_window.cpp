#include "app/ui/main_window.h"

#include "app/app_state.h"
#include "app/display_scale.h"
#include "app/layout.h"
#include "app/main_form_growth.h"
#include "app/main_form_layout.h"
#include "app/settings.h"
#include "app/ui/first_start_view.h"
#include "app/ui/help_window.h"
#include "app/ui/messenger.h"
#include "app/ui/show_form.h"
#include "app/ui/user_actions.h"
#include "common/clock.h"
#include "db/schema.h"
#include "db/snapshot.h"
#include "display/day_on_screen.h"
#include "display/grid_layout.h"
#include "display/race_card.h"
#include "display/ui/grid_painter.h"
#include "display/ui/race_display.h"
#include "workflow/first_start.h"
#include "workflow/history_reading.h"
#include "workflow/history_sync.h"
#include "workflow/import_all.h"
#include "workflow/outcome.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableWidget>

namespace tarbek::app::ui {

namespace {

constexpr auto kCaption = u"タルベク　Professional KD3 Ver 1.2";

// The card's columns and rows with its frame: what it needs to show a whole
// runner's row and every runner without scrolling.
QSize cardContentSize(const QTableWidget& card)
{
    const int frame = 2 * card.frameWidth();
    return {card.horizontalHeader()->length() + frame, card.verticalHeader()->length() + frame};
}

} // namespace

MainWindow::MainWindow(AppState& state, UserSettings& settings, Messenger& messenger, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_settings(settings), m_messenger(messenger),
      m_actions(std::make_unique<UserActions>(state, messenger, *this))
{
    setObjectName(QStringLiteral("MAIN_FRM"));
    setWindowTitle(QString::fromUtf16(kCaption));

    // The form is designed for a client area of 960 × 600. The window can be
    // resized and maximised: larger, the card and the grids below it grow;
    // smaller (a laptop at a large scale), the form keeps its design size and
    // scrolls as a whole, so that every control can still be reached.
    m_formScroll = new QScrollArea(this);
    m_formScroll->setObjectName(QStringLiteral("formScroll"));
    m_formScroll->setFrameShape(QFrame::NoFrame);
    m_formScroll->setWidgetResizable(true);
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setMinimumSize(kMainFormDesignSize);
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_client->setPalette(palette);
    m_formScroll->setPalette(palette);
    m_formScroll->setWidget(m_client);
    setCentralWidget(m_formScroll);

    createMenu();
    m_form = createMainForm(*m_client);
    // The status line lies along the window's bottom edge, below the
    // scrolled form: what it says is in view at any window size.
    statusBar()->setObjectName(QStringLiteral("statusLine"));
    statusBar()->addWidget(m_form.status, 1);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_desktop.TwipsPerPixel = twipsPerPixelForDpi(screen->logicalDotsPerInchX());

    // Load handler: open the race database, place the controls, lock the grids,
    // fill the INET-ID and the login token, and ask for a reload. The one
    // connection stays open until the window closes.
    db::openRaceDatabase(m_state.database, m_state.folders.dbPath());
    placeControls();
    applyGridLayouts();
    lockGrids();
    m_historyReader = workflow::historyReader(m_state);
    m_day = std::make_unique<display::DayOnScreen>(m_state.database, *m_historyReader);
    m_display = new display::ui::RaceDisplay(*m_client, m_form.race, *m_day, m_state, m_messenger, *m_actions);
    m_actions->busyChanged = [this](bool busy) { greyOutWhileBusy(busy); };
    // The card's shape before any race, from which the window's preferred
    // size follows.
    display::ui::paintGrid(*m_form.race.card, display::emptyRaceCard());
    // Maximised on a large screen the card's frame is more than twice as
    // high as its rows: they grow to fill it rather than leave half of it
    // blank, up to a height at which a row still reads as one line of text.
    display::ui::growRowsToFill(*m_form.race.card, 2.5);
    m_guide = new FirstStartView(m_client);
    m_guide->openFolder = [this] {
        const QString caption = QString::fromUtf16(u"フォルダを開く");
        m_actions->read(caption, [this, caption] {
            const QString folder = m_state.folders.dataFolder();
            QDir().mkpath(folder);
            // Without a file manager the path is shown, to be copied.
            if (!openFolderOnDesktop(folder))
                m_messenger.inform(this,
                                   QString::fromUtf16(u"ファイルマネージャーでフォルダを開けませんでした。"
                                                      u"次のフォルダにアーカイブを入れてください。\n%1")
                                       .arg(QDir::toNativeSeparators(QDir::cleanPath(folder))),
                                   caption, common::MessageIcon::Warning);
        });
    };
    m_guide->tryDemo = [this] {
        runMenuDialog(QString::fromUtf16(u"デモデータで試す"), true, [this] {
            if (runDemoDays)
                runDemoDays(*this);
        });
        // The demo leads to a race: the newest day's first venue opens on its
        // main race, the card filled, instead of an empty card.
        refreshOnActivation();
        if (!m_day->CurKaisaibi().isEmpty() && m_day->CurRno() == 0) {
            m_display->openMainRace();
            m_display->focusSelectedRace();
        }
    };
    m_form.online.inetId->setText(m_settings.inetId());
    m_form.online.token->setText(m_settings.loginToken());
    m_desktop.RefreshPending = true;
    // What an earlier run could not write into the history is written now;
    // the status bar says so, or why it still cannot be.
    workflow::Outcome caughtUp = workflow::catchUpHistory(m_state, common::systemClock());
    caughtUp.notes += caughtUp.warnings;
    applyOutcome(caughtUp);

    setProperty("menuBarHeight", menuBar()->sizeHint().height());
    // The size at which the whole card shows: the form's preferred size with
    // the menu and status bars.
    const QSize client =
        preferredClientSize(cardContentSize(*m_form.race.card), m_designGeometry.value(m_form.race.card).design);
    setProperty("preferredClientSize", client);
    setProperty("preferredSize", client + QSize(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height()));
    m_client->installEventFilter(this);
    followClientSize();
}

MainWindow::~MainWindow()
{
    // The race display goes first: it draws the day on screen, a member that
    // goes before the window's child objects would. The form's resizes are
    // no longer followed once the members they use are gone.
    m_client->removeEventFilter(this);
    delete m_display;
}

void MainWindow::createMenu()
{
    struct Item {
        const char* name;
        const char16_t* caption;
        void (MainWindow::*slot)();
    };
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);

    QAction* quit = bar->addAction(QString::fromUtf16(u"終了(&Q)"));
    quit->setObjectName(QStringLiteral("syuryo"));
    connect(quit, &QAction::triggered, this, &MainWindow::quitFromMenu);

    QAction* import = bar->addAction(QString::fromUtf16(u"出馬表読込(&S)"));
    import->setObjectName(QStringLiteral("syutuba"));
    connect(import, &QAction::triggered, this, [this] {
        runMenuDialog(QString::fromUtf16(u"出馬表読込"), true, [this] {
            if (showImportDialog)
                showImportDialog(*this);
            refreshOnActivation();
        });
    });

    QAction* importAll = bar->addAction(QString::fromUtf16(u"一括読込"));
    importAll->setObjectName(QStringLiteral("ikkatu"));
    connect(importAll, &QAction::triggered, this, [this] {
        runMenuDialog(QString::fromUtf16(u"一括読込"), true, [this] {
            if (runImportAll)
                runImportAll(*this);
        });
    });

    QAction* results = bar->addAction(QString::fromUtf16(u"成績取込"));
    results->setObjectName(QStringLiteral("seiseki"));
    connect(results, &QAction::triggered, this, [this] {
        runMenuDialog(QString::fromUtf16(u"成績取込"), true, [this] {
            if (showResultsDialog)
                showResultsDialog(*this);
        });
    });

    QAction* output = bar->addAction(QString::fromUtf16(u"ファイル出力"));
    output->setObjectName(QStringLiteral("FileOutput"));
    connect(output, &QAction::triggered, this, [this] {
        runMenuDialog(QString::fromUtf16(u"ファイル出力"), true, [this] {
            if (showExportDialog)
                showExportDialog(*this);
        });
    });

    // The report only reads the history file.
    QAction* report = bar->addAction(QString::fromUtf16(u"成績検証"));
    report->setObjectName(QStringLiteral("kensyo"));
    connect(report, &QAction::triggered, this, [this] {
        runMenuDialog(QString::fromUtf16(u"成績検証"), false, [this] {
            if (showReportWindow)
                showReportWindow(*this);
        });
    });

    createViewMenu();

    QAction* help = bar->addAction(QString::fromUtf16(u"ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("HELP"));
    connect(help, &QAction::triggered, this,
            [this] { m_actions->read(QString::fromUtf16(u"ヘルプ"), [this] { openHelp(); }); });
}

void MainWindow::runMenuDialog(const QString& caption, bool writes, const std::function<void()>& open)
{
    if (writes)
        m_actions->write(caption, open);
    else
        m_actions->read(caption, open);
    // The keyboard goes on where it was before the dialog: at the race.
    m_display->focusSelectedRace();
}

void MainWindow::createViewMenu()
{
    QMenu* view = menuBar()->addMenu(QString::fromUtf16(u"表示"));
    view->setObjectName(QStringLiteral("HYOUJI"));
    view->menuAction()->setObjectName(QStringLiteral("hyouji"));
    QMenu* scale = view->addMenu(QString::fromUtf16(u"表示倍率"));
    scale->setObjectName(QStringLiteral("displayScaleMenu"));
    auto* group = new QActionGroup(scale);
    const std::optional<int> chosen = readDisplayScale(m_settings);
    const auto addStep = [&](const QString& caption, std::optional<int> percent) {
        QAction* action = scale->addAction(caption);
        action->setObjectName(percent ? QStringLiteral("displayScale%1").arg(*percent)
                                      : QStringLiteral("displayScaleDesktop"));
        action->setCheckable(true);
        action->setChecked(chosen == percent);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, percent] {
            m_actions->write(QString::fromUtf16(u"表示倍率"), [this, percent] { chooseDisplayScale(percent); });
        });
    };
    for (const int percent : kDisplayScaleSteps)
        addStep(QStringLiteral("%1%").arg(percent), percent);
    scale->addSeparator();
    addStep(QString::fromUtf16(u"デスクトップに合わせる"), std::nullopt);
}

void MainWindow::chooseDisplayScale(std::optional<int> percent)
{
    if (readDisplayScale(m_settings) == percent)
        return;
    writeDisplayScale(m_settings, percent);
    // The toolkit takes its scale factor when the program starts.
    m_messenger.inform(this, QString::fromUtf16(u"表示倍率は次回の起動から有効になります。"),
                       QString::fromUtf16(u"表示倍率"), common::MessageIcon::Information);
}

void MainWindow::placeControls()
{
    for (const PixelPlacement& placement : mainFormPixelPlacements()) {
        if (QWidget* widget = m_form.named(placement.name))
            widget->setGeometry(placement.geometry);
    }
    for (const DesignPlacement& design : mainFormDesignPlacements()) {
        QWidget* widget = m_form.named(design.name);
        if (!widget)
            continue;
        const Placement placement = design.insideFrame
                                        ? PlaceFrameControl(design.width, design.height, design.left, design.top,
                                                            design.fontSize, m_desktop.TwipsPerPixel)
                                        : PlaceControl(design.width, design.height, design.left, design.top,
                                                       design.fontSize, m_desktop.TwipsPerPixel);
        if (placement.fontPointSize > 0) {
            QFont font = widget->font();
            font.setPointSize(placement.fontPointSize);
            widget->setFont(font);
        }
        QRect geometry = placement.geometry;
        if (!placement.setsHeight)
            geometry.setHeight(widget->height());
        widget->setGeometry(geometry);
    }
    // The payout grid shows all eight rows of its layout together with the
    // scroll bar its payouts need: it reaches down to the form's bottom.
    QTableWidget* payouts = m_form.race.payouts;
    payouts->resize(payouts->width(), kMainFormDesignSize.height() - payouts->y());
    // These are the places at the design size; a larger client area moves
    // and grows them from here.
    m_designGeometry.clear();
    for (const GrowthRule& rule : mainFormGrowthRules()) {
        if (QWidget* widget = m_form.named(rule.name))
            m_designGeometry.insert(widget, {widget->geometry(), rule});
    }
}

void MainWindow::followClientSize()
{
    const QSize client = m_client->size();
    for (auto it = m_designGeometry.cbegin(); it != m_designGeometry.cend(); ++it)
        it.key()->setGeometry(grownRect(it.value().design, it.value().rule, client));
    if (m_guide && m_guide->isVisible())
        coverCardWithGuide();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        followClientSize();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::applyGridLayouts()
{
    // The payout grid takes its row heights and column widths from the layout
    // table, so they can change without a new program.
    QTableWidget* payouts = m_form.race.payouts;
    const auto layout =
        display::SetGridLayout(m_state.database, objectName(), payouts->objectName(), true, m_desktop.TwipsPerPixel);
    if (layout)
        display::ui::applyGridLayout(*payouts, *layout);
}

void MainWindow::lockGrids()
{
    for (QTableWidget* grid : m_form.grids())
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void MainWindow::refreshOnActivation()
{
    // Never under a running job: its transaction holds a half-read day.
    if (!m_desktop.RefreshPending || m_actions->busy())
        return;
    m_display->refresh();
    m_desktop.RefreshPending = false;
    showNoDayHint(m_day->CurKaisaibi().isEmpty());
    emit refreshed();
    // The box goes where it covers neither the guide's folder nor its
    // buttons, which it points to.
    if (m_day->CurKaisaibi().isEmpty())
        m_messenger.informPlaced(this, QString::fromUtf16(u"出馬表読込を行ってください。"), QString::fromUtf16(u"注意"),
                                 common::MessageIcon::Information,
                                 [this](const QSize& box) { return m_guide->clearSpotFor(box); });
}

void MainWindow::applyOutcome(const workflow::Outcome& outcome)
{
    // One line of the status bar: the first two notes, and how many more.
    // The warnings have been shown as messages already.
    const QStringList& lines = outcome.notes;
    if (!lines.isEmpty()) {
        QString text = lines.mid(0, 2).join(QString::fromUtf16(u"　"));
        if (lines.size() > 2)
            text += QString::fromUtf16(u"　…ほか %1 件").arg(lines.size() - 2);
        m_form.status->setText(text);
    }
    if (outcome.redrawDay)
        m_desktop.RefreshPending = true;
    else if (outcome.redrawRace)
        m_display->redrawRace();
}

void MainWindow::greyOutWhileBusy(bool busy)
{
    // Input is already kept away by the job; greying out shows why.
    menuBar()->setEnabled(!busy);
    for (QWidget* button : {m_form.online.login, m_form.online.winOdds, m_form.online.payouts, m_form.recompute.run})
        button->setEnabled(!busy);
    // A reload asked for while the job ran (an activation) runs now.
    if (!busy && m_desktop.RefreshPending && isActiveWindow())
        QMetaObject::invokeMethod(this, &MainWindow::refreshOnActivation, Qt::QueuedConnection);
}

void MainWindow::showNoDayHint(bool noDay)
{
    QLabel* status = m_form.status;
    const QString hint = QString::fromUtf16(
        u"開催日のデータがありません。メニューの「出馬表読込」で競馬道データの出馬表を読み込んでください。");
    if (noDay)
        status->setText(hint);
    else if (status->text() == hint)
        status->clear();
    showFirstStartGuide();
}

void MainWindow::showFirstStartGuide()
{
    const QString dataFolder = m_state.folders.dataFolder();
    const workflow::FirstStartGuide guide =
        workflow::firstStartGuide(dataFolder, m_day->CurKaisaibi(), workflow::archiveDays(dataFolder).size());
    coverCardWithGuide();
    m_guide->showGuide(guide);
}

void MainWindow::coverCardWithGuide()
{
    // The card's place, wherever the layout puts the card.
    const QWidget* card = m_form.race.card;
    m_guide->setGeometry(QRect(card->mapTo(m_client, QPoint(0, 0)), card->size()));
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // While a job runs, the reload waits for its end (greyOutWhileBusy).
    if (event->type() == QEvent::WindowActivate && m_desktop.RefreshPending && !m_actions->busy()) {
        // Run after the activation itself has been delivered, so that a message
        // box of the reload opens over an active window.
        QMetaObject::invokeMethod(this, &MainWindow::refreshOnActivation, Qt::QueuedConnection);
    }
    return handled;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_actions->busy()) {
        // The close box is held back by the job's input blocker; this refuses
        // a close the program itself asked for.
        event->ignore();
        return;
    }
    // Unload handler: the INET-ID is kept and the online client lets go of its
    // connection; the position is saved only by "終了(&Q)".
    SaveWindowSize(*this, m_settings, m_desktop.TwipsPerPixel);
    try {
        m_settings.setInetId(m_form.online.inetId->text());
    } catch (const SettingsError& error) {
        // Closing goes on: the previous settings file is still whole.
        qWarning("%s", error.what());
    }
    emit unloading();
    event->accept();
}

void MainWindow::quitFromMenu()
{
    SaveWindowPosition(*this, m_settings, m_desktop.TwipsPerPixel);
    close();
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void MainWindow::openHelp()
{
    if (HelpWindow* help = HelpWindow::showContents(m_state.folders.helpIndex(), m_messenger, this))
        help->showDataFolder(m_state.folders.appFolder());
}

} // namespace tarbek::app::ui
