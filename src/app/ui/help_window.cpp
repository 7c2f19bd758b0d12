#include "app/ui/help_window.h"

#include "app/ui/messenger.h"
#include "app/ui/window_placement.h"
#include "common/version.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tarbek::app::ui {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QString::fromUtf16(u"タルベク　ヘルプ"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenExternalLinks(false);
    auto* close = new QPushButton(QString::fromUtf16(u"閉じる"), this);
    close->setObjectName(QStringLiteral("helpClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Where this copy keeps its data: the about line of the help.
    m_dataFolder = new QLabel(this);
    m_dataFolder->setObjectName(QStringLiteral("helpDataFolder"));
    m_dataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 8);
    buttons->addWidget(m_dataFolder, 1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);
    resize(720, 560);
}

void HelpWindow::openContents(const QString& indexPath)
{
    m_browser->setSource(QUrl::fromLocalFile(indexPath));
}

void HelpWindow::showDataFolder(const QString& folder)
{
    m_dataFolder->setText(QString::fromUtf16(u"タルベク %1　データフォルダ：%2")
                              .arg(QString::fromLatin1(common::kVersion), QDir::toNativeSeparators(folder)));
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    // A window of its own, not a dialog: Escape closes it as it does a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString HelpWindow::currentSource() const
{
    return m_browser->source().toLocalFile();
}

HelpWindow* HelpWindow::showContents(const QString& indexPath, Messenger& messenger, QWidget* owner)
{
    static QPointer<HelpWindow> window;
    if (!QFileInfo::exists(indexPath)) {
        messenger.inform(owner, QString::fromUtf16(u"ヘルプファイルが見つかりません。") + u'\n' + indexPath,
                         QString::fromUtf16(u"注意"), common::MessageIcon::Information);
        return nullptr;
    }
    if (!window) {
        // Owned by no window, like a help viewer of the desktop: it stays open
        // on its own and is deleted when closed.
        window = new HelpWindow(nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->openContents(indexPath);
    // Over the middle of the window that asked for help.
    showPlaced(*window, owner ? owner->window() : nullptr);
    return window;
}

} // namespace tarbek::app::ui
