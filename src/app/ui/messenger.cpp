/*
 * Puts the program's messages and questions on screen as modal message boxes. Both calls translate
 * the program's icon into Qt's and block until the user has answered.
 */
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
