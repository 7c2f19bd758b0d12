#include "results/ui/results_dialog.h"

#include "app/app_state.h"
#include "app/ui/messenger.h"
#include "results/results_registration.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarbek::results::ui {

using import::RecordFormat;

namespace {

QTableWidget* makeList(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* list = new QTableWidget(0, 1, parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(20);
    return list;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QPoint& place, const QString& style)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(place);
    label->setStyleSheet(style);
    label->adjustSize();
    return label;
}

} // namespace

QString ResultsDialog::helpText()
{
    // Lines marked with an empty line after them stand apart.
    const struct {
        const char16_t* text;
        bool spaced;
    } lines[] = {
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
    };
    QString text;
    for (const auto& line : lines) {
        text += QString::fromUtf16(line.text) + u'\n';
        if (line.spaced)
            text += u'\n';
    }
    return text;
}

ResultsDialog::ResultsDialog(app::AppState& state, app::ui::Messenger& messenger, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("SeisekiSiji_frm"));
    setWindowTitle(QString::fromUtf16(u"競馬道成績登録"));

    auto* menu = new QMenuBar(this);
    menu->setNativeMenuBar(false);
    QAction* back = menu->addAction(QString::fromUtf16(u"戻る(&M)"));
    back->setObjectName(QStringLiteral("syuryo"));
    connect(back, &QAction::triggered, this, [this] {
        if (!m_running)
            reject();
    });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(640, 480);
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, QColor(0x00, 0x40, 0x80));
    client->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    layout->addWidget(client);
    setProperty("menuBarHeight", menu->sizeHint().height());

    // Decorative sunken frames behind the two lists.
    const QRect frames[] = {QRect(0, 24, 180, 456), QRect(453, 24, 187, 456)};
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QFrame(client);
        frame->setObjectName(QStringLiteral("imContainer3D_%1").arg(i));
        frame->setGeometry(frames[i]);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setLineWidth(2);
    }
    const QString cyan = QStringLiteral("color: #00FFFF;");
    makeLabel(client, QStringLiteral("Label2_0"), QString::fromUtf16(u"ＫＤ２フォーマット"), {15, 3}, cyan);
    makeLabel(client, QStringLiteral("Label2_1"), QString::fromUtf16(u"ＫＤ３フォーマット"), {468, 3}, cyan);
    m_kd2List = makeList(client, QStringLiteral("Spread1"), QRect(15, 36, 150, 432));
    m_kd3List = makeList(client, QStringLiteral("Spread2"), QRect(468, 36, 154, 432));

    auto* help = new QLabel(helpText(), client);
    help->setObjectName(QStringLiteral("Label1"));
    help->setGeometry(192, 24, 248, 393);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setFrameStyle(QFrame::Box | QFrame::Plain);
    help->setStyleSheet(QStringLiteral("background: #FFFF80; color: #000000;"));

    auto* panel = new QFrame(client);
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

    connect(m_kd2List, &QTableWidget::cellClicked, this, [this](int row, int) { clickArchive(RecordFormat::KD2, row); });
    connect(m_kd3List, &QTableWidget::cellClicked, this, [this](int row, int) { clickArchive(RecordFormat::KD3, row); });

    // Opening the dialog keeps the main window as it is unless payouts are read.
    m_state.RefreshPending = false;
    fillLists();
}

void ResultsDialog::fillLists()
{
    const ResultsArchives archives = listResultsArchives(m_state.folders.dataFolder());
    const auto fill = [](QTableWidget* list, const QStringList& names) {
        list->setRowCount(names.size());
        for (int row = 0; row < names.size(); ++row)
            list->setItem(row, 0, new QTableWidgetItem(names.at(row)));
    };
    fill(m_kd2List, archives.kd2);
    fill(m_kd3List, archives.kd3);
}

void ResultsDialog::clickArchive(RecordFormat format, int row)
{
    // Events are processed while the file is read; a click then is ignored.
    if (m_running)
        return;
    QTableWidget* list = format == RecordFormat::KD2 ? m_kd2List : m_kd3List;
    const QTableWidgetItem* item = list->item(row, 0);
    const QString archive = item ? item->text() : QString();
    if (archive.isEmpty())
        return;
    registerArchive(archive, format);
}

void ResultsDialog::registerArchive(const QString& archive, RecordFormat format)
{
    const import::ImportMessage question = registrationQuestion(archive);
    if (!m_messenger.ask(this, question.text, question.title, question.icon))
        return;
    m_running = true;
    m_kd2List->setEnabled(false);
    m_kd3List->setEnabled(false);
    const RegistrationOutcome outcome = registerResults(m_state, archive, format, *this);
    m_kd2List->setEnabled(true);
    m_kd3List->setEnabled(true);
    m_running = false;
    if (outcome == RegistrationOutcome::Registered)
        accept();
}

void ResultsDialog::setPanelText(const QString& text)
{
    m_panel->setText(text);
}

void ResultsDialog::setProgress(int percent)
{
    m_progress->setValue(std::clamp(percent, 0, 100));
}

void ResultsDialog::showMessage(const QString& text, const QString& title, import::MessageIcon icon)
{
    m_messenger.inform(this, text, title, icon);
}

void ResultsDialog::processEvents()
{
    QApplication::processEvents();
}

} // namespace tarbek::results::ui
