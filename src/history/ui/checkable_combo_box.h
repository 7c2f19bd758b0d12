#pragma once

#include <QComboBox>
#include <QVariantList>

namespace tarbek::history::ui {

// A combo box whose entries are ticked on and off: its list stays open while
// the user ticks entries (a click or the space bar), and the closed box
// shows the ticked entries, joined, or a placeholder text when it is
// disabled. The current index plays no part.
class CheckableComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CheckableComboBox(QWidget* parent = nullptr);

    void addCheckableItem(const QString& text, const QVariant& data, bool checked);
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    // The data of the ticked entries, in list order.
    QVariantList checkedData() const;
    // What the closed box shows.
    QString summary() const;
    // Shown in the closed box while it is disabled, for a choice that does
    // not apply.
    void setDisabledText(const QString& text);

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user ticked or cleared an entry.
    void checkedChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggle(int index);

    QString m_disabledText;
    // A mouse button went down within the open list, not on the closed box.
    bool m_pressInList = false;
};

} // namespace tarbek::history::ui
