/*
 * Lists the meetings of the house chosen in a combo box and starts the actions on the selected
 * one. Showing the dialog fills the combo and reads the list; each later change of house, and each
 * action that may have changed data, goes through ListeOeffnen(), which reloads the model, finds
 * the old row again and updates buttons and status text. The handlers take the house from Haus()
 * and the meeting from aktuelleNummer(), so combo and grid must always belong together. Changes to
 * the database run in a unit of work that has to be committed.
 */
#include "association/ui/ver_liste_dlg.h"

#include "association/ui/vers_dat_dlg.h"
#include "association/versammlung.h"
#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/haus_search.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace kovaro {

namespace {

// The same key must serve for restoring the bounds in the constructor and saving them in done().
const QString kVerListeSection = QStringLiteral("TVerListeDlg");
const QString kListeLeer = QStringLiteral("Die Liste ist leer.");

} // namespace

TVerListeDlg::TVerListeDlg(AktVersammlungTyp& akt, QWidget* parent) : QDialog(parent), m_akt(akt)
{
    setObjectName(QStringLiteral("TVerListeDlg"));
    setWindowTitle(QStringLiteral("Übersicht über Versammlungen"));
    // 990 × 720 at least, less on a smaller screen.
    resize(KleinsteGroesseSetzen(this, QSize(990, 720)));

    auto* root = new QVBoxLayout(this);
    root->addWidget(baueHausZeile());
    baueGrid();
    root->addWidget(m_grid, 1);

    auto* leiste = new QHBoxLayout;
    btnNeu = AddDialogButton(this, leiste, QStringLiteral("&Neu"), QStringLiteral("btnNeu"), QKeySequence(QStringLiteral("Ctrl+N")));
    btnBearbeiten = AddDialogButton(this, leiste, QStringLiteral("&Bearbeiten"), QStringLiteral("btnBearbeiten"),
                                    QKeySequence(QStringLiteral("Ctrl+B")));
    btnLoeschen = AddDialogButton(this, leiste, QStringLiteral("&Löschen"), QStringLiteral("btnLoeschen"),
                                  QKeySequence(QStringLiteral("Ctrl+L")));
    btnCopy = AddDialogButton(this, leiste, QStringLiteral("Kopieren nach ..."), QStringLiteral("btnCopy"));
    leiste->addStretch();
    OKBtn = AddDialogButton(this, leiste, QStringLiteral("&Auswahl"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+W")));
    OKBtn->setIcon(ThemeIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton));
    CancelBtn = AddDialogButton(this, leiste, QStringLiteral("A&bbruch"), QStringLiteral("CancelBtn"));
    root->addLayout(leiste);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    StatusLabel = panels[0];

    connect(OKBtn, &QPushButton::clicked, this, &TVerListeDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNeu, &QPushButton::clicked, this, &TVerListeDlg::btnNeuClick);
    connect(btnBearbeiten, &QPushButton::clicked, this, &TVerListeDlg::btnBearbeitenClick);
    connect(btnLoeschen, &QPushButton::clicked, this, &TVerListeDlg::btnLoeschenClick);
    connect(btnCopy, &QPushButton::clicked, this, &TVerListeDlg::btnCopyClick);
    connect(HausSpeedButton, &QToolButton::clicked, this, &TVerListeDlg::HausSpeedButtonClick);
    // Clearing and filling the combo in showEvent() also changes its index. The flag holds back
    // those reads, so the list is opened once after the fill and not for each step of it.
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            ListeOeffnen();
    });
    // Activating a row edits the meeting; it does not choose it as "&Auswahl" does.
    connect(m_grid, &DataGrid::rowActivated, this, &TVerListeDlg::btnBearbeitenClick);
    connect(m_grid, &DataGrid::currentRowChanged, this, &TVerListeDlg::ShowStatusText);
    ApplyLookAndFeel(this);
    // Comes after baueGrid() has applied the default columns, so that the user's stored layout
    // wins over them.
    RestoreGridLayout(m_grid);
    RestoreFormBounds(kVerListeSection, this);
}

TVerListeDlg::~TVerListeDlg()
{
    // The grid is a child widget and m_model a member, so both still exist in the destructor body;
    // afterwards the model goes first.
    SaveGridLayout(m_grid);
}

QWidget* TVerListeDlg::baueHausZeile()
{
    auto* zeile = new QWidget(this);
    auto* h = new QHBoxLayout(zeile);
    h->setContentsMargins(0, 0, 0, 0);
    HausRadio = new QRadioButton(QStringLiteral("&Haus "), zeile);
    HausRadio->setObjectName(QStringLiteral("HausRadio"));
    HausRadio->setChecked(true);
    HausCBox = new QComboBox(zeile);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(420);
    InstallEnterToNextControl(HausCBox);
    HausSpeedButton = new QToolButton(zeile);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    h->addWidget(HausRadio);
    h->addWidget(HausCBox, 1);
    h->addWidget(HausSpeedButton);
    h->addStretch();
    return zeile;
}

void TVerListeDlg::baueGrid()
{
    // The first entry is spelled out as std::pair so that the type of the whole list can be
    // deduced. The captions contain umlauts and need fromUtf8, while the field names are plain
    // ASCII.
    for (auto [feld, text] : {std::pair{"VERNR", "Vers.-Nr."}, {"ONR", "Objekt"}, {"VERDAT", "Datum"}, {"VERZEIT", "Zeit"},
                              {"VERSTR", "Strasse"}, {"VERPLZORT", "PLZ Ort"}, {"VLNAME", "Versammlungsleiter"},
                              {"PFNAME", "Protokollführer"}})
        m_model.setCaption(QString::fromLatin1(feld), QString::fromUtf8(text));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridVerListe"));
    m_grid->setModel(&m_model);
    GridLayout layout;
    layout.columns = {{QStringLiteral("VERNR"), 0, 70, true},        {QStringLiteral("ONR"), 1, 60, true},
                      {QStringLiteral("VERDAT"), 2, 90, true},       {QStringLiteral("VERZEIT"), 3, 60, true},
                      {QStringLiteral("VERSTR"), 4, 180, true},      {QStringLiteral("VERPLZORT"), 5, 160, true},
                      {QStringLiteral("VLNAME"), 6, 160, true},      {QStringLiteral("PFNAME"), 7, 160, true},
                      {QStringLiteral("USCHL"), -1, -1, false}};
    m_grid->applyLayout(layout);
}

void TVerListeDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not refill the combo, as that would lose the chosen house.
    if (!event->spontaneous()) {
        m_fuellen = true;
        HausCBox->clear();
        try {
            if (DM_2 && Vars) {
                QStringList items;
                // A local copy, so that Vars->AktObjekt stays as it is whatever FillHausList()
                // does with its argument.
                int akt = Vars->AktObjekt;
                const int index = DM_2->FillHausList(items, akt, -1);
                HausCBox->addItems(items);
                HausCBox->setCurrentIndex(index);
            }
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Häuser konnten nicht gelesen werden."), e);
        }
        // Reset after the catch block, so that a failed fill does not leave the combo unable to
        // reopen the list.
        m_fuellen = false;
        ListeOeffnen();
    }
    QDialog::showEvent(event);
}

// accept() and reject() both end in done(), so the window bounds are saved whichever way the
// dialog is closed.
void TVerListeDlg::done(int result)
{
    SaveFormBounds(kVerListeSection, this);
    QDialog::done(result);
}

int TVerListeDlg::Haus() const
{
    // The house number is taken from the text of the combo entry, so the entries must keep the
    // form that HausNrOfItem() reads.
    return HausCBox->count() == 0 ? -1 : HausNrOfItem(HausCBox->currentText());
}

// Switches the buttons that need a selected row. "&Neu" and "&Auswahl" stay enabled; OKBtnClick()
// answers an empty list with a message.
void TVerListeDlg::zeilenKnoepfe(bool an)
{
    btnBearbeiten->setEnabled(an);
    btnLoeschen->setEnabled(an);
    btnCopy->setEnabled(an);
}

void TVerListeDlg::ListeOeffnen()
{
    // Must be read before load() replaces the rows. If meeting 7 was selected, the cursor returns
    // to 7; if 7 has been deleted meanwhile, it goes to the first row.
    const int behalten = aktuelleNummer();
    try {
        db::Query q = VersammlungenAbfrage(MainConnection(), Haus());
        m_model.load(q);
    } catch (const std::exception& e) {
        // Without this the rows of the previous house would remain, and a click would combine
        // their numbers with the house now in the combo.
        m_model.clear();
        Vars->ShowDbError(QStringLiteral("Die Versammlungen konnten nicht gelesen werden."), e);
    }
    if (behalten <= 0 || !m_grid->locate(QStringLiteral("VERNR"), behalten))
        m_grid->goToFirstRow();
    zeilenKnoepfe(m_model.rowCount() > 0);
    // Called directly, because the text must also be right when the reload left no row or did not
    // move the cursor.
    ShowStatusText();
}

// Gives 0 when there is no row or none is selected; callers treat every value up to 0 as "no
// meeting".
int TVerListeDlg::aktuelleNummer() const
{
    if (m_model.rowCount() == 0 || m_grid->currentSourceRow() < 0)
        return 0;
    return m_grid->currentValue(QStringLiteral("VERNR")).toInt();
}

void TVerListeDlg::ShowStatusText()
{
    const int vernr = aktuelleNummer();
    if (vernr <= 0) {
        StatusLabel->clear();
        return;
    }
    try {
        const std::optional<VersammlungsDaten> v = LeseVersammlung(MainConnection(), Haus(), vernr);
        // The meeting can have been deleted elsewhere since the list was read; the text is then
        // empty.
        StatusLabel->setText(v ? VersammlungStatusText(*v) : QString());
    } catch (const std::exception&) {
        // No message here: this runs on each change of row, and a message box would open every
        // time.
        StatusLabel->clear();
    }
}

void TVerListeDlg::OKBtnClick()
{
    if (m_model.rowCount() == 0) {
        MsgDlg(kListeLeer, mtInformation, 0, mbOK);
        return;
    }
    const int vernr = aktuelleNummer();
    if (vernr <= 0)
        return;
    // Written only after both checks, so a click without a usable row leaves the wizard's meeting
    // untouched.
    m_akt.ONR = Haus();
    m_akt.VERNR = vernr;
    accept();
}

bool TVerListeDlg::datenDialog(int vernr)
{
    // A stored meeting is held while its data are edited here.
    std::unique_ptr<db::Zeilensperre> sperre;
    if (vernr > 0) {
        // The lock is declared before the dialog and therefore released after it is destroyed. If
        // none is obtained, the dialog is not opened and the result is the same as for a cancelled
        // edit.
        sperre = SatzHalten([&] { return VersammlungSperren(MainConnection(), Haus(), vernr); },
                            QStringLiteral("Die Versammlung konnte nicht gelesen werden."));
        if (!sperre)
            return false;
    }
    // The data dialog gets the same m_akt and writes house and number into it on saving, which is
    // how btnNeuClick() learns the new number.
    auto dlg = std::make_unique<TVersDatDlg>(m_akt, this);
    dlg->VerNr = vernr;
    dlg->ONR = Haus();
    const bool ok = dlg->exec() == QDialog::Accepted;
    if (ok && vernr == 0)
        m_grid->locate(QStringLiteral("VERNR"), m_akt.VERNR);
    return ok;
}

void TVerListeDlg::btnNeuClick()
{
    if (Haus() < 0)
        return;
    if (datenDialog(0)) {
        const int neu = m_akt.VERNR;
        ListeOeffnen();
        // ListeOeffnen() returns to the row selected before, so the new meeting has to be looked
        // up afterwards.
        m_grid->locate(QStringLiteral("VERNR"), neu);
        ShowStatusText();
    }
}

void TVerListeDlg::btnBearbeitenClick()
{
    const int vernr = aktuelleNummer();
    if (vernr <= 0)
        return;
    datenDialog(vernr);
    // Reads again whatever the result, so that changes made at other workstations show up after a
    // cancelled edit too.
    ListeOeffnen();
}

void TVerListeDlg::btnLoeschenClick()
{
    if (m_model.rowCount() == 0) {
        zeilenKnoepfe(false);
        MsgDlg(kListeLeer, mtInformation, 0, mbOK);
        return;
    }
    const int vernr = aktuelleNummer();
    if (vernr <= 0)
        return;
    // Taken once, so that question, deletion and change notice all concern the same house.
    const int onr = Haus();
    db::Connection& conn = MainConnection();
    try {
        // The question is answered before the unit of work opens, so no transaction waits on the
        // message box. Building its text uses the connection, hence its place inside the try
        // block.
        if (MsgDlg(VersammlungLoeschFrage(conn, onr, vernr), mtConfirmation, 0, mbYesNo) != mrYes)
            return;
        db::UnitOfWork unit(conn);
        VersammlungLoeschen(conn, onr, vernr);
        // The changed house is reported before the commit, as in btnCopyClick() and in
        // TVersDatDlg::OKBtnClick().
        unit.hausGeaendert(onr);
        unit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Versammlung konnte nicht gelöscht werden."), e);
    }
    ListeOeffnen();
}

// Checks the number against the target house, not the one in the combo. If 3 is taken there,
// entering 3 brings the message and a new, empty input; entering 4 then returns 4. The result 0
// means the user gave up. Database errors are left to the caller's catch block.
int TVerListeDlg::neueNummerErfragen(int zielOnr)
{
    for (;;) {
        QInputDialog eingabe(this);
        eingabe.setObjectName(QStringLiteral("VersammlungKopierenEingabe"));
        eingabe.setWindowTitle(QStringLiteral("Versammlung kopieren"));
        eingabe.setLabelText(QStringLiteral("Geben Sie die neue Versammlungsnummer (Zahl) an:"));
        eingabe.setTextValue(QString());
        eingabe.setOkButtonText(QStringLiteral("OK"));
        eingabe.setCancelButtonText(QStringLiteral("Abbrechen"));
        if (eingabe.exec() != QDialog::Accepted)
            return 0;
        int nr = 0;
        const NummerEingabe art = PruefeNummerEingabe(eingabe.textValue(), nr);
        if (art == NummerEingabe::Abbruch)
            return 0;
        // The database is asked only when the text was a valid number; in the other case nr is not
        // used.
        if (art == NummerEingabe::Gueltig && !VersammlungsNummerVergeben(MainConnection(), zielOnr, nr))
            return nr;
        MsgDlg(QStringLiteral("Die eingegebene Versammlungsnummer ist entweder bereits vergeben oder ungültig. Bitte erneut eingeben."),
               mtInformation, 0, mbOK);
    }
}

void TVerListeDlg::btnCopyClick()
{
    const int vernr = aktuelleNummer();
    if (m_model.rowCount() == 0 || vernr <= 0) {
        MsgDlg(kListeLeer, mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Soll die Versammlung mit der Nummer ") + QString::number(vernr) +
                   QStringLiteral(" (einschl. erstellter Themen) wirklich kopiert werden?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // Owns a picker only when HausAuswDlg() returns none; a shared picker is merely borrowed and
    // must not be deleted here.
    std::unique_ptr<THausAuswDlg> eigener;
    THausAuswDlg* picker = HausAuswDlg();
    if (!picker) {
        eigener = std::make_unique<THausAuswDlg>(this);
        picker = eigener.get();
    }
    // Reset so that a picker accepted without a choice can be told from a real one by the test for
    // a negative number below.
    picker->AktONR = -1;
    picker->NurWEG = true;
    const bool gewaehlt = picker->exec() == QDialog::Accepted;
    // Put back before any return, as a shared picker would otherwise keep the restriction for its
    // next user.
    picker->NurWEG = false;
    if (!gewaehlt || picker->AktONR < 0)
        return;
    const int ziel = picker->AktONR;
    const int onr = Haus();
    try {
        // Asked before the unit of work opens, so that none stays open while the user types.
        const int neueNr = neueNummerErfragen(ziel);
        if (neueNr <= 0)
            return;
        db::Connection& conn = MainConnection();
        db::UnitOfWork unit(conn);
        VersammlungKopieren(conn, onr, vernr, ziel, neueNr);
        unit.hausGeaendert(ziel);
        unit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Versammlung konnte nicht kopiert werden."), e);
        return;
    }
    // The list still shows the source house, so the copy appears in it only if the target is the
    // same house.
    ListeOeffnen();
    MsgDlg(QStringLiteral("Die Versammlung wurde kopiert. Bearbeiten Sie die kopierte Versammlung und weisen dieser die Teilnehmer zu."),
           mtInformation, 0, mbOK);
}

void TVerListeDlg::HausSpeedButtonClick()
{
    // The combo's own change reopens the list.
    PickHausForCombo(HausCBox);
}

} // namespace kovaro
