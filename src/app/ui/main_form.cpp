/*
 * Creates the controls of the main window's client area and returns them as a MainForm of typed
 * pointers. FormBuilder gives each control its object name and enters it in the form's map, which
 * the main window then uses to place controls by name. The form must therefore exist before the
 * placement, the locking of the grids and the race display. Qt parents own the widgets; MainForm
 * only points at them.
 */
#include "app/ui/main_form.h"

#include "app/main_form_layout.h"
#include "app/ui/picture.h"
#include "display/ui/grid_fonts.h"
#include "display/ui/grid_painter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace tarbek::app::ui {

namespace {

// Names each control as it is made and keeps it in the form's map of names.
class FormBuilder {
public:
    // Holds a reference, so the map must outlive the builder; here it belongs to the form being
    // filled.
    explicit FormBuilder(QHash<QString, QWidget*>& byName) : m_byName(byName) {}

    // Hands back the same pointer with its own type, so a control can be created, named and stored
    // in one expression. Names must be unique: a second insert under the same name replaces the
    // first, and the placement would no longer find the earlier control.
    template <typename Widget> Widget* named(Widget* widget, const QString& name)
    {
        widget->setObjectName(name);
        m_byName.insert(name, widget);
        return widget;
    }

    // A grid in the fixed-pitch face; the load handler's placement sets the
    // point size of the grids the design sizes.
    QTableWidget* grid(QWidget* parent, const QString& name, int columns, int rows, int pointSize)
    {
        // QTableWidget takes rows before columns, the reverse of this method's parameters.
        auto* grid = named(new QTableWidget(rows, columns, parent), name);
        grid->setFont(display::ui::gridFont(pointSize));
        display::ui::prepareGrid(*grid);
        return grid;
    }

    QPushButton* button(QWidget* parent, const QString& name, const QString& text)
    {
        return named(new QPushButton(text, parent), name);
    }

    QLabel* label(QWidget* parent, const QString& name, const QString& text = {})
    {
        return named(new QLabel(text, parent), name);
    }

private:
    QHash<QString, QWidget*>& m_byName;
};

} // namespace

// The main window turns off editing for the grids listed here, so a new grid must be added or its
// cells stay open to typing.
QList<QTableWidget*> MainForm::grids() const
{
    return {race.development, race.card,     race.suggestions, race.payouts,
            race.training,    race.pastRuns, race.profile,     race.totals};
}

MainForm createMainForm(QWidget& client)
{
    MainForm form;
    FormBuilder make(form.m_byName);
    display::ui::RaceControls& race = form.race;

    form.picture = make.label(&client, QStringLiteral("Picture1"));
    form.picture->setPixmap(titlePicture(QSize(230, 92)));

    form.venueFrame = make.named(new QGroupBox(&client), QStringLiteral("Frame1"));
    // Indexed by the loop below, so it needs at least kVenueButtons captions.
    const char16_t* venueCaptions[] = {u"関西", u"関東", u"裏催"};
    // Radio buttons with the same parent exclude each other, so the frame as parent makes these
    // one group.
    for (int i = 0; i < display::kVenueButtons; ++i) {
        auto* button = make.named(new QRadioButton(QString::fromUtf16(venueCaptions[i]), form.venueFrame),
                                  QStringLiteral("OptKaisai_%1").arg(i));
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        // An explicit hide lasts when the frame is shown; each button has to be shown by itself.
        button->hide();
        race.venues[i] = button;
    }

    form.raceFrame = make.named(new QGroupBox(&client), QStringLiteral("Frame3"));
    for (int n = 0; n < display::kRaceButtons; ++n) {
        // Names and captions both count from zero: the first button is OptRace_0 and gets
        // raceButtonCaption(0).
        auto* button = make.button(form.raceFrame, QStringLiteral("OptRace_%1").arg(n), raceButtonCaption(n));
        button->setCheckable(true);
        // Makes checkable push buttons act like radio buttons: checking one releases the other in
        // the same frame. The venue buttons have another parent, so the two choices do not disturb
        // each other.
        button->setAutoExclusive(true);
        button->setEnabled(false);
        race.races[n] = button;
    }

    race.blindfold = make.named(new QCheckBox(QString::fromUtf16(u"目隠し"), &client), QStringLiteral("SSCheck1"));

    race.meetingDate = make.label(&client, QStringLiteral("Lblkaisaibi"));
    QFont bold = race.meetingDate->font();
    bold.setBold(true);
    race.meetingDate->setFont(bold);
    race.meetingDate->setStyleSheet(QStringLiteral("color: #0000C0;"));
    for (int i = 0; i < 4; ++i)
        race.headerLabels[i] = make.label(&client, QStringLiteral("Label1_%1").arg(i));
    // Of the four header labels only the third gets its text here; the others start empty.
    race.headerLabels[2]->setText(QString::fromUtf16(u"予想ペース："));

    race.showPayouts = make.button(&client, QStringLiteral("SSCommand2"), QString::fromUtf16(u"配当表示"));
    race.postTime = make.label(&client, QStringLiteral("Label4"));
    race.postTime->setAlignment(Qt::AlignCenter);
    race.postTime->setStyleSheet(QStringLiteral("color: #FFFFFF; background: #FF0000;"));
    race.postTimeCaption = make.label(&client, QStringLiteral("postTimeCaption"));
    race.postTimeCaption->setText(QString::fromUtf16(u"発走"));
    race.postTimeCaption->setAlignment(Qt::AlignCenter);
    race.postTimeCaption->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    race.raceIdentity = make.label(&client, QStringLiteral("raceIdentity"));

    // The numbers are columns, rows and point size: the card below starts with 50 columns and 19
    // rows at 10 points, the suggestions with a single column of 16 rows.
    race.development = make.grid(&client, QStringLiteral("vaSpread7"), 10, 10, 9);
    race.card = make.grid(&client, QStringLiteral("Spread1V2"), 50, 19, 10);
    race.suggestions = make.grid(&client, QStringLiteral("vaSpread1"), 1, 16, 11);
    race.payouts = make.grid(&client, QStringLiteral("Spread3V2"), 16, 8, 10);
    race.training = make.grid(&client, QStringLiteral("vaSpread2"), 30, 10, 10);
    race.training->hide();
    race.pastRuns = make.grid(&client, QStringLiteral("Spread2"), 50, 19, 10);
    race.pastRuns->hide();

    race.runnerViewCaption = make.label(&client, QStringLiteral("runnerViewCaption"));
    race.runnerViewCaption->setStyleSheet(QStringLiteral("color: #004080; font-weight: bold;"));
    race.runnerViewCaption->hide();
    race.forecastNotice = make.label(&client, QStringLiteral("forecastNotice"));
    race.forecastNotice->setStyleSheet(QStringLiteral("color: #A04000;"));
    race.forecastNotice->hide();

    race.runnerPanel = make.named(new QGroupBox(&client), QStringLiteral("SSFrame1"));
    // A floating panel over the race card: opaque, and framed so that it
    // stands out from the card behind it. Its caption, the horse name, sits
    // inside the frame above the grids.
    race.runnerPanel->setAutoFillBackground(true);
    // The selectors carry the object name, which limits the border and background to this panel
    // and spares the widgets inside it. If the name changes, both selectors must change with it.
    race.runnerPanel->setStyleSheet(
        QStringLiteral("QGroupBox#SSFrame1 { background-color: palette(window);"
                       " border: 2px solid #004080; margin-top: 0px; }"
                       " QGroupBox#SSFrame1::title { subcontrol-origin: margin;"
                       " subcontrol-position: top left; left: 6px; top: 3px; color: #004080; }"));
    // The profile on the left and the record totals beside it, each showing
    // all its rows.
    race.profile = make.grid(race.runnerPanel, QStringLiteral("Spread1"), 50, 20, 9);
    // Coordinates are relative to the panel. The profile ends at x = 4 + 212 = 216 and the totals
    // begin at 218, a gap of two pixels; the top of 20 leaves room for the caption.
    race.profile->setGeometry(4, 20, 212, 158);
    race.totals = make.grid(race.runnerPanel, QStringLiteral("Spread1S"), 50, 20, 9);
    race.totals->setGeometry(218, 20, 271, 262);
    // Grids that show all their rows, or all of themselves, at once.
    for (QTableWidget* grid : {race.card, race.payouts, race.training, race.pastRuns, race.profile, race.totals,
                               race.development, race.suggestions})
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only these two lose the horizontal bar as well; the other six can still scroll sideways to
    // columns that do not fit.
    for (QTableWidget* grid : {race.development, race.suggestions})
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    race.closeRunnerPanel = make.button(race.runnerPanel, QStringLiteral("SSCommand1"), QString::fromUtf16(u"閉じる"));
    // Starts 24 pixels below the totals, which end at y = 20 + 262 = 282, and its right edge at
    // 487 stays within theirs at 489.
    race.closeRunnerPanel->setGeometry(407, 306, 80, 25);
    race.runnerPanel->hide();

    online::ui::OnlineControls& online = form.online;
    form.inetIdCaption = make.label(&client, QStringLiteral("Label1_6"), QStringLiteral("INET-ID"));
    online.inetId = make.named(new QLineEdit(&client), QStringLiteral("TextID"));
    online.login = make.button(&client, QStringLiteral("Command5"), QString::fromUtf16(u"ログイン"));
    online.winOdds = make.button(&client, QStringLiteral("Command6"), QString::fromUtf16(u"単勝"));
    online.payouts = make.button(&client, QStringLiteral("Cmdmodoshi"), QString::fromUtf16(u"払戻"));
    online.cancel = make.button(&client, QStringLiteral("CmdCancel"), QString::fromUtf16(u"キャンセル"));
    online.cancel->setStyleSheet(QStringLiteral("background: #FF0000;"));
    online.cancel->hide();
    online.token = make.named(new QLineEdit(&client), QStringLiteral("TextZID"));
    // Never meant for typing while hidden, this field still carries a value: the main window fills
    // it with the login token from the settings.
    online.token->hide();
    online.autoOdds =
        make.named(new QCheckBox(QString::fromUtf16(u"オッズ自動更新"), &client), QStringLiteral("chkAutoOdds"));
    // Only the suffix is set here; the range is still QSpinBox's default of 0 to 99.
    online.autoOddsMinutes = make.named(new QSpinBox(&client), QStringLiteral("spnAutoOddsMinutes"));
    online.autoOddsMinutes->setSuffix(QString::fromUtf16(u"分"));

    form.recomputeFrame =
        make.named(new QGroupBox(QString::fromUtf16(u"指数の再計算"), &client), QStringLiteral("Frame2"));
    form.recompute.run = make.button(form.recomputeFrame, QStringLiteral("Command7"), QString::fromUtf16(u"実行"));
    // Placed inside the frame, below its caption; the button ends at x = 64 and the check box
    // follows at 70.
    form.recompute.run->setGeometry(8, 20, 56, 26);
    form.recompute.additions = make.named(new QCheckBox(QString::fromUtf16(u"加算処理をする"), form.recomputeFrame),
                                          QStringLiteral("SSCheck2"));
    form.recompute.additions->setGeometry(70, 22, 112, 22);

    form.status = make.label(&client, QStringLiteral("lblStatus"));
    form.status->setFrameShape(QFrame::Panel);
    form.status->setFrameShadow(QFrame::Sunken);
    // One label serves the form, the online part and the recomputation, so a message from one
    // replaces that of another. The main window later moves the label into its status bar, which
    // changes its parent but leaves these pointers valid.
    online.status = form.status;
    form.recompute.status = form.status;

    for (int i = 0; i < 4; ++i) {
        // Names run from Command1 to Command4 and must stop there, as Command5 to Command7 belong
        // to the buttons above. Although hidden, these are in the map too, so named() finds them.
        form.spareButtons[i] = make.button(&client, QStringLiteral("Command%1").arg(i + 1), QString());
        form.spareButtons[i]->hide();
    }
    form.spareCombo = make.named(new QComboBox(&client), QStringLiteral("Combo1"));
    form.spareCombo->hide();
    // Returning the form hands over pointers and the name map; the widgets stay with their Qt
    // parents.
    return form;
}

} // namespace tarbek::app::ui
