#pragma once

#include <QWidget>

class QLabel;
class QTextBrowser;

namespace tarbek::app::ui {

class Messenger;

// The help viewer: the program's HTML help from the installation folder,
// opened at its table of contents. One window is reused.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void openContents(const QString& indexPath);
    QString currentSource() const;
    // Shows the program's version and the folder of its data under the page.
    void showDataFolder(const QString& folder);

    // Shows the one help window at its table of contents, or a message when the
    // help content is missing.
    static HelpWindow* showContents(const QString& indexPath, Messenger& messenger, QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* m_browser;
    QLabel* m_dataFolder;
};

} // namespace tarbek::app::ui
