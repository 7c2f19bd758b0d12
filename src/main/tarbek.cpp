/*
 * Runs the desktop program and passes its result on as exit code.
 */
#include "app/ui/desktop.h"

int main(int argc, char** argv)
{
    return tarbek::app::ui::runDesktop(argc, argv);
}
