#pragma once

#include "common/progress_observer.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

namespace tarbek::cli {

// How progress reaches standard error: a line redrawn in place on a terminal,
// a line per finished stage in a log, or nothing (--quiet). Messages are
// written in every style.
enum class ProgressStyle { Terminal, Lines, Quiet };

// A bar of `width` cells for a percent: "[#####.....]".
QString progressBar(int percent, int width);

// The width of standard error's terminal in columns ($COLUMNS, else 80, when
// it is none).
int terminalColumns();

// Width of a text in terminal columns: wide (full-width) characters take two.
int displayWidth(const QString& text);

// The line cut to fit `columns` less one, so that the terminal never wraps a
// line that is redrawn in place (a wrapped one leaves a copy per redraw).
QString fittedLine(const QString& line, int columns);

// A finished stage's caption: "出馬表　読込み中！！" reads "出馬表　読込み済み",
// "ランキング作成中" reads "ランキング作成済み".
QString finishedCaption(const QString& caption);

// Shows an import's stages, progress and messages on a stream. A stage starts
// with its caption ("出馬表　読込み中！！"); on a terminal its line shows the
// caption, a bar, the percent and the item in hand, cut to the terminal's
// width, and stays as finished ("出馬表　読込み済み") with the stage's count and
// time when the stage ends. The ranking's per-race
// captions ("3R目を作成中") count on the line of "ランキング作成中".
class TextObserver : public common::ProgressObserver {
public:
    TextObserver(QTextStream& stream, ProgressStyle style)
        : m_stream(stream), m_style(style), m_columns(terminalColumns())
    {
    }
    ~TextObserver() override { finish(); }
    TextObserver(const TextObserver&) = delete;
    TextObserver& operator=(const TextObserver&) = delete;

    // How many races the ranking goes through, asked when it starts; without
    // it the ranking's line counts the races without a total.
    void setRaceTotal(std::function<int()> raceTotal) { m_raceTotal = std::move(raceTotal); }
    // The terminal's width, which a redrawn line never reaches.
    void setColumns(int columns) { m_columns = columns; }

    void setPanelText(const QString& text) override;
    void setProgress(int percent) override;
    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override;
    void processEvents() override {}

    // Ends the stage in hand, its line left with its count and time.
    void finish();

private:
    void startStage(const QString& caption);
    QString stageLine(bool ended) const;
    void draw();

    QTextStream& m_stream;
    ProgressStyle m_style;
    int m_columns;
    std::function<int()> m_raceTotal;
    QString m_panelText;
    QString m_caption; // the stage in hand; empty between stages
    QString m_item;
    int m_items = 0;
    int m_percent = 0;
    bool m_ranking = false;
    int m_race = 0;
    int m_races = 0;
    QElapsedTimer m_stageTimer;
    QElapsedTimer m_drawTimer;
    QString m_drawn; // the line on the terminal now
    int m_drawnPercent = -1;
};

} // namespace tarbek::cli
