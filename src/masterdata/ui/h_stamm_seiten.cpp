/*
 * Lists the photos of a house or of one unit beside a preview, and fills a map panel with the
 * house's address. Neither page reads anything until it is shown. The photo page works on a list
 * and a callback slot in U1_DM that other pages share, so showing it takes both and hiding or
 * destroying it gives them back. Edits are written through HausFotos, after which neuLesen refills
 * the grid, sets the dataset to the selected row and ends in ShowFoto.
 */
#include "masterdata/ui/h_stamm_seiten.h"

#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "masterdata/haus_fotos.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/karte_seiten.h"
#include "masterdata/ui/form_karte.h"
#include "masterdata/ui/view_form.h"
#include "reports/u1_dm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

QString bildFilter()
{
    return QStringLiteral("Bilder (*.bmp *.jpg *.jpeg *.png);;Alle Dateien (*)");
}

} // namespace

HausFotoSeite::HausFotoSeite(QWidget* parent, int onr, std::optional<int> enr)
    : QWidget(parent), m_onr(onr), m_enr(enr), m_sofort(!enr)
{
    setObjectName(QStringLiteral("HausFotoSeite"));
    // ID and PFAD travel along uncaptioned, so the grid keeps them hidden.
    m_model.setFields({QStringLiteral("BESCHR"), QStringLiteral("ID"), QStringLiteral("PFAD")});
    m_model.setCaption(QStringLiteral("BESCHR"), QStringLiteral("Beschreibung"));
    auto* links = new QVBoxLayout;
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridFotos"));
    m_grid->setModel(&m_model);
    links->addWidget(m_grid, 1);
    auto* knoepfe = new QHBoxLayout;
    const std::pair<const char*, void (HausFotoSeite::*)()> befehle[] = {
        {"&Neu", &HausFotoSeite::NeuClick},
        {"&Ändern", &HausFotoSeite::AendernClick},
        {"&Entfernen", &HausFotoSeite::EntfernenClick},
        {"&Anderer Ort", &HausFotoSeite::AndererOrtClick},
        {"&Originalgrösse", &HausFotoSeite::OriginalgroesseClick},
    };
    for (const auto& [titel, slot] : befehle) {
        auto* b = new QPushButton(QString::fromUtf8(titel), this);
        connect(b, &QPushButton::clicked, this, slot);
        knoepfe->addWidget(b);
    }
    links->addLayout(knoepfe);

    auto* rechts = new QVBoxLayout;
    m_bild = new QLabel(this);
    m_bild->setObjectName(QStringLiteral("FotoImage"));
    m_bild->setAlignment(Qt::AlignCenter);
    m_bild->setMinimumSize(320, 240);
    m_bild->setFrameShape(QFrame::StyledPanel);
    m_fehlt = new QLabel(QStringLiteral("Verschoben/gelöscht"), this);
    m_fehlt->setAlignment(Qt::AlignCenter);
    m_fehlt->hide();
    m_pfad = new QLabel(this);
    m_pfad->setTextFormat(Qt::PlainText);
    m_pfad->setWordWrap(true);
    rechts->addWidget(m_bild, 1);
    rechts->addWidget(m_fehlt);
    rechts->addWidget(m_pfad);

    auto* root = new QHBoxLayout(this);
    root->addLayout(links, 2);
    root->addLayout(rechts, 3);

    // Once Schliessen has cleared m_offen, a late selection change no longer reaches the closed
    // dataset. The dataset is moved before the preview is drawn, so both stand on the same photo.
    connect(m_grid, &DataGrid::currentRowChanged, this, [this](int row) {
        if (m_offen && U1_DM && row >= 0) {
            U1_DM->FotosIBDataSet.setCurrentRow(row);
            ShowFoto();
        }
    });
    connect(m_grid, &DataGrid::rowActivated, this, &HausFotoSeite::AendernClick);

    // The ok flag separates a cancelled dialog from an empty description, which is accepted as a
    // value.
    BeschreibungFragen = [this](const QString& vorgabe) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Foto"), QStringLiteral("Beschreibung: "),
                                                QLineEdit::Normal, vorgabe, &ok);
        return ok ? std::optional(t) : std::nullopt;
    };
    BildWaehlen = [this](const QString& vorgabe) -> std::optional<QString> {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Bild öffnen"), vorgabe, bildFilter());
        return f.isEmpty() ? std::nullopt : std::optional(f);
    };
    Originalgroesse = [this](const QImage& bild, const QString& titel) { BildZeigen(this, bild, titel); };
}

// The callback in U1_DM captures this, so it has to be withdrawn before the page is gone;
// otherwise the data module would call into a destroyed object.
HausFotoSeite::~HausFotoSeite()
{
    Schliessen();
}

void HausFotoSeite::showEvent(QShowEvent* event)
{
    Oeffnen();
    QWidget::showEvent(event);
}

void HausFotoSeite::hideEvent(QHideEvent* event)
{
    Schliessen();
    QWidget::hideEvent(event);
}

// May be called again while the list is open, as setEinheit does: the callback is replaced and
// neuLesen closes the dataset before reading. m_offen is set before neuLesen so that selection
// changes during the refill are already handled.
void HausFotoSeite::Oeffnen()
{
    if (!U1_DM)
        return;
    U1_DM->FotosEinheit = m_enr.has_value();
    // The callback reports whether a unit's photo is meant; a call for the other kind of page is
    // ignored.
    U1_DM->ShowFoto = [this](bool einheit) {
        if (einheit == m_enr.has_value())
            ShowFoto();
    };
    m_offen = true;
    neuLesen(-1);
}

// While the page is hidden the new numbers are only stored, and the next Oeffnen reads with them.
void HausFotoSeite::setEinheit(int onr, int enr)
{
    m_onr = onr;
    m_enr = enr;
    if (m_offen)
        Oeffnen();
}

// The m_offen test makes a second call harmless, for instance hiding followed by destruction, and
// keeps a page that is not open from closing a list it does not hold.
void HausFotoSeite::Schliessen()
{
    if (!m_offen || !U1_DM)
        return;
    m_offen = false;
    U1_DM->FotosIBDataSet.close();
    U1_DM->ShowFoto = nullptr;
}

// Reads the list again and selects the photo with ID positionId. A negative value, or an ID no
// longer in the list, selects the first row: NeuClick passes the new ID, EntfernenClick passes -1.
void HausFotoSeite::neuLesen(int positionId)
{
    if (!U1_DM)
        return;
    QueryDataset& ds = U1_DM->FotosIBDataSet;
    try {
        ds.close();
        ds.setSql(m_enr ? kEinheitFotosSql : kHausFotosSql);
        ds.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(m_onr)));
        // IENR is set only together with the unit query chosen above.
        if (m_enr)
            ds.setParam(QStringLiteral("IENR"), db::DbValue(int64_t(*m_enr)));
        ds.open();
        m_model.load(ds);
    } catch (const std::exception& e) {
        // Rows from the previous read must not stay selectable after a failure. The code below
        // still runs, and with no current row ShowFoto empties the preview.
        m_model.clear();
        Vars->ShowDbError(QStringLiteral("Die Fotos konnten nicht gelesen werden."), e);
    }
    if (positionId < 0 || !m_grid->locate(QStringLiteral("ID"), QVariant(qlonglong(positionId))))
        m_grid->goToFirstRow();
    // Set directly, so that the dataset matches the grid even when the selection did not change
    // and no signal came.
    if (m_grid->currentSourceRow() >= 0)
        ds.setCurrentRow(m_grid->currentSourceRow());
    ShowFoto();
}

// Gives nothing when no row is selected or the ID is not held as an integer; the click handlers
// then report that there is no entry.
std::optional<int> HausFotoSeite::aktId() const
{
    const int row = m_grid->currentSourceRow();
    if (row < 0 || row >= m_model.rowCount())
        return std::nullopt;
    const db::DbValue v = m_model.value(row, QStringLiteral("ID"));
    if (const auto* n = std::get_if<int64_t>(&v))
        return int(*n);
    return std::nullopt;
}

QString HausFotoSeite::aktFeld(const QString& name) const
{
    const db::DbValue v = m_model.value(m_grid->currentSourceRow(), name);
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    return {};
}

void HausFotoSeite::ShowFoto()
{
    const bool zeile = aktId().has_value();
    const QString pfad = aktFeld(QStringLiteral("PFAD"));
    // Dropped first, so zeigtBild and OriginalgroesseClick cannot work with the previous row's
    // picture.
    m_geladen = QImage();
    // For a house, an empty list leaves the blank box without the hint, while a row whose file is
    // gone hides the box and shows the hint. An empty path counts as gone.
    if (!zeile || !QFileInfo(pfad).isFile()) {
        m_bild->clear();
        // A unit's page keeps its (empty) box beside the hint while it has photos, and shows
        // neither once the last one is gone.
        m_bild->setVisible(m_enr ? zeile : !zeile);
        m_pfad->clear();
        m_fehlt->setVisible(zeile);
        return;
    }
    QImageReader reader(pfad);
    m_geladen = reader.read();
    // A file that exists but cannot be decoded also brings up the hint, but here its path stays
    // visible.
    m_fehlt->setVisible(m_geladen.isNull());
    m_bild->setVisible(true);
    m_pfad->setText(pfad);
    if (m_geladen.isNull()) {
        m_bild->clear();
        return;
    }
    // Only this copy is scaled; m_geladen keeps the full size for OriginalgroesseClick. A 1600x900
    // picture in a 320x240 box becomes 320x180.
    QPixmap p = QPixmap::fromImage(m_geladen);
    // Larger pictures are shrunk into the control; smaller ones keep their size.
    if (p.width() > m_bild->width() || p.height() > m_bild->height())
        p = p.scaled(m_bild->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_bild->setPixmap(p);
}

// Both questions come before the write, so cancelling either one leaves no row behind. The path is
// stored as absolute because ShowFoto later opens it as it stands, whatever the working directory.
void HausFotoSeite::NeuClick()
{
    const auto beschr = BeschreibungFragen(QString());
    if (!beschr)
        return;
    const auto datei = BildWaehlen(QString());
    if (!datei)
        return;
    try {
        const int id = HausFotos::Neu(MainConnection(), m_onr, m_enr, *beschr, QFileInfo(*datei).absoluteFilePath(), m_sofort);
        neuLesen(id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Foto konnte nicht gespeichert werden."), e);
    }
}

void HausFotoSeite::AendernClick()
{
    const auto id = aktId();
    if (!id) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const auto beschr = BeschreibungFragen(aktFeld(QStringLiteral("BESCHR")));
    if (!beschr)
        return;
    try {
        HausFotos::Beschreibung(MainConnection(), *id, *beschr, m_sofort);
        neuLesen(*id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Foto konnte nicht gespeichert werden."), e);
    }
}

void HausFotoSeite::EntfernenClick()
{
    const auto id = aktId();
    if (!id) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    try {
        HausFotos::Entfernen(MainConnection(), *id, m_sofort);
        neuLesen(-1);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Foto konnte nicht entfernt werden."), e);
    }
}

void HausFotoSeite::AndererOrtClick()
{
    const auto id = aktId();
    if (!id) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The chooser starts from the stored path, even when the file is no longer there.
    const auto datei = BildWaehlen(aktFeld(QStringLiteral("PFAD")));
    if (!datei)
        return;
    try {
        HausFotos::Pfad(MainConnection(), *id, QFileInfo(*datei).absoluteFilePath(), m_sofort);
        neuLesen(*id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Foto konnte nicht gespeichert werden."), e);
    }
}

void HausFotoSeite::OriginalgroesseClick()
{
    // Covers no selected row, a missing file and an undecodable one alike, since ShowFoto leaves
    // m_geladen null in all three.
    if (m_geladen.isNull()) {
        MsgDlg(QStringLiteral("Sie haben noch kein Bild mit \"Neu\" hinzugefügt bzw. das Bild ist nicht mehr a.a. Ort."),
               mtInformation, 0, mbOK);
        return;
    }
    Originalgroesse(m_geladen, aktFeld(QStringLiteral("BESCHR")));
}

// --- Map page --------------------------------------------------------------------------------------

HausKarteSeite::HausKarteSeite(QWidget* parent, int onr) : QWidget(parent), m_onr(onr)
{
    setObjectName(QStringLiteral("HausKarteSeite"));
    m_panel = new KartenPanel(this, true);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_panel);
}

void HausKarteSeite::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, such as restoring a minimised window;
    // skipping them keeps what was typed into the address fields. Returning from another page does
    // refill them.
    if (!event->spontaneous()) {
        try {
            // Without a row, or after a read error, the destination fields keep their text; the
            // starting address below is filled in regardless.
            if (const auto haus = HausSatz::Lesen(MainConnection(), m_onr)) {
                m_panel->EnterEditKarteStr->setText(haus->text(QStringLiteral("OSTRASSE")).trimmed());
                m_panel->EnterEditKartePLZOrt->setText(haus->text(QStringLiteral("OPLZORT")).trimmed());
            }
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Anschrift des Hauses konnte nicht gelesen werden."), e);
        }
        m_panel->EnterEditKarteStrVon->setText(Vars->VerwStr);
        m_panel->EnterEditKartePLZOrtVon->setText(Vars->VerwOrt);
        m_panel->Land = KarteLand(Vars->Land);
    }
    QWidget::showEvent(event);
}

} // namespace kovaro
