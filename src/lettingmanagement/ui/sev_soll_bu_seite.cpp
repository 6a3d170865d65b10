/*
 * Lists the open postings of one bank and lets the user create, change, delete, print or book
 * them, singly or as a batch. One class serves two pages: m_mu selects the query, the stored
 * setting, the columns and the visible buttons. FillSollBuBanken reads the banks into m_banken and
 * the combo, then OpenSollBuListe uses the combo's index into m_banken to open the query and load
 * it into the grid, so the two run in that order. Actions turn the grid's row back into a list
 * record, let a dialog confirm or edit it, write, and reload with a BNR to mark. m_fuellen keeps
 * the combos' signals from reloading while code fills them.
 */
#include "lettingmanagement/ui/sev_soll_bu_seite.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/grid_layout.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/mask_edit.h"
#include "lettingmanagement/sev_man_soll.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_man_soll_dlg.h"
#include "lettingmanagement/ui/sev_sammler_dlg.h"
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

namespace kovaro {

// Builds the widgets and connections but reads no postings; the banks and rows come with
// Aktualisieren.
TSEVSollBuSeite::TSEVSollBuSeite(TSEVDlg& sev, QWidget* parent, bool mietueberschuss)
    : QWidget(parent), m_sev(sev), m_mu(mietueberschuss)
{
    setObjectName(m_mu ? QStringLiteral("SEVMUSollBuSeite") : QStringLiteral("SEVSollBuSeite"));
    auto* root = new QVBoxLayout(this);

    auto* oben = new QHBoxLayout;
    SollBuBankArtCBox = new QComboBox(this);
    SollBuBankArtCBox->setObjectName(QStringLiteral("SollBuBankArtCBox"));
    SollBuBankArtCBox->addItems({QStringLiteral("BLZ"), QStringLiteral("Konto")});
    SollBuBankCBox = new QComboBox(this);
    SollBuBankCBox->setObjectName(QStringLiteral("SollBuBankCBox"));
    // The box is sized for 30 characters instead of its longest entry, so a long bank name does
    // not widen the window.
    SollBuBankCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SollBuBankCBox->setMinimumContentsLength(30);
    oben->addWidget(new QLabel(QStringLiteral("Anzeigen pro: "), this));
    oben->addWidget(SollBuBankArtCBox);
    oben->addWidget(SollBuBankCBox, 1);
    root->addLayout(oben);

    // BNR is loaded although its column is hidden: it is the key by which a row is found again
    // after a reload.
    m_model.setFields({QStringLiteral("DATUM"), QStringLiteral("ONR"), QStringLiteral("SEVKNR"), QStringLiteral("TEXT"),
                       QStringLiteral("BETRAG"), QStringLiteral("VZ"), QStringLiteral("BNR")});
    m_model.setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    m_model.setCaption(QStringLiteral("ONR"), QStringLiteral("Objekt"));
    m_model.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrag"));
    m_model.setCaption(QStringLiteral("TEXT"), QStringLiteral("Text"));
    m_model.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    m_model.setCaption(QStringLiteral("VZ"), QStringLiteral(" "));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridSEVSollBuch"));
    m_grid->setModel(&m_model);
    GridLayout spalten;
    spalten.columns = {{QStringLiteral("DATUM"), 0, 95, true}, {QStringLiteral("ONR"), 1, 62, true},
                       {QStringLiteral("SEVKNR"), 2, 250, true}, {QStringLiteral("TEXT"), 3, 260, true},
                       {QStringLiteral("BETRAG"), 4, 100, true}, {QStringLiteral("VZ"), 5, 30, true},
                       {QStringLiteral("BNR"), 6, 0, false}};
    m_grid->applyLayout(spalten);
    root->addWidget(m_grid, 1);

    // The posting date, and in its place the progress of a batch.
    NotebookSollBuDatumStatus = new QStackedWidget(this);
    NotebookSollBuDatumStatus->setObjectName(QStringLiteral("NotebookSollBuDatumStatus"));
    auto* datumSeite = new QWidget(NotebookSollBuDatumStatus);
    auto* dh = new QHBoxLayout(datumSeite);
    dh->setContentsMargins(0, 0, 0, 0);
    SollBuDatumMaskEdit = new QLineEdit(datumSeite);
    SollBuDatumMaskEdit->setObjectName(QStringLiteral("SollBuDatumMaskEdit"));
    SetEditMask(SollBuDatumMaskEdit, QStringLiteral("99.99.9999"));
    SollBuDatumMaskEdit->setMaximumWidth(110);
    // The same format that buchungsDatum parses, and one that fits the edit mask; the three have
    // to change together.
    SollBuDatumMaskEdit->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    dh->addWidget(new QLabel(QStringLiteral("Buchungsdatum: "), datumSeite));
    dh->addWidget(SollBuDatumMaskEdit);
    dh->addStretch();
    auto* statusSeite = new QWidget(NotebookSollBuDatumStatus);
    auto* sh = new QHBoxLayout(statusSeite);
    sh->setContentsMargins(0, 0, 0, 0);
    LabelSollBuStatus = new QLabel(statusSeite);
    LabelSollBuStatus->setObjectName(QStringLiteral("LabelSollBuStatus"));
    ProgressBarSollBu = new QProgressBar(statusSeite);
    ProgressBarSollBu->setObjectName(QStringLiteral("ProgressBarSollBu"));
    sh->addWidget(LabelSollBuStatus, 1);
    sh->addWidget(ProgressBarSollBu, 1);
    NotebookSollBuDatumStatus->addWidget(datumSeite);
    NotebookSollBuDatumStatus->addWidget(statusSeite);
    // A fixed height, the date field's plus 4, keeps the layout still when a batch switches to the
    // progress page.
    NotebookSollBuDatumStatus->setFixedHeight(SollBuDatumMaskEdit->sizeHint().height() + 4);
    root->addWidget(NotebookSollBuDatumStatus);

    auto* knoepfe = new QHBoxLayout;
    NeueSollstellungBitBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Neu"), QStringLiteral("NeueSollstellungBitBtn"));
    SollstellungAendernBitBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Ändern"), QStringLiteral("SollstellungAendernBitBtn"));
    SollDelBitBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("SollDelBitBtn"));
    SollDelBitBtn->setToolTip(QStringLiteral("Sollstellung rückgängig machen"));
    knoepfe->addStretch();
    KontoauszugBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Kontoauszug"), QStringLiteral("BitBtnKontoAuszugSo"));
    VertragsdatenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Vertragsdaten"), QStringLiteral("BitBtnVertragSB"));
    root->addLayout(knoepfe);
    auto* buchen = new QHBoxLayout;
    SollBuStapelBitBtn = AddDialogButton(this, buchen, QStringLiteral("S&tapel buchen"), QStringLiteral("SollBuStapelBitBtn"));
    SollBuStapelBitBtn->setToolTip(QStringLiteral("Mehrere Sollstellungen auswählen und als Stapel buchen"));
    SollBuEinzelnBitBtn = AddDialogButton(this, buchen, QStringLiteral("&Manuell buchen"), QStringLiteral("SollBuEinzelnBitBtn"));
    SollBuEinzelnBitBtn->setToolTip(QStringLiteral("Einzeln buchen mit Änderungsmöglichkeit"));
    SollBuPrintBitBtn = AddDialogButton(this, buchen, QStringLiteral("Liste &drucken"), QStringLiteral("SollBuPrintBitBtn"));
    buchen->addStretch();
    root->addLayout(buchen);

    if (m_mu) {
        // A payout's text names contract and owner: the text takes the contract column's room.
        GridLayout mu;
        mu.columns = {{QStringLiteral("DATUM"), 0, 95, true},  {QStringLiteral("ONR"), 1, 60, true},
                      {QStringLiteral("SEVKNR"), 2, 0, false}, {QStringLiteral("TEXT"), 3, 360, true},
                      {QStringLiteral("BETRAG"), 4, 100, true}, {QStringLiteral("VZ"), 5, 30, true},
                      {QStringLiteral("BNR"), 6, 0, false}};
        m_grid->applyLayout(mu);
        // Payout rows are neither created nor edited by hand on this page, so both buttons go;
        // activating a row books it instead.
        NeueSollstellungBitBtn->hide();
        SollstellungAendernBitBtn->hide();
        KontoauszugBtn->setObjectName(QStringLiteral("BitBtnKontoauszugMUSoBuch"));
        VertragsdatenBtn->setObjectName(QStringLiteral("BitBtnVertragMUSoll"));
    }
    // The box has just the entries 0 and 1, so a stored 5 becomes 1 and a stored -1 becomes 0. The
    // index is set before the signals are connected, so it neither writes the setting back nor
    // triggers a query.
    SollBuBankArtCBox->setCurrentIndex(std::clamp(blzEinstellung(), 0, 1));

    connect(SollBuBankArtCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_fuellen)
            return;
        // The choice is stored first, then the banks are read again because their entries depend
        // on it, and only then can the list be opened for the bank now selected.
        blzEinstellung() = SollBuBankArtCBox->currentIndex();
        FillSollBuBanken();
        OpenSollBuListe();
    });
    connect(SollBuBankCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            OpenSollBuListe();
    });
    connect(SollBuDatumMaskEdit, &QLineEdit::editingFinished, this, [this] { (void)CheckDatumEdit(); });
    connect(NeueSollstellungBitBtn, &QPushButton::clicked, this, &TSEVSollBuSeite::NeueSollstellungClick);
    connect(SollstellungAendernBitBtn, &QPushButton::clicked, this, &TSEVSollBuSeite::SollstellungAendernClick);
    // Activating a row books it on the payout page and opens the change dialog on the other one.
    if (m_mu)
        connect(m_grid, &DataGrid::rowActivated, this, [this] { (void)BookSollstellung(); });
    else
        connect(m_grid, &DataGrid::rowActivated, this, &TSEVSollBuSeite::SollstellungAendernClick);
    connect(SollDelBitBtn, &QPushButton::clicked, this, &TSEVSollBuSeite::SollDelClick);
    connect(SollBuStapelBitBtn, &QPushButton::clicked, this, &TSEVSollBuSeite::SollBuStapelClick);
    connect(SollBuEinzelnBitBtn, &QPushButton::clicked, this, [this] { (void)BookSollstellung(); });
    connect(SollBuPrintBitBtn, &QPushButton::clicked, this, &TSEVSollBuSeite::SollBuPrintClick);
    connect(KontoauszugBtn, &QPushButton::clicked, this, [this] {
        const sev::SevSollListenZeile z = aktuelleZeile();
        // A collector row (lbnr of 0 or more) stands for a group of postings, so 0 is passed
        // instead of its contract number. The record is a copy, so its BNR is still at hand to
        // mark the row after the reload.
        m_sev.ShowKontoauszug(z.onr, z.lbnr >= 0 ? 0 : z.sevKnr);
        OpenSollBuListe(z.bnr);
    });
    connect(VertragsdatenBtn, &QPushButton::clicked, this, [this] {
        const sev::SevSollListenZeile z = aktuelleZeile();
        m_sev.ShowVertragsdaten(z.onr, z.lbnr >= 0 ? 0 : z.sevKnr);
        OpenSollBuListe(z.bnr);
    });
}

TSEVSollBuSeite::~TSEVSollBuSeite() = default;

// The query that backs this page's grid. It lives in U1_DM, so a caller has to know that U1_DM
// exists, either by checking it or because rows have already been loaded.
QueryDataset& TSEVSollBuSeite::liste() const
{
    return m_mu ? U1_DM->SEVMUSollstellungenIBQuery : U1_DM->SEVSollstellungenIBQuery;
}

// Returns a reference into the window's settings, so an assignment to the result changes the
// setting itself. Each page has its own field, and their choices do not affect each other.
int& TSEVSollBuSeite::blzEinstellung()
{
    return m_mu ? m_sev.einstellungenAendern().muUebLastBlz2 : m_sev.einstellungenAendern().sollstBlz;
}

void TSEVSollBuSeite::Aktualisieren()
{
    FillSollBuBanken();
    OpenSollBuListe();
}

// Rebuilds the bank combo and m_banken together. It does not open the list, and its own index
// changes are muted, so the caller has to run OpenSollBuListe afterwards.
void TSEVSollBuSeite::FillSollBuBanken()
{
    // A refill after posting stays on the bank shown while it still has rows.
    const QString vorher = SollBuBankCBox->currentText();
    try {
        m_banken = sev::sevSollBuBanken(MainConnection(), SollBuBankArtCBox->currentIndex() == 0, m_mu);
    } catch (const db::DbError& e) {
        // After a failed read the banks are emptied, so the combo shows the placeholder instead of
        // entries that no longer match m_banken.
        m_banken = {};
        Vars->ShowDbError(QStringLiteral("Die Banken können nicht gelesen werden."), e);
    }
    // clear and addItems change the current index and emit signals; without the flag each of them
    // would start a list query on a half-filled combo.
    m_fuellen = true;
    SollBuBankCBox->clear();
    if (m_banken.eintraege.isEmpty())
        SollBuBankCBox->addItem(m_mu ? QStringLiteral("< Keine Sollstellungen vorhanden. >") : sev::kKeineSollstellungen);
    else
        SollBuBankCBox->addItems(m_banken.eintraege);
    // indexOf gives -1 when the former bank has no rows left or the combo showed the placeholder;
    // max turns that into 0, the first entry.
    SollBuBankCBox->setCurrentIndex(std::max(0, int(m_banken.eintraege.indexOf(vorher))));
    m_fuellen = false;
}

// Loads the postings of the selected bank and marks the row with the given BNR. With a negative
// number, or one that is no longer in the list, the first row stays marked.
void TSEVSollBuSeite::OpenSollBuListe(int bnr)
{
    if (!U1_DM)
        return;
    QueryDataset& liste = this->liste();
    const int i = SollBuBankCBox->currentIndex();
    // The placeholder entry has no counterpart in m_banken: index 0 against a size of 0 ends up
    // here. The closed query is still loaded into the model, so that the grid loses its old rows.
    if (i < 0 || i >= m_banken.bankNr.size()) {
        liste.close();
        m_model.load(liste);
        return;
    }
    try {
        if (m_mu)
            sev::oeffneSollBuListe(liste, m_banken.blz[i], m_banken.bankNr[i], -1, 4, 5);
        else
            sev::oeffneSollBuListe(liste, m_banken.blz[i], m_banken.bankNr[i]);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Sollstellungen können nicht gelesen werden."), e);
    }
    // Runs after an error too, so that the grid follows the query's state. aktuelleZeile depends
    // on both having the same rows in the same order.
    m_model.load(liste);
    m_grid->goToFirstRow();
    if (bnr >= 0)
        for (int r = 0; r < m_model.rowCount(); ++r)
            if (db::toInt(m_model.value(r, QStringLiteral("BNR"))) == bnr) {
                m_grid->setCurrentSourceRow(r);
                break;
            }
}

// Reports a wrong date and puts the focus back into the field. While the combos are being filled
// it accepts the text unchecked, so no message appears in the middle of a refill.
bool TSEVSollBuSeite::CheckDatumEdit()
{
    if (m_fuellen)
        return true;
    const QString fehler = sev::sevDatumFehler(SollBuDatumMaskEdit->text());
    if (fehler.isEmpty())
        return true;
    MsgDlg(fehler, mtInformation, 0, mbOK);
    SollBuDatumMaskEdit->setFocus();
    return false;
}

// Text that is not a real date, such as 31.02.2024, gives an invalid QDate; the booking methods
// therefore call CheckDatumEdit first.
QDate TSEVSollBuSeite::buchungsDatum() const
{
    return QDate::fromString(SollBuDatumMaskEdit->text(), QStringLiteral("dd.MM.yyyy"));
}

// Gathers what a booking needs besides the row: the date, automatic voucher numbering and the
// current statement number and sheet, read at the moment of booking. Numbering is on when the
// setting is absent and also when reading it throws, so a settings problem does not stop a
// booking.
sev::SevBuchenKontext TSEVSollBuSeite::kontext(const QDate& datum) const
{
    sev::SevBuchenKontext k;
    k.buchDatum = datum;
    try {
        k.autoBelegNr = kovaIni().ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
    } catch (const std::exception&) {
        k.autoBelegNr = true;
    }
    k.kauszugNr = AktKAuszugNr;
    k.kauszugBlatt = AktKAuszugBlatt;
    return k;
}

// Also true when rows exist but none is current. It shows the message itself, so callers just
// return; after false they can rely on a valid current row.
bool TSEVSollBuSeite::listeLeer() const
{
    if (m_model.rowCount() > 0 && m_grid->currentSourceRow() >= 0)
        return false;
    MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
    return true;
}

int TSEVSollBuSeite::aktuelleBnr() const
{
    const int row = m_grid->currentSourceRow();
    return row < 0 ? -1 : int(db::toInt(m_model.value(row, QStringLiteral("BNR"))));
}

// Uses the grid's source row as an index into the records of the open query, which works because
// the model was loaded from that same query. Without a current row, or with one out of range, the
// result is a default record.
sev::SevSollListenZeile TSEVSollBuSeite::aktuelleZeile() const
{
    const int row = m_grid->currentSourceRow();
    if (!U1_DM || row < 0)
        return {};
    return sev::sollBuZeilen(liste()).value(row);
}

// Picks the row to mark after a posting has gone. Its BNR has to be read before the refill,
// because the row numbers belong to the old contents and the reload replaces them.
void TSEVSollBuSeite::nachAenderung(int row)
{
    const int ziel = sev::naechsteZeile(row, m_model.rowCount());
    const int bnr = ziel < 0 ? -1 : int(db::toInt(m_model.value(ziel, QStringLiteral("BNR"))));
    FillSollBuBanken();
    OpenSollBuListe(bnr);
}

// The dialog gets the window's house names, the selected one included. The list is reloaded
// whatever the dialog returns, with the mark on the BNR it reports last.
void TSEVSollBuSeite::NeueSollstellungClick()
{
    TSEVManSollDlg dlg(this);
    QStringList haeuser;
    for (int i = 0; i < m_sev.HausCBox->count(); ++i)
        haeuser << m_sev.HausCBox->itemText(i);
    dlg.Vorbereiten(haeuser, m_sev.HausCBox->currentIndex(), m_sev.Haus());
    dlg.exec();
    FillSollBuBanken();
    OpenSollBuListe(dlg.LetzteBnr());
}

void TSEVSollBuSeite::SollstellungAendernClick()
{
    if (listeLeer())
        return;
    const sev::SevSollListenZeile z = aktuelleZeile();
    // A collector cannot be edited, only viewed, so the dialog result is ignored. The dialog
    // leaves the query open, hence the close here.
    if (z.lbnr >= 0) {
        TSEVSammlerDlg dlg(liste(), U1_DM->SEVSammlerIBQuery, this);
        dlg.BerichtDrucken = m_sev.BerichtDrucken;
        dlg.Oeffnen(z.lbnr, TSEVSammlerDlg::ZumAnsehen);
        dlg.exec();
        U1_DM->SEVSammlerIBQuery.close();
        return;
    }
    TSEVSollBuchenDlg* dlg = m_sev.sollBuchenDlg();
    // When the dialog cannot be prepared for this row, it is not shown and the list stays as it
    // is.
    if (!dlg->Vorbereiten(z.bnr, TSEVSollBuchenDlg::SollAendern, z.datum))
        return;
    {
        // The dialog writes the changed row and leaves the commit to this window.
        db::UnitOfWork einheit(MainConnection());
        if (dlg->exec() == QDialog::Accepted) {
            try {
                einheit.commit();
            } catch (const db::DbError& e) {
                einheit.rollback();
                Vars->ShowDbError(QStringLiteral("Die Sollstellung konnte nicht gespeichert werden."), e);
            }
        }
    }
    // The unit of work ended with the block above, so the list is read after it and not inside it.
    OpenSollBuListe(z.bnr);
}

// Deletes the current posting or a whole collector once the user agrees. A collector is confirmed
// in its own dialog, where the rows it contains can be seen; a single posting needs only a
// question.
void TSEVSollBuSeite::SollDelClick()
{
    if (listeLeer())
        return;
    const int row = m_grid->currentSourceRow();
    const sev::SevSollListenZeile z = aktuelleZeile();
    if (z.lbnr >= 0) {
        TSEVSammlerDlg dlg(liste(), U1_DM->SEVSammlerIBQuery, this);
        dlg.BerichtDrucken = m_sev.BerichtDrucken;
        dlg.Oeffnen(z.lbnr, TSEVSammlerDlg::ZumLoeschen);
        const bool ok = dlg.exec() == QDialog::Accepted;
        U1_DM->SEVSammlerIBQuery.close();
        if (!ok)
            return;
    } else {
        // Contract and amount come from the model's display text, so the question shows them just
        // as the grid does.
        const QString konto = m_model.data(m_model.index(row, m_model.columnIndex(QStringLiteral("SEVKNR")))).toString();
        const QString betrag = m_model.data(m_model.index(row, m_model.columnIndex(QStringLiteral("BETRAG")))).toString();
        // The second arg call fills %2 to %4 in one pass, so a posting text that itself contains
        // something like %4 is left as it is.
        if (MsgDlg(QStringLiteral("Sollstellung:\n\nSEV-Konto:  %1-%2\nText:            %3\nBetrag:         %4\n\n wirklich löschen?")
                       .arg(z.onr)
                       .arg(konto, z.text, betrag),
                   mtConfirmation, 0, mbYesNo) != mrYes)
            return;
    }
    try {
        sev::loescheSollstellung(MainConnection(), z);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Sollstellung konnte nicht gelöscht werden."), e);
    }
    nachAenderung(row);
}

// Books the current row and returns true only when it was posted; an empty list, a wrong date, a
// missing DM_2, a cancelled dialog and a failed posting all give false. A single posting goes
// through the change dialog, a collector through its confirmation.
bool TSEVSollBuSeite::BookSollstellung()
{
    if (listeLeer())
        return false;
    if (!CheckDatumEdit() || !DM_2)
        return false;
    const int row = m_grid->currentSourceRow();
    const sev::SevSollListenZeile z = aktuelleZeile();
    QDate datum = buchungsDatum();
    // The change dialog writes the row's date, text and amount before it is posted: the change and
    // the posting are one step, taken back together when the posting fails.
    std::optional<db::UnitOfWork> einheit;
    if (z.lbnr < 0) {
        TSEVSollBuchenDlg* dlg = m_sev.sollBuchenDlg();
        if (!dlg->Vorbereiten(z.bnr, TSEVSollBuchenDlg::Buchen, datum))
            return false;
        einheit.emplace(MainConnection());
        if (dlg->exec() != QDialog::Accepted)
            return false;
        // The user can change the date in the dialog, so it replaces the page's date for the
        // posting. A collector keeps the page's date.
        datum = dlg->Datum();
    } else {
        TSEVSammlerDlg dlg(liste(), U1_DM->SEVSammlerIBQuery, this);
        dlg.BerichtDrucken = m_sev.BerichtDrucken;
        dlg.Oeffnen(z.lbnr, TSEVSammlerDlg::ZumBuchen);
        const bool ok = dlg.exec() == QDialog::Accepted;
        U1_DM->SEVSammlerIBQuery.close();
        if (!ok)
            return false;
    }
    try {
        sev::BucheListenZeile(MainConnection(), *DM_2, z, kontext(datum));
        // Only a single posting has a unit of work here; for a collector the optional is empty and
        // there is nothing to commit.
        if (einheit)
            einheit->commit();
    } catch (const std::exception& e) {
        // Ends the unit of work before the message opens, so it is not held while the user reads
        // and the reload comes after it.
        einheit.reset();
        Vars->ShowDbError(QStringLiteral("Die Sollstellung \"%1\" konnte nicht gebucht werden. Es wurde nichts gebucht.").arg(z.text), e);
        OpenSollBuListe(z.bnr);
        return false;
    }
    // The unit of work is also ended before the banks and the list are read again.
    einheit.reset();
    nachAenderung(row);
    return true;
}

void TSEVSollBuSeite::SollBuStapelClick()
{
    if (listeLeer())
        return;
    if (!CheckDatumEdit() || !DM_2)
        return;
    // The records are copied before anything is posted, so the batch, the progress range and the
    // error text all refer to the same rows. The local name hides the method, hence this->.
    const QList<sev::SevSollListenZeile> liste = sev::sollBuZeilen(this->liste());
    if (MsgDlg(QStringLiteral("Möchten Sie den Stapel mit %1 Sollstellung(en) jetzt buchen?").arg(liste.size()), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    NotebookSollBuDatumStatus->setCurrentIndex(1);
    ProgressBarSollBu->setRange(0, int(liste.size()));
    ProgressBarSollBu->setValue(0);
    // The grid is locked because events are processed between the postings.
    m_grid->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const sev::SevStapelErgebnis e =
        sev::BucheStapel(MainConnection(), *DM_2, liste, kontext(buchungsDatum()), [this](int i, const sev::SevSollListenZeile& z) {
            // i counts from 0: in a batch of 12 the first row sets the bar to 1 and the last to
            // 12, its maximum.
            ProgressBarSollBu->setValue(i + 1);
            LabelSollBuStatus->setText(sev::stapelStatusText(z));
            // Lets the bar and the label repaint during the batch, while clicks and keys wait, so
            // no second action can start in between.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    QApplication::restoreOverrideCursor();
    m_grid->setEnabled(true);
    NotebookSollBuDatumStatus->setCurrentIndex(0);
    FillSollBuBanken();
    OpenSollBuListe();
    // A fehlerZeile of 0 or more is the index of the failed row in the copied list, which is why
    // its text is still available after the reload. A negative value means that no row failed.
    if (e.fehlerZeile >= 0)
        MsgDlg(QStringLiteral("Die Sollstellung \"%1\" konnte nicht gebucht werden:\n%2\n\nEs wurden %3 Sollstellungen davor gebucht.")
                   .arg(liste[e.fehlerZeile].text, e.fehler)
                   .arg(e.gebucht),
               mtWarning, 0, mbOK);
    else
        MsgDlg(QStringLiteral("Es wurden %1 Sollstellungen gebucht!").arg(e.gebucht), mtInformation, 0, mbOK);
}

// Passes on only a title naming the current view, for example "Anzeigen pro Konto: " followed by
// the bank entry. Without a print callback nothing happens.
void TSEVSollBuSeite::SollBuPrintClick()
{
    if (listeLeer())
        return;
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Anzeigen pro ") + SollBuBankArtCBox->currentText() + QStringLiteral(": ") + SollBuBankCBox->currentText();
    if (m_sev.BerichtDrucken)
        m_sev.BerichtDrucken(QStringLiteral("SEVSollBuPrint"), kopf);
}

} // namespace kovaro
