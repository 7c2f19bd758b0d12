#include "app/ui/desktop.h"

#include <QApplication>

namespace tarbek::app::ui {

int runDesktop(int argc, char** argv)
{
    QApplication application(argc, argv);
    return 0;
}

} // namespace tarbek::app::ui
