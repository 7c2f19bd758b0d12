/*
 * Builds the fixed-layout window for picking an archive and keeps it responsive but guarded while
 * an import or similar work runs. A click on either list reaches clickArchive, which drops it if a
 * job is running and otherwise passes the format and name to the derived dialog's archiveClicked.
 * That dialog fills the lists through fillLists and runs its work through runJob, which disables
 * them meanwhile. The work reports back through the progress observer methods, which write to the
 * panel and bar or show a message.
 */
#include "import/ui/archive_list_dialog.h"

#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarbek::import::ui {

namespace {

// Starts with no rows; fillLists adds them. Cells cannot be edited, so the text clickArchive reads
// is still the name that was filled in.
QTableWidget* makeList(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* list = new QTableWidget(0, 1, parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->hide();
    // A list of file names: no numbered row header.
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(20);
    return list;
}

void makeLabel(QWidget* parent, const QString& name, const QString& text, const QPoint& place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(place);
    label->setStyleSheet(QStringLiteral("color: #00FFFF;"));
    // No layout manages the label, so it has to take its size from its text here.
    label->adjustSize();
}

} // namespace

// Each line ends in a newline, the last one too: "A" marked spaced followed by a plain "B" gives
// "A\n\nB\n".
QString helpTextOf(std::initializer_list<HelpLine> lines)
{
    QString text;
    for (const HelpLine& line : lines) {
        text += QString::fromUtf16(line.text) + u'\n';
        if (line.spaced)
            text += u'\n';
    }
    return text;
}

ArchiveListDialog::ArchiveListDialog(const Frame& frame, app::ui::Messenger& messenger, app::ui::UserActions& actions,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_messenger(messenger), m_actions(actions)
{
    setObjectName(frame.objectName);
    setWindowTitle(frame.title);

    auto* menu = new QMenuBar(this);
    // Keeps the menu inside the dialog on platforms that would otherwise move it to a global menu
    // bar.
    menu->setNativeMenuBar(false);
    QAction* back = menu->addAction(QString::fromUtf16(u"戻る(&M)"));
    back->setObjectName(QStringLiteral("syuryo"));
    connect(back, &QAction::triggered, this, [this] {
        if (!running())
            reject();
    });

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setFixedSize(640, 480);
    // Without this a plain child widget would not paint the window colour set in its palette
    // below.
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, QColor(0x00, 0x40, 0x80));
    m_client->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    // On a screen lower than the dialog (a laptop at 150 %) the dialog opens
    // as large as the screen allows and its client area scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("clientScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The client area's fixed size still holds, so a smaller viewport gets scroll bars and the
    // absolute positions below stay valid.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_client);
    layout->addWidget(scroll);
    setProperty("menuBarHeight", menu->sizeHint().height());

    // Decorative sunken frames behind the two lists.
    const QRect frames[] = {QRect(0, 24, 180, 456), QRect(453, 24, 187, 456)};
    // Made before the lists, because later siblings are stacked on top. The left frame spans 0 to
    // 180 and its list 15 to 165, which leaves a border of 15 pixels on either side.
    for (int i = 0; i < 2; ++i) {
        auto* sunken = new QFrame(m_client);
        sunken->setObjectName(QStringLiteral("imContainer3D_%1").arg(i));
        sunken->setGeometry(frames[i]);
        sunken->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sunken->setLineWidth(2);
    }
    makeLabel(m_client, QStringLiteral("Label2_0"), QString::fromUtf16(u"ＫＤ２フォーマット"), {15, 3});
    makeLabel(m_client, QStringLiteral("Label2_1"), QString::fromUtf16(u"ＫＤ３フォーマット"), {468, 3});
    m_kd2List = makeList(m_client, QStringLiteral("Spread1"), QRect(15, 36, 150, 432));
    m_kd3List = makeList(m_client, QStringLiteral("Spread2"), QRect(468, 36, 154, 432));

    auto* help = new QLabel(frame.helpText, m_client);
    help->setObjectName(QStringLiteral("Label1"));
    help->setGeometry(frame.helpGeometry);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setFrameStyle(QFrame::Box | QFrame::Plain);
    help->setStyleSheet(QStringLiteral("background: #FFFF80; color: #000000;"));

    auto* panel = new QFrame(m_client);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setGeometry(189, 429, 252, 37);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(panelPalette);
    m_panel = new QLabel(panel);
    m_panel->setObjectName(QStringLiteral("SSPanel1Text"));
    m_panel->setGeometry(4, 2, 244, 16);
    m_panel->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setGeometry(4, 19, 244, 14);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    // The signal carries only the row and column, so each list's connection supplies its own
    // format.
    connect(m_kd2List, &QTableWidget::cellClicked, this,
            [this](int row, int) { clickArchive(RecordFormat::KD2, row); });
    connect(m_kd3List, &QTableWidget::cellClicked, this,
            [this](int row, int) { clickArchive(RecordFormat::KD3, row); });
}

void ArchiveListDialog::fillLists(const QStringList& kd2, const QStringList& kd3)
{
    const auto fill = [](QTableWidget* list, const QStringList& names) {
        // Lists can be refilled: going from five names to three drops the last two rows, and
        // setItem takes ownership of the new item and deletes the one it replaces.
        list->setRowCount(names.size());
        for (int row = 0; row < names.size(); ++row)
            list->setItem(row, 0, new QTableWidgetItem(names.at(row)));
    };
    fill(m_kd2List, kd2);
    fill(m_kd3List, kd3);
}

void ArchiveListDialog::setListsEnabled(bool enabled)
{
    m_kd2List->setEnabled(enabled);
    m_kd3List->setEnabled(enabled);
}

bool ArchiveListDialog::running() const
{
    // Asks the shared UserActions rather than a flag of this dialog, so a job started elsewhere
    // counts too.
    return m_actions.busy();
}

bool ArchiveListDialog::runJob(const QString& caption, const std::function<void()>& work)
{
    setListsEnabled(false);
    const bool done = m_actions.job(caption, work);
    // The lists are enabled again whether the job reports true or false, so another archive can be
    // picked after a failed run.
    setListsEnabled(true);
    return done;
}

void ArchiveListDialog::clickArchive(RecordFormat format, int row)
{
    // Events are processed while the work runs (the lists are disabled, but
    // a click may already be queued); it must not start a second run.
    if (running())
        return;
    const QTableWidget* list = format == RecordFormat::KD2 ? m_kd2List : m_kd3List;
    // A row without an item gives a null pointer and so an empty name, and nothing is started.
    const QTableWidgetItem* item = list->item(row, 0);
    const QString archive = item ? item->text() : QString();
    if (!archive.isEmpty())
        archiveClicked(format, archive);
}

void ArchiveListDialog::setPanelText(const QString& text)
{
    m_panel->setText(text);
}

void ArchiveListDialog::setProgress(int percent)
{
    // QProgressBar ignores a value outside its range and would keep showing the old one; clamped,
    // 130 shows as 100 and -5 as 0.
    m_progress->setValue(std::clamp(percent, 0, 100));
}

void ArchiveListDialog::showMessage(const QString& text, const QString& title, common::MessageIcon icon)
{
    // The dialog is passed along as the parent, so the message belongs to this window.
    m_messenger.inform(this, text, title, icon);
}

void ArchiveListDialog::processEvents()
{
    // Queued clicks and menu choices can be delivered from here in the middle of a job, which is
    // why their handlers check running() first.
    app::ui::UserActions::processPendingEvents();
}

} // namespace tarbek::import::ui
