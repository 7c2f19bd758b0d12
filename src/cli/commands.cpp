#include "cli/command.h"

namespace tarbek::cli {

const QList<Command>& commands()
{
    static const QList<Command> table = {
        {"info", "info", "フォルダとデータベースを用意し、その状態を表示します", runInfo},
    };
    return table;
}

} // namespace tarbek::cli
