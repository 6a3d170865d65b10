/*
 * Shows the deposit of one resident account, named by onr and knr, and keeps two kinds of data
 * apart. Ledger entries are stored at once, by the entry dialog or by LoeschenClick, and
 * neuBerechnen then reads them again and works out the totals. The deposit data in the fields
 * above is stored by SpeichernClick alone, through the caller's StammSchreiben or straight to the
 * database. The constructor loads nothing: a caller sets the hooks it needs and then calls
 * FormShow. The statement and the refund work from the ledger state read last.
 */
#include "payments/ui/bu_kaut_list_dlg.h"

#include "bookkeeping/ui/bank_ort_dlg.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "payments/ui/bu_kaut_ed_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Without Vars the symbol is empty and the amounts stand alone.
QString geldSymbolKaution()
{
    return Vars ? Vars->GeldSymbol : QString();
}

// An invalid date gives an empty text; 5 March 2024 gives "05.03.2024", the format stammAusFeldern
// parses again.
QString kautDatumText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

// eigeneZeile says who owns the resident's row. When it is true, SpeichernClick commits; when it
// is false, the commit is left to the caller, and the bank list is told the same through
// OhneCommit.
TBuKautListDlg::TBuKautListDlg(int onr, int knr, bool eigeneZeile, QWidget* parent)
    : QDialog(parent), m_konto(MainConnection(), onr, knr), m_onr(onr), m_knr(knr), m_eigeneZeile(eigeneZeile)
{
    setObjectName(QStringLiteral("BuKautListDlg"));
    setWindowTitle(QStringLiteral("Kaution Bewohner"));
    auto* root = new QVBoxLayout(this);
    KopfLabel = new QLabel(this);
    KopfLabel->setObjectName(QStringLiteral("KopfLabel"));
    KopfLabel->hide();
    root->addWidget(KopfLabel);
    root->addWidget(buildStammdaten());
    root->addWidget(buildKautionskonto(), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SpeichernBtn = AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(QStringLiteral("Ctrl+S")));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);
    // A failed save returns false and leaves the dialog open with its input.
    connect(SpeichernBtn, &QPushButton::clicked, this, [this] {
        if (SpeichernClick())
            accept();
    });

    // Both hooks get a default here, so a caller replaces them after construction. EintragZeigen
    // must return true just when the entry was saved, since the list is read again on that answer.
    EintragZeigen = [](TBuKautEdDlg& dlg) { return dlg.exec() == QDialog::Accepted; };
    Drucken = [](const reports::BerichtKopf& kopf) { BerichtWaehlenUndDrucken(QStringLiteral("TKautAbrDlg"), kopf); };
    // The default size is set before the stored bounds are restored, so that it cannot overwrite
    // them.
    resize(760, 600);
    RestoreFormBounds(QStringLiteral("BuKautLi"), this);
    KeepLayoutMinimum(this);
    ApplyLookAndFeel(this);
}

QWidget* TBuKautListDlg::buildStammdaten()
{
    StammGroup = new QGroupBox(QStringLiteral("Stammdaten"), this);
    StammGroup->setObjectName(QStringLiteral("StammGroup"));
    auto* l = new QVBoxLayout(StammGroup);
    StammLabel = new QLabel(StammGroup);
    StammLabel->setObjectName(QStringLiteral("StammLabel"));
    StammLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(StammLabel);
    // Hidden until SetStammdaten brings at least one line.
    StammGroup->hide();
    return StammGroup;
}

QWidget* TBuKautListDlg::buildKautionskonto()
{
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* daten = new QGroupBox(QStringLiteral("Kaution"), w);
    auto* g = new QGridLayout(daten);
    VereinbartEdit = new QLineEdit(daten);
    VereinbartEdit->setObjectName(QStringLiteral("VereinbartEdit"));
    VereinbartEdit->setAlignment(Qt::AlignRight);
    KontoartCBox = new QComboBox(daten);
    KontoartCBox->setObjectName(QStringLiteral("KontoartCBox"));
    // Editable, so the two items are suggestions: another account type can be typed, and a stored
    // one that is not in the list is still shown.
    KontoartCBox->setEditable(true);
    KontoartCBox->addItems({QStringLiteral("Festgeld"), QStringLiteral("Sparbuch")});
    KontoartCBox->lineEdit()->setMaxLength(30);
    KontoEdit = new QLineEdit(daten);
    KontoEdit->setObjectName(QStringLiteral("KontoEdit"));
    KontoEdit->setMaxLength(30);
    BlzEdit = new QLineEdit(daten);
    BlzEdit->setObjectName(QStringLiteral("BlzEdit"));
    BlzEdit->setMaxLength(10);
    BankEdit = new QLineEdit(daten);
    BankEdit->setObjectName(QStringLiteral("BankEdit"));
    BankEdit->setMaxLength(27);
    ListeBtn = new QPushButton(QStringLiteral("L&iste"), daten);
    ListeBtn->setObjectName(QStringLiteral("ListeBtn"));
    AbgerechnetEdit = new QLineEdit(daten);
    AbgerechnetEdit->setObjectName(QStringLiteral("AbgerechnetEdit"));
    SetEditMask(AbgerechnetEdit, QStringLiteral("99.99.9999;_"));
    // The width is measured in the current font for one digit more than a ten-character date, plus
    // 16 pixels for the frame.
    AbgerechnetEdit->setMinimumWidth(AbgerechnetEdit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    g->addWidget(new QLabel(QStringLiteral("Vereinbarte Kaution:"), daten), 0, 0);
    g->addWidget(VereinbartEdit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Abgerechnet am:"), daten), 0, 2);
    g->addWidget(AbgerechnetEdit, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Kontoart:"), daten), 1, 0);
    g->addWidget(KontoartCBox, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Konto-Nr.:"), daten), 1, 2);
    g->addWidget(KontoEdit, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Bank:"), daten), 2, 0);
    g->addWidget(BankEdit, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("BLZ:"), daten), 2, 2);
    g->addWidget(BlzEdit, 2, 3);
    g->addWidget(ListeBtn, 2, 4);
    l->addWidget(daten);

    auto* mitte = new QHBoxLayout;
    Grid = new QTableWidget(0, 4, w);
    Grid->setObjectName(QStringLiteral("KautGrid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Text"), QStringLiteral("Betrag"),
                                     QStringLiteral("Einzahlung")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are for reading; a change goes through BearbeitenClick, which also updates the
    // totals.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->setMinimumSize(460, 160);
    mitte->addWidget(Grid, 1);
    auto* knoepfe = new QVBoxLayout;
    NeuBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"));
    BearbeitenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"));
    LoeschenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"));
    knoepfe->addSpacing(12);
    AbrechnungBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Kautionsabrechnung"), QStringLiteral("AbrechnungBtn"));
    UeberweisungBtn = AddDialogButton(this, knoepfe, QStringLiteral("Überweisung &erstellen"), QStringLiteral("UeberweisungBtn"));
    knoepfe->addStretch();
    mitte->addLayout(knoepfe);
    l->addLayout(mitte, 1);

    auto* summen = new QHBoxLayout;
    EingezahltLabel = new QLabel(w);
    EingezahltLabel->setObjectName(QStringLiteral("EingezahltLabel"));
    StandLabel = new QLabel(w);
    StandLabel->setObjectName(QStringLiteral("StandLabel"));
    summen->addWidget(new QLabel(QStringLiteral("Einbezahlte Kaution:"), w));
    summen->addWidget(EingezahltLabel);
    summen->addSpacing(24);
    summen->addWidget(new QLabel(QStringLiteral("Stand:"), w));
    summen->addWidget(StandLabel);
    summen->addStretch();
    l->addLayout(summen);

    connect(NeuBtn, &QPushButton::clicked, this, &TBuKautListDlg::NeuClick);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TBuKautListDlg::BearbeitenClick);
    // A double click makes its row the current one, which is the row BearbeitenClick works on.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BearbeitenClick(); });
    connect(LoeschenBtn, &QPushButton::clicked, this, &TBuKautListDlg::LoeschenClick);
    connect(ListeBtn, &QPushButton::clicked, this, &TBuKautListDlg::ListeClick);
    connect(AbrechnungBtn, &QPushButton::clicked, this, &TBuKautListDlg::KautionsabrechnungClick);
    connect(UeberweisungBtn, &QPushButton::clicked, this, &TBuKautListDlg::UeberweisungClick);
    return w;
}

void TBuKautListDlg::SetStammdaten(const QStringList& zeilen)
{
    StammLabel->setText(zeilen.join(u'\n'));
    // An empty list hides the group again, so the method can be called repeatedly for different
    // residents.
    StammGroup->setVisible(!zeilen.isEmpty());
}

void TBuKautListDlg::SetKopf(const QString& zeile1, const QString& zeile2)
{
    KopfLabel->setText(zeile1 + u'\n' + zeile2);
    KopfLabel->setVisible(!zeile1.isEmpty() || !zeile2.isEmpty());
}

// Fills the fields and then the ledger. The hook has to be set before this call; otherwise the
// deposit data comes from the database by onr and knr.
void TBuKautListDlg::FormShow()
{
    const KautionsStammdaten d = StammLesen ? StammLesen() : LeseKautionsStammdaten(MainConnection(), m_onr, m_knr);
    VereinbartEdit->setText(d.vereinbart.toString());
    KontoartCBox->setCurrentText(d.kontoart);
    KontoEdit->setText(d.konto);
    BlzEdit->setText(d.blz);
    BankEdit->setText(d.bank);
    // With no settlement date stored, the field is filled with today, and SpeichernClick stores
    // whatever the field then holds.
    AbgerechnetEdit->setText(kautDatumText(d.abgerechnet.isValid() ? d.abgerechnet : QDate::currentDate()));
    neuBerechnen();
}

// Reads the entries anew and rebuilds grid, totals and selection from them. Grid row r always
// stands for m_eintraege[r], and the edit and delete methods index the list by the current row.
// Letting the grid sort itself would break that link.
void TBuKautListDlg::neuBerechnen()
{
    // Taken before the row count changes, because shrinking the grid can move the current row.
    const int zeile = Grid->currentRow();
    m_eintraege = m_konto.Eintraege();
    m_stand = BerechneKautionsStand(m_eintraege);
    Grid->setRowCount(int(m_eintraege.size()));
    for (int r = 0; r < m_eintraege.size(); ++r) {
        const KautionEintrag& e = m_eintraege[r];
        auto* betrag = new QTableWidgetItem(e.betrag.toString());
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grid->setItem(r, 0, new QTableWidgetItem(kautDatumText(e.datum)));
        Grid->setItem(r, 1, new QTableWidgetItem(e.text));
        Grid->setItem(r, 2, betrag);
        Grid->setItem(r, 3, new QTableWidgetItem(e.einzahlung ? QStringLiteral("Ja") : QStringLiteral("Nein")));
    }
    Grid->resizeColumnToContents(0);
    Grid->resizeColumnToContents(2);
    Grid->resizeColumnToContents(3);
    // Keeps the selection near its old place. If row 2 of three entries was deleted, two remain
    // and qBound(0, 2, 1) selects row 1; with no row current before, -1 becomes 0. An empty list
    // has no row to select.
    if (!m_eintraege.isEmpty())
        Grid->selectRow(qBound(0, zeile, int(m_eintraege.size()) - 1));
    EingezahltLabel->setText(m_stand.eingezahlt.toString() + u' ' + geldSymbolKaution());
    StandLabel->setText(m_stand.stand.toString() + u' ' + geldSymbolKaution());
}

void TBuKautListDlg::NeuClick()
{
    TBuKautEdDlg dlg(m_konto, this);
    dlg.Neu();
    // The entry dialog has already committed when this answer is true, so reading again is enough;
    // after a cancel the list stays as it is.
    if (EintragZeigen && EintragZeigen(dlg))
        neuBerechnen();
}

void TBuKautListDlg::BearbeitenClick()
{
    const int r = Grid->currentRow();
    // With no current row currentRow is -1, so this covers the empty list as well as a missing
    // selection.
    if (r < 0 || r >= m_eintraege.size()) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    TBuKautEdDlg dlg(m_konto, this);
    // The dialog gets its own copy of the entry, so a cancelled change leaves the list untouched.
    dlg.Bearbeiten(m_eintraege[r]);
    if (EintragZeigen && EintragZeigen(dlg))
        neuBerechnen();
}

void TBuKautListDlg::LoeschenClick()
{
    const int r = Grid->currentRow();
    if (m_eintraege.isEmpty() || r < 0) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    // Any answer but Yes, including closing the question, leaves the entry in place.
    if (MsgDlg(Kautionskonto::LoeschFrage(m_eintraege[r]), mtConfirmation, 0, mbYes | mbNo) != mrYes)
        return;
    try {
        db::UnitOfWork einheit(MainConnection());
        m_konto.Loeschen(m_eintraege[r].nr);
        einheit.commit();
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Der Eintrag konnte nicht gelöscht werden."), e);
    }
    // Runs after a failure too, so the list shows what the database really holds. The unit of work
    // has ended with the try block by then.
    neuBerechnen();
}

// Starts the bank list with the bank name typed so far and takes over name and BLZ of the chosen
// one. A cancel changes no field.
void TBuKautListDlg::ListeClick()
{
    TBankOrtDlg dlg(this);
    dlg.Bank = BankEdit->text();
    // Set when the row belongs to the caller, the same case in which SpeichernClick does not
    // commit.
    dlg.OhneCommit = !m_eigeneZeile;
    if (dlg.exec() != QDialog::Accepted)
        return;
    BankEdit->setText(dlg.Bank);
    BlzEdit->setText(dlg.BLZ);
    // The account number is what the bank list cannot supply, so typing goes on there.
    KontoEdit->setFocus();
}

void TBuKautListDlg::KautionsabrechnungClick()
{
    // Tests the entries read last; a statement needs at least one row.
    if (m_eintraege.isEmpty()) {
        MsgDlg(QStringLiteral("Geben Sie bitte mindestens eine Kautionszahlung ein (Schalter \"Neu\")."), mtInformation, 0, mbOK);
        return;
    }
    reports::BerichtKopf kopf;
    // The title carries the settlement date as it stands in the field, whether or not it has been
    // saved.
    kopf.titel = AbgerechnetEdit->text();
    // The statement reads its rows from a dataset of its own, named for the run of the printout.
    QueryDataset zeilen(MainConnection(), KautionsabrechnungSql());
    zeilen.setParam(QStringLiteral("IONR"), int64_t(m_onr));
    zeilen.setParam(QStringLiteral("IKNR"), int64_t(m_knr));
    // Opened before it is registered, so a failed query leaves the registry unchanged and prints
    // nothing.
    try {
        zeilen.open();
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Kautionsabrechnung konnte nicht gelesen werden."), e);
        return;
    }
    // The registry gets a pointer to the local dataset. It has to be removed again before this
    // method ends, or the name would point to a destroyed object.
    dataModuleDatasets().add(QStringLiteral("KautAbrIBQuery"), &zeilen);
    if (Drucken)
        Drucken(kopf);
    dataModuleDatasets().remove(QStringLiteral("KautAbrIBQuery"));
}

// Creates a transfer order for the current balance of the ledger. The balance passed on is the one
// neuBerechnen worked out last, and the message names the same figure.
void TBuKautListDlg::UeberweisungClick()
{
    Kautionskonto::Rueckzahlung r = Kautionskonto::Rueckzahlung::NichtPositiv;
    try {
        db::UnitOfWork einheit(MainConnection());
        r = m_konto.UeberweisungErstellen(m_stand.stand, geldSymbolKaution());
        // The other outcomes are results, not errors: the unit of work ends without a commit and r
        // selects the text shown below.
        if (r == Kautionskonto::Rueckzahlung::Erstellt)
            einheit.commit();
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Überweisung konnte nicht erstellt werden."), e);
        return;
    }
    // Stands after the try block, so success is reported once the commit has gone through; an
    // exception has already shown its own message and returned.
    MsgDlg(Kautionskonto::RueckzahlungText(r, m_stand.stand, geldSymbolKaution()),
           r == Kautionskonto::Rueckzahlung::Erstellt ? mtInformation : mtWarning, 0, mbOK);
}

// Collects the fields into one record without changing the dialog. Texts are trimmed, and an
// amount field that is empty or holds just blanks counts as zero.
KautionsStammdaten TBuKautListDlg::stammAusFeldern() const
{
    KautionsStammdaten d;
    try {
        d.vereinbart = VereinbartEdit->text().trimmed().isEmpty() ? Money() : Money::parse(VereinbartEdit->text());
    } catch (const std::exception&) {
        d.vereinbart = Money();
    }
    d.kontoart = KontoartCBox->currentText().trimmed();
    d.konto = KontoEdit->text().trimmed();
    d.blz = BlzEdit->text().trimmed();
    d.bank = BankEdit->text().trimmed();
    // An empty or incomplete date does not match the pattern and gives an invalid QDate, the value
    // FormShow takes as "not settled yet".
    d.abgerechnet = QDate::fromString(AbgerechnetEdit->text(), QStringLiteral("dd.MM.yyyy"));
    return d;
}

// Saves the deposit data in one of three ways: handed to the caller's hook, written and committed,
// or written with the commit left open. False means that the writing failed, and it keeps the
// dialog open.
bool TBuKautListDlg::SpeichernClick()
{
    const KautionsStammdaten d = stammAusFeldern();
    // With a hook set the caller's row takes the values, and the database is not touched from
    // here.
    if (StammSchreiben) {
        StammSchreiben(d);
        return true;
    }
    try {
        db::UnitOfWork einheit(MainConnection());
        SchreibeKautionsStammdaten(MainConnection(), m_onr, m_knr, d);
        // A row of the dialog's own is finished here. Otherwise the writing belongs to the
        // caller's larger change, and committing now would also fix whatever else is pending
        // there.
        if (m_eigeneZeile)
            einheit.commit();
        else
            einheit.offenLassen();
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Kautionsdaten konnten nicht gespeichert werden."), e);
        return false;
    }
    return true;
}

void TBuKautListDlg::closeEvent(QCloseEvent* event)
{
    // The key must match the one the constructor restores from, or the window forgets its place.
    SaveFormBounds(QStringLiteral("BuKautLi"), this);
    QDialog::closeEvent(event);
}

} // namespace kovaro
