/*
 * Builds and drives a dialog that filters a race history and shows it as tables, a cumulative
 * profit chart, a calibration chart and a back-test page. A filter change goes through reloadData,
 * which reads the history and hands the data to rebuildReport for the tables and the chart; a
 * change of grouping starts at rebuildReport, and a change of bet or ranks only redraws the chart.
 * The calibration is read only while its tab is in front. Handlers of filters and choices check
 * m_filling, so that filling the widgets from code starts no read. The constructor reads nothing
 * of the history: load does.
 */
#include "history/ui/report_window.h"

#include "app/settings.h"
#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"
#include "bets/ui/strategy_page.h"
#include "codes/race_classes.h"
#include "display/grid_data.h"
#include "display/ui/cell_text.h"
#include "display/ui/grid_fonts.h"
#include "display/ui/grid_painter.h"
#include "history/forecast_evaluation.h"
#include "history/history_store.h"
#include "history/report_captions.h"
#include "history/ui/calibration_chart_view.h"
#include "history/ui/chart_files.h"
#include "history/ui/checkable_combo_box.h"
#include "history/ui/profit_chart_view.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarbek::history::ui {

namespace {

constexpr auto kReportCaption = u"成績検証";

// The bets the chart offers; the key of each is its item data.
constexpr auto kWinKey = u"W";
// Neither key may begin with F, the letter by which fillLineChoices and chartLines know a
// formation's key.
constexpr auto kPlaceKey = u"P";
// For display only: the history overview and the filter write their days as yyyyMMdd.
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

// An empty or malformed text gives an invalid date, which fillFilterChoices takes as a history
// without days.
QDate dayOf(const QString& ymd)
{
    return QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
}

QComboBox* makeCombo(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The venue and class lists are filled again at each load, so the box has to follow its
    // contents instead of keeping the width of its first showing.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QTableWidget* makeTable(QWidget* parent, const QString& name)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setFont(display::ui::gridFont(10));
    display::ui::prepareGrid(*table);
    // fitTable makes the table as wide as its columns, which leaves nothing to scroll sideways.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

// A header row over the rows of a table: the header bold on grey, the first
// column (rank, bet) left, the figures right.
display::GridData gridOf(const QStringList& header, const QList<QStringList>& rows)
{
    // The grid counts columns and rows from 1 and its row 1 is the header: three rows of figures
    // make a grid of four rows, and grid row 2 takes rows.at(0).
    display::GridData data(static_cast<int>(header.size()), static_cast<int>(rows.size()) + 1);
    const display::Colour headerBackground = display::Colour(0xD8D8D8);
    for (int column = 1; column <= data.columnCount(); ++column) {
        display::Cell& cell = data.cell(column, 1);
        cell.text = header.at(column - 1);
        cell.background = headerBackground;
        cell.bold = true;
        cell.alignment = Qt::AlignCenter;
    }
    for (int row = 2; row <= data.rowCount(); ++row) {
        const QStringList& texts = rows.at(row - 2);
        // A row with fewer texts than the header leaves its last cells untouched, and texts beyond
        // the header's columns are dropped.
        for (int column = 1; column <= data.columnCount() && column <= texts.size(); ++column) {
            display::Cell& cell = data.cell(column, row);
            cell.text = texts.at(column - 1);
            cell.alignment = (column == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        }
    }
    return data;
}

// The grid is shaped before it is painted: the painter changes its cells
// with the model's signals held back, which the headers need to follow.
void paintTable(QTableWidget& table, const display::GridData& data)
{
    table.setColumnCount(data.columnCount());
    table.setRowCount(data.rowCount());
    display::ui::paintGrid(table, data);
}

// Every column as wide as its widest text (bold where the cell is) and every
// row as high as a line, with the cell's margins; the table as wide as its
// columns, and as high as its rows but at least visibleRows high (scrolling
// the rest), or exactly as high as its rows.
void fitTable(QTableWidget& table, int visibleRows, bool heightOfRows)
{
    // The cell's margins are measured on a sample rectangle: if cellTextArea left 192 of the 200
    // pixels for the text, sideMargins would be 8.
    const QRect probe(0, 0, 200, 100);
    const int sideMargins = probe.width() - display::ui::cellTextArea(probe).width();
    const int topMargins = probe.height() - display::ui::cellTextArea(probe).height();
    QFont bold = table.font();
    bold.setBold(true);
    const QFontMetricsF plainMetrics(table.font());
    const QFontMetricsF boldMetrics(bold);
    int width = 2 * table.frameWidth();
    // The painter lets a grid without widths of its own fill its widget.
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < table.columnCount(); ++column) {
        double widest = 0;
        for (int row = 0; row < table.rowCount(); ++row) {
            const QTableWidgetItem* item = table.item(row, column);
            if (!item)
                continue;
            // Only the presence of a font on the item is tested, not its weight, so any cell given
            // a font of its own is measured as bold.
            const QFontMetricsF& metrics = item->data(Qt::FontRole).isValid() ? boldMetrics : plainMetrics;
            widest = std::max(widest, metrics.horizontalAdvance(item->text()));
        }
        // Rounded up so that no fraction of the text is cut off: a widest text of 40.2 with side
        // margins of 8 gives 41 + 8 + 12 = 61.
        const int columnWidth = static_cast<int>(std::ceil(widest)) + sideMargins + 12;
        table.setColumnWidth(column, columnWidth);
        width += columnWidth;
    }
    // The bold font sets the height of all rows, so the header and the figures share one height
    // and the sums below can multiply by it.
    const int rowHeight = display::ui::cellLineHeight(bold) + topMargins + 6;
    for (int row = 0; row < table.rowCount(); ++row)
        table.setRowHeight(row, rowHeight);
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    // With 9 rows and visibleRows of 3, the table may shrink to 3 rows and grow to 9. With
    // heightOfRows the maximum equals this minimum, so visibleRows must be at least the row count
    // for every row to show.
    const int rows = std::min<int>(table.rowCount(), visibleRows);
    // As wide as its columns, and the scroll bar beside them when it can scroll.
    if (table.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += table.verticalScrollBar()->sizeHint().width();
    table.setMinimumWidth(width);
    table.setMaximumWidth(width);
    table.setMinimumHeight(rows * rowHeight + 2 * table.frameWidth());
    // No higher than all its rows: the room left stays below the tables.
    table.setMaximumHeight(heightOfRows ? table.minimumHeight()
                                        : table.rowCount() * rowHeight + 2 * table.frameWidth());
}

} // namespace

// Builds the widgets and those choices that are the same for any history. The days, venues and
// classes are filled in by load, which has to run before the window shows any figures.
ReportWindow::ReportWindow(QString historyPath, app::UserSettings& settings, app::ui::Messenger& messenger,
                           app::ui::UserActions& actions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_historyPath(std::move(historyPath)), m_settings(settings), m_messenger(messenger), m_actions(actions)
{
    setObjectName(QStringLiteral("ReportWindow"));
    setWindowTitle(QString::fromUtf16(kReportCaption));
    setFont(display::ui::controlFont(10));

    // The dialog returns an empty path when the user cancels, and exportCsv then writes nothing.
    // It does the same when this member holds no function, so another source of paths can be put
    // in its place.
    chooseCsvPath = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QString::fromUtf16(u"CSV出力"), suggested,
                                            QString::fromUtf16(u"CSVファイル (*.csv)"));
    };

    // saveChart takes the image format from the path that comes back, not from the filter picked
    // in the dialog.
    chooseImagePath = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QString::fromUtf16(u"グラフを保存"), suggested,
                                            QString::fromUtf16(u"PNG 画像 (*.png);;SVG 画像 (*.svg)"));
    };

    // The layout must be on the window before createFilters runs, since that method adds its box
    // through parent->layout().
    auto* layout = new QVBoxLayout(this);
    createFilters(this);
    // The tables and the chart take turns: side by side they would not fit a
    // laptop's screen at a larger display scale.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("reportPages"));
    m_pages->addTab(createTablesPage(), QString::fromUtf16(u"集計表"));
    m_pages->addTab(createChartPage(), QString::fromUtf16(u"累積収支グラフ"));
    // Kept in a member because the tab handler and reloadData compare the current page with it to
    // decide whether the forecasts are needed.
    m_calibrationPage = createCalibrationPage();
    m_pages->addTab(m_calibrationPage, QString::fromUtf16(u"勝率の較正"));
    // The back-test reads the races of the filters as the window last read
    // them, on the window's own connection.
    m_pages->addTab(new bets::ui::StrategyPage(
                        m_history, [this] { return m_filter; }, m_settings, m_actions, this),
                    QString::fromUtf16(u"戦略の検証"));
    layout->addWidget(m_pages, 1);
    // The stored forecasts are read only for the tab that shows them.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        // Going back to the tab is cheap: redrawCalibration returns at once while the period it
        // drew last is still the one in the filter.
        if (!m_filling && m_pages->currentWidget() == m_calibrationPage)
            runRead(QString::fromUtf16(kReportCaption), [this] { redrawCalibration(); });
    });

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* encodingLabel = new QLabel(QString::fromUtf16(u"文字コード:"), this);
    m_encoding = makeCombo(this, QStringLiteral("csvEncoding"));
    m_encoding->addItem(QStringLiteral("UTF-8 (BOM)"), QStringLiteral("utf8"));
    m_encoding->addItem(QStringLiteral("CP932"), QStringLiteral("cp932"));
    // A stored name that csvEncodingNamed does not know falls back to UTF-8 with BOM. The index
    // set below relies on the order of the two items above: 0 is UTF-8, 1 is CP932.
    const auto chosen = csvEncodingNamed(m_settings.reportCsvEncoding()).value_or(CsvEncoding::Utf8WithBom);
    m_encoding->setCurrentIndex(chosen == CsvEncoding::Cp932 ? 1 : 0);
    encodingLabel->setBuddy(m_encoding);
    auto* csvButton = new QPushButton(QString::fromUtf16(u"CSV出力"), this);
    csvButton->setObjectName(QStringLiteral("csvButton"));
    auto* closeButton = new QPushButton(QString::fromUtf16(u"閉じる"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    bottom->addWidget(m_status, 1);
    bottom->addWidget(encodingLabel);
    bottom->addWidget(m_encoding);
    bottom->addWidget(csvButton);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);

    connect(csvButton, &QPushButton::clicked, this,
            [this] { runRead(QString::fromUtf16(u"CSV出力"), [this] { exportCsv(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The size it asks for; placeWindow keeps it within the screen.
    resize(980, 720);
}

ReportWindow::~ReportWindow() = default;

QString ReportWindow::emptyHistoryText()
{
    return QString::fromUtf16(u"履歴に開催日がありません。\n"
                              u"出馬表読込または一括読込で読み込んだ開催日が履歴になります。");
}

QString ReportWindow::noRacesText()
{
    return QString::fromUtf16(u"条件に合う成績のあるレースがありません。");
}

QString ReportWindow::noLinesText()
{
    return QString::fromUtf16(u"グラフに描く順位を「対象」で選んでください。");
}

QWidget* ReportWindow::createTablesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_groupTable = makeTable(page, QStringLiteral("groupTable"));
    m_formationTable = makeTable(page, QStringLiteral("formationTable"));
    // fitTable fixes this table to the height of its rows. It also reads this policy, and adds no
    // room for a scroll bar when it is off, so the policy must be set before the table is fitted.
    m_formationTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* note = new QLabel(formationsNote(), page);
    note->setObjectName(QStringLiteral("formationsNote"));
    note->setWordWrap(true);
    m_summary = new QLabel(page);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long description of the filter wraps instead of widening the window.
    m_summary->setWordWrap(true);
    // The stretch of 1 gives this table the spare height first, up to the maximum that fitTable
    // sets; what is still left goes to the empty stretch at the bottom of the page.
    layout->addWidget(m_groupTable, 1);
    layout->addWidget(note);
    // The summary beside the formations, which leave room to their right.
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_formationTable);
    lower->addSpacing(12);
    lower->addWidget(m_summary, 1, Qt::AlignTop);
    layout->addLayout(lower);
    layout->addStretch();
    return page;
}

QWidget* ReportWindow::createChartPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* choices = new QHBoxLayout;
    auto* betLabel = new QLabel(QString::fromUtf16(u"券種"), page);
    m_chartBet = makeCombo(page, QStringLiteral("chartBet"));
    m_chartBet->addItem(QString::fromUtf16(u"単勝"), QString::fromUtf16(kWinKey));
    m_chartBet->addItem(QString::fromUtf16(u"複勝"), QString::fromUtf16(kPlaceKey));
    // The key is F and the number of the enum value: a formation with the value 2 has the key F2,
    // and chartLines gets the 2 back with mid(1).
    for (const Formation formation : {Formation::Quinella, Formation::Trio, Formation::Exacta, Formation::Trifecta})
        m_chartBet->addItem(formationCaption(formation), QStringLiteral("F%1").arg(static_cast<int>(formation)));
    betLabel->setBuddy(m_chartBet);
    auto* groupsLabel = new QLabel(QString::fromUtf16(u"対象"), page);
    m_chartGroups = new CheckableComboBox(page);
    m_chartGroups->setObjectName(QStringLiteral("chartGroups"));
    m_chartGroups->setDisabledText(QString::fromUtf16(u"出馬表の総合率順の買い目"));
    groupsLabel->setBuddy(m_chartGroups);
    choices->addWidget(betLabel);
    choices->addWidget(m_chartBet);
    choices->addSpacing(12);
    choices->addWidget(groupsLabel);
    choices->addWidget(m_chartGroups);
    choices->addStretch();
    layout->addLayout(choices);

    // The stack shows one of two children, the chart or a text that says why there is none;
    // redrawChart picks between them after each drawing.
    m_chartStack = new QStackedWidget(page);
    m_chartStack->setObjectName(QStringLiteral("chartStack"));
    m_chartView = new ProfitChartView(m_chartStack);
    m_chartView->setObjectName(QStringLiteral("profitChart"));
    // Small enough for the window to fit a 1366 × 768 screen at 175 %.
    m_chartView->setMinimumSize(360, 160);
    m_emptyText = new QLabel(m_chartStack);
    m_emptyText->setObjectName(QStringLiteral("chartEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_chartStack->addWidget(m_chartView);
    m_chartStack->addWidget(m_emptyText);
    layout->addWidget(m_chartStack, 1);
    addSaveChartEntry(page, choices, *m_chartView, QStringLiteral("cumulative_profit"),
                      QStringLiteral("saveProfitChart"));

    connect(m_chartBet, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            runRead(QString::fromUtf16(kReportCaption), [this] {
                // The choices are refilled first, because this also enables or disables the ranks
                // for the new bet, and redrawChart then reads the ticks from the refilled box.
                fillLineChoices();
                redrawChart();
            });
    });
    connect(m_chartGroups, &CheckableComboBox::checkedChanged, this, [this] {
        // Without this check, a change reported while fillLineChoices refills the box would
        // overwrite m_chartRanks, the very list from which the ticks are being restored.
        if (m_filling)
            return;
        // The ticks are kept outside the box, which is emptied at each rebuild of the report. A
        // rank that the new report lacks stays in this list, and is ticked again if it returns
        // before the user changes the ticks.
        m_chartRanks.clear();
        for (const QVariant& rank : m_chartGroups->checkedData())
            m_chartRanks.append(rank.toInt());
        runRead(QString::fromUtf16(kReportCaption), [this] { redrawChart(); });
    });
    return page;
}

QWidget* ReportWindow::createCalibrationPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_logLoss = new QLabel(page);
    m_logLoss->setObjectName(QStringLiteral("calibrationCaption"));
    m_logLoss->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_logLoss->setWordWrap(true);
    // As on the profit page, one of two children is shown, and redrawCalibration picks it.
    m_calibrationStack = new QStackedWidget(page);
    m_calibrationStack->setObjectName(QStringLiteral("calibrationStack"));
    m_calibrationView = new CalibrationChartView(m_calibrationStack);
    m_calibrationView->setObjectName(QStringLiteral("calibrationChart"));
    m_calibrationEmptyText = new QLabel(m_calibrationStack);
    m_calibrationEmptyText->setObjectName(QStringLiteral("calibrationEmptyText"));
    m_calibrationEmptyText->setAlignment(Qt::AlignCenter);
    m_calibrationEmptyText->setWordWrap(true);
    m_calibrationStack->addWidget(m_calibrationView);
    m_calibrationStack->addWidget(m_calibrationEmptyText);
    auto* caption = new QHBoxLayout;
    caption->addWidget(m_logLoss, 1);
    layout->addLayout(caption);
    layout->addWidget(m_calibrationStack, 1);
    addSaveChartEntry(page, caption, *m_calibrationView, QStringLiteral("calibration"),
                      QStringLiteral("saveCalibrationChart"));
    return page;
}

// Creates the fields, lays them out in two rows, fills the lists that do not depend on the history
// and connects the signals last. The venue and class lists stay empty until fillFilterChoices.
void ReportWindow::createFilters(QWidget* parent)
{
    auto* box = new QGroupBox(QString::fromUtf16(u"絞り込み"), parent);
    box->setObjectName(QStringLiteral("filters"));
    auto* rows = new QVBoxLayout(box);
    QHBoxLayout* row = nullptr;
    // The lambda holds row by reference and adds to the row assigned last. The pointer starts as
    // null, so a row has to be created before the first call.
    const auto addField = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, box);
        label->setBuddy(field);
        if (row->count() > 0)
            row->addSpacing(12);
        row->addWidget(label);
        row->addWidget(field);
    };

    m_from = new QDateEdit(box);
    m_from->setObjectName(QStringLiteral("dateFrom"));
    m_to = new QDateEdit(box);
    m_to->setObjectName(QStringLiteral("dateTo"));
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setDisplayFormat(kDateFormat);
        edit->setCalendarPopup(true);
    }
    m_venue = makeCombo(box, QStringLiteral("venue"));
    m_surface = makeCombo(box, QStringLiteral("surface"));
    m_distance = makeCombo(box, QStringLiteral("distance"));
    m_class = makeCombo(box, QStringLiteral("raceClass"));
    m_pattern = makeCombo(box, QStringLiteral("oddsPattern"));
    m_grouping = makeCombo(box, QStringLiteral("grouping"));
    // 単勝オッズ from/to: 0 is no bound, shown as "下限なし" and "上限なし".
    m_oddsMin = new QDoubleSpinBox(box);
    m_oddsMin->setObjectName(QStringLiteral("oddsMin"));
    m_oddsMin->setSpecialValueText(QString::fromUtf16(u"下限なし"));
    m_oddsMax = new QDoubleSpinBox(box);
    m_oddsMax->setObjectName(QStringLiteral("oddsMax"));
    m_oddsMax->setSpecialValueText(QString::fromUtf16(u"上限なし"));
    for (QDoubleSpinBox* odds : {m_oddsMin, m_oddsMax}) {
        // Qt shows the special text in place of the minimum, so the range has to start at 0.0 for
        // the value that means no bound to be shown as words.
        odds->setRange(0.0, 999.9);
        odds->setDecimals(1);
        odds->setSingleStep(0.5);
        // Read once the value is typed, not at every digit.
        odds->setKeyboardTracking(false);
        odds->setToolTip(
            QString::fromUtf16(u"単勝オッズで馬を絞り込みます。単勝オッズを取得した馬はその最後のオッズ、"
                               u"ない馬は予想オッズで判定します。フォーメーションはレース全体で数えます。"));
    }

    row = new QHBoxLayout;
    addField(QString::fromUtf16(u"期間"), m_from);
    row->addWidget(new QLabel(QString::fromUtf16(u"～"), box));
    row->addWidget(m_to);
    addField(QString::fromUtf16(u"場所"), m_venue);
    addField(QString::fromUtf16(u"芝ダ"), m_surface);
    addField(QString::fromUtf16(u"距離"), m_distance);
    row->addStretch();
    rows->addLayout(row);
    row = new QHBoxLayout;
    addField(QString::fromUtf16(u"条件"), m_class);
    addField(QString::fromUtf16(u"パターン"), m_pattern);
    addField(QString::fromUtf16(u"単勝オッズ"), m_oddsMin);
    row->addWidget(new QLabel(QString::fromUtf16(u"～"), box));
    row->addWidget(m_oddsMax);
    addField(QString::fromUtf16(u"集計"), m_grouping);
    row->addStretch();
    rows->addLayout(row);
    parent->layout()->addWidget(box);

    // The lists are filled before the signals are connected: the first item added to a combo box
    // becomes the current one, and that change would otherwise start a read.
    m_surface->addItem(QString::fromUtf16(u"全て"), QString());
    m_surface->addItem(QString::fromUtf16(u"芝"), QString::fromUtf16(u"芝"));
    m_surface->addItem(QString::fromUtf16(u"ダ"), QString::fromUtf16(u"ダ"));
    for (const DistanceBand band :
         {DistanceBand::Any, DistanceBand::Sprint, DistanceBand::Mile, DistanceBand::Intermediate, DistanceBand::Long})
        m_distance->addItem(distanceBandCaption(band), static_cast<int>(band));
    m_pattern->addItem(QString::fromUtf16(u"全て"), 0);
    for (const int pattern : oddsPatterns())
        m_pattern->addItem(oddsPatternCaption(pattern), pattern);
    // Each grouping says what its rank is, in the list and on the box.
    for (const GroupingInfo& info : groupings()) {
        m_grouping->addItem(info.caption, static_cast<int>(info.grouping));
        m_grouping->setItemData(m_grouping->count() - 1, info.explanation, Qt::ToolTipRole);
    }
    // The first item became current before the handler below was connected, so its explanation is
    // put on the box by hand. groupings() must not be empty, as first() needs an element.
    m_grouping->setToolTip(groupings().first().explanation);

    // One handler serves all the filters, and each change reads the data anew. During a load the
    // dates move and two lists are refilled; without m_filling each of those changes could start a
    // read of its own, with the filter half set.
    const auto filterChanged = [this] {
        if (!m_filling)
            runRead(QString::fromUtf16(kReportCaption), [this] { reloadData(); });
    };
    connect(m_from, &QDateEdit::dateChanged, this, filterChanged);
    connect(m_to, &QDateEdit::dateChanged, this, filterChanged);
    for (QComboBox* combo : {m_venue, m_surface, m_distance, m_class, m_pattern})
        connect(combo, &QComboBox::currentIndexChanged, this, filterChanged);
    for (QDoubleSpinBox* odds : {m_oddsMin, m_oddsMax})
        connect(odds, &QDoubleSpinBox::valueChanged, this, filterChanged);
    connect(m_grouping, &QComboBox::currentIndexChanged, this, [this] {
        m_grouping->setToolTip(m_grouping->currentData(Qt::ToolTipRole).toString());
        // A new grouping only arranges the data already in m_data differently, so the report is
        // rebuilt without reading the history again.
        if (!m_filling)
            runRead(QString::fromUtf16(kReportCaption), [this] { rebuildReport(); });
    });
}

// The way from the window's handlers to m_actions.read, with the caption of the action at hand.
// load, reloadData and the redraw methods do not go through it themselves, so they can call one
// another without starting a read inside a read.
void ReportWindow::runRead(const QString& caption, const std::function<void()>& work)
{
    m_actions.read(caption, work);
}

// Can be called again to take in a changed history. The choices are filled before the data is
// read, because reloadData takes its filter from the widgets.
void ReportWindow::load()
{
    // The forecasts are read again, whatever the period.
    m_calibrationPeriod.reset();
    // Without a file nothing is opened and the overview is a default one. As long as m_history is
    // not open, reloadData works with an empty ReportData and the pages show their texts instead
    // of charts.
    if (QFile::exists(m_historyPath)) {
        openHistory(m_history, m_historyPath);
        m_overview = historyOverview(m_history);
    } else {
        m_overview = HistoryOverview();
    }
    fillFilterChoices();
    reloadData();
}

// Sets the period, venue and class back to the whole history at each load, while surface,
// distance, pattern, odds and grouping keep what the user chose. m_filling covers the whole
// method, so the caller has to read the data afterwards.
void ReportWindow::fillFilterChoices()
{
    m_filling = true;
    const QDate first = dayOf(m_overview.firstDay);
    const QDate last = dayOf(m_overview.lastDay);
    const bool hasDays = first.isValid() && last.isValid();
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setEnabled(hasDays);
        // Without a day there is no date to show.
        edit->setSpecialValueText(hasDays ? QString() : QStringLiteral("----/--/--"));
        if (hasDays) {
            // The special text is cleared above for this case: Qt would show it instead of the
            // first day, which is now the minimum of the range.
            edit->setDateRange(first, last);
        } else {
            // Qt shows the special text only at the minimum date, so the edit is moved there. It
            // is disabled as well, and chosenFilter then leaves the period open.
            edit->clearMinimumDate();
            edit->setDate(edit->minimumDate());
        }
    }
    if (hasDays) {
        // A new range only moves a date that lies outside it. Without these two lines a second
        // load with more days would keep the old period instead of showing the whole history.
        m_from->setDate(first);
        m_to->setDate(last);
    }
    m_venue->clear();
    m_venue->addItem(QString::fromUtf16(u"全場"), QString());
    for (const QString& venue : sortedVenues(m_overview.venues))
        m_venue->addItem(venue, venue);
    m_class->clear();
    m_class->addItem(QString::fromUtf16(u"全条件"), QString());
    for (const QString& code : sortedRaceClasses(m_overview.classCodes))
        m_class->addItem(codes::raceClassName(code), code);
    // Every way out of the method must pass here: were m_filling left true, the filters, the
    // chart's choices and the calibration tab would no longer react.
    m_filling = false;
}

ReportFilter ReportWindow::chosenFilter() const
{
    ReportFilter filter;
    // The whole history is an open period, as the command line without dates.
    if (m_from->isEnabled() && m_from->date() != m_from->minimumDate())
        filter.from = m_from->date().toString(QStringLiteral("yyyyMMdd"));
    if (m_to->isEnabled() && m_to->date() != m_to->maximumDate())
        filter.to = m_to->date().toString(QStringLiteral("yyyyMMdd"));
    // The period is open at both ends or closed at both. With a history from the 1st to the 9th
    // and the start moved to the 3rd, the filter gets the 3rd and the 9th, although the 9th is
    // simply the last day.
    if (!filter.from.isEmpty() || !filter.to.isEmpty()) {
        filter.from = m_from->date().toString(QStringLiteral("yyyyMMdd"));
        filter.to = m_to->date().toString(QStringLiteral("yyyyMMdd"));
    }
    filter.venue = m_venue->currentData().toString();
    filter.surface = m_surface->currentData().toString();
    filter.distance = static_cast<DistanceBand>(m_distance->currentData().toInt());
    filter.classCode = m_class->currentData().toString();
    filter.oddsPattern = m_pattern->currentData().toInt();
    filter.oddsMin = m_oddsMin->value();
    filter.oddsMax = m_oddsMax->value();
    return filter;
}

// The filter is stored along with the data read for it, and the tables, the CSV file and the
// calibration use this copy rather than the widgets, so figures and filter belong together.
void ReportWindow::reloadData()
{
    m_filter = chosenFilter();
    m_data = m_history.isOpen() ? loadReportData(m_history, m_filter) : ReportData();
    rebuildReport();
    // When another tab is in front the calibration is left as it is; the tab handler brings it up
    // to date when the user opens it.
    if (m_pages->currentWidget() == m_calibrationPage)
        redrawCalibration();
}

void ReportWindow::redrawCalibration()
{
    // Only the period counts for the forecasts, so a change of venue or odds ends at the
    // comparison below. After load has reset m_calibrationPeriod it equals no period, and the
    // chart is drawn even if the dates are the same.
    const std::pair<QString, QString> period{m_filter.from, m_filter.to};
    if (m_calibrationPeriod == period)
        return;
    m_calibrationPeriod = period;
    m_calibration = m_history.isOpen() ? calibrationChart(evaluateForecasts(m_history, period.first, period.second))
                                       : CalibrationChart();
    m_calibrationView->draw(m_calibration);
    m_logLoss->setText(m_calibration.isEmpty() ? QString() : m_calibration.logLossLine + u'\n' + m_calibration.note);
    m_logLoss->setVisible(!m_calibration.isEmpty());
    if (!m_calibration.isEmpty()) {
        m_calibrationStack->setCurrentWidget(m_calibrationView);
        return;
    }
    m_calibrationEmptyText->setText(m_overview.days == 0 ? emptyHistoryText() : noForecastsText());
    m_calibrationStack->setCurrentWidget(m_calibrationEmptyText);
}

// The order of the steps is fixed: the report's groups supply the ranks to choose from, and the
// chart takes its lines from the ranks ticked among them.
void ReportWindow::rebuildReport()
{
    m_report = buildReport(m_data, static_cast<Grouping>(m_grouping->currentData().toInt()));
    fillTables();
    fillLineChoices();
    redrawChart();
}

// Screen and export share this method and differ only in style, so the CSV file holds the same
// report as the tables on the page.
ReportTable ReportWindow::table(FigureStyle style) const
{
    return reportTable(m_report, m_filter, style);
}

void ReportWindow::fillTables()
{
    const ReportTable texts = table(FigureStyle::Screen);
    paintTable(*m_groupTable, gridOf(texts.groupHeader, texts.groupRows));
    paintTable(*m_formationTable, gridOf(texts.formationHeader, texts.formationRows));
    // The tables must be painted before they are fitted, as the widths come from the texts in the
    // cells. The header counts as a row: 3 stands for the header and two lines of figures, 5 for
    // the header and four.
    fitTable(*m_groupTable, 3, false);
    fitTable(*m_formationTable, 5, true);
    m_summary->setText(texts.summary.join(u'\n'));
}

void ReportWindow::fillLineChoices()
{
    // The ranks of this grouping, those ticked before ticked again; the
    // formations follow the card's order and have no rank to choose.
    m_filling = true;
    m_chartGroups->clear();
    const bool byRank = !m_chartBet->currentData().toString().startsWith(u'F');
    // Marks and expected values have captions of their own for each rank; in the other groupings
    // rank 3 reads 3位. The item's data is the rank number itself, which the check handler and
    // chartLines read back.
    for (const GroupLine& line : m_report.groups)
        m_chartGroups->addCheckableItem(m_report.grouping == Grouping::Mark ||
                                                m_report.grouping == Grouping::ExpectedValue
                                            ? rankCaption(m_report.grouping, line.rank)
                                            : QString::fromUtf16(u"%1位").arg(line.rank),
                                        line.rank, m_chartRanks.contains(line.rank));
    m_chartGroups->setEnabled(byRank);
    m_chartGroups->setToolTip(byRank ? groupingCaption(m_report.grouping) : QString());
    // The flag is a plain switch, not a counter: calling this method while fillFilterChoices is at
    // work would lift the guard too early.
    m_filling = false;
}

// A formation gives exactly one line, whatever ranks are ticked. Win and place give one line for
// each ticked rank, and an empty list when none is ticked.
QList<ProfitLine> ReportWindow::chartLines() const
{
    QList<ProfitLine> lines;
    const QString key = m_chartBet->currentData().toString();
    if (key.startsWith(u'F')) {
        ProfitLine line;
        line.bet = ProfitLine::Bet::Formation;
        line.grouping = m_report.grouping;
        line.formation = static_cast<Formation>(key.mid(1).toInt());
        lines.append(line);
        return lines;
    }
    for (const QVariant& rank : m_chartGroups->checkedData()) {
        ProfitLine line;
        // Any key other than that of place is taken as win, so a further bet in the box needs a
        // case of its own here.
        line.bet = key == kPlaceKey ? ProfitLine::Bet::Place : ProfitLine::Bet::Win;
        line.grouping = m_report.grouping;
        line.rank = rank.toInt();
        lines.append(line);
    }
    return lines;
}

// The lines come from the boxes and the figures from m_data, so a change of bet or ranks needs no
// new read of the history.
void ReportWindow::redrawChart()
{
    const QList<ProfitLine> lines = chartLines();
    m_chart = profitChart(m_data, lines);
    m_chartView->draw(m_chart);
    if (!m_chart.isEmpty()) {
        m_chartStack->setCurrentWidget(m_chartView);
        return;
    }
    // The reasons go from the widest to the narrowest, and the order matters: a history without
    // days has no races either, and would otherwise be blamed on the filter.
    if (m_overview.days == 0)
        m_emptyText->setText(emptyHistoryText());
    else if (m_report.races == 0)
        m_emptyText->setText(noRacesText());
    else
        m_emptyText->setText(noLinesText());
    m_chartStack->setCurrentWidget(m_emptyText);
}

// Offers the same save twice, as a button in the given layout and as an entry in the chart's
// context menu. The name serves as the suggested file name without its extension.
void ReportWindow::addSaveChartEntry(QWidget* page, QBoxLayout* layout, QWidget& chart, const QString& name,
                                     const QString& objectName)
{
    auto* button = new QPushButton(QString::fromUtf16(u"グラフを保存…"), page);
    button->setObjectName(objectName);
    layout->addWidget(button);
    auto* action = new QAction(QString::fromUtf16(u"グラフを画像で保存…"), &chart);
    action->setObjectName(objectName + QStringLiteral("Action"));
    // With this policy Qt builds the context menu from the widget's own actions, so adding the
    // action is enough to make it appear on a right click.
    chart.setContextMenuPolicy(Qt::ActionsContextMenu);
    chart.addAction(action);
    // The lambda runs long after this method has returned, so the name is copied into it. The
    // chart is held by reference and has to live as long as the button and the action.
    const auto save = [this, &chart, name] {
        runRead(QString::fromUtf16(u"グラフを保存"), [this, &chart, name] { saveChart(chart, name); });
    };
    connect(button, &QPushButton::clicked, this, save);
    connect(action, &QAction::triggered, this, save);
}

void ReportWindow::saveChart(QWidget& chart, const QString& name)
{
    const QString suggested = QDir::home().filePath(name + QStringLiteral(".png"));
    const QString path = chooseImagePath ? chooseImagePath(this, suggested) : QString();
    if (path.isEmpty())
        return;
    // The image is made complete in memory before the file is opened, which gives the size that
    // the write below is checked against.
    const QByteArray image = widgetImage(chart, imageFormatOf(path), windowTitle());
    // QSaveFile writes beside the target and puts the result in its place only at commit, so a
    // failure at any step leaves an existing image as it was. Fewer bytes written than asked for
    // count as a failure too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit()) {
        m_messenger.inform(this,
                           QString::fromUtf16(u"グラフの画像を書き込めませんでした。\n\n%1\n理由：%2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()),
                           QString::fromUtf16(u"グラフを保存"), common::MessageIcon::Error);
        return;
    }
    m_status->setText(QString::fromUtf16(u"グラフを保存しました: ") + QDir::toNativeSeparators(path));
}

void ReportWindow::exportCsv()
{
    // The item's data is the name that csvEncodingNamed understands and that is stored in the
    // settings; the caption in the list is only for the user.
    const QString encodingName = m_encoding->currentData().toString();
    const CsvEncoding encoding = csvEncodingNamed(encodingName).value_or(CsvEncoding::Utf8WithBom);
    // The name uses the grouping of the report last built, so a report grouped by X is suggested
    // as report_X.csv.
    const QString suggested =
        QDir::home().filePath(QStringLiteral("report_%1.csv").arg(groupingCaption(m_report.grouping)));
    const QString path = chooseCsvPath ? chooseCsvPath(this, suggested) : QString();
    if (path.isEmpty())
        return;
    // The file keeps plain numbers, which a spreadsheet reads as numbers.
    const QByteArray csv = reportCsv(table(FigureStyle::Plain), encoding);
    // As with the images, an earlier file of that name is replaced only once the whole text is
    // written and committed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        m_messenger.inform(this,
                           QString::fromUtf16(u"CSVファイルを書き込めませんでした。\n\n%1\n理由：%2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()),
                           QString::fromUtf16(u"CSV出力"), common::MessageIcon::Error);
        // Leaving here, like leaving on an empty path, also skips the end of the method, so an
        // export that was cancelled or failed does not store its encoding.
        return;
    }
    m_status->setText(QString::fromUtf16(u"CSVを出力しました: ") + QDir::toNativeSeparators(path));
    // The encoding chosen is the next export's.
    if (encodingName != m_settings.reportCsvEncoding())
        m_settings.setValue(QStringLiteral("Report"), QStringLiteral("CsvEncoding"), encodingName);
}

} // namespace tarbek::history::ui
