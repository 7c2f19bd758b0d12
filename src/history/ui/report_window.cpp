#include "history/ui/report_window.h"

#include "app/settings.h"
#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"
#include "codes/code_tables.h"
#include "display/grid_data.h"
#include "display/ui/cell_text.h"
#include "display/ui/grid_fonts.h"
#include "display/ui/grid_painter.h"
#include "history/history_store.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace tarbek::history::ui {

namespace {

constexpr auto kCaption = u"成績検証";
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

QDate dayOf(const QString& ymd)
{
    return QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
}

QComboBox* makeCombo(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QTableWidget* makeTable(QWidget* parent, const QString& name)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setFont(display::ui::gridFont(10));
    display::ui::prepareGrid(*table);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

// A header row over the rows of a table: the header bold on grey, the first
// column (rank, bet) left, the figures right.
display::GridData gridOf(const QStringList& header, const QList<QStringList>& rows)
{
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
// row as high as a line, with the cell's margins; the table at least as high
// as visibleRows, or exactly as high as its rows.
void fitTable(QTableWidget& table, int visibleRows, bool heightOfRows)
{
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
            const QFontMetricsF& metrics = item->data(Qt::FontRole).isValid() ? boldMetrics : plainMetrics;
            widest = std::max(widest, metrics.horizontalAdvance(item->text()));
        }
        const int columnWidth = static_cast<int>(std::ceil(widest)) + sideMargins + 12;
        table.setColumnWidth(column, columnWidth);
        width += columnWidth;
    }
    const int rowHeight = display::ui::cellLineHeight(bold) + topMargins + 6;
    for (int row = 0; row < table.rowCount(); ++row)
        table.setRowHeight(row, rowHeight);
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    const int rows = std::min<int>(table.rowCount(), visibleRows);
    table.setMinimumWidth(width + table.verticalScrollBar()->sizeHint().width());
    table.setMinimumHeight(rows * rowHeight + 2 * table.frameWidth());
    if (heightOfRows)
        table.setMaximumHeight(table.minimumHeight());
}

} // namespace

ReportWindow::ReportWindow(QString historyPath, app::UserSettings& settings, app::ui::Messenger& messenger,
                           app::ui::UserActions& actions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_historyPath(std::move(historyPath)), m_settings(settings), m_messenger(messenger), m_actions(actions)
{
    setObjectName(QStringLiteral("ReportWindow"));
    setWindowTitle(QString::fromUtf16(kCaption));
    setFont(display::ui::controlFont(10));

    chooseCsvPath = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QString::fromUtf16(u"CSV出力"), suggested,
                                            QString::fromUtf16(u"CSVファイル (*.csv)"));
    };

    auto* layout = new QVBoxLayout(this);
    createFilters(this);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("reportSplitter"));
    splitter->setChildrenCollapsible(false);

    auto* tables = new QWidget(splitter);
    auto* tablesLayout = new QVBoxLayout(tables);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    m_groupTable = makeTable(tables, QStringLiteral("groupTable"));
    m_formationTable = makeTable(tables, QStringLiteral("formationTable"));
    m_formationTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summary = new QLabel(tables);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tablesLayout->addWidget(m_groupTable, 1);
    tablesLayout->addWidget(m_formationTable);
    tablesLayout->addWidget(m_summary);

    auto* chartPane = new QWidget(splitter);
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* lineRow = new QHBoxLayout;
    auto* lineLabel = new QLabel(QString::fromUtf16(u"累積収支:"), chartPane);
    m_line = makeCombo(chartPane, QStringLiteral("chartLine"));
    lineLabel->setBuddy(m_line);
    lineRow->addWidget(lineLabel);
    lineRow->addWidget(m_line);
    lineRow->addStretch();
    chartLayout->addLayout(lineRow);
    m_chartStack = new QStackedWidget(chartPane);
    m_chartStack->setObjectName(QStringLiteral("chartStack"));
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setTitleFont(display::ui::controlFont(10));
    m_chartView = new QChartView(chart, m_chartStack);
    m_chartView->setObjectName(QStringLiteral("profitChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(420, 320);
    m_emptyText = new QLabel(m_chartStack);
    m_emptyText->setObjectName(QStringLiteral("chartEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_chartStack->addWidget(m_chartView);
    m_chartStack->addWidget(m_emptyText);
    chartLayout->addWidget(m_chartStack, 1);

    splitter->addWidget(tables);
    splitter->addWidget(chartPane);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* encodingLabel = new QLabel(QString::fromUtf16(u"文字コード:"), this);
    m_encoding = makeCombo(this, QStringLiteral("csvEncoding"));
    m_encoding->addItem(QStringLiteral("UTF-8 (BOM)"), QStringLiteral("utf8"));
    m_encoding->addItem(QStringLiteral("CP932"), QStringLiteral("cp932"));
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
    connect(m_line, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            runRead(QString::fromUtf16(kCaption), [this] { redrawChart(); });
    });
    // Room for the tables and a chart beside them, within a smaller screen.
    QSize size(1240, 720);
    if (const QScreen* shown = parent ? parent->screen() : screen())
        size = size.boundedTo(shown->availableGeometry().size() - QSize(40, 60));
    resize(size.expandedTo(minimumSizeHint()));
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

void ReportWindow::createFilters(QWidget* parent)
{
    auto* box = new QGroupBox(QString::fromUtf16(u"絞り込み"), parent);
    box->setObjectName(QStringLiteral("filters"));
    auto* rows = new QVBoxLayout(box);
    QHBoxLayout* row = nullptr;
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
    addField(QString::fromUtf16(u"集計"), m_grouping);
    row->addStretch();
    rows->addLayout(row);
    parent->layout()->addWidget(box);

    m_surface->addItem(QString::fromUtf16(u"全て"), QString());
    m_surface->addItem(QString::fromUtf16(u"芝"), QString::fromUtf16(u"芝"));
    m_surface->addItem(QString::fromUtf16(u"ダ"), QString::fromUtf16(u"ダ"));
    for (const DistanceBand band :
         {DistanceBand::Any, DistanceBand::Sprint, DistanceBand::Mile, DistanceBand::Intermediate, DistanceBand::Long})
        m_distance->addItem(distanceBandCaption(band), static_cast<int>(band));
    m_pattern->addItem(QString::fromUtf16(u"全て"), 0);
    for (const int pattern : {1, 3, 4})
        m_pattern->addItem(QString::number(pattern), pattern);
    for (const Grouping grouping :
         {Grouping::TotalRateRank, Grouping::Popularity, Grouping::RatingRank, Grouping::WinPotentialRank})
        m_grouping->addItem(groupingCaption(grouping), static_cast<int>(grouping));

    const auto filterChanged = [this] {
        if (!m_filling)
            runRead(QString::fromUtf16(kCaption), [this] { reloadData(); });
    };
    connect(m_from, &QDateEdit::dateChanged, this, filterChanged);
    connect(m_to, &QDateEdit::dateChanged, this, filterChanged);
    for (QComboBox* combo : {m_venue, m_surface, m_distance, m_class, m_pattern})
        connect(combo, &QComboBox::currentIndexChanged, this, filterChanged);
    connect(m_grouping, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            runRead(QString::fromUtf16(kCaption), [this] { rebuildReport(); });
    });
}

void ReportWindow::runRead(const QString& caption, const std::function<void()>& work)
{
    m_actions.read(caption, work);
}

void ReportWindow::load()
{
    if (QFile::exists(m_historyPath)) {
        openHistory(m_history, m_historyPath);
        m_overview = historyOverview(m_history);
    } else {
        m_overview = HistoryOverview();
    }
    fillFilterChoices();
    reloadData();
    // The tables are as wide as their texts now.
    resize(size().expandedTo(minimumSizeHint()));
}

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
            edit->setDateRange(first, last);
        } else {
            edit->clearMinimumDate();
            edit->setDate(edit->minimumDate());
        }
    }
    if (hasDays) {
        m_from->setDate(first);
        m_to->setDate(last);
    }
    m_venue->clear();
    m_venue->addItem(QString::fromUtf16(u"全場"), QString());
    for (const QString& venue : m_overview.venues)
        m_venue->addItem(venue, venue);
    m_class->clear();
    m_class->addItem(QString::fromUtf16(u"全条件"), QString());
    for (const QString& code : m_overview.classCodes) {
        const QString name = codes::GetCodeName(QStringLiteral("JYOKEN2"), code).trimmed();
        m_class->addItem(name.isEmpty() || name == code ? code : code + u' ' + name, code);
    }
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
    if (!filter.from.isEmpty() || !filter.to.isEmpty()) {
        filter.from = m_from->date().toString(QStringLiteral("yyyyMMdd"));
        filter.to = m_to->date().toString(QStringLiteral("yyyyMMdd"));
    }
    filter.venue = m_venue->currentData().toString();
    filter.surface = m_surface->currentData().toString();
    filter.distance = static_cast<DistanceBand>(m_distance->currentData().toInt());
    filter.classCode = m_class->currentData().toString();
    filter.oddsPattern = m_pattern->currentData().toInt();
    return filter;
}

void ReportWindow::reloadData()
{
    m_filter = chosenFilter();
    m_data = m_history.isOpen() ? loadReportData(m_history, m_filter) : ReportData();
    rebuildReport();
}

void ReportWindow::rebuildReport()
{
    m_report = buildReport(m_data, static_cast<Grouping>(m_grouping->currentData().toInt()));
    fillTables();
    fillLineChoices();
    redrawChart();
}

ReportTable ReportWindow::table() const
{
    return reportTable(m_report, m_filter);
}

void ReportWindow::fillTables()
{
    const ReportTable texts = table();
    paintTable(*m_groupTable, gridOf(texts.groupHeader, texts.groupRows));
    paintTable(*m_formationTable, gridOf(texts.formationHeader, texts.formationRows));
    fitTable(*m_groupTable, 8, false);
    fitTable(*m_formationTable, 5, true);
    m_summary->setText(texts.summary.join(u'\n'));
}

void ReportWindow::fillLineChoices()
{
    // The same bet of the same rank stays chosen when the grouping changes.
    const QVariant previous = m_line->currentData();
    m_filling = true;
    m_line->clear();
    const QString grouping = groupingCaption(m_report.grouping);
    for (const GroupLine& line : m_report.groups) {
        m_line->addItem(QString::fromUtf16(u"単勝 %1 %2").arg(grouping).arg(line.rank),
                        QStringLiteral("W%1").arg(line.rank));
        m_line->addItem(QString::fromUtf16(u"複勝 %1 %2").arg(grouping).arg(line.rank),
                        QStringLiteral("P%1").arg(line.rank));
    }
    for (const Formation formation : {Formation::Quinella, Formation::Trio, Formation::Exacta, Formation::Trifecta})
        m_line->addItem(formationCaption(formation), QStringLiteral("F%1").arg(static_cast<int>(formation)));
    const int index = m_line->findData(previous);
    m_line->setCurrentIndex(index >= 0 ? index : 0);
    m_filling = false;
}

ProfitLine ReportWindow::chartLine() const
{
    ProfitLine line;
    line.grouping = m_report.grouping;
    const QString key = m_line->currentData().toString();
    if (key.startsWith(u'F')) {
        line.bet = ProfitLine::Bet::Formation;
        line.formation = static_cast<Formation>(key.mid(1).toInt());
    } else {
        line.bet = key.startsWith(u'P') ? ProfitLine::Bet::Place : ProfitLine::Bet::Win;
        line.rank = std::max(1, key.mid(1).toInt());
    }
    return line;
}

void ReportWindow::redrawChart()
{
    QChart* chart = m_chartView->chart();
    chart->removeAllSeries();
    // A removed axis is no longer the chart's to delete.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }

    const QList<ProfitPoint> points = cumulativeProfit(m_data, chartLine());
    if (points.isEmpty()) {
        m_emptyText->setText(m_overview.days == 0 ? emptyHistoryText() : noRacesText());
        m_chartStack->setCurrentWidget(m_emptyText);
        return;
    }
    m_chartStack->setCurrentWidget(m_chartView);

    auto* series = new QLineSeries;
    series->setName(m_line->currentText());
    series->setPointsVisible(true);
    qint64 low = 0;
    qint64 high = 0;
    for (const ProfitPoint& point : points) {
        series->append(static_cast<qreal>(point.date.startOfDay().toMSecsSinceEpoch()),
                       static_cast<qreal>(point.cumulativeProfit));
        low = std::min(low, point.cumulativeProfit);
        high = std::max(high, point.cumulativeProfit);
    }
    chart->addSeries(series);
    chart->setTitle(QString::fromUtf16(u"累積収支（%1）").arg(m_line->currentText()));

    auto* dates = new QDateTimeAxis;
    dates->setFormat(QStringLiteral("yy/MM/dd"));
    dates->setTitleText(QString::fromUtf16(u"開催日"));
    // One day either side, so that a single day is a point in the middle,
    // and ticks at midnight, so that each label names the day it stands on.
    const QDate start = points.first().date.addDays(-1);
    QDate end = points.last().date.addDays(1);
    int ticks = 0;
    while (ticks == 0) {
        const qint64 span = start.daysTo(end);
        for (int count = 7; count >= 3 && ticks == 0; --count) {
            if (span % (count - 1) == 0)
                ticks = count;
        }
        if (ticks == 0)
            end = end.addDays(1);
    }
    dates->setRange(start.startOfDay(), end.startOfDay());
    dates->setTickCount(ticks);
    auto* yen = new QValueAxis;
    yen->setTitleText(QString::fromUtf16(u"円"));
    yen->setLabelFormat(QStringLiteral("%.0f"));
    const qint64 margin = std::max<qint64>(100, (high - low) / 10);
    yen->setRange(static_cast<qreal>(low - margin), static_cast<qreal>(high + margin));
    yen->applyNiceNumbers();
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(dates), static_cast<QAbstractAxis*>(yen)}) {
        axis->setLabelsFont(display::ui::controlFont(9));
        axis->setTitleFont(display::ui::controlFont(9));
    }
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(yen, Qt::AlignLeft);
    series->attachAxis(dates);
    series->attachAxis(yen);
}

void ReportWindow::exportCsv()
{
    const QString encodingName = m_encoding->currentData().toString();
    const CsvEncoding encoding = csvEncodingNamed(encodingName).value_or(CsvEncoding::Utf8WithBom);
    const QString suggested =
        QDir::home().filePath(QStringLiteral("report_%1.csv").arg(groupingCaption(m_report.grouping)));
    const QString path = chooseCsvPath ? chooseCsvPath(this, suggested) : QString();
    if (path.isEmpty())
        return;
    const QByteArray csv = reportCsv(table(), encoding);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        m_messenger.inform(this,
                           QString::fromUtf16(u"CSVファイルを書き込めませんでした。\n\n%1\n理由：%2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()),
                           QString::fromUtf16(u"CSV出力"), common::MessageIcon::Error);
        return;
    }
    m_status->setText(QString::fromUtf16(u"CSVを出力しました: ") + QDir::toNativeSeparators(path));
    // The encoding chosen is the next export's.
    if (encodingName != m_settings.reportCsvEncoding())
        m_settings.setValue(QStringLiteral("Report"), QStringLiteral("CsvEncoding"), encodingName);
}

} // namespace tarbek::history::ui
