#include "app/ui/tooltip_look.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QToolTip>

namespace tarbek::app::ui {

namespace {

const QColor kText(0x00, 0x00, 0x00);
const QColor kGround(0xFF, 0xFF, 0xE1);

// A style sheet of the tooltip's own outweighs those of its parents, however
// they are written: a widget's unscoped "color:" applies to its children, the
// tooltip among them. Style sheets name Qt's tooltip window QToolTip.
const QString kToolTipSheet =
    QStringLiteral("QToolTip { color: #000000; background-color: #FFFFE1; border: 1px solid #767676; padding: 1px; }");

class ToolTipLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Under a widget with a style sheet Qt gives its tooltip window an
        // empty sheet of its own, then measures the text: this one takes its
        // place before the measure.
        if ((event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) &&
            watched->inherits("QTipLabel")) {
            auto* label = static_cast<QLabel*>(watched);
            if (label->styleSheet() != kToolTipSheet)
                label->setStyleSheet(kToolTipSheet);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepToolTipsDarkOnLight(QApplication& application)
{
    QPalette colours = QToolTip::palette();
    colours.setColor(QPalette::ToolTipText, kText);
    colours.setColor(QPalette::ToolTipBase, kGround);
    QToolTip::setPalette(colours);
    // Once for the application, however many windows start.
    const QString name = QStringLiteral("toolTipLook");
    if (application.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* look = new ToolTipLook(&application);
    look->setObjectName(name);
    application.installEventFilter(look);
}

} // namespace tarbek::app::ui
