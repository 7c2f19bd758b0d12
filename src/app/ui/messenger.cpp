#include "app/ui/messenger.h"

#include <QMessageBox>

namespace tarbek::app::ui {

namespace {

QMessageBox::Icon boxIcon(common::MessageIcon icon)
{
    switch (icon) {
    case common::MessageIcon::None:
        return QMessageBox::NoIcon;
    case common::MessageIcon::Information:
        return QMessageBox::Information;
    case common::MessageIcon::Question:
        return QMessageBox::Question;
    case common::MessageIcon::Warning:
        return QMessageBox::Warning;
    case common::MessageIcon::Error:
        return QMessageBox::Critical;
    }
    // Reached only by a value outside the enumerators; the box then has no icon.
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxMessenger::inform(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    // A path or a figure in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void MessageBoxMessenger::informPlaced(QWidget* parent, const QString& text, const QString& title,
                                       common::MessageIcon icon, const std::function<QPoint(const QSize&)>& place)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its size as it will show, so that the place can keep it clear of what
    // it must not cover; a box moved before it is shown is not centred again.
    box.adjustSize();
    box.move(place(box.frameGeometry().size()));
    box.exec();
}

bool MessageBoxMessenger::ask(QWidget* parent, const QString& text, const QString& title, common::MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Enter answers Yes; Escape or closing the box counts as No, so ask returns false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tarbek::app::ui
