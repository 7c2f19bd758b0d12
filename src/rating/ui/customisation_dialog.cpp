/*
 * Lets the user edit the rank and points of one horse, jockey, trainer or sire. The constructor
 * loads the stored mark through the Customisation object and fills the widgets from it. A click on
 * a rank goes to that object, which then supplies the points text; updating hands it the typed
 * text and saves, while rejecting cancels. The caller gets the result from the shared values once
 * the dialog has closed.
 */
#include "rating/ui/customisation_dialog.h"

#include "app/ui/window_placement.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tarbek::rating::ui {

namespace {

struct RankOption {
    // Also the button's id in the group, so a click delivers the rank itself and a rank finds its
    // button.
    int rank;
    const char16_t* caption;
};

// Top to bottom as the dialog shows them.
constexpr RankOption kRankOptions[] = {
    {1, u"Ａランク"}, {2, u"Ｂランク"}, {3, u"Ｃランク"}, {4, u"Ｄランク"}, {0, u"ランクなし"},
};

constexpr QSize kDialogSize(224, 252);

} // namespace

CustomisationDialog::CustomisationDialog(db::Database& database, CustomisationValues& values, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_database(database),
      m_customisation(values), m_ranks(new QButtonGroup(this)), m_points(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmCustam"));
    setWindowTitle(QString::fromUtf16(u"指数カスタマイズ"));
    setModal(true);
    setFixedSize(kDialogSize);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(background);

    auto* banner = new QLabel(values.MyName, this);
    banner->setObjectName(QStringLiteral("lblName"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("color: #FFFFFF; background: #808080;"));
    banner->setGeometry(8, 8, kDialogSize.width() - 16, 26);

    // Five options of 26 pixels take top from 44 to 174. The points field then stands at 180 and
    // the buttons from 216 to 244, within the height of 252.
    int top = 44;
    for (const RankOption& option : kRankOptions) {
        auto* button = new QRadioButton(QString::fromUtf16(option.caption), this);
        button->setObjectName(QStringLiteral("optRank%1").arg(option.rank));
        button->setGeometry(40, top, 140, 22);
        m_ranks->addButton(button, option.rank);
        top += 26;
    }
    // Only a click of the user proposes points; selecting the loaded rank does not.
    connect(m_ranks, &QButtonGroup::idClicked, this, &CustomisationDialog::chooseRank);

    auto* pointsLabel = new QLabel(QString::fromUtf16(u"加減ポイント"), this);
    pointsLabel->setObjectName(QStringLiteral("lblPoints"));
    pointsLabel->setGeometry(40, top + 6, 90, 22);
    m_points->setObjectName(QStringLiteral("txtPoints"));
    m_points->setMaxLength(2);
    m_points->setAlignment(Qt::AlignCenter);
    m_points->setGeometry(136, top + 6, 40, 22);

    auto* update = new QPushButton(QString::fromUtf16(u"更新"), this);
    update->setObjectName(QStringLiteral("cmdUpdate"));
    update->setGeometry(24, top + 42, 80, 28);
    update->setDefault(true);
    connect(update, &QPushButton::clicked, this, &CustomisationDialog::update);
    auto* cancel = new QPushButton(QString::fromUtf16(u"キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(120, top + 42, 80, 28);
    connect(cancel, &QPushButton::clicked, this, &CustomisationDialog::reject);

    m_customisation.load(m_database);
    // button() gives null for a rank without an option, and then none is checked.
    if (QAbstractButton* loaded = m_ranks->button(m_customisation.openingRank()))
        loaded->setChecked(true);
    m_points->setText(m_customisation.pointsText());
}

void CustomisationDialog::chooseRank(int rank)
{
    m_customisation.choose(rank);
    m_points->setText(m_customisation.pointsText());
}

void CustomisationDialog::update()
{
    // The typed text goes in before saving, so it replaces the points proposed for the rank.
    m_customisation.setPointsText(m_points->text());
    m_customisation.save(m_database);
    accept();
}

void CustomisationDialog::reject()
{
    // Comes before the dialog closes, because MyRank is read as soon as exec() returns.
    m_customisation.cancel();
    QDialog::reject();
}

int showCustomisationDialog(db::Database& database, CustomisationValues& values, QWidget* parent)
{
    CustomisationDialog dialog(database, values, parent);
    // Over the middle of the main window, where the clicked card is.
    app::ui::placeWindow(dialog);
    // The result code is not needed: MyRank carries the outcome after an update and after a
    // cancel.
    dialog.exec();
    return values.MyRank;
}

} // namespace tarbek::rating::ui
