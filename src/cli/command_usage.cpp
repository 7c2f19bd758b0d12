#include "cli/command_usage.h"

#include "cli/command.h"

namespace tarbek::cli {

namespace {

// A word that stands for a value (FILE, INET-ID, HH:MM) rather than being one:
// capital letters and no small or non-ASCII ones.
bool isPlaceholder(const QString& word)
{
    bool capital = false;
    for (const QChar character : word) {
        if (character.unicode() > 0x7f || (character >= u'a' && character <= u'z'))
            return false;
        capital = capital || (character >= u'A' && character <= u'Z');
    }
    return capital;
}

// "rank|ninki" is a choice, "TEXT|-" a placeholder beside a literal word,
// "yyyymmdd" alone a placeholder whatever its case.
void readValue(const QString& word, QString& placeholder, QStringList& choices)
{
    const QStringList parts = word.split(u'|', Qt::SkipEmptyParts);
    if (parts.size() == 1) {
        placeholder = word;
        return;
    }
    for (const QString& part : parts) {
        if (isPlaceholder(part))
            placeholder = part;
        else
            choices.append(part);
    }
}

} // namespace

const UsageOption* CommandUsage::option(const QString& name) const
{
    for (const UsageOption& known : options) {
        if (known.name == name)
            return &known;
    }
    return nullptr;
}

CommandUsage parseUsage(const QString& usage)
{
    CommandUsage parsed;
    parsed.forms.append(QList<UsageArgument>());
    bool atName = true;
    // An option whose bracket stays open ("[--from yyyymmdd]"), or that stands
    // outside brackets ("--every MINUTES"), takes the next word as its value.
    qsizetype waitingForValue = -1;
    // Within parentheses ("(--top N | --ev-min PERCENT)") a bar separates
    // options, not forms of the command.
    int group = 0;
    for (const QString& token : usage.split(u' ', Qt::SkipEmptyParts)) {
        if (token == u"|" && group > 0) {
            waitingForValue = -1;
            continue;
        }
        if (token == u"|") {
            parsed.forms.append(QList<UsageArgument>());
            atName = true;
            waitingForValue = -1;
            continue;
        }
        qsizetype open = 0;
        while (open < token.size() && (token.at(open) == u'[' || token.at(open) == u'(')) {
            group += token.at(open) == u'(' ? 1 : 0;
            ++open;
        }
        qsizetype close = 0;
        while (close < token.size() - open &&
               (token.at(token.size() - 1 - close) == u']' || token.at(token.size() - 1 - close) == u')')) {
            group -= token.at(token.size() - 1 - close) == u')' ? 1 : 0;
            ++close;
        }
        const QString word = token.mid(open, token.size() - open - close);
        if (atName) {
            atName = false;
            continue;
        }
        // "[--json|--csv]": options of their own, either one, without values.
        if (word.startsWith(QLatin1String("--")) && word.contains(u'|')) {
            for (const QString& name : word.split(u'|', Qt::SkipEmptyParts)) {
                UsageOption added;
                added.name = name;
                if (!parsed.option(name))
                    parsed.options.append(added);
            }
            waitingForValue = -1;
            continue;
        }
        if (word.startsWith(QLatin1String("--"))) {
            qsizetype at = 0;
            while (at < parsed.options.size() && parsed.options.at(at).name != word)
                ++at;
            if (at == parsed.options.size()) {
                UsageOption added;
                added.name = word;
                parsed.options.append(added);
            }
            waitingForValue = close == 0 ? at : -1;
            continue;
        }
        if (waitingForValue >= 0) {
            UsageOption& option = parsed.options[waitingForValue];
            readValue(word, option.placeholder, option.choices);
            waitingForValue = -1;
            continue;
        }
        UsageArgument argument;
        readValue(word, argument.placeholder, argument.choices);
        parsed.forms.last().append(argument);
    }
    return parsed;
}

CommandUsage usageOf(const Command& command)
{
    return parseUsage(QString::fromUtf8(command.usage));
}

QStringList optionNames(const Command& command)
{
    QStringList names;
    for (const UsageOption& option : usageOf(command).options)
        names.append(option.name);
    return names;
}

} // namespace tarbek::cli
