#include "cli/command.h"

#include "common/progress_observer.h"
#include "rating/lookup_tables.h"
#include "workflow/recompute.h"

#include <QFile>
#include <QSaveFile>

namespace tarbek::cli {

namespace {

// Prints the computation's progress texts as lines. The completion message
// that the main window shows in a box is left out: the command's status says
// it. Warnings (the history not written) go to standard error.
class RankProgressPrinter : public common::ProgressObserver {
public:
    RankProgressPrinter(QTextStream& stream, QTextStream& err) : m_stream(stream), m_err(err) {}

    void setPanelText(const QString& text) override
    {
        if (text.isEmpty())
            return;
        m_stream << text << "\n";
        m_stream.flush();
    }
    void setProgress(int) override {}
    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override
    {
        if (icon == common::MessageIcon::Warning)
            m_err << title << ": " << text << "\n";
    }
    void processEvents() override {}

private:
    QTextStream& m_stream;
    QTextStream& m_err;
};

int lookupUsage(CommandContext& context)
{
    context.err() << "usage: tarbek-cli [--folder DIR] lookup export|load TABLE FILE\n"
                  << "  TABLE: " << rating::maintainedLookupTables().join(QStringLiteral(", ")) << "\n";
    return 2;
}

int exportTable(CommandContext& context, const QString& table, const QString& path)
{
    const QByteArray csv = rating::exportLookupTable(context.openState().database, table);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        context.err() << "tarbek-cli: cannot write " << path << ": " << file.errorString() << "\n";
        return 1;
    }
    context.out() << table << " -> " << path << " (" << (csv.count('\n') - 1) << " rows)\n";
    return 0;
}

int loadTable(CommandContext& context, const QString& table, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        context.err() << "tarbek-cli: cannot read " << path << ": " << file.errorString() << "\n";
        return 1;
    }
    const rating::LookupLoad load = rating::loadLookupTable(context.openState().database, table, file.readAll());
    if (!load.ok()) {
        context.err() << path << ":" << load.badLine << ": " << load.reason << "\n"
                      << "tarbek-cli: " << table << " is unchanged\n";
        return 1;
    }
    context.out() << path << " -> " << table << " (" << load.rows << " rows)\n";
    return 0;
}

} // namespace

int runLookup(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    if (arguments.size() != 3)
        return lookupUsage(context);
    const QString table = rating::maintainedLookupTable(arguments.at(1));
    if (table.isEmpty()) {
        context.err() << "tarbek-cli: " << arguments.at(1) << " is not a lookup table\n";
        return lookupUsage(context);
    }
    if (arguments.at(0) == QLatin1String("export"))
        return exportTable(context, table, arguments.at(2));
    if (arguments.at(0) == QLatin1String("load"))
        return loadTable(context, table, arguments.at(2));
    return lookupUsage(context);
}

int runRank(CommandContext& context)
{
    QStringList arguments = context.arguments();
    const bool applyAdditions = arguments.removeAll(QStringLiteral("--additions")) > 0;
    if (!arguments.isEmpty()) {
        context.err() << "usage: tarbek-cli [--folder DIR] rank [--additions]\n";
        return 2;
    }
    RankProgressPrinter printer(context.out(), context.err());
    const workflow::Outcome outcome =
        workflow::recompute(context.openState(), applyAdditions, printer, context.clock());
    if (!outcome.done()) {
        context.err() << "tarbek-cli: " << outcome.reason << "\n";
        return 1;
    }
    printNotes(context, outcome.notes);
    return outcome.warnings.isEmpty() ? 0 : 1;
}

} // namespace tarbek::cli
