/*
 * Builds the manual page from the command table and the option and status lists, adding man markup
 * on the way. manualPage appends section by section to one string; section and entry write the
 * macros, roffUsage marks up usage lines, and roff escapes plain text. Text must pass through roff
 * exactly once, since a second pass would escape the backslashes of the first. Each piece ends in
 * a line break because man recognises a macro only at the start of a line.
 */
#include "cli/help_texts.h"

#include "cli/command.h"
#include "cli/command_usage.h"

#include <algorithm>

namespace tarbek::cli {

const QList<HelpEntry>& globalOptions()
{
    // A line break inside a text is a wrap point for the help; roff turns it into a blank or drops
    // it for the page.
    static const QList<HelpEntry> options = {
        {u"--folder DIR", u"データフォルダ（既定: プログラムのフォルダに書き込めて、tbekPro.mdb か portable\n"
                          u"という名前のファイルがあればそのフォルダ、なければ $XDG_DATA_HOME/tarbek、\n"
                          u"つまり ~/.local/share/tarbek）。ないフォルダは info だけが作ります"},
        {u"--quiet", u"進行状況を表示しません（メッセージと最後の要約だけ）"},
        {u"--help", u"このヘルプを表示して終了します（COMMAND --help、-h: そのコマンドの使い方）"},
        {u"--version", u"バージョンを表示して終了します"},
    };
    return options;
}

const QList<HelpEntry>& exitStatuses()
{
    static const QList<HelpEntry> statuses = {
        {u"0", u"完了しました"},
        {u"1", u"実行できなかったか失敗しました: 理由は標準エラー出力に出します"},
        {u"2", u"使い方の誤り: 不明なコマンドやオプション、不正な値、引数の不足、ないフォルダ"},
    };
    return statuses;
}

namespace {

// A plain threshold: kana, kanji and full-width marks lie above it, Latin letters below. Symbols
// such as ◎ (U+25CE) count as wide too.
bool isWide(QChar character)
{
    return character.unicode() >= 0x1100;
}

// Text for man: backslashes and dashes escaped (a "\-" is a minus that never
// breaks a name), a line never starting with a control character, and a
// place to break after each Japanese character, which has no blanks between
// words; not before closing marks nor after opening ones.
QString roff(const QString& text)
{
    // Marks that may not begin a line, and below those that may not end one; no break point is put
    // before the former or after the latter.
    static const QString closing = QString::fromUtf16(u"、。）」』・：，．！？ー");
    static const QString opening = QString::fromUtf16(u"（「『");
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c == u'-')
            out += QStringLiteral("\\-");
        else if (c == u'\n')
            out += i > 0 && !isWide(text.at(i - 1)) ? QStringLiteral(" ") : QString(); // where the help wraps
        else
            out += c;
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        // A list of values ("tansho|fukusho|...") may break after its bars.
        if ((isWide(c) || c == u'|') && !opening.contains(c) && !next.isNull() && next != u' ' &&
            !closing.contains(next))
            out += QStringLiteral("\\:");
    }
    // Checking the first character is enough, since line breaks were removed above and the result
    // is a single line. The zero-width mark keeps man from reading the line as a request.
    if (out.startsWith(u'.') || out.startsWith(u'\''))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// A usage line with the command, its options and literal values in bold
// and its placeholders (FILE, yyyymmdd) in italics.
QString roffUsage(const QString& usage)
{
    // Brackets are peeled off each token and put back outside the font change. "[--from yyyymmdd]"
    // splits into "[--from" and "yyyymmdd]": the first gives a plain bracket and a bold option,
    // the second an italic placeholder and a plain bracket.
    QStringList words;
    bool first = true;
    for (const QString& token : usage.split(u' ', Qt::SkipEmptyParts)) {
        qsizetype open = 0;
        while (open < token.size() && (token.at(open) == u'[' || token.at(open) == u'('))
            ++open;
        qsizetype close = 0;
        // Bounded by what the opening brackets left, so that no character is counted twice in a
        // token made of brackets alone.
        while (close < token.size() - open &&
               (token.at(token.size() - 1 - close) == u']' || token.at(token.size() - 1 - close) == u')'))
            ++close;
        const QString word = token.mid(open, token.size() - open - close);
        // The bar between two forms, as in the usage of odds, stays in the plain font.
        if (word == u"|" || word.isEmpty()) {
            words << token;
            continue;
        }
        // The first word is the command or option itself. A word with a bar lists alternatives,
        // and one outside ASCII is a value typed as it stands; other words without a leading dash
        // are placeholders.
        const bool literal = first || word.startsWith(u'-') || word.contains(u'|') ||
                             std::any_of(word.begin(), word.end(), [](QChar c) { return c.unicode() > 0x7f; });
        first = false;
        words << token.left(open) + (literal ? QStringLiteral("\\fB") : QStringLiteral("\\fI")) + roff(word) +
                     QStringLiteral("\\fR") + token.right(close);
    }
    return words.join(u' ');
}

void section(QString& page, const char* name)
{
    page += QStringLiteral(".SH ") + QLatin1String(name) + u'\n';
}

// The term must already be man markup on a single line, because .TP takes the next line as its
// tag. The text comes in plain and is escaped here.
void entry(QString& page, const QString& term, const QString& text)
{
    page += QStringLiteral(".TP\n") + term + u'\n' + roff(text) + u'\n';
}

} // namespace

QString manualPage(const QString& version)
{
    QString page;
    // The empty pair of quotes is the date field of .TH; it keeps its place so that the version
    // lands in the field after it.
    page += QStringLiteral(".TH TARBEK\\-CLI 1 \"\" \"tarbek %1\" \"User Commands\"\n").arg(version);
    // Names, options and paths are never split by a hyphen; a line of
    // Japanese is set flush left, since it has no blanks to stretch.
    page += QStringLiteral(".nh\n.ad l\n");
    section(page, "NAME");
    page += QStringLiteral("tarbek\\-cli \\- ") +
            roff(QString::fromUtf16(u"タルベクの一括処理: 読込、指数、払戻、オッズ、成績検証、書き出し")) + u'\n';

    section(page, "SYNOPSIS");
    page += QStringLiteral(".B tarbek\\-cli\n[\\fB\\-\\-folder\\fR \\fIDIR\\fR] [\\fB\\-\\-quiet\\fR] \\fICOMMAND\\fR "
                           "[\\fIARGUMENT\\fR ...]\n.br\n.B tarbek\\-cli\n\\fICOMMAND\\fR \\fB\\-\\-help\\fR\n.br\n"
                           ".B tarbek\\-cli\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n");

    section(page, "DESCRIPTION");
    page += roff(QString::fromUtf16(
                u"タルベクのウィンドウと同じ処理をコマンドで行います: 競馬道データの出馬表と成績の読込、指数の計算、"
                u"IPAT情報サービスからの単勝オッズと払戻の取得、履歴の成績検証と書き出し。")) +
            QStringLiteral("\n.PP\n") +
            roff(QString::fromUtf16(
                u"結果と完了の行は標準出力に、進行状況とエラーは標準エラー出力に出ます。端末では各段階の行がその場で"
                u"書き換わり、端末の幅に収まります。- "
                u"で始まる引数はいつもオプションで、知らないものは使い方の誤りです。")) +
            u'\n';

    section(page, "COMMANDS");
    // Command strings are UTF-8 chars while HelpEntry holds UTF-16, hence the different
    // conversions here and in the options below.
    for (const Command& command : commands())
        entry(page, roffUsage(QString::fromUtf8(command.usage)), QString::fromUtf8(command.summary));

    section(page, "OPTIONS");
    for (const HelpEntry& option : globalOptions())
        entry(page, roffUsage(QString::fromUtf16(option.term)), QString::fromUtf16(option.text));
    entry(page, QStringLiteral("\\fICOMMAND\\fR \\fB\\-\\-help\\fR, \\fICOMMAND\\fR \\fB\\-h\\fR"),
          QString::fromUtf16(u"そのコマンドの使い方を表示して終了します。ほかには何もしません"));

    section(page, "FILES");
    entry(page, QStringLiteral("\\fI~/.local/share/tarbek/\\fR"),
          QString::fromUtf16(u"データフォルダ（$XDG_DATA_HOME/tarbek）。tbekPro.mdb（開催日のデータベース）、"
                             u"history.db（履歴）、競馬道データ/（出馬表と成績のアーカイブ）、dat/（作業フォルダ）"));
    entry(page, QStringLiteral("\\fI~/.config/tpro/tpro.ini\\fR"),
          QString::fromUtf16(u"設定（IPAT情報サービスのアドレスとログイン情報、表示倍率）"));
    entry(page, QStringLiteral("\\fI/usr/lib/systemd/user/tarbek\\-odds.timer\\fR"),
          QString::fromUtf16(u"土日の単勝オッズの自動取得（systemctl --user enable --now tarbek-odds.timer）"));

    section(page, "ENVIRONMENT");
    entry(page, QStringLiteral("\\fBXDG_DATA_HOME\\fR"),
          QString::fromUtf16(u"データフォルダの親（既定 ~/.local/share）"));
    entry(page, QStringLiteral("\\fBXDG_CONFIG_HOME\\fR"), QString::fromUtf16(u"設定ファイルの親（既定 ~/.config）"));
    entry(page, QStringLiteral("\\fBCOLUMNS\\fR"),
          QString::fromUtf16(u"標準エラー出力が端末でないときの、進行状況の行の幅"));

    section(page, "EXIT STATUS");
    for (const HelpEntry& status : exitStatuses())
        entry(page, QStringLiteral("\\fB%1\\fR").arg(QString::fromUtf16(status.term)), QString::fromUtf16(status.text));

    section(page, "EXAMPLES");
    const QList<HelpEntry> examples = {
        {u"tarbek-cli demo 20240602", u"見本の開催日を競馬道データに書き出します"},
        {u"tarbek-cli import kd3_hb240602.LZH", u"その日の出馬表を読み込み、指数を計算します"},
        {u"tarbek-cli card 東京 11", u"東京 11R の出馬表を表示します"},
        {u"tarbek-cli report --from 20240101 --by rank --csv report.csv", u"成績検証を CSV にも書き出します"},
        {u"tarbek-cli history-csv --cp932 > history.csv", u"履歴を Excel 用の CSV にします"},
    };
    // Here the text introduces the example and the term is the command line, so their order is
    // reversed. No-fill mode keeps the command on one line, whatever break points roff puts into
    // 東京; .fi and .RE end the mode and the indent before the next example.
    for (const HelpEntry& example : examples)
        page += QStringLiteral(".PP\n") + roff(QString::fromUtf16(example.text)) + QStringLiteral(":\n.RS\n.nf\n") +
                roff(QString::fromUtf16(example.term)) + QStringLiteral("\n.fi\n.RE\n");

    section(page, "SEE ALSO");
    page += QStringLiteral(".BR tarbek (1),\n.BR systemctl (1)\n");
    return page;
}

} // namespace tarbek::cli
