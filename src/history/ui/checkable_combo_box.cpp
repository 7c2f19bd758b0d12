/*
 * Keeps the ticks as check states in the combo box's own item model and derives the rest from
 * them: the summary, the size and what is painted. An event filter on the open list turns clicks
 * and the space bar into ticks before the base class can take them as a choice. A change made
 * through setChecked redraws the box by way of the model's dataChanged; only toggle, the user's
 * path, also emits checkedChanged.
 */
#include "history/ui/checkable_combo_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <utility>

namespace tarbek::history::ui {

namespace {

// More ticked entries than this are summed up after the first ones.
constexpr int kNamedInSummary = 4;

} // namespace

CheckableComboBox::CheckableComboBox(QWidget* parent) : QComboBox(parent)
{
    // addCheckableItem casts the model back to QStandardItemModel, so no other kind may be set in
    // its place.
    setModel(new QStandardItemModel(this));
    // The styles' own menu-like delegate draws no check boxes.
    view()->setItemDelegate(new QStyledItemDelegate(this));
    // Mouse events arrive at the viewport and keys at the view, hence two filters. Qt runs the
    // filter installed last first, so this one sees them ahead of the popup's own.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
    // Connected after setModel, so that it is the new model that is watched. A tick alters the
    // summary, and with it the text to paint and the width wanted.
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] {
        updateGeometry();
        update();
    });
}

void CheckableComboBox::addCheckableItem(const QString& text, const QVariant& data, bool checked)
{
    auto* item = new QStandardItem(text);
    item->setData(data, Qt::UserRole);
    // Not selectable: a click ticks the entry and leaves the list open.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    static_cast<QStandardItemModel*>(model())->appendRow(item);
    // A new row raises rowsInserted and not dataChanged, so the size is renewed here by hand.
    updateGeometry();
}

bool CheckableComboBox::isChecked(int index) const
{
    // An index outside the list gives an empty QVariant, which converts to 0, the value of
    // Qt::Unchecked, and so reads as not ticked.
    return itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CheckableComboBox::setChecked(int index, bool checked)
{
    setItemData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

QVariantList CheckableComboBox::checkedData() const
{
    QVariantList data;
    for (int i = 0; i < count(); ++i) {
        if (isChecked(i))
            data.append(itemData(i));
    }
    return data;
}

QString CheckableComboBox::summary() const
{
    if (!isEnabled() && !m_disabledText.isEmpty())
        return m_disabledText;
    QStringList texts;
    for (int i = 0; i < count(); ++i) {
        if (isChecked(i))
            texts.append(itemText(i));
    }
    if (texts.isEmpty())
        return QString::fromUtf16(u"（なし）");
    // Up to four names are written out. With six ticked, the first three stand and the rest become
    // ほか3件 (6 - 4 + 1), so at least two are ever summed up.
    if (texts.size() > kNamedInSummary)
        return QString::fromUtf16(u"%1 ほか%2件")
            .arg(texts.mid(0, kNamedInSummary - 1).join(u'・'))
            .arg(texts.size() - kNamedInSummary + 1);
    return texts.join(u'・');
}

void CheckableComboBox::setDisabledText(const QString& text)
{
    m_disabledText = text;
    updateGeometry();
    update();
}

QSize CheckableComboBox::sizeHint() const
{
    // As wide as the longest summary it may show, and as its entries.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QFontMetrics metrics(font());
    int widest = metrics.horizontalAdvance(summary());
    widest = std::max(widest, metrics.horizontalAdvance(m_disabledText));
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const QSize content(widest, QComboBox::sizeHint().height());
    // The style adds its frame and arrow to the text's width; the base class's hint remains the
    // lower limit.
    const QSize hint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
    return hint.expandedTo(QComboBox::sizeHint());
}

QSize CheckableComboBox::minimumSizeHint() const
{
    // The same as the preferred size, so a layout does not squeeze the box until its summary is
    // cut off.
    return sizeHint();
}

void CheckableComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The base class would paint the current item's text and icon here; the summary takes their
    // place.
    option.currentText = summary();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool CheckableComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonPress)
        m_pressInList = true;
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The press that opened the list came on the closed box; its release
        // falls on the entry that opened under the pointer and ticks nothing.
        // Only a click made within the open list ticks.
        const bool clickInList = std::exchange(m_pressInList, false);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = view()->indexAt(mouse->position().toPoint());
        if (clickInList && index.isValid())
            toggle(index.row());
        // Swallowed even when nothing was ticked: passed on, the release would count as choosing
        // an entry and close the list.
        return true;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && view()->currentIndex().isValid()) {
            toggle(view()->currentIndex().row());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CheckableComboBox::showPopup()
{
    // A press whose release never reached the list last time must not make the opening click count
    // as a tick.
    m_pressInList = false;
    QComboBox::showPopup();
}

void CheckableComboBox::toggle(int index)
{
    setChecked(index, !isChecked(index));
    emit checkedChanged();
}

} // namespace tarbek::history::ui
