#include "app/ui/main_window.h"

#include "app/app_state.h"
#include "app/display_scale.h"
#include "app/layout.h"
#include "app/main_form_layout.h"
#include "app/settings.h"
#include "app/ui/help_window.h"
#include "app/ui/messenger.h"
#include "app/ui/picture.h"
#include "app/ui/show_form.h"
#include "app/ui/user_actions.h"
#include "common/clock.h"
#include "db/schema.h"
#include "db/snapshot.h"
#include "display/grid_layout.h"
#include "display/ui/grid_fonts.h"
#include "display/ui/grid_painter.h"
#include "display/ui/race_display.h"
#include "workflow/history_sync.h"
#include "workflow/outcome.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

namespace tarbek::app::ui {

namespace {

constexpr auto kCaption = u"タルベク　Professional KD3 Ver 1.2";

// A grid in the fixed-pitch face; the load handler's placement sets the point
// size of the grids the design sizes.
QTableWidget* makeGrid(QWidget* parent, const QString& name, int columns, int rows, int pointSize)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(name);
    grid->setFont(display::ui::gridFont(pointSize));
    display::ui::prepareGrid(*grid);
    return grid;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

MainWindow::MainWindow(AppState& state, UserSettings& settings, Messenger& messenger, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_settings(settings), m_messenger(messenger),
      m_actions(std::make_unique<UserActions>(state, messenger, *this))
{
    setObjectName(QStringLiteral("MAIN_FRM"));
    setWindowTitle(QString::fromUtf16(kCaption));
    // Fixed size: a minimise button but no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setFixedSize(960, 600);
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_client->setPalette(palette);
    setCentralWidget(m_client);

    createMenu();
    createControls();

    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_desktop.TwipsPerPixel = twipsPerPixelForDpi(screen->logicalDotsPerInchX());

    // Load handler: open the race database, place the controls, lock the grids,
    // fill the INET-ID and the login token, and ask for a reload. The one
    // connection stays open until the window closes.
    db::openRaceDatabase(m_state.database, m_state.folders.dbPath());
    placeControls();
    applyGridLayouts();
    lockGrids();
    m_display = new display::ui::RaceDisplay(*m_client, m_state, m_messenger, *m_actions);
    m_actions->busyChanged = [this](bool busy) { greyOutWhileBusy(busy); };
    findChild<QLineEdit*>(QStringLiteral("TextID"))->setText(m_settings.inetId());
    findChild<QLineEdit*>(QStringLiteral("TextZID"))->setText(m_settings.loginToken());
    m_desktop.RefreshPending = true;
    // What an earlier run could not write into the history is written now;
    // the status bar says so, or why it still cannot be.
    workflow::Outcome caughtUp = workflow::catchUpHistory(m_state, common::systemClock());
    caughtUp.notes += caughtUp.warnings;
    applyOutcome(caughtUp);

    setProperty("menuBarHeight", menuBar()->sizeHint().height());
}

MainWindow::~MainWindow() = default;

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

void MainWindow::createControls()
{
    QWidget* client = m_client;

    auto* picture = makeLabel(client, QStringLiteral("Picture1"));
    picture->setPixmap(titlePicture(QSize(230, 92)));

    auto* venues = new QGroupBox(client);
    venues->setObjectName(QStringLiteral("Frame1"));
    const char16_t* venueCaptions[] = {u"関西", u"関東", u"裏催"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromUtf16(venueCaptions[i]), venues);
        button->setObjectName(QStringLiteral("OptKaisai_%1").arg(i));
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        button->hide();
    }

    auto* races = new QGroupBox(client);
    races->setObjectName(QStringLiteral("Frame3"));
    for (int n = 0; n < 12; ++n) {
        auto* button = makeButton(races, QStringLiteral("OptRace_%1").arg(n), raceButtonCaption(n));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setEnabled(false);
    }

    auto* blindfold = new QCheckBox(QString::fromUtf16(u"目隠し"), client);
    blindfold->setObjectName(QStringLiteral("SSCheck1"));

    auto* meetingDate = makeLabel(client, QStringLiteral("Lblkaisaibi"));
    QFont bold = meetingDate->font();
    bold.setBold(true);
    meetingDate->setFont(bold);
    meetingDate->setStyleSheet(QStringLiteral("color: #0000C0;"));
    for (int i = 0; i < 4; ++i)
        makeLabel(client, QStringLiteral("Label1_%1").arg(i));
    client->findChild<QLabel*>(QStringLiteral("Label1_2"))->setText(QString::fromUtf16(u"予想ペース："));

    makeButton(client, QStringLiteral("SSCommand2"), QString::fromUtf16(u"配当表示"));
    auto* startTime = makeLabel(client, QStringLiteral("Label4"));
    startTime->setAlignment(Qt::AlignCenter);
    startTime->setStyleSheet(QStringLiteral("color: #FFFFFF; background: #FF0000;"));

    makeGrid(client, QStringLiteral("vaSpread7"), 10, 10, 9);
    makeGrid(client, QStringLiteral("Spread1V2"), 50, 19, 10);
    makeGrid(client, QStringLiteral("vaSpread1"), 1, 16, 11);
    makeGrid(client, QStringLiteral("Spread3V2"), 16, 8, 10);
    makeGrid(client, QStringLiteral("vaSpread2"), 30, 10, 10)->hide();
    makeGrid(client, QStringLiteral("Spread2"), 50, 19, 10)->hide();

    // Names the horse of the lower grid's past runs or training.
    auto* runnerView = makeLabel(client, QStringLiteral("runnerViewCaption"));
    runnerView->setStyleSheet(QStringLiteral("color: #004080; font-weight: bold;"));
    runnerView->hide();

    auto* detail = new QGroupBox(client);
    detail->setObjectName(QStringLiteral("SSFrame1"));
    // A floating panel over the race card: opaque, and framed so that it
    // stands out from the card behind it. Its caption, the horse name, sits
    // inside the frame above the grids.
    detail->setAutoFillBackground(true);
    detail->setStyleSheet(QStringLiteral("QGroupBox#SSFrame1 { background-color: palette(window);"
                                         " border: 2px solid #004080; margin-top: 0px; }"
                                         " QGroupBox#SSFrame1::title { subcontrol-origin: margin;"
                                         " subcontrol-position: top left; left: 6px; top: 3px; color: #004080; }"));
    // The profile on the left and the record totals beside it, each showing
    // all its rows.
    makeGrid(detail, QStringLiteral("Spread1"), 50, 20, 9)->setGeometry(4, 20, 212, 158);
    makeGrid(detail, QStringLiteral("Spread1S"), 50, 20, 9)->setGeometry(218, 20, 271, 262);
    // Grids that show all their rows, or all of themselves, at once.
    for (const char* name :
         {"Spread1V2", "Spread3V2", "vaSpread2", "Spread2", "Spread1", "Spread1S", "vaSpread7", "vaSpread1"})
        client->findChild<QTableWidget*>(QString::fromLatin1(name))->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const char* name : {"vaSpread7", "vaSpread1"})
        client->findChild<QTableWidget*>(QString::fromLatin1(name))
            ->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    makeButton(detail, QStringLiteral("SSCommand1"), QString::fromUtf16(u"閉じる"))->setGeometry(407, 306, 80, 25);
    detail->hide();

    makeLabel(client, QStringLiteral("Label1_6"), QStringLiteral("INET-ID"));
    auto* inetId = new QLineEdit(client);
    inetId->setObjectName(QStringLiteral("TextID"));
    makeButton(client, QStringLiteral("Command5"), QString::fromUtf16(u"ログイン"));
    makeButton(client, QStringLiteral("Command6"), QString::fromUtf16(u"単勝"));
    makeButton(client, QStringLiteral("Cmdmodoshi"), QString::fromUtf16(u"払戻"));
    auto* cancel = makeButton(client, QStringLiteral("CmdCancel"), QString::fromUtf16(u"キャンセル"));
    cancel->setStyleSheet(QStringLiteral("background: #FF0000;"));
    cancel->hide();
    auto* token = new QLineEdit(client);
    token->setObjectName(QStringLiteral("TextZID"));
    token->hide();

    auto* recompute = new QGroupBox(QString::fromUtf16(u"指数の再計算"), client);
    recompute->setObjectName(QStringLiteral("Frame2"));
    makeButton(recompute, QStringLiteral("Command7"), QString::fromUtf16(u"実行"))->setGeometry(8, 20, 56, 26);
    auto* additions = new QCheckBox(QString::fromUtf16(u"加算処理をする"), recompute);
    additions->setObjectName(QStringLiteral("SSCheck2"));
    additions->setGeometry(70, 22, 112, 22);

    auto* status = makeLabel(client, QStringLiteral("lblStatus"));
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);

    // Controls the window carries without offering anything.
    for (int i = 1; i <= 4; ++i)
        makeButton(client, QStringLiteral("Command%1").arg(i), QString())->hide();
    auto* combo = new QComboBox(client);
    combo->setObjectName(QStringLiteral("Combo1"));
    combo->hide();
}

void MainWindow::placeControls()
{
    for (const PixelPlacement& placement : mainFormPixelPlacements()) {
        if (auto* widget = m_client->findChild<QWidget*>(placement.name))
            widget->setGeometry(placement.geometry);
    }
    for (const DesignPlacement& design : mainFormDesignPlacements()) {
        auto* widget = m_client->findChild<QWidget*>(design.name);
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
    // scroll bar its payouts need: it reaches down to the status bar.
    auto* payouts = m_client->findChild<QWidget*>(QStringLiteral("Spread3V2"));
    auto* status = m_client->findChild<QWidget*>(QStringLiteral("lblStatus"));
    payouts->resize(payouts->width(), status->y() - payouts->y());
}

void MainWindow::applyGridLayouts()
{
    // The payout grid takes its row heights and column widths from the layout
    // table, so they can change without a new program.
    auto* payouts = m_client->findChild<QTableWidget*>(QStringLiteral("Spread3V2"));
    const auto layout =
        display::SetGridLayout(m_state.database, objectName(), payouts->objectName(), true, m_desktop.TwipsPerPixel);
    if (layout)
        display::ui::applyGridLayout(*payouts, *layout);
}

void MainWindow::lockGrids()
{
    for (QTableWidget* grid : m_client->findChildren<QTableWidget*>())
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void MainWindow::refreshOnActivation()
{
    // Never under a running job: its transaction holds a half-read day.
    if (!m_desktop.RefreshPending || m_actions->busy())
        return;
    m_display->refresh();
    m_desktop.RefreshPending = false;
    showNoDayHint(m_display->CurKaisaibi().isEmpty());
    emit refreshed();
    if (m_display->CurKaisaibi().isEmpty())
        m_messenger.inform(this, QString::fromUtf16(u"出馬表読込を行ってください。"), QString::fromUtf16(u"注意"),
                           common::MessageIcon::Information);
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
        findChild<QLabel*>(QStringLiteral("lblStatus"))->setText(text);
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
    for (const char* name : {"Command5", "Command6", "Cmdmodoshi", "Command7"})
        m_client->findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(!busy);
    // A reload asked for while the job ran (an activation) runs now.
    if (!busy && m_desktop.RefreshPending && isActiveWindow())
        QMetaObject::invokeMethod(this, &MainWindow::refreshOnActivation, Qt::QueuedConnection);
}

void MainWindow::showNoDayHint(bool noDay)
{
    auto* status = findChild<QLabel*>(QStringLiteral("lblStatus"));
    const QString hint = QString::fromUtf16(
        u"開催日のデータがありません。メニューの「出馬表読込」で競馬道データの出馬表を読み込んでください。");
    if (noDay)
        status->setText(hint);
    else if (status->text() == hint)
        status->clear();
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
    try {
        m_settings.setValue(QStringLiteral("ID"), QStringLiteral("ID"),
                            findChild<QLineEdit*>(QStringLiteral("TextID"))->text());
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
