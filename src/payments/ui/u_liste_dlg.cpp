/*
 * Shows the stored transfer orders of a chosen account, of one BLZ or of all banks, and sends them
 * out as printed forms, a DTAUS file or a QIF file, depending on the mode fixed at construction.
 * Execute fills the account choice first and then loads the list, because loading reads that
 * choice. The table rows mirror m_auftraege by index, and every reload goes through zeigeListe, so
 * handlers reload after a change instead of patching rows. A bulk output runs from the selection
 * dialog to a reload narrowed by m_nurDrucken, then the mode's writer, and last the question
 * whether to delete what was written. While m_druckt is set, closing and a second form print are
 * refused.
 */
#include "payments/ui/u_liste_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/help.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "payments/ueb_formular.h"
#include "payments/ui/ueb_ausw_dlg.h"
#include "payments/ui/ueb_dlg.h"
#include "reports/page_set.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/report_printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

// Two settings sections: the first keeps the window bounds, the second the choice between new and
// old form, which Vorbereiten reads and done writes.
const QString kUListeSection = QStringLiteral("UListeDlg");
const QString kUListeFormSection = QStringLiteral("UEBFORM");

QToolButton* uListeKnopf(QWidget* parent, const QString& caption, const QString& name, QStyle::StandardPixmap bild)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(bild));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(70);
    b->setAutoRaise(true);
    return b;
}

// The default branch serves both DTAUS modes and also Vorgabe; uListeAusgabeText groups the modes
// in the same way, so title and button caption stay in step.
QString uListeTitel(UebModus modus)
{
    switch (modus) {
    case UebModus::Formular:
        return QStringLiteral("Überweisungen auf DIN A4 Formular");
    case UebModus::Qif:
        return QStringLiteral("Überweisungen in QIF-Format für Online Banking exportieren");
    default:
        return QStringLiteral("Überweisungen (DTAUS)");
    }
}

QString uListeAusgabeText(UebModus modus)
{
    switch (modus) {
    case UebModus::Formular:
        return QStringLiteral("&Drucke Überweisungen");
    case UebModus::Qif:
        return QStringLiteral("&Export Überweisungen");
    default:
        return QStringLiteral("DTAUS Datei erstellen");
    }
}

} // namespace

// The dialog keeps a reference to the caller's TUebDlg, which therefore has to outlive it. m_ausw
// is owned by the unique_ptr although it also has this dialog as its Qt parent; members are
// destroyed before the QDialog base deletes its children, so it is deleted once.
TUListeDlg::TUListeDlg(UebModus modus, TUebDlg& ueb, QWidget* parent)
    : QDialog(parent), m_modus(modus), m_ueb(ueb), m_ausw(std::make_unique<TUebAuswDlg>(this))
{
    setObjectName(QStringLiteral("UListeDlg"));
    setWindowTitle(uListeTitel(modus));
    setMinimumSize(780, 565);
    m_ausw->Modus = modus;
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildRibbon());
    root->addWidget(buildKopf());
    Liste = new QTableWidget(0, 6, this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Empfänger"), QStringLiteral("Betrag"),
                                      QStringLiteral("Verwendungszweck"), QStringLiteral("Konto Empf."),
                                      QStringLiteral("BLZ Empf.")});
    Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste->verticalHeader()->hide();
    Liste->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(Liste, 1);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);
    connect(Liste, &QTableWidget::cellDoubleClicked, this, [this] { BearbeitenClick(); });

    // The windows and the printer are replaceable members, set here to the real ones. The calling
    // code tests them before use, and an unset one counts as a cancelled dialog or a failed print.
    AuswahlZeigen = [](TUebAuswDlg& dlg) { return dlg.exec(); };
    ListeDrucken = [](const reports::BerichtKopf& kopf) { BerichtWaehlenUndDrucken(QStringLiteral("TUebListe"), kopf); };
    Drucker = std::make_unique<reports::ReportPrinter>();
    QifDateiWaehlen = [this](const QString& ordner, const QString& vorschlag) {
        QFileDialog dlg(this, QStringLiteral("QIF-Datei speichern"), ordner,
                        QStringLiteral("QIF-Datei (*.qif);;Alle Dateien (*.*)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("qif"));
        dlg.selectFile(vorschlag);
        // An empty path stands for cancelled, and schreibeQif stops on it without writing.
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
    // The list printout reads the listed orders.
    dataModuleDatasets().add(kUebListeDataset, &m_listenDaten);
    ApplyLookAndFeel(this);
    resize(900, 600);
    // Comes after resize, so that restored bounds replace the start size of 900 by 600.
    RestoreFormBounds(kUListeSection, this);
}

// The registry was given the address of the member m_listenDaten, so the entry has to go before
// that member is destroyed.
TUListeDlg::~TUListeDlg()
{
    dataModuleDatasets().remove(kUebListeDataset);
}

QWidget* TUListeDlg::buildRibbon()
{
    auto* ribbon = new QWidget(this);
    auto* row = new QHBoxLayout(ribbon);
    row->setContentsMargins(0, 0, 0, 0);
    ZurueckBtn = uListeKnopf(this, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QStyle::SP_ArrowBack);
    AusgabeBtn = uListeKnopf(this, uListeAusgabeText(m_modus), QStringLiteral("AusgabeBtn"),
                             m_modus == UebModus::Formular ? QStyle::SP_FileIcon : QStyle::SP_DialogSaveButton);
    ListeBtn = uListeKnopf(this, QStringLiteral("Lis&te drucken"), QStringLiteral("ListeBtn"), QStyle::SP_FileDialogDetailedView);
    NeuBtn = uListeKnopf(this, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"), QStyle::SP_FileDialogNewFolder);
    BearbeitenBtn = uListeKnopf(this, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"), QStyle::SP_FileDialogContentsView);
    LoeschenBtn = uListeKnopf(this, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"), QStyle::SP_TrashIcon);
    ZielBtn = uListeKnopf(this, QStringLiteral("Z&iel"), QStringLiteral("ZielBtn"), QStyle::SP_DirOpenIcon);
    auto* hilfe = uListeKnopf(this, QStringLiteral("&Hilfe"), QStringLiteral("HilfeBtn"), QStyle::SP_DialogHelpButton);
    for (QToolButton* b : {ZurueckBtn, AusgabeBtn, ListeBtn, NeuBtn, BearbeitenBtn, LoeschenBtn, ZielBtn, hilfe})
        row->addWidget(b);
    row->addStretch();
    // The target folder that ZielClick chooses concerns the DTAUS file, so the two DTAUS modes
    // show the button.
    ZielBtn->setVisible(m_modus == UebModus::DtausKonto || m_modus == UebModus::DtausBlz);
    // With forms the button opens a menu at once instead of acting itself. Its first entry is the
    // one place that calls Ausgabe(false), so the single-order path there can go straight to form
    // printing.
    if (m_modus == UebModus::Formular) {
        auto* menu = new QMenu(AusgabeBtn);
        connect(menu->addAction(QStringLiteral("Markierte Überweisung")), &QAction::triggered, this, [this] { Ausgabe(false); });
        connect(menu->addAction(QStringLiteral("Mehrere Überweisungen")), &QAction::triggered, this, [this] { Ausgabe(true); });
        AusgabeBtn->setMenu(menu);
        AusgabeBtn->setPopupMode(QToolButton::InstantPopup);
    } else {
        connect(AusgabeBtn, &QToolButton::clicked, this, [this] { Ausgabe(true); });
    }
    // reject ends in the done override, so leaving by this button also saves bounds and form
    // choice, and is refused while m_druckt is set.
    connect(ZurueckBtn, &QToolButton::clicked, this, &QDialog::reject);
    connect(ListeBtn, &QToolButton::clicked, this, &TUListeDlg::ListeDruckenClick);
    connect(NeuBtn, &QToolButton::clicked, this, &TUListeDlg::NeuClick);
    connect(BearbeitenBtn, &QToolButton::clicked, this, &TUListeDlg::BearbeitenClick);
    connect(LoeschenBtn, &QToolButton::clicked, this, &TUListeDlg::LoeschenClick);
    connect(ZielBtn, &QToolButton::clicked, this, &TUListeDlg::ZielClick);
    connect(hilfe, &QToolButton::clicked, this, [] { showHelpTopic(83); });
    return ribbon;
}

QWidget* TUListeDlg::buildKopf()
{
    auto* kopf = new QWidget(this);
    auto* grid = new QGridLayout(kopf);
    grid->setContentsMargins(0, 4, 0, 4);
    BankCBox = new QComboBox(kopf);
    BankCBox->setObjectName(QStringLiteral("BankCBox"));
    BankCBox->setMinimumWidth(420);
    AlleBankenCheck = new QCheckBox(QStringLiteral("Alle Banken"), kopf);
    AlleBankenCheck->setObjectName(QStringLiteral("AlleBankenCheck"));
    AlleBankenCheck->setVisible(m_modus == UebModus::Formular);
    DatumEdit = new QLineEdit(kopf);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    SetEditMask(DatumEdit, QStringLiteral("99.99.9999"));
    DatumEdit->setMaximumWidth(100);
    KeinDatumBtn = new QToolButton(kopf);
    KeinDatumBtn->setObjectName(QStringLiteral("KeinDatumBtn"));
    KeinDatumBtn->setText(QStringLiteral("&L"));
    KeinDatumBtn->setToolTip(QStringLiteral("Kein Datum drucken"));
    KeinDatumBtn->setVisible(m_modus == UebModus::Formular);
    NeuesFormularRadio = new QRadioButton(QStringLiteral("Neues Formular"), kopf);
    NeuesFormularRadio->setObjectName(QStringLiteral("NeuesFormularRadio"));
    AltesFormularRadio = new QRadioButton(QStringLiteral("Altes Formular"), kopf);
    AltesFormularRadio->setObjectName(QStringLiteral("AltesFormularRadio"));
    NeuesFormularRadio->setVisible(m_modus == UebModus::Formular);
    AltesFormularRadio->setVisible(m_modus == UebModus::Formular);
    KontenLabel = new QLabel(kopf);
    KontenLabel->setObjectName(QStringLiteral("KontenLabel"));
    KontenLabel->setVisible(m_modus == UebModus::DtausBlz);
    KontenLabel->setWordWrap(true);

    grid->addWidget(new QLabel(QStringLiteral("Überweisungen für :"), kopf), 0, 0);
    grid->addWidget(BankCBox, 0, 1);
    grid->addWidget(AlleBankenCheck, 0, 2);
    auto* datum = new QHBoxLayout;
    datum->addWidget(DatumEdit);
    datum->addWidget(KeinDatumBtn);
    datum->addSpacing(20);
    datum->addWidget(NeuesFormularRadio);
    datum->addWidget(AltesFormularRadio);
    datum->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), kopf), 1, 0);
    grid->addLayout(datum, 1, 1, 1, 2);
    grid->addWidget(KontenLabel, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    // activated fires on a choice by the user, not on setCurrentIndex. The fill methods can
    // therefore set the index without a reload, but have to bring dependent data up to date
    // themselves.
    connect(BankCBox, &QComboBox::activated, this, [this] { auswahlGeaendert(); });
    // toggled fires on a change of state, also when the code makes it. The account choice is
    // hidden while all banks are listed but keeps its index, which Auswahl still reads.
    connect(AlleBankenCheck, &QCheckBox::toggled, this, [this](bool alle) {
        BankCBox->setVisible(!alle);
        LoadListe();
    });
    connect(KeinDatumBtn, &QToolButton::clicked, DatumEdit, &QLineEdit::clear);
    return kopf;
}

// Fills the choice with the accounts of the current object and returns false when there are none.
// m_bankNummern runs parallel to the entries: entry 2 of the box belongs to m_bankNummern[2], so
// both are cleared and filled together, and the box must not be sorted on its own.
bool TUListeDlg::FillBankChoice()
{
    BankCBox->clear();
    m_bankNummern.clear();
    if (!DM_2 || !Vars)
        return false;
    QStringList liste;
    int akt = -1;
    const int index = DM_2->FillBankList(liste, Vars->AktObjekt, 0, false, m_bankNummern, akt);
    BankCBox->addItems(liste);
    // A negative index from FillBankList, meaning no preselection, becomes the first entry; on an
    // empty box the current index stays -1.
    BankCBox->setCurrentIndex(std::max(0, index));
    return !liste.isEmpty();
}

// Counterpart of FillBankChoice for the mode in which one entry stands for a BLZ with possibly
// several accounts. It calls FillBlzBanken itself, since setting the index in code does not run
// auswahlGeaendert.
bool TUListeDlg::FillBlzChoice()
{
    m_blz = UebBlzAuswahl(MainConnection());
    BankCBox->clear();
    for (const UebBlzEintrag& e : m_blz)
        BankCBox->addItem(e.text);
    BankCBox->setCurrentIndex(m_blz.isEmpty() ? -1 : 0);
    FillBlzBanken();
    return !m_blz.isEmpty();
}

// Looks up the accounts behind the chosen BLZ, shows them one per line and hands them to the order
// editor. The BLZ is taken out of the entry's visible text, so a change to that text's format has
// to match UebBlzAusEintrag. Without a chosen entry the list of accounts becomes empty.
void TUListeDlg::FillBlzBanken()
{
    m_blzBanken = BankCBox->currentIndex() >= 0 ? UebBankenZurBlz(MainConnection(), UebBlzAusEintrag(BankCBox->currentText()))
                                                : QList<UebBankZeile>();
    QStringList texte;
    for (const UebBankZeile& b : m_blzBanken)
        texte << b.text;
    KontenLabel->setText(texte.join(u'\n'));
    m_ueb.SetBlzBanken(m_blzBanken);
}

// False means either that there was no account to choose, in which case the window never opened,
// or that the dialog was closed without being accepted.
bool TUListeDlg::Execute()
{
    const bool gefuellt = m_modus == UebModus::DtausBlz ? FillBlzChoice() : FillBankChoice();
    if (!gefuellt) {
        showInformation(QStringLiteral("Es können keine Überweisungen erstellt werden, weil noch keine Bankkonten (Register "
                                       "Verwaltung -> Gruppe Haus -> Schalter Konten -> Bestandskonten) eingegeben wurden."));
        return false;
    }
    Vorbereiten();
    return exec() == QDialog::Accepted;
}

// Puts the head back to its start values for a new showing. Clearing the check box loads the list
// only if it was checked before, hence the explicit LoadListe at the end.
void TUListeDlg::Vorbereiten()
{
    DatumEdit->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    AlleBankenCheck->setChecked(false);
    const bool neu = kovaIni().ReadBool(kUListeFormSection, QStringLiteral("NEU"), true);
    (neu ? NeuesFormularRadio : AltesFormularRadio)->setChecked(true);
    LoadListe();
}

// Turns the controls into the query's selection. In BLZ mode it holds the numbers of all accounts
// found, for example 3 and 7; otherwise at most the one number of the chosen entry, which is
// filled in even when all banks are asked for. The bounds test keeps an unset index of -1 out of
// m_bankNummern.
UebListeAuswahl TUListeDlg::Auswahl() const
{
    UebListeAuswahl a;
    a.alleBanken = m_modus == UebModus::Formular && AlleBankenCheck->isChecked();
    if (m_modus == UebModus::DtausBlz) {
        for (const UebBankZeile& b : m_blzBanken)
            a.bankNummern << b.nr;
    } else if (BankCBox->currentIndex() >= 0 && BankCBox->currentIndex() < m_bankNummern.size()) {
        a.bankNummern << m_bankNummern[BankCBox->currentIndex()];
    }
    return a;
}

void TUListeDlg::auswahlGeaendert()
{
    if (m_modus == UebModus::DtausBlz)
        FillBlzBanken();
    LoadListe();
}

void TUListeDlg::LoadListe()
{
    zeigeListe(-1);
}

// Reads the orders anew and selects the one with the given number, or the first row if it is not
// listed. With orders 12, 15 and 20, anr 15 selects row 1, while -1 or a deleted number selects
// row 0. An empty list selects nothing.
void TUListeDlg::zeigeListe(int anr)
{
    const UebListeAuswahl auswahl = Auswahl();
    // BLZ mode is left out because its selection can name several accounts; there the editor gets
    // them through SetBlzBanken.
    if (m_modus != UebModus::DtausBlz && !auswahl.bankNummern.isEmpty()) {
        // A new order of this list is ordered from the chosen account.
        m_ueb.UebBankNr = auswahl.bankNummern.first();
    }
    m_auftraege = LeseUebListe(MainConnection(), auswahl, m_nurDrucken);
    // Going through zero rows drops the old items and the old current row, so no selection carries
    // over to a different order.
    Liste->setRowCount(0);
    Liste->setRowCount(int(m_auftraege.size()));
    int zeile = m_auftraege.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_auftraege.size(); ++r) {
        const UebAuftrag& a = m_auftraege[r];
        const QStringList texte{a.Datum.toString(QStringLiteral("dd.MM.yyyy")), a.Empf, a.Betrag.toString(), a.VZweck1,
                                a.EmpfKonto, a.EmpfBlz};
        for (int c = 0; c < texte.size(); ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Liste->setItem(r, c, item);
        }
        if (a.Anr == anr)
            zeile = r;
    }
    Liste->resizeColumnsToContents();
    if (zeile >= 0)
        Liste->selectRow(zeile);
    StatusLabel->setText(QStringLiteral("Anzahl Überweisungen: ") + QString::number(m_auftraege.size()));
}

// Gives the current row as an index into m_auftraege, or -1 if no order belongs to it; callers
// have to test for -1 before indexing.
int TUListeDlg::AktZeile() const
{
    const int r = Liste->currentRow();
    return r >= 0 && r < m_auftraege.size() ? r : -1;
}

void TUListeDlg::done(int result)
{
    // Closing waits until forms or cover sheets have gone to the printer.
    if (m_druckt)
        return;
    SaveFormBounds(kUListeSection, this);
    kovaIni().WriteBool(kUListeFormSection, QStringLiteral("NEU"), NeuesFormularRadio->isChecked());
    QDialog::done(result);
}

// In BLZ mode the accounts are handed over again right before the editor opens, so it works with
// those of the present choice. After a save the list stands on the new order, whose number the
// editor supplies.
void TUListeDlg::NeuClick()
{
    if (m_modus == UebModus::DtausBlz)
        m_ueb.SetBlzBanken(m_blzBanken);
    if (m_ueb.NewTransfer())
        zeigeListe(m_ueb.Anr());
}

void TUListeDlg::BearbeitenClick()
{
    const int r = AktZeile();
    if (r < 0) {
        showInformation(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));
        return;
    }
    // The number is kept rather than the row, since the order may stand in another row after the
    // reload.
    const int anr = m_auftraege[r].Anr;
    if (m_ueb.EditTransfer(anr))
        zeigeListe(anr);
}

void TUListeDlg::LoeschenClick()
{
    const int r = AktZeile();
    if (r < 0) {
        showInformation(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));
        return;
    }
    // The reference points into m_auftraege and is good until LoadListe at the end replaces that
    // list.
    const UebAuftrag& a = m_auftraege[r];
    if (MsgDlg(QStringLiteral("Überweisung \"") + a.Empf + QStringLiteral("\" wirklich löschen?"), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    db::Connection& conn = MainConnection();
    // The deletion takes effect with commit; a DbError before that is reported, and the reload
    // that follows shows what the database really holds.
    try {
        db::UnitOfWork einheit(conn);
        UebStapelLoeschen(conn, {a.Anr});
        einheit.commit();
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Überweisung konnte nicht gelöscht werden."), e);
    }
    LoadListe();
}

// Prints whatever m_auftraege holds at the moment, by copying it into the dataset registered in
// the constructor. Called from Ausgabe, that is the list narrowed by m_nurDrucken. The date in the
// heading is the text of the date field, not today's date.
void TUListeDlg::listeDrucken()
{
    FuelleUebListeDaten(m_listenDaten, m_auftraege);
    reports::BerichtKopf kopf;
    kopf.erg[0] = QStringLiteral("Liste der Überweisungen erstellt am ") + DatumEdit->text();
    if (ListeDrucken)
        ListeDrucken(kopf);
}

void TUListeDlg::ListeDruckenClick()
{
    listeDrucken();
}

void TUListeDlg::ZielClick()
{
    (void)ChooseDtausFolder(kDtausKeyTransfers);
}

// Yields an invalid date for an empty or incomplete field, and the outputs treat that differently:
// forms are printed with an empty date, DTAUS refuses to run, and QIF takes today.
QDate TUListeDlg::datum() const
{
    return QDate::fromString(DatumEdit->text(), QStringLiteral("dd.MM.yyyy"));
}

// Puts out the current order alone, or lets the user select several. The single path neither
// claims the order nor offers to delete it; the other path collects the numbers written and passes
// those to the deletion.
void TUListeDlg::Ausgabe(bool mehrere)
{
    // With all banks checked, an empty list does not end the output here; the selection dialog
    // still opens.
    if (m_auftraege.isEmpty() && !(m_modus == UebModus::Formular && AlleBankenCheck->isChecked())) {
        showInformation(QStringLiteral("Die Überweisungsliste ist leer."));
        return;
    }
    if (!mehrere) {
        // The current order alone, left as it is; the list stands on it again.
        const int r = AktZeile();
        if (r < 0)
            return;
        const UebAuftrag a = m_auftraege[r];
        (void)druckeFormulare({a});
        zeigeListe(a.Anr);
        return;
    }
    m_ausw->Modus = m_modus;
    m_ausw->LoadAuftraege(m_auftraege);
    if (!AuswahlZeigen || AuswahlZeigen(*m_ausw) != QDialog::Accepted) {
        LoadListe();
        return;
    }
    // The confirmed selection has committed its flags.
    db::Connection& conn = MainConnection();
    // From here until the reset below, reloads read with the print restriction. The reload fills
    // m_auftraege with the orders to be output, and ausgabe keeps its own copy for the writers.
    m_nurDrucken = true;
    LoadListe();
    const QList<UebAuftrag> ausgabe = m_auftraege;
    // The orders this output wrote: its claim set them to done, the question below may delete them.
    QList<int> erstellte;
    bool erstellt = false;
    switch (m_modus) {
    case UebModus::Formular:
        erstellt = !ausgabe.isEmpty() && formulareAusgeben(ausgabe, erstellte);
        break;
    case UebModus::DtausKonto:
    case UebModus::DtausBlz:
        erstellt = schreibeDtaus(ausgabe, erstellte);
        if (erstellt && MsgDlg(QStringLiteral("Die Überweisungen wurden erstellt. Wollen Sie jetzt eine Liste der erstellten "
                                              "Überweisungen drucken?"),
                               mtConfirmation, 0, mbYesNo) == mrYes)
            listeDrucken();
        break;
    // erstellt stays false here, so a QIF export is not followed by the question about deleting.
    case UebModus::Qif:
        schreibeQif(ausgabe);
        break;
    case UebModus::Vorgabe:
        break;
    }
    // Has to be reset before the final LoadListe, otherwise the window would go on showing the
    // narrowed list.
    m_nurDrucken = false;
    if (erstellt && MsgDlg(QStringLiteral("Die Überweisungen wurden erstellt. Wollen Sie jetzt die erstellten "
                                          "Überweisungen löschen?"),
                           mtConfirmation, 0, mbYesNo) == mrYes) {
        try {
            db::UnitOfWork einheit(conn);
            // Deletes by the numbers the output reported, not by the selection: if five orders
            // were selected and four could be claimed, four are deleted. On "No" the orders stay
            // in the table.
            UebStapelLoeschen(conn, erstellte);
            einheit.commit();
        } catch (const db::DbError& e) {
            if (Vars)
                Vars->ShowDbError(QStringLiteral("Die Überweisungen konnten nicht abgeschlossen werden."), e);
        }
    }
    LoadListe();
}

// Claims the orders and returns those obtained, which may be fewer than were passed in. Both a
// database error and an empty claim give nullopt, so a caller holding a value has at least one
// order.
std::optional<QList<UebAuftrag>> TUListeDlg::beanspruchen(const QList<UebAuftrag>& auftraege)
{
    QList<UebAuftrag> eigene;
    try {
        eigene = UebAuftraegeBeanspruchenUndMelden(MainConnection(), auftraege, Vars ? Vars->GeldSymbol : QString());
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Überweisungen konnten nicht erstellt werden."), e);
        return std::nullopt;
    }
    if (eigene.isEmpty())
        return std::nullopt;
    return eigene;
}

bool TUListeDlg::formulareAusgeben(const QList<UebAuftrag>& auftraege, QList<int>& erstellte)
{
    // The claim holds while the forms print and stays only when they printed.
    db::UnitOfWork einheit(MainConnection());
    const std::optional<QList<UebAuftrag>> eigene = beanspruchen(auftraege);
    // The order of the two tests matters: nothing is printed without a claim, and what is printed
    // is the claimed orders, not the list passed in. Leaving here skips the commit, so the claim
    // does not stay.
    if (!eigene || !druckeFormulare(*eigene))
        return false;
    try {
        einheit.commit();
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Überweisungen konnten nicht abgeschlossen werden."), e);
        return false;
    }
    // Filled after the commit, so a failed commit leaves no numbers behind for the deletion.
    for (const UebAuftrag& a : *eigene)
        erstellte << a.Anr;
    return true;
}

// Asks for confirmation, builds the pages and prints them; true means that printPages reported
// success. It changes no order itself, which lets the single-order path use it without a claim.
bool TUListeDlg::druckeFormulare(const QList<UebAuftrag>& auftraege)
{
    if (m_druckt || MsgDlg(UebFormularFrage(), mtConfirmation, 0, mbOKCancel) != mrOk)
        return false;
    UebFormularDruck druck;
    druck.neuesFormular = NeuesFormularRadio->isChecked();
    druck.druckrand = Vars ? Vars->Druckrand : 0;
    druck.druckrandLinks = Vars ? Vars->DruckrandLinks : 0;
    druck.datum = datum().isValid() ? DatumEdit->text() : QString();
    QString fehler;
    const std::shared_ptr<reports::PageSet> seiten = UebFormularSeiten(auftraege, druck, &fehler);
    // Set just around the print call, after the question has been answered. It must be cleared
    // again on the way out, or done would refuse to close the window from then on.
    m_druckt = true;
    const bool ok = seiten && Drucker && Drucker->printPages(*seiten, &fehler);
    m_druckt = false;
    if (!ok && !fehler.isEmpty()) // empty: the print dialog was cancelled
        MsgDlg(fehler, mtWarning, 0, mbOK);
    return ok;
}

// Checks the date before the run starts, so a missing date touches no order. The run makes its own
// claim, which is why beanspruchen is not called here.
bool TUListeDlg::schreibeDtaus(const QList<UebAuftrag>& auftraege, QList<int>& erstellte)
{
    UebDtausLauf lauf;
    lauf.ausfuehrung = datum();
    if (!lauf.ausfuehrung.isValid()) {
        showInformation(QStringLiteral("DTAUS-Datei kann nicht erstellt werden. Bitte ein Datum eingeben."));
        DatumEdit->setFocus();
        return false;
    }
    lauf.heute = QDate::currentDate();
    lauf.waehrung = Vars ? Vars->GeldSymbol : QString();
    // Lends the printer to the run; Drucker keeps ownership and must not be replaced before the
    // run returns.
    lauf.drucker = Drucker.get();
    m_druckt = true;
    UebDtausErgebnis ergebnis;
    try {
        ergebnis = UebDtausSchreiben(MainConnection(), auftraege, lauf);
    } catch (const std::exception& e) {
        // The run has rolled back its claim and the rows of the batch; the orders stay to be output.
        m_druckt = false;
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die DTAUS-Datei konnte nicht erstellt werden."), e);
        return false;
    }
    m_druckt = false;
    // The numbers are handed over whatever the result, but Ausgabe uses them only if the return
    // value is true, that is, if the file was created.
    erstellte << ergebnis.erstellte;
    return ergebnis.ergebnis == DtausFileResult::Created;
}

// Writes the orders to a file the user picks and then starts the configured program, if there is
// one. It claims no orders and returns no result to Ausgabe.
void TUListeDlg::schreibeQif(const QList<UebAuftrag>& auftraege)
{
    const UebListeAuswahl auswahl = Auswahl();
    const QString konto = auswahl.bankNummern.isEmpty() ? QString()
                                                        : UebBankKontoNr(MainConnection(), auswahl.bankNummern.first());
    const QString ordner = QifExportFolder();
    // The folder is created first so that the file dialog can open in it.
    QDir().mkpath(ordner);
    const QString pfad = QifDateiWaehlen ? QifDateiWaehlen(ordner, QifTransferFileName(konto, QDateTime::currentDateTime()))
                                         : QString();
    if (pfad.isEmpty())
        return;
    const QDate tag = datum().isValid() ? datum() : QDate::currentDate();
    QifFiles dateien;
    QString fehler;
    // The file is first added and then committed; if adding fails, commit is not reached. Either
    // step leaves its reason in fehler, and the program is not started.
    if (!dateien.add(pfad, QifFileBytes(QifKind::Transfers, tag, UebQifEintraege(auftraege)), &fehler) ||
        !dateien.commit(&fehler)) {
        MsgDlg(fehler, mtWarning, 0, mbOK);
        return;
    }
    const QString programm = QifStartProgram();
    if (!programm.isEmpty())
        StartQifProgram(programm, QifProgrammStarten);
}

} // namespace kovaro
