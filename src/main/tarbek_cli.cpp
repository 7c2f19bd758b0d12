/*
 * Runs the command line on Qt's argument list, without a window.
 */
#include "cli/cli.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return tarbek::cli::run(QCoreApplication::arguments());
}
