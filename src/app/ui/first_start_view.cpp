/*
 * Builds the panel that guides a user without any race day, and finds a place for a message box
 * beside it. The constructor lays out empty labels and buttons and leaves the panel hidden;
 * showGuide later fills in the texts and decides whether it is seen. The buttons do nothing
 * themselves but run the callbacks the owner has assigned. clearSpotFor measures the widgets as
 * they lie on the screen, so it gives useful places only once the panel has been shown and laid
 * out.
 */
#include "app/ui/first_start_view.h"

#include "app/layout.h"
#include "workflow/first_start.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tarbek::app::ui {

namespace {

// The object name lets a widget be looked up from outside the class. The parent owns the label and
// deletes it.
QLabel* wrappedLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

FirstStartView::FirstStartView(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("firstStartGuide"));
    setFrameShape(QFrame::StyledPanel);
    // Dark text on a light ground, whatever the window's colours around it.
    setAutoFillBackground(true);
    // Changes a copy of the palette, which takes effect only through setPalette; the child labels
    // inherit the text colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xF4));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    m_heading = wrappedLabel(this, "guideHeading");
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    // Relative to the inherited font: 10 points become 13.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    m_heading->setFont(headingFont);
    m_folderText = wrappedLabel(this, "guideFolderText");
    m_folderPath = wrappedLabel(this, "guideFolderPath");
    // The path can be selected and copied into another program.
    m_folderPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openFolder = new QPushButton(this);
    m_openFolder->setObjectName(QStringLiteral("guideOpenFolder"));
    m_archives = wrappedLabel(this, "guideArchives");
    m_menus = wrappedLabel(this, "guideMenus");
    m_demoText = wrappedLabel(this, "guideDemoText");
    m_tryDemo = new QPushButton(this);
    m_tryDemo->setObjectName(QStringLiteral("guideTryDemo"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(m_heading);
    layout->addSpacing(8);
    layout->addWidget(m_folderText);
    // Made without a parent; addLayout passes it to the outer layout, which then owns it.
    auto* folderRow = new QHBoxLayout;
    // Stretch 1 gives the path the spare width, while the button keeps its own.
    folderRow->addWidget(m_folderPath, 1);
    folderRow->addWidget(m_openFolder);
    layout->addLayout(folderRow);
    layout->addWidget(m_archives);
    layout->addSpacing(8);
    layout->addWidget(m_menus);
    layout->addSpacing(8);
    layout->addWidget(m_demoText);
    auto* demoRow = new QHBoxLayout;
    demoRow->addWidget(m_tryDemo);
    demoRow->addStretch();
    layout->addLayout(demoRow);
    // Takes up the spare height, so the lines stay together at the top when the panel grows with
    // the card.
    layout->addStretch();

    // The callback is tested at the click, not here, because the owner assigns it after
    // construction. Calling an empty std::function would throw.
    connect(m_openFolder, &QPushButton::clicked, this, [this] {
        if (openFolder)
            openFolder();
    });
    connect(m_tryDemo, &QPushButton::clicked, this, [this] {
        if (tryDemo)
            tryDemo();
    });
    // Without this the panel would appear together with its parent, still without texts.
    hide();
}

// The texts are set even for a guide that is not shown. A shown one is raised, since it shares its
// parent with the card and has to lie above it.
void FirstStartView::showGuide(const workflow::FirstStartGuide& guide)
{
    m_heading->setText(guide.heading);
    m_folderText->setText(guide.folderText);
    m_folderPath->setText(guide.folderPath);
    m_openFolder->setText(guide.openFolder);
    m_archives->setText(guide.archivesText);
    m_menus->setText(guide.menusText);
    m_demoText->setText(guide.demoText);
    m_tryDemo->setText(guide.tryDemo);
    setVisible(guide.shown);
    if (guide.shown)
        raise();
}

// Tries the candidates in order of preference and returns the first whose box, after being moved
// into the screen, overlaps none of the widgets to keep clear.
QPoint FirstStartView::clearSpotFor(const QSize& boxSize) const
{
    // Global coordinates, because the screen's area and the returned corner are global too.
    const auto onScreen = [](const QWidget* widget) {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    const QList<QRect> keepClear{onScreen(m_folderText), onScreen(m_folderPath), onScreen(m_openFolder),
                                 onScreen(m_tryDemo)};
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen this stays an invalid rectangle, and the candidates are then used
    // unmoved.
    const QRect area = shownOn ? shownOn->availableGeometry() : QRect();
    const QRect demo = onScreen(m_tryDemo);
    const QRect guide = onScreen(this);
    constexpr int kGap = 12;
    // QRect::bottom() is the last row inside: a demo button at y 400 with height 30 has bottom
    // 429, so the box starts at 441.
    const QList<QPoint> candidates{{guide.left() + kGap, demo.bottom() + kGap},
                                   {demo.right() + kGap, demo.top()},
                                   {guide.left() + kGap, guide.bottom() + kGap}};
    QPoint fallback;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        // Moving can push a box back over the button, so the overlap is tested afterwards. With a
        // screen area ending at 1040, a box 200 high wanted at y 900 must rise by 60 and covers
        // the button ending at 888; the place beside it is tried next.
        const QPoint corner = area.isValid() ? app::keptWithin(QRect(candidates[i], boxSize), area) : candidates[i];
        if (i == 0)
            fallback = corner;
        const QRect box(corner, boxSize);
        if (std::none_of(keepClear.cbegin(), keepClear.cend(),
                         [&box](const QRect& part) { return part.intersects(box); }))
            return corner;
    }
    // No candidate was clear: the first one is used, on the screen but covering something.
    return fallback;
}

bool openFolderOnDesktop(const QString& folder)
{
    // fromLocalFile builds a proper file URL, also for paths with spaces or Japanese characters.
    // The folder should exist already; the main window creates it before calling.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace tarbek::app::ui
