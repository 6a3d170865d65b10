/*
 * Offers the colour styles as exclusive buttons and applies a clicked one to the whole program at
 * once. `m_style` and `m_icon` follow the preview, while `m_startStyle` and `m_startIcon` keep
 * what `Abbruch` goes back to. The ways of closing all run into `accept`, so the caller learns the
 * outcome from `Style()` and `Icon()` and not from the result code.
 */
#include "mainwindow/ui/skin_auswahl_dlg.h"

#include "foundation/colour_style.h"
#include "foundation/ui/look.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

QIcon StilIcon(int style)
{
    const ColourStyle& s = colourStyle(style);
    QPixmap pm(32, 32);
    pm.fill(s.background);
    QPainter p(&pm);
    p.fillRect(QRect(0, 20, 32, 12), s.oddRow);
    p.setPen(s.labelFont);
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, so without
    // the adjustment those two edges would fall outside the pixmap.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

TSkinAuswahlDlg::TSkinAuswahlDlg(int style, const QIcon& icon, QWidget* parent)
    : QDialog(parent), m_style(style), m_icon(icon), m_startStyle(style), m_startIcon(icon)
{
    setObjectName(QStringLiteral("SkinAuswahlDlg"));
    setWindowTitle(QStringLiteral("Wählen Sie Ihre bevorzugte Oberfläche"));
    auto* v = new QVBoxLayout(this);
    auto* info = new QLabel(QStringLiteral("Klicken Sie auf einen Stil: er wird sofort als Vorschau angezeigt. "
                                           "Mit \"Auswahl\" übernehmen Sie ihn, mit \"Abbruch\" bleibt der bisherige Stil."),
                            this);
    info->setWordWrap(true);
    v->addWidget(info);

    auto* mitte = new QHBoxLayout;
    auto* raster = new QGridLayout;
    StilKnoepfe = new QButtonGroup(this);
    StilKnoepfe->setExclusive(true);
    for (int i = 0; i < ColourStyleCount; ++i) {
        auto* b = new QPushButton(StilIcon(i), colourStyle(i).caption, this);
        b->setCheckable(true);
        b->setMinimumWidth(190);
        // The button's id is the style number. `idClicked` hands it to `Vorschau`, and
        // `button(style)` finds the button by it again.
        StilKnoepfe->addButton(b, i);
        // Fills the grid downwards, seven buttons to a column: style 9 goes to row 2, column 1.
        raster->addWidget(b, i % 7, i / 7);
    }
    mitte->addLayout(raster);
    Vorschauliste = new QTableWidget(4, 4, this);
    Vorschauliste->setObjectName(QStringLiteral("Vorschauliste"));
    Vorschauliste->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Straße"), QStringLiteral("PLZ"), QStringLiteral("Ort")});
    const QStringList zeilen[] = {{QStringLiteral("Anna Berger"), QStringLiteral("Lindenstraße 4"), QStringLiteral("50667"), QStringLiteral("Köln")},
                                  {QStringLiteral("Karl Hoffmann"), QStringLiteral("Am Markt 12"), QStringLiteral("80331"), QStringLiteral("München")},
                                  {QStringLiteral("Eva Schulz"), QStringLiteral("Bahnhofstraße 7"), QStringLiteral("20095"), QStringLiteral("Hamburg")},
                                  {QStringLiteral("Peter Wagner"), QStringLiteral("Gartenweg 3"), QStringLiteral("10115"), QStringLiteral("Berlin")}};
    // The bounds must match both the table's size and the sample rows above, as the strings are
    // indexed without a check.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            Vorschauliste->setItem(r, c, new QTableWidgetItem(zeilen[r][c]));
    Vorschauliste->setAlternatingRowColors(true);
    Vorschauliste->verticalHeader()->hide();
    Vorschauliste->horizontalHeader()->setStretchLastSection(true);
    Vorschauliste->resizeColumnsToContents();
    mitte->addWidget(Vorschauliste, 1);
    v->addLayout(mitte, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    auto* auswahl = new QPushButton(QStringLiteral("Auswahl"), this);
    auto* abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    auswahl->setDefault(true);
    knoepfe->addWidget(auswahl);
    knoepfe->addWidget(abbruch);
    v->addLayout(knoepfe);

    // `idClicked` comes from clicks only, so the `setChecked` inside `Vorschau` does not call it
    // again.
    connect(StilKnoepfe, &QButtonGroup::idClicked, this, &TSkinAuswahlDlg::Vorschau);
    connect(auswahl, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbruch, &QPushButton::clicked, this, &TSkinAuswahlDlg::Abbruch);

    // A style number without a button leaves all of them unchecked.
    if (QAbstractButton* b = StilKnoepfe->button(style))
        b->setChecked(true);
    ApplyApplicationStyle(style);
    ApplyLookAndFeel(this);
    QSize minimum(1035, 751);
    if (const QScreen* screen = this->screen()) {
        const QSize frei = screen->availableSize();
        // Keeps the minimum within the screen, each dimension by itself. With 1280 x 720 available
        // the limit is 1240 x 660, and the minimum becomes 1035 x 660.
        minimum = minimum.boundedTo(QSize(frei.width() - 40, frei.height() - 60));
    }
    setMinimumSize(minimum);
    setMaximumSize(2048, 2048);
}

void TSkinAuswahlDlg::Vorschau(int style)
{
    m_style = style;
    m_icon = StilIcon(style);
    // A click has checked the button already; this is for calls from code.
    if (QAbstractButton* b = StilKnoepfe->button(style))
        b->setChecked(true);
    ApplyApplicationStyle(style);
    ApplyLookAndFeel(this);
}

void TSkinAuswahlDlg::Abbruch()
{
    m_style = m_startStyle;
    // The caller's own icon comes back, which need not be one made by `StilIcon`.
    m_icon = m_startIcon;
    ApplyApplicationStyle(m_startStyle);
    accept();
}

// Escape arrives here as well, so it keeps the preview, unlike the button "Abbruch".
void TSkinAuswahlDlg::reject()
{
    // Closing by the frame keeps the style previewed last.
    accept();
}

} // namespace kovaro
