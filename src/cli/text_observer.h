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

// Shows an import's stages, progress and messages on a stream. A stage starts
// with its caption ("出馬表　読込み中！！"); on a terminal its line shows the
// caption, a bar, the percent and the item in hand, and stays with the
// stage's count and time when the stage ends. The ranking's per-race
// captions ("3R目を作成中") count on the line of "ランキング作成中".
class TextObserver : public common::ProgressObserver {
public:
    TextObserver(QTextStream& stream, ProgressStyle style) : m_stream(stream), m_style(style) {}
    ~TextObserver() override { finish(); }
    TextObserver(const TextObserver&) = delete;
    TextObserver& operator=(const TextObserver&) = delete;

    // How many races the ranking goes through, asked when it starts; without
    // it the ranking's line counts the races without a total.
    void setRaceTotal(std::function<int()> raceTotal) { m_raceTotal = std::move(raceTotal); }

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
