#pragma once

#include <QObject>

class QTableWidget;

namespace tarbek::display::ui {

// The race card by keyboard. Tab reaches the card; while it has the focus its
// current runner is marked, the up and down keys move it from runner to
// runner (its row always whole in view), left and right scroll the card
// sideways by a column, Enter asks for the runner
// panel of the current runner and Escape asks to close the panel. The keys 1
// to 6 ask to give the current runner one of the user's marks ◎ ○ ▲ △ ☆ ×,
// 0 and Delete to clear its mark. A click on
// a runner's row makes that runner the current one. Runner rows are those
// whose 詳細 button can be pressed.
class CardKeyboard : public QObject {
    Q_OBJECT

public:
    explicit CardKeyboard(QTableWidget& card);

    // The current runner's row (1-based), 0 when there is none.
    int currentRow() const { return m_row; }
    void setCurrentRow(int row);
    // A new race: no runner is current until the card has the focus again.
    void forgetCurrentRow();

signals:
    void detailRequested(int row);
    void closeRequested();
    // An empty mark clears the runner's mark.
    void markRequested(int row, const QString& mark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isRunnerRow(int row) const;
    void moveBy(int step);
    void mark();
    // Scrolls the card up or down so that the current runner's row is whole
    // in view.
    void showWholeRow();

    QTableWidget& m_card;
    int m_row = 0;
};

} // namespace tarbek::display::ui
