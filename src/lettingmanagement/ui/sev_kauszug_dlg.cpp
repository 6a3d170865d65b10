/*
 * Shows the ledger of one letting contract, identified by ONR and SEVKNR, for a chosen period and
 * account range, with balance carried forward, totals and new balance, and lets the user change,
 * delete and print rows. A changed period, date or account filter ends in LoadAuszug, which
 * reopens the dataset held by U1_DM, copies it into the grid's model and refreshes the totals. The
 * flag m_fuellen marks controls being filled by code, so that their signals do not trigger nested
 * loads. The contract has to be set before Vorbereiten, which does the caption and then the load.
 * Editing and deleting position that same dataset on the grid's row first and reload afterwards.
 */
#include "lettingmanagement/ui/sev_kauszug_dlg.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/value_dates.h"
#include "foundation/format_mask.h"
#include "foundation/grid_layout.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"
#include "lettingmanagement/sev_kauszug.h"
#include "lettingmanagement/ui/sev_ausw_dlg.h"
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"
#include "reports/u1_dm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Key under which the period kind is read in the constructor and written back in done; both must
// use the same one, or the last choice is not found again.
const QString kKAuszugListe = QStringLiteral("1");
// Index in ZeitCBox for dates typed by hand; datumGeaendert selects it as soon as one of the two
// dates is edited.
constexpr int kKAuszugEingegeben = 7;
// Index in ZeitCBox for the whole period. It is also the upper limit when the stored kind is
// clamped: a stored 12 becomes 8, a stored -1 becomes 0.
constexpr int kKAuszugGesamt = 8;

// The fixed minimum width and right alignment keep the amounts in one column when their length
// changes with each load.
QLabel* fettesLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(120);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Builds the controls, connects them and only then fills the combos, so the handlers test
// m_fuellen before reacting. `ausw` may be null; the contract then cannot be switched from here.
// No contract is passed in, because ONR and SEVKNR are read later, from Vorbereiten on.
TSEVKAuszugDlg::TSEVKAuszugDlg(TSEVAuswDlg* ausw, QWidget* parent) : QDialog(parent), m_ausw(ausw)
{
    setObjectName(QStringLiteral("SEVKauszugDlg"));
    setWindowTitle(QStringLiteral("Kontoauszug SE-Vertrag"));
    auto* root = new QVBoxLayout(this);

    VertragLabel = new QLabel(this);
    VertragLabel->setObjectName(QStringLiteral("VertragLabel"));
    QFont f = VertragLabel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    VertragLabel->setFont(f);
    root->addWidget(VertragLabel);

    // Period, sub-accounts and the balance carried forward.
    auto* kopf = new QHBoxLayout;
    const ZeitraumGruppe z = NeueZeitraumGruppe(this);
    ZeitCBox = z.art;
    VonEdit = z.von;
    BisEdit = z.bis;
    m_vonLabel = z.vonLabel;
    m_bisLabel = z.bisLabel;
    auto* heute = new QPushButton(QStringLiteral("Heute"), z.box);
    heute->setObjectName(QStringLiteral("HeuteBtn"));
    heute->setToolTip(QStringLiteral("Heutiges Datum als bis-Datum"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a date field could
    // press "Heute" and replace the end date.
    heute->setAutoDefault(false);
    z.zeile->addWidget(heute);
    z.zeile->addStretch();
    kopf->addWidget(z.box, 1);
    root->addLayout(kopf);
    auto* kontenZeile = new QHBoxLayout;

    auto* konten = new QGroupBox(QStringLiteral("Konten:"), this);
    auto* kh = new QHBoxLayout(konten);
    KlasseCBox = new QComboBox(konten);
    KlasseCBox->setObjectName(QStringLiteral("KlasseCBox"));
    KlasseCBox->addItems({QStringLiteral("Alle"), QStringLiteral("Einnahmen"), QStringLiteral("Ausgaben")});
    VonKontoCBox = new QComboBox(konten);
    VonKontoCBox->setObjectName(QStringLiteral("VonKontoCBox"));
    BisKontoCBox = new QComboBox(konten);
    BisKontoCBox->setObjectName(QStringLiteral("BisKontoCBox"));
    for (QComboBox* c : {VonKontoCBox, BisKontoCBox})
        c->setMinimumContentsLength(26);
    kh->addWidget(KlasseCBox);
    kh->addWidget(new QLabel(QStringLiteral("von"), konten));
    kh->addWidget(VonKontoCBox);
    kh->addWidget(new QLabel(QStringLiteral("bis"), konten));
    kh->addWidget(BisKontoCBox);
    kontenZeile->addWidget(konten);
    kontenZeile->addStretch();
    root->addLayout(kontenZeile);

    auto* vortrag = new QHBoxLayout;
    vortrag->addWidget(new QLabel(QStringLiteral("Saldovortrag:"), this));
    VortragLabel = fettesLabel(QStringLiteral("VortragLabel"), this);
    vortrag->addWidget(VortragLabel);
    KeinVortragCheck = new QCheckBox(QStringLiteral("Kein Saldovortrag"), this);
    KeinVortragCheck->setObjectName(QStringLiteral("KeinVortragCheck"));
    vortrag->addSpacing(16);
    vortrag->addWidget(KeinVortragCheck);
    vortrag->addStretch();
    root->addLayout(vortrag);

    // BNR identifies a row across reloads: ZeileWaehlen searches for it and LoeschenClick takes
    // the neighbour's number from it. It must stay in the model even though the layout hides its
    // column.
    m_model.setFields({QStringLiteral("BUCHDATUM"), QStringLiteral("ONR"), QStringLiteral("KNR"), QStringLiteral("BELEGNR"),
                       QStringLiteral("TEXT"), QStringLiteral("MWST"), QStringLiteral("BETRAG"), QStringLiteral("STATUS"), QStringLiteral("BNR")});
    const char* const titel[][2] = {{"BUCHDATUM", "Datum"}, {"ONR", "Obj."},  {"KNR", "Konto"},     {"BELEGNR", "Bel-Nr."},
                                    {"TEXT", "Text"},       {"MWST", "Ust."}, {"BETRAG", "Betrag"}, {"STATUS", " "}};
    for (const auto& t : titel)
        m_model.setCaption(QLatin1String(t[0]), QString::fromUtf8(t[1]));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridKAuszug"));
    m_grid->setModel(&m_model);
    GridLayout spalten;
    spalten.columns = {{QStringLiteral("BUCHDATUM"), 0, 90, true}, {QStringLiteral("ONR"), 1, 45, true},
                       {QStringLiteral("KNR"), 2, 230, true},      {QStringLiteral("BELEGNR"), 3, 65, true},
                       {QStringLiteral("TEXT"), 4, 225, true},     {QStringLiteral("MWST"), 5, 60, true},
                       {QStringLiteral("BETRAG"), 6, 100, true},   {QStringLiteral("STATUS"), 7, 30, true},
                       {QStringLiteral("BNR"), 8, 0, false}};
    m_grid->applyLayout(spalten);
    root->addWidget(m_grid, 1);

    auto* unten = new QHBoxLayout;
    auto* buchung = new QGroupBox(QStringLiteral("Buchung:"), this);
    auto* bh = new QHBoxLayout(buchung);
    AendernBtn = AddDialogButton(this, bh, QStringLiteral("&Ändern"), QStringLiteral("AendernBtn"));
    LoeschenBtn = AddDialogButton(this, bh, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"));
    unten->addWidget(buchung);
    unten->addStretch();
    auto* summen = new QGridLayout;
    EinnahmenLabel = fettesLabel(QStringLiteral("EinnahmenLabel"), this);
    AusgabenLabel = fettesLabel(QStringLiteral("AusgabenLabel"), this);
    SaldoLabel = fettesLabel(QStringLiteral("SaldoLabel"), this);
    summen->addWidget(new QLabel(QStringLiteral("Einnahmen:"), this), 0, 0);
    summen->addWidget(EinnahmenLabel, 0, 1);
    summen->addWidget(new QLabel(QStringLiteral("Ausgaben:"), this), 1, 0);
    summen->addWidget(AusgabenLabel, 1, 1);
    summen->addWidget(new QLabel(QStringLiteral("Neuer Saldo:"), this), 2, 0);
    summen->addWidget(SaldoLabel, 2, 1);
    unten->addLayout(summen);
    root->addLayout(unten);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    QPushButton* zurueck = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    DruckenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"));
    VertragBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Vertrag"), QStringLiteral("VertragBtn"));
    VertragBtn->setToolTip(QStringLiteral("Einen anderen Vertrag auswählen"));
    VertragBtn->setEnabled(m_ausw != nullptr);
    AddHelpButton(this, knoepfe, 448);
    root->addLayout(knoepfe);

    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            zeitraumGewaehlt();
    });
    // Both edits go straight to datumGeaendert without a wrapper, since that method checks
    // m_fuellen itself.
    connect(VonEdit, &QDateEdit::dateChanged, this, &TSEVKAuszugDlg::datumGeaendert);
    connect(BisEdit, &QDateEdit::dateChanged, this, &TSEVKAuszugDlg::datumGeaendert);
    // Works through dateChanged, so it also switches the period kind to entered dates and reloads.
    // If the end date already is today, Qt emits no signal and nothing happens.
    connect(heute, &QPushButton::clicked, this, [this] { BisEdit->setDate(QDate::currentDate()); });
    connect(KlasseCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            klasseGewaehlt();
    });
    for (QComboBox* c : {VonKontoCBox, BisKontoCBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_fuellen)
                LoadAuszug();
        });
    // The check box affects the carried balance alone, not the rows or the income and expense
    // totals, so the ledger is not read again and the current row stays selected.
    connect(KeinVortragCheck, &QCheckBox::toggled, this, [this] {
        if (m_fuellen)
            return;
        m_vortrag = CalcSaldoVortrag(!KeinVortragCheck->isChecked(), VonEdit->date());
        summenZeigen();
    });
    connect(AendernBtn, &QPushButton::clicked, this, &TSEVKAuszugDlg::AendernClick);
    connect(m_grid, &DataGrid::rowActivated, this, &TSEVKAuszugDlg::AendernClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TSEVKAuszugDlg::LoeschenClick);
    connect(DruckenBtn, &QPushButton::clicked, this, &TSEVKAuszugDlg::DruckenClick);
    connect(VertragBtn, &QPushButton::clicked, this, [this] { (void)VertragWechseln(); });
    connect(zurueck, &QPushButton::clicked, this, &QDialog::accept);

    // The period kind of list "1".
    ZeitCBox->setCurrentIndex(Vars ? std::clamp(Vars->ReadZeitraumArt(kKAuszugListe), 0, kKAuszugGesamt) : 1);
    KlasseCBox->setCurrentIndex(0);
    VonKontoCBox->addItems(sev::kauszugKontenEintraege(sev::KAuszugKlasse::Alle));
    BisKontoCBox->addItems(sev::kauszugKontenEintraege(sev::KAuszugKlasse::Alle));
    // Together with the first entry in the lower combo this selects the full account range.
    BisKontoCBox->setCurrentIndex(BisKontoCBox->count() - 1);
    ApplyLookAndFeel(this);
    KleinsteGroesseSetzen(this, QSize(864, 648));
    RestoreFormBounds(QStringLiteral("SEVKauszugDlg"), this);
}

// The dataset belongs to U1_DM and outlives the dialog. Closing it here as well as in done covers
// a dialog that is destroyed without having been closed through done.
TSEVKAuszugDlg::~TSEVKAuszugDlg()
{
    if (U1_DM)
        U1_DM->SEVKAuszugIBDataSet.close();
}

QString TSEVKAuszugDlg::betragText(Money m) const
{
    return FormatFloat(QStringLiteral("#,##0.00"), m.toDecimal()) + u' ' + (Vars ? Vars->GeldSymbol : QStringLiteral("€"));
}

// The same text later forms the title of the printout. Without U1_DM the label is emptied.
void TSEVKAuszugDlg::captionSetzen()
{
    QString text;
    if (U1_DM)
        U1_DM->GetSEVEigName(ONR, SEVKNR, text);
    VertragLabel->setText(text);
}

// Call after ONR and SEVKNR are set. It leaves m_fuellen false, which LoadAuszug requires, and
// loads by way of zeitraumGewaehlt so that the dates fit the selected period kind before the first
// read.
void TSEVKAuszugDlg::Vorbereiten()
{
    m_fuellen = true;
    captionSetzen();
    m_fuellen = false;
    zeitraumGewaehlt();
}

// Turns the chosen period kind into two dates and reloads. If the dates cannot be computed, the
// load still runs with what the date edits hold.
void TSEVKAuszugDlg::zeitraumGewaehlt()
{
    const int art = ZeitCBox->currentIndex();
    ShowZeitraumEdits(art, VonEdit, m_vonLabel, m_bisLabel, BisEdit);
    if (Vars) {
        // Setting the edits emits dateChanged; without the flag datumGeaendert would switch the
        // combo to "entered" and load once per edit. The former value is restored instead of plain
        // false, so a caller that is filling controls itself keeps its guard.
        const bool vorher = m_fuellen;
        m_fuellen = true;
        QString vonText, bisText;
        try {
            SetZeitraumDateEdit(*Vars, art, vonText, kKAuszugGesamt, BisEdit, VonEdit, ONR, bisText);
        } catch (const std::exception&) {
            // A period that cannot be computed leaves the controls as they were.
        }
        // For the whole period both edits are taken from the period held in Vars.
        if (art == kKAuszugGesamt) {
            VonEdit->setDate(Vars->ZeitraumVon.date());
            BisEdit->setDate(Vars->ZeitraumBis.date());
        }
        m_fuellen = vorher;
    }
    LoadAuszug();
}

// A date changed by the user makes the period an entered one. The dates are also stored in Vars,
// at midnight, before the reload.
void TSEVKAuszugDlg::datumGeaendert()
{
    if (m_fuellen)
        return;
    // The guard keeps the combo change from calling zeitraumGewaehlt, which could overwrite the
    // date just entered.
    m_fuellen = true;
    ZeitCBox->setCurrentIndex(kKAuszugEingegeben);
    m_fuellen = false;
    if (Vars) {
        Vars->ZeitraumVon = QDateTime(VonEdit->date(), QTime(0, 0));
        Vars->ZeitraumBis = QDateTime(BisEdit->date(), QTime(0, 0));
    }
    LoadAuszug();
}

void TSEVKAuszugDlg::klasseGewaehlt()
{
    // The combo index is cast directly to the enum, so the order "Alle", "Einnahmen", "Ausgaben"
    // in the constructor has to match the enum's values.
    const QStringList eintraege = sev::kauszugKontenEintraege(sev::KAuszugKlasse(KlasseCBox->currentIndex()));
    // Clearing and refilling changes the current index of both combos several times. The flag
    // suppresses those loads, leaving the single one at the end, when both ends of the range are
    // set.
    m_fuellen = true;
    VonKontoCBox->clear();
    BisKontoCBox->clear();
    VonKontoCBox->addItems(eintraege);
    BisKontoCBox->addItems(eintraege);
    VonKontoCBox->setCurrentIndex(0);
    BisKontoCBox->setCurrentIndex(BisKontoCBox->count() - 1);
    m_fuellen = false;
    LoadAuszug();
}

// Collects the accounts between the two combos, both ends included, by position in the list. With
// indexes 2 and 4 it returns entries 2, 3 and 4; with 4 and 2, or with nothing selected in the
// lower combo, the list is empty.
QList<int> TSEVKAuszugDlg::vortragsKonten() const
{
    QList<int> konten;
    for (int i = VonKontoCBox->currentIndex(); i >= 0 && i <= BisKontoCBox->currentIndex(); ++i)
        konten << sev::kauszugKontoAusEintrag(VonKontoCBox->itemText(i));
    return konten;
}

// Returns zero without a query when no carry is wanted, and zero after the message when the
// database fails, so a zero alone does not tell the cases apart.
Money TSEVKAuszugDlg::CalcSaldoVortrag(bool mitVortrag, const QDate& beginn) const
{
    if (!mitVortrag)
        return Money();
    try {
        return sev::saldoVortrag(MainConnection(), ONR, SEVKNR, vortragsKonten(), beginn);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Saldovortrag kann nicht berechnet werden."), e);
        return Money();
    }
}

// Reads carry, rows and totals anew and then selects the row with number `bnr`. A negative `bnr`,
// or one that is no longer in the list after a deletion or a changed filter, selects the first
// row. Does nothing while controls are being filled.
void TSEVKAuszugDlg::LoadAuszug(int bnr)
{
    if (!U1_DM || m_fuellen)
        return;
    const sev::KAuszugBereich bereich = sev::kauszugBereich(sev::kauszugKontoAusEintrag(VonKontoCBox->currentText()),
                                                            sev::kauszugKontoAusEintrag(BisKontoCBox->currentText()));
    const QDate von = VonEdit->date();
    const QDate bis = BisEdit->date();
    m_vortrag = CalcSaldoVortrag(!KeinVortragCheck->isChecked(), von);
    QueryDataset& ds = U1_DM->SEVKAuszugIBDataSet;
    try {
        sev::oeffneKontoauszug(ds, ONR, SEVKNR, bereich, von, bis);
        const sev::KAuszugSummen s = sev::kauszugSummen(ds);
        m_einnahmen = s.einnahmen;
        m_ausgaben = s.ausgaben;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Kontoauszug kann nicht gelesen werden."), e);
        // Resets the totals so that those of the previous selection do not remain next to a failed
        // read.
        m_einnahmen = m_ausgaben = Money();
    }
    // Model rows must keep the order of the dataset rows, because aktuelleZeile uses the grid's
    // source row as the dataset's row number.
    m_model.load(ds);
    summenZeigen();
    if (bnr < 0 || !ZeileWaehlen(bnr))
        m_grid->goToFirstRow();
}

// Linear search over the model. Without a match it returns false and leaves the selection alone,
// which LoadAuszug uses to fall back to the first row.
bool TSEVKAuszugDlg::ZeileWaehlen(int bnr)
{
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (db::toInt(m_model.value(r, QStringLiteral("BNR"))) == bnr) {
            m_grid->setCurrentSourceRow(r);
            return true;
        }
    return false;
}

// Only the carry and the new balance are coloured: red below zero, green otherwise, so an exact
// zero is green.
void TSEVKAuszugDlg::summenZeigen()
{
    const auto farbe = [](QLabel* l, Money m) {
        l->setStyleSheet(m < Money() ? QStringLiteral("color: #c00000;") : QStringLiteral("color: #007000;"));
    };
    VortragLabel->setText(betragText(m_vortrag));
    EinnahmenLabel->setText(betragText(m_einnahmen));
    AusgabenLabel->setText(betragText(m_ausgaben));
    SaldoLabel->setText(betragText(NeuerSaldo()));
    farbe(VortragLabel, m_vortrag);
    farbe(SaldoLabel, NeuerSaldo());
}

// Returns the selected ledger row by value, so it stays usable after a reload, and hands its model
// index back in `row`. Without a selection the user gets a message and the result is empty.
std::optional<sev::KAuszugZeile> TSEVKAuszugDlg::aktuelleZeile(int& row)
{
    row = m_grid->currentSourceRow();
    if (m_model.rowCount() == 0 || row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return std::nullopt;
    }
    // Moves the shared dataset to the row as a side effect; AendernClick relies on this when it
    // reads BUCHDATUM directly from the dataset.
    U1_DM->SEVKAuszugIBDataSet.setCurrentRow(row);
    return sev::kauszugZeile(U1_DM->SEVKAuszugIBDataSet);
}

// Rows with an `lbnr` of 0 or more are opened in TSLEVZeigForm, and the list is reloaded whatever
// the outcome there. The others go through the posting dialog, where cancelling ends without a
// reload.
void TSEVKAuszugDlg::AendernClick()
{
    int row = -1;
    const std::optional<sev::KAuszugZeile> gewaehlt = aktuelleZeile(row);
    if (!gewaehlt)
        return;
    const sev::KAuszugZeile& z = *gewaehlt;
    QueryDataset& ds = U1_DM->SEVKAuszugIBDataSet;
    if (z.lbnr >= 0) {
        TSLEVZeigForm zeig(this);
        zeig.Lbnr = z.lbnr;
        (void)zeig.ShowModal();
        LoadAuszug(z.bnr);
        return;
    }
    TSEVSollBuchenDlg dlg(this);
    const QDate datum = db::toDate(ds.fieldValue(QStringLiteral("BUCHDATUM")));
    if (!dlg.Vorbereiten(z.bnr, TSEVSollBuchenDlg::BuchungAendern, datum))
        return;
    {
        // The dialog writes the changed row and leaves its posting to this window: both are one
        // step, so the unit opens before the dialog writes.
        db::UnitOfWork einheit(MainConnection());
        if (dlg.exec() != QDialog::Accepted)
            return;
        try {
            sev::buchungAusZeileAktualisieren(MainConnection(), z.bnr);
            einheit.commit();
        } catch (const db::DbError& e) {
            // Takes back the row the dialog has already written as well, so row and posting cannot
            // drift apart when updating the posting fails.
            einheit.rollback();
            Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht geändert werden."), e);
        }
    }
    // Stands outside the block so that the unit of work has ended before the list is read. After a
    // rollback it shows the stored values again.
    LoadAuszug(z.bnr);
}

// Picks one of three deletions, and the order of the tests matters: a row with an `lbnr` counts as
// a collector even if its account is 60. In the first and last case the called function decides
// whether to proceed, and false leaves the list untouched; only the middle case asks its question
// here.
void TSEVKAuszugDlg::LoeschenClick()
{
    int row = -1;
    const std::optional<sev::KAuszugZeile> gewaehlt = aktuelleZeile(row);
    if (!gewaehlt)
        return;
    const sev::KAuszugZeile& z = *gewaehlt;
    int danach = -1;
    // The neighbour's number has to be noted before the deletion, while the model still holds the
    // old rows. Of five rows, deleting index 2 selects the former index 3, deleting the last index
    // 4 selects index 3. With a single row -1 remains.
    if (m_model.rowCount() > 1)
        danach = int(db::toInt(m_model.value(row + 1 < m_model.rowCount() ? row + 1 : row - 1, QStringLiteral("BNR"))));
    try {
        if (z.lbnr >= 0) {
            if (!DM_2 || !sev::loescheKAuszugSammler(MainConnection(), *DM_2, z))
                return;
        } else if (z.knr == 60 || z.buchNr < 0) {
            const QString frage =
                sev::kauszugLoeschFrage(QString::number(z.onr), m_model.data(m_model.index(row, m_model.columnIndex(QStringLiteral("KNR")))).toString(),
                                        z.text, betragText(z.betrag));
            if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) != mrYes)
                return;
            sev::loescheKAuszugZeile(MainConnection(), z.bnr);
        } else {
            if (!DM_2 || !sev::loescheGebuchteKAuszugZeile(MainConnection(), *DM_2, z))
                return;
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gelöscht werden."), e);
        // Reloads to show what is really stored after the failure and returns to the row that was
        // to be deleted.
        LoadAuszug(z.bnr);
        return;
    }
    LoadAuszug(danach);
}

// Presets the chooser with the current contract and takes over its choice only on acceptance.
// Dates and account range stay as they are. Returns false without a chooser or when it is
// cancelled.
bool TSEVKAuszugDlg::VertragWechseln()
{
    if (!m_ausw)
        return false;
    m_ausw->ONR = ONR;
    m_ausw->SEVKNR = SEVKNR;
    if (m_ausw->exec() != QDialog::Accepted)
        return false;
    ONR = m_ausw->ONR;
    SEVKNR = m_ausw->SEVKNR;
    captionSetzen();
    LoadAuszug();
    return true;
}

// Takes the amounts and filters from the controls, so the printout carries the same figures as the
// window. Printing itself is left to the BerichtDrucken callback; if none is set, nothing is
// printed.
void TSEVKAuszugDlg::DruckenClick()
{
    if (m_model.rowCount() == 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Kontoauszug für ") + VertragLabel->text();
    kopf.zeitraum = ZeitCBox->currentIndex() == kKAuszugGesamt
                        ? QStringLiteral("Zeitraum: Gesamter Zeitraum")
                        : QStringLiteral("Zeitraum: ") + ZeitCBox->currentText() + QStringLiteral(" von ") +
                              VonEdit->date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ") +
                              BisEdit->date().toString(QStringLiteral("dd.MM.yyyy"));
    // The field `haus` carries the account range in this report.
    kopf.haus = QStringLiteral("Von Konto ") + VonKontoCBox->currentText() + QStringLiteral(" bis Konto ") + BisKontoCBox->currentText();
    // The order carry, income, expenses, new balance is fixed by index, so a layout that uses
    // these slots depends on it.
    kopf.erg[0] = VortragLabel->text();
    kopf.erg[1] = EinnahmenLabel->text();
    kopf.erg[2] = AusgabenLabel->text();
    kopf.erg[3] = SaldoLabel->text();
    if (BerichtDrucken)
        BerichtDrucken(QStringLiteral("TSEVKAuszugDlg"), kopf, !KeinVortragCheck->isChecked());
}

// QDialog routes accepting, rejecting and closing through done, so the period kind and window
// bounds are saved whichever way the user leaves.
void TSEVKAuszugDlg::done(int result)
{
    if (Vars)
        Vars->WriteZeitraumArt(kKAuszugListe, ZeitCBox->currentIndex());
    SaveFormBounds(QStringLiteral("SEVKauszugDlg"), this);
    if (U1_DM)
        U1_DM->SEVKAuszugIBDataSet.close();
    QDialog::done(result);
}

} // namespace kovaro
