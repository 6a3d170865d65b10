/*
 * Builds a drop-down menu of colour squares and keeps the colour picked from it. Clicks on a
 * square, the standard button or the colour dialog all end in SetColor, which raises colorChanged
 * when the selection object reports a change. The squares sit in four grids that square fills and
 * clearGroup empties; a scheme change rebuilds the first two. The grids have to exist before the
 * first square is added, which fixes the order in the constructor.
 */
#include "documents/ui/color_picker_controller.h"

#include "documents/ui/color_scheme_gallery.h"
#include "foundation/ui/look.h"

#include <QColorDialog>
#include <algorithm>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace kovaro {

namespace {
// Squares per row; it equals the number of colours in a scheme, so each tint lands below its
// colour.
constexpr int kSpalten = 10;
const char* const kTagProperty = "farbWert";
} // namespace

QPixmap TColorPickerController::ColorSquare(int size, const QColor& farbe)
{
    QPixmap p(size, size);
    p.fill(farbe);
    QPainter painter(&p);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // drawRect paints one pixel beyond the given width and height, so size - 1 keeps the frame
    // inside: 16 covers pixels 0 to 15.
    painter.drawRect(0, 0, size - 1, size - 1);
    return p;
}

TColorPickerController::TColorPickerController(int kind, QWidget* parent) : QObject(parent), m_kind(kind)
{
    setObjectName(kind == 0 ? QStringLiteral("FontColorPicker") : QStringLiteral("BackColorPicker"));
    m_itemSize = std::max(12, QFontMetrics(parent ? parent->font() : QFont()).height());
    m_menu = new QMenu(parent);
    // No parent yet: the QWidgetAction takes ownership through setDefaultWidget.
    m_gallery = new QWidget;
    auto* v = new QVBoxLayout(m_gallery);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    auto kopf = [&](const QString& text) {
        auto* l = new QLabel(text);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        v->addWidget(l);
        return l;
    };
    auto grid = [&](int group) {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(2);
        g->setVerticalSpacing(group == 1 ? 0 : 2);
        m_grids[group] = g;
        v->addWidget(w);
        return w;
    };
    kopf(QStringLiteral("Farbschema"));
    grid(0);
    grid(1);
    kopf(QStringLiteral("Standard Farben"));
    grid(2);
    m_eigeneKopf = kopf(QStringLiteral("Eigene Farben"));
    m_eigeneGrid = grid(3);
    m_eigeneKopf->setVisible(false);
    m_eigeneGrid->setVisible(false);

    auto* wa = new QWidgetAction(m_menu);
    wa->setDefaultWidget(m_gallery);
    m_menu->addAction(wa);

    m_standard = new QToolButton;
    m_standard->setCheckable(true);
    m_standard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_standard->setAutoRaise(true);
    m_standard->setText(kind == 0 ? QStringLiteral("&Standard Schriftfarbe (Schwarz)")
                                  : QStringLiteral("&Standard Hintergrundfarbe (Weiß)"));
    m_standard->setIcon(QIcon(ColorSquare(16, kind == 0 ? QColor(Qt::black) : QColor(Qt::white))));
    connect(m_standard, &QToolButton::clicked, this, [this] { StandardClick(); });
    v->addWidget(m_standard);
    auto* mehr = new QToolButton;
    mehr->setObjectName(QStringLiteral("WeitereFarben"));
    mehr->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mehr->setAutoRaise(true);
    mehr->setText(QStringLiteral("&Weitere Farben..."));
    mehr->setIcon(ThemeIcon(QStringLiteral("color-picker"), QStyle::SP_DialogOpenButton));
    connect(mehr, &QToolButton::clicked, this, [this] {
        // The menu has to go first, or it would stay open over the modal colour dialog.
        m_menu->close();
        MoreColorsClick();
    });
    v->addWidget(mehr);

    FillSchemeColors(0);
    for (FarbWert w : StandardFarben())
        square(w, 2);
    // setChecked does not emit clicked, so StandardClick does not run.
    m_standard->setChecked(true);
    // Automatic from the start; the owner draws its button itself after connecting.
}

TColorPickerController::~TColorPickerController() = default;

QToolButton* TColorPickerController::square(FarbWert wert, int group)
{
    auto* b = new QToolButton;
    b->setAutoRaise(true);
    b->setFixedSize(m_itemSize + 4, m_itemSize + 4);
    b->setIconSize(QSize(m_itemSize, m_itemSize));
    b->setIcon(QIcon(ColorSquare(m_itemSize, FarbeAufloesen(wert))));
    b->setToolTip(FarbName(wert));
    b->setProperty(kTagProperty, QVariant::fromValue<quint32>(wert));
    connect(b, &QToolButton::clicked, this, [this, wert] {
        m_menu->close();
        GalleryClick(wert);
    });
    QGridLayout* g = m_grids[group];
    // The next free cell follows from the count: with 23 squares present, the new one goes to row
    // 2, column 3.
    const int n = g->count();
    g->addWidget(b, n / kSpalten, n % kSpalten);
    return b;
}

// takeAt hands over the layout item but does not delete its widget, so both are deleted here.
void TColorPickerController::clearGroup(int group)
{
    QGridLayout* g = m_grids[group];
    while (QLayoutItem* item = g->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

std::vector<QToolButton*> TColorPickerController::squares(int group) const
{
    std::vector<QToolButton*> result;
    for (int i = 0; i < m_grids[group]->count(); ++i)
        result.push_back(qobject_cast<QToolButton*>(m_grids[group]->itemAt(i)->widget()));
    return result;
}

// index must be valid for FarbSchemata; the colour picked stays as it is.
void TColorPickerController::FillSchemeColors(int index)
{
    const auto& map = FarbSchemata().at(size_t(index));
    clearGroup(0);
    clearGroup(1);
    for (FarbWert w : map.farben)
        square(w, 0);
    // Rows run outside and colours inside, because squares are appended row by row: the twelfth
    // one is the second tint of the second colour, in that colour's column.
    for (int row = 0; row < 5; ++row)
        for (FarbWert w : map.farben)
            square(FarbToene(w)[size_t(row)], 1);
}

void TColorPickerController::SetSchemeGallery(TColorSchemeGallery* gallery)
{
    connect(gallery, &TColorSchemeGallery::itemClicked, this, [this](int index) { FillSchemeColors(index); });
    // A scheme chosen before connecting sent its signal earlier, so it is taken over here.
    if (gallery->selected() >= 0)
        FillSchemeColors(gallery->selected());
}

void TColorPickerController::SetColor(FarbWert wert)
{
    if (m_auswahl.SetColor(wert))
        Q_EMIT colorChanged(this);
}

void TColorPickerController::GalleryClick(FarbWert wert)
{
    m_standard->setChecked(false);
    SetColor(wert);
}

void TColorPickerController::StandardClick()
{
    // A click toggles a checkable button, so a click on the already pressed one would release it
    // without this line.
    m_standard->setChecked(true);
    SetColor(kFarbeAutomatisch);
}

void TColorPickerController::MoreColorsClick()
{
    // Automatic has no colour of its own to preset, so the dialog starts with the default for the
    // kind.
    const QColor start = Color() == kFarbeAutomatisch ? QColor(m_kind == 0 ? Qt::black : Qt::white) : FarbeAufloesen(Color());
    std::optional<QColor> gewaehlt;
    if (FarbDialog) {
        gewaehlt = FarbDialog(start);
    } else {
        // Cancelling gives an invalid colour, which leaves gewaehlt empty.
        const QColor c = QColorDialog::getColor(start, qobject_cast<QWidget*>(parent()), QStringLiteral("Farbe"));
        if (c.isValid())
            gewaehlt = c;
    }
    if (!gewaehlt)
        return;
    const FarbWert wert = FarbWertVon(*gewaehlt);
    m_auswahl.EigeneFarbeHinzu(wert);
    m_eigeneKopf->setVisible(true);
    m_eigeneGrid->setVisible(true);
    square(wert, 3);
    GalleryClick(wert);
}

} // namespace kovaro
