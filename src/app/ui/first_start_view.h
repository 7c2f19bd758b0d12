#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace tarbek::workflow {
struct FirstStartGuide;
}

namespace tarbek::app::ui {

// The first start's guide in the card's place, while no race day has been
// imported: the data folder with 「フォルダを開く」, the menus that read it,
// and 「デモデータで試す」.
class FirstStartView : public QFrame {
public:
    explicit FirstStartView(QWidget* parent);

    // Shows the guide's texts, or hides the view when the guide is not shown.
    void showGuide(const workflow::FirstStartGuide& guide);

    // Where a message box of `boxSize` (frame included) goes on the screen
    // so that it covers neither the folder's lines nor the guide's buttons:
    // below the demo button, else beside it, else below the guide; kept
    // within the screen's available area.
    QPoint clearSpotFor(const QSize& boxSize) const;

    // Run by the buttons.
    std::function<void()> openFolder;
    std::function<void()> tryDemo;

private:
    QLabel* m_heading = nullptr;
    QLabel* m_folderText = nullptr;
    QLabel* m_folderPath = nullptr;
    QPushButton* m_openFolder = nullptr;
    QLabel* m_archives = nullptr;
    QLabel* m_menus = nullptr;
    QLabel* m_demoText = nullptr;
    QPushButton* m_tryDemo = nullptr;
};

// Opens a folder in the desktop's file manager; false when there is none to
// open it.
bool openFolderOnDesktop(const QString& folder);

} // namespace tarbek::app::ui
