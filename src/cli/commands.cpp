/*
 * Holds the one table of subcommands, each row pairing a name, a usage line and a summary with the
 * function that runs it. The strings are also read as data: completionCandidates finds a row by
 * name and takes options, choices and placeholders from its usage line, while manualPage sets
 * usage and summary in man markup. A change of wording here therefore changes what the shell
 * offers and what the page prints. Row order is the order in which both list the commands.
 */
#include "cli/command.h"

namespace tarbek::cli {

// Hands out the same list at each call, by reference. completionCandidates relies on this when it
// takes begin() and end() from two separate calls: a list returned by value would give iterators
// of two different objects.
const QList<Command>& commands()
{
    // Adjacent literals join with nothing between them, so a usage line continued on the next row
    // needs its trailing blank: without it "[--venue NAME]" and "[--surface" would become one
    // token for roffUsage, which splits at blanks. Placeholders such as VENUE, RACE, TABLE and
    // FILE must keep the spelling that valuesOf compares with, or completion offers no values for
    // them. NAME is looked up by command name as well, so renaming import or results needs a
    // change there too. Names stay ASCII because completion reads them as Latin-1; manualPage
    // reads usage and summary as UTF-8.
    static const QList<Command> table = {
        {"info", "info", "フォルダとデータベースを用意し、その状態を表示します", runInfo},
        {"list", "list", "競馬道データの出馬表ファイルを読込画面と同じ一覧で表示します", runList},
        {"import", "import NAME [--additions]", "出馬表ファイル NAME を読み込みます（加算処理: --additions）",
         runImport},
        {"import-all", "import-all",
         "競馬道データの出馬表ファイルをすべて古い順に読み込み、成績ファイルがあれば払戻も登録して履歴に蓄えます",
         runImportAll},
        {"results", "results NAME", "成績ファイル NAME の払戻を登録します", runResults},
        {"export", "export [--output FILE|-]",
         "全レースの出馬表をテキストファイル（既定: tbYYMMDD.txt、- で標準出力）に書き出します", runExport},
        {"rank", "rank [--additions]", "指数を再計算します（加算処理: --additions）", runRank},
        {"report",
         "report [--from yyyymmdd] [--to yyyymmdd] [--by rank|ninki|rt|wp|odds|mark|ev|winprob] [--venue NAME] "
         "[--surface 芝|ダ] [--distance sprint|mile|middle|long] [--class CODE] [--pattern 1|3|4] [--odds-min ODDS] "
         "[--odds-max ODDS] [--csv FILE|-] [--table ranks|formations|profit|summary] [--encoding utf8|cp932] [--json] "
         "[--plot FILE|-]",
         "成績検証: 履歴の順位別の成績・回収率と買い目フォーメーションの収支を表示します（CSV: --csv "
         "で表ごとに1ファイル、--table で1つの表。JSON: --json。累積収支のグラフ: --plot で PNG か SVG）",
         runReport},
        {"model", "model [--refit] [--json] [--plot FILE|-]",
         "勝率の予想モデル: "
         "学習期間・係数と標準誤差・着順の指数、各日をその週より前のレースで予測した検証（ログロス・較正）を"
         "表示します（--refit: 履歴の全日について計算し直します。JSON: --json。較正のグラフ: --plot で PNG か SVG）",
         runModel},
        {"history-csv", "history-csv [--from YYYYMMDD] [--to YYYYMMDD] [--cp932]",
         "履歴の全出走馬を1頭1行の CSV "
         "で標準出力に書き出します（日付・予想単勝・単勝オッズ・総合率・勝率・複勝率・期待値・"
         "着順と、騎手・調教師・種牡馬・スピード指数・順位・加算点・コース・距離・条件・払戻などの全項目。"
         "既定は UTF-8、Excel 用: --cp932）",
         runHistoryCsv},
        {"backtest",
         "backtest --type TYPE (--ev-min PERCENT | --top N | --prob-min PERCENT) [--stake flat|kelly] [--bank YEN] "
         "[--kelly-fraction F] [--from YYYYMMDD] [--to YYYYMMDD] [--venue NAME] [--surface 芝|ダ] "
         "[--distance sprint|mile|middle|long] [--class CODE] [--pattern 1|3|4] [--odds-min ODDS] [--odds-max ODDS] "
         "[--json|--csv]",
         "戦略の検証: 履歴の各レースをその日の勝率と発走前のオッズで買い、払戻で回収率（開催日のブートストラップによる "
         "95% 区間）・市場の人気順との比較・資金の最大ドローダウン・最長連敗を表示します（券種 TYPE: "
         "tansho|fukusho|wakuren|umaren|wide|umatan|sanrenpuku|sanrentan、賭け金は定額 100 円か単勝のケリー基準。"
         "--json: 結果を JSON で、--csv: 買い目ごとの CSV を標準出力に）",
         runBacktest},
        {"lookup", "lookup export|load TABLE FILE",
         "T_指数・S1_騎手sub・MY_data を CSV ファイルに書き出す／CSV ファイルで置き換えます", runLookup},
        {"demo", "demo [yyyymmdd] [--kd2] [--days N]",
         "見本の開催日（合成データ）の出馬表・予想オッズ・成績ファイルを競馬道データに書き出します（KD2 形式: --kd2、"
         "yyyymmdd までの土日 N 日分: --days N）",
         runDemo},
        {"card", "card VENUE RACE [--tsv]",
         "レースの出馬表・展開・買い目・払戻を表示します（--tsv: 各セルの文字列をそのままタブ区切りで）", runCard},
        {"bets", "bets VENUE RACE --type TYPE [--json|--csv]",
         "レースの券種 TYPE（tansho|fukusho|wakuren|umaren|wide|umatan|sanrenpuku|sanrentan）の全組番を、勝率と着順の"
         "モデルによる確率・適正オッズ（1 / 確率）とともに確率の高い順に表示します（--json: combination・probability・"
         "fair_odds の配列、--csv: CSV）",
         runBets},
        {"mark", "mark VENUE RACE HORSE_NUMBER [◎|○|▲|△|☆|×|-]",
         "出走馬に自分の印を付けます／消します（-）。印は履歴に保存され、出馬表に表示されます", runMark},
        {"note", "note VENUE RACE HORSE_NUMBER [TEXT|-]",
         "出走馬の馬にメモを付けます／消します（-）。メモは馬ごとに履歴に保存されます", runNote},
        {"watch", "watch", "読み込んだ開催日の出走馬のうち、メモのある馬を一覧表示します", runWatch},
        {"scale", "scale [100|125|150|175|200|desktop]",
         "デスクトップ版の表示倍率を表示／設定します（次回の起動から有効）", runScale},
        {"address", "address [URL]", "IPAT情報サービスのアドレス（設定 [IPAT] Address）を表示／設定します", runAddress},
        {"login", "login [INET-ID]", "IPAT情報サービスにログインし、ログイン情報を設定に保存します", runLogin},
        {"odds", "odds [--yes] | odds --every MINUTES [--until HH:MM] [--any-day]",
         "開催日の全レースの単勝オッズを取得します（失敗後も続行: --yes。--every: 最終レースの発走時刻まで繰り返し、"
         "読み込んだ日が今日でなければ --any-day のときだけ）",
         runOdds},
        {"odds-history", "odds-history VENUE RACE [--csv FILE|-]",
         "レースの単勝オッズの推移（予想オッズと取得ごとの値）を表示します（CSV: --csv、- で標準出力）",
         runOddsHistory},
        {"payouts", "payouts [--yes]", "開催日の各開催の払戻を取得します（失敗後も続行: --yes）", runPayouts},
    };
    return table;
}

} // namespace tarbek::cli
