#include "app/ui/help_window.h"

#include "app/ui/messenger.h"
#include "app/ui/window_placement.h"

#include <QFileInfo>
#include <QPointer>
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 560);
}

void HelpWindow::openContents(const QString& indexPath)
{
    m_browser->setSource(QUrl::fromLocalFile(indexPath));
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
