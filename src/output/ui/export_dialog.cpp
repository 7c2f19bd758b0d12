/*
 * Builds the export dialog in code and runs the export from its button. The constructor keeps the
 * folder and the meeting date, which run() later hands to exportRaceCards before it reports the
 * outcome through the messenger and closes. The database and the messenger are held by reference,
 * so both must outlive the dialog.
 */
#include "output/ui/export_dialog.h"

#include "app/ui/messenger.h"
#include "output/text_export.h"

#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarbek::output::ui {

// The line of output items names the fields in the order exportLine joins them, so a change to one
// needs the same change in the other.
QString ExportDialog::helpText()
{
    const QString lf = QStringLiteral("\n");
    return QString::fromUtf16(u"★説明★") + lf + lf +
           QString::fromUtf16(u"出馬表を一括してテキストファイルに出力します。") + lf + lf +
           QString::fromUtf16(u"出力先：タルベクをインストールしたフォルダ") + lf + lf +
           QString::fromUtf16(u"ファイル名：tbYYMMDD.txt") + lf + lf + QStringLiteral("--------") + lf +
           QString::fromUtf16(u"出力項目") + lf + QStringLiteral("--------") + lf +
           QString::fromUtf16(u"場所 ,レース番号,枠番,馬番,馬名,WP指数,総合計,予想オッズ") + lf + lf + lf +
           QString::fromUtf16(u"よろしければ、実行ボタンをクリックしてください。") + lf + lf;
}

ExportDialog::ExportDialog(db::Database& database, QString appFolder, QString CurKaisaibi,
                           app::ui::Messenger& messenger, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_database(database), m_appFolder(std::move(appFolder)), m_CurKaisaibi(std::move(CurKaisaibi)),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("FileOut_frm"));
    setWindowTitle(QString::fromUtf16(u"ファイル出力"));

    auto* menu = new QMenuBar(this);
    // Keeps the menu inside the dialog on platforms that would move it to a global menu bar, such
    // as macOS.
    menu->setNativeMenuBar(false);
    QAction* back = menu->addAction(QString::fromUtf16(u"戻る(&M)"));
    back->setObjectName(QStringLiteral("syuryo"));
    connect(back, &QAction::triggered, this, &QDialog::reject);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    // The children are placed by fixed coordinates that count on this size: the panel takes 40 +
    // 560 + 40 = 640 across, the button 260 + 120 + 260.
    client->setFixedSize(640, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    // On a screen lower than the dialog (a laptop at 150 %) the dialog opens
    // as large as the screen allows and its client area scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("clientScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The fixed size of the client area still holds, so a smaller viewport gets scroll bars
    // instead of squeezing it.
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the client area here, replacing the dialog as its parent.
    scroll->setWidget(client);
    layout->addWidget(scroll);
    setProperty("menuBarHeight", menu->sizeHint().height());

    // A plain panel behind the help text.
    auto* frame = new QFrame(client);
    frame->setObjectName(QStringLiteral("imContainer3D"));
    frame->setGeometry(40, 24, 560, 360);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);

    auto* help = new QLabel(helpText(), frame);
    help->setObjectName(QStringLiteral("Label1"));
    // Leaves a margin of 12 on each side of the panel: 12 + 536 + 12 = 560 and 12 + 336 + 12 =
    // 360.
    help->setGeometry(12, 12, 536, 336);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without this the label would not paint the Window colour set below.
    help->setAutoFillBackground(true);
    QPalette palette = help->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    palette.setColor(QPalette::WindowText, Qt::black);
    help->setPalette(palette);
    QFont font(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    font.setPointSizeF(11.25);
    help->setFont(font);

    auto* runButton = new QPushButton(QString::fromUtf16(u"実　行"), client);
    runButton->setObjectName(QStringLiteral("Command1"));
    runButton->setGeometry(260, 408, 120, 40);
    connect(runButton, &QPushButton::clicked, this, &ExportDialog::run);
}

void ExportDialog::run()
{
    // No path is passed, so the file name comes from the meeting date.
    if (exportRaceCards(m_database, m_appFolder, m_CurKaisaibi).written)
        m_messenger.inform(this, exportDoneText(), exportDoneTitle(), common::MessageIcon::Information);
    else
        m_messenger.inform(this, exportErrorText(), exportErrorTitle(), common::MessageIcon::Error);
    // Closes after a failure as well: an accepted dialog means the export was tried, not that a
    // file was written.
    accept();
}

} // namespace tarbek::output::ui
