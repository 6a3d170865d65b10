/*
 * Runs the payout of rent surpluses in three tabs: compute them and create debits, turn the open
 * transfers into a file or forms, and post them on an embedded page. The contract list comes from
 * a dataset in U1_DM that is shared with the owning dialog, and MinUeberschuss there limits it;
 * Betreten starts the computation and Verlassen lifts the limit again. Both grids show rows loaded
 * from datasets, so actions that change data reopen the dataset and load the model again.
 * m_fuellen keeps the combo, threshold and tab handlers quiet while code sets their values.
 */
#include "lettingmanagement/ui/sev_mietueberschuss_seite.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/db/db_error.h"
#include "foundation/grid_layout.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/mask_edit.h"
#include "lettingmanagement/sev_man_soll.h"
#include "lettingmanagement/sev_ueb_last.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_soll_bu_seite.h"
#include "lettingmanagement/ui/sev_ueb_last_seite.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Used both to write and to parse the date fields; it has to fit the input mask 99.99.9999, or
// typed dates would not be recognised.
const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");

QLineEdit* datumEdit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    SetEditMask(e, QStringLiteral("99.99.9999"));
    e->setMaximumWidth(110);
    // Text set by code leaves isModified false, so the prefilled date of today does not count as a
    // user change in the handler of the key date.
    e->setText(QDate::currentDate().toString(kDatumFormat));
    return e;
}

} // namespace

TSEVMietueberschussSeite::TSEVMietueberschussSeite(TSEVDlg& sev, QWidget* parent) : QWidget(parent), m_sev(sev)
{
    setObjectName(QStringLiteral("SEVMietueberschussSeite"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PageControlMietgutschrift = new QTabWidget(this);
    PageControlMietgutschrift->setObjectName(QStringLiteral("PageControlMietgutschrift"));
    PageControlMietgutschrift->setTabPosition(QTabWidget::South);
    PageControlMietgutschrift->addTab(buildSollstellen(), QStringLiteral("Mietüberschuß sollstellen"));
    PageControlMietgutschrift->addTab(buildUeberweisen(), QStringLiteral("Überweisen (DTAUS)"));
    m_buchen = new TSEVSollBuSeite(m_sev, PageControlMietgutschrift, true);
    PageControlMietgutschrift->addTab(m_buchen, QStringLiteral("Mietüberschuß buchen"));
    root->addWidget(PageControlMietgutschrift);
    connect(PageControlMietgutschrift, &QTabWidget::currentChanged, this, &TSEVMietueberschussSeite::tabGewechselt);
    // The stored settings are put into the controls before m_fuellen is cleared below; otherwise
    // the handlers would write them straight back and start a computation.
    MinBetragNumberEdit->setValue(m_sev.einstellungen().ueberschussMinBetrag);
    // Both combos have two entries, so a stored value outside 0 and 1 is pulled to the nearer one:
    // 5 becomes 1 and -1 becomes 0.
    ComboBoxMUBLZKonto->setCurrentIndex(std::clamp(m_sev.einstellungen().muUebLastBlz, 0, 1));
    ComboBoxMUUebArt->setCurrentIndex(std::clamp(m_sev.einstellungen().muUebArt, 0, 1));
    m_fuellen = false;
}

TSEVMietueberschussSeite::~TSEVMietueberschussSeite() = default;

QWidget* TSEVMietueberschussSeite::buildSollstellen()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* kopf = new QHBoxLayout;
    DatumStichtagMaskEdit = datumEdit(seite, QStringLiteral("DatumStichtagMaskEdit"));
    MinBetragNumberEdit = new QDoubleSpinBox(seite);
    MinBetragNumberEdit->setObjectName(QStringLiteral("MinBetragNumberEdit"));
    MinBetragNumberEdit->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // The lower bound 0 keeps user input apart from -1, the value with which the code switches the
    // threshold off.
    MinBetragNumberEdit->setRange(0, 999999.99);
    MinBetragNumberEdit->setDecimals(2);
    MinBetragNumberEdit->setGroupSeparatorShown(true);
    // Without this valueChanged would come with each digit typed, and each time the surpluses of
    // all listed contracts would be computed and stored again.
    MinBetragNumberEdit->setKeyboardTracking(false);
    kopf->addWidget(new QLabel(QStringLiteral("Stichtag:"), seite));
    kopf->addWidget(DatumStichtagMaskEdit);
    kopf->addSpacing(24);
    kopf->addWidget(new QLabel(QStringLiteral("Beträge kleiner als "), seite));
    kopf->addWidget(MinBetragNumberEdit);
    kopf->addWidget(new QLabel(QStringLiteral("€ nicht verarbeiten"), seite));
    kopf->addStretch();
    v->addLayout(kopf);
    auto* status = new QHBoxLayout;
    LabelStatus = new QLabel(seite);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    ProgressBarStatus = new QProgressBar(seite);
    ProgressBarStatus->setObjectName(QStringLiteral("ProgressBarStatus"));
    status->addWidget(LabelStatus, 1);
    status->addWidget(ProgressBarStatus, 1);
    LabelStatus->hide();
    ProgressBarStatus->hide();
    v->addLayout(status);

    m_vertraege.setFields({QStringLiteral("ONR"), QStringLiteral("SEVKNR"), QStringLiteral("EIGKNR"), QStringLiteral("DATUMVON"),
                           QStringLiteral("DATUMBIS"), QStringLiteral("UEBERSCHUSS"), QStringLiteral("LETZTAUSZAHLUNG"),
                           QStringLiteral("SEVBANKNR")});
    m_vertraege.setCaption(QStringLiteral("ONR"), QStringLiteral("Objekt"));
    m_vertraege.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrags-Nr."));
    m_vertraege.setCaption(QStringLiteral("EIGKNR"), QStringLiteral("Eigentümer"));
    m_vertraege.setCaption(QStringLiteral("DATUMVON"), QStringLiteral("Vertragsbeginn"));
    m_vertraege.setCaption(QStringLiteral("DATUMBIS"), QStringLiteral("Vertragsende"));
    m_vertraege.setCaption(QStringLiteral("UEBERSCHUSS"), QStringLiteral("Mietüberschuß"));
    m_vertraege.setCaption(QStringLiteral("LETZTAUSZAHLUNG"), QStringLiteral("Zul. Ausbez."));
    m_vertragsGrid = new DataGrid(seite);
    m_vertragsGrid->setObjectName(QStringLiteral("cxGridMU"));
    m_vertragsGrid->setModel(&m_vertraege);
    GridLayout spalten;
    // DATUMBIS and SEVBANKNR are loaded but not shown. The bank number must stay in the field
    // list, as MietUeberschussSollstellenClick reads it from there.
    spalten.columns = {{QStringLiteral("ONR"), 0, 50, true},         {QStringLiteral("SEVKNR"), 1, 85, true},
                       {QStringLiteral("EIGKNR"), 2, 205, true},     {QStringLiteral("DATUMVON"), 3, 100, true},
                       {QStringLiteral("DATUMBIS"), 4, 0, false},    {QStringLiteral("UEBERSCHUSS"), 5, 100, true},
                       {QStringLiteral("LETZTAUSZAHLUNG"), 6, 95, true}, {QStringLiteral("SEVBANKNR"), 7, 0, false}};
    m_vertragsGrid->applyLayout(spalten);
    v->addWidget(m_vertragsGrid, 1);

    auto* knoepfe = new QHBoxLayout;
    BitBtnMietUeberschussSollstellen =
        AddDialogButton(this, knoepfe, QStringLiteral("&Mietüberschuß sollstellen"), QStringLiteral("BitBtnMietUeberschussSollstellen"));
    knoepfe->addStretch();
    QPushButton* auszug = AddDialogButton(this, knoepfe, QStringLiteral("&Kontoauszug"), QStringLiteral("BitBtnKontoauszugMUSo"));
    QPushButton* daten = AddDialogButton(this, knoepfe, QStringLiteral("&Vertragsdaten"), QStringLiteral("BitBtnVertragMU"));
    AddHelpButton(this, knoepfe, 467);
    v->addLayout(knoepfe);

    connect(DatumStichtagMaskEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field is merely left. Recomputing is limited to text
        // the user has changed and that is a real date; the flag is reset first, so leaving the
        // field again does nothing. An incomplete date is passed over here without a message.
        if (!m_fuellen && DatumStichtagMaskEdit->isModified() && stichtag().isValid()) {
            DatumStichtagMaskEdit->setModified(false);
            BerechneUeberschuesse();
        }
    });
    connect(MinBetragNumberEdit, &QDoubleSpinBox::valueChanged, this, [this](double wert) {
        if (m_fuellen)
            return;
        // The new threshold goes into the settings and then into the list, which
        // BerechneUeberschuesse reopens with it.
        m_sev.einstellungenAendern().ueberschussMinBetrag = wert;
        BerechneUeberschuesse();
    });
    connect(BitBtnMietUeberschussSollstellen, &QPushButton::clicked, this, &TSEVMietueberschussSeite::MietUeberschussSollstellenClick);
    // Gives house and contract of the current row, or 0/0 when there is none. It asks for the
    // source row because that is the index the model's values are read by, whatever order the grid
    // shows.
    const auto vertrag = [this]() -> std::pair<int, int> {
        const int row = m_vertragsGrid->currentSourceRow();
        if (row < 0 || m_vertraege.rowCount() == 0)
            return {0, 0};
        return {int(db::toInt(m_vertraege.value(row, QStringLiteral("ONR")))),
                int(db::toInt(m_vertraege.value(row, QStringLiteral("SEVKNR"))))};
    };
    connect(auszug, &QPushButton::clicked, this, [this, vertrag] {
        const auto [onr, sevKnr] = vertrag();
        // Without a current row the statement opens for the dialog's house with contract number 0.
        m_sev.ShowKontoauszug(onr > 0 ? onr : m_sev.Haus(), sevKnr);
    });
    connect(daten, &QPushButton::clicked, this, [this, vertrag] {
        const auto [onr, sevKnr] = vertrag();
        m_sev.ShowVertragsdaten(onr, sevKnr);
        // The contract may have been changed in that window, so the rows are taken over again from
        // the dataset.
        m_vertraege.load(U1_DM->SEVIBDataSet);
    });
    return seite;
}

QWidget* TSEVMietueberschussSeite::buildUeberweisen()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* kopf = new QHBoxLayout;
    ComboBoxMUBLZKonto = new QComboBox(seite);
    ComboBoxMUBLZKonto->setObjectName(QStringLiteral("ComboBoxMUBLZKonto"));
    ComboBoxMUBLZKonto->addItems({QStringLiteral("BLZ"), QStringLiteral("Konto")});
    ComboBoxMUUebBank = new QComboBox(seite);
    ComboBoxMUUebBank->setObjectName(QStringLiteral("ComboBoxMUUebBank"));
    // Sizes the combo for about 30 characters instead of its longest entry, so a long bank text
    // cannot force the page wider.
    ComboBoxMUUebBank->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxMUUebBank->setMinimumContentsLength(30);
    kopf->addWidget(new QLabel(QStringLiteral("Anzeigen pro: "), seite));
    kopf->addWidget(ComboBoxMUBLZKonto);
    kopf->addWidget(ComboBoxMUUebBank, 1);
    v->addLayout(kopf);
    auto* art = new QHBoxLayout;
    ComboBoxMUUebArt = new QComboBox(seite);
    ComboBoxMUUebArt->setObjectName(QStringLiteral("ComboBoxMUUebArt"));
    ComboBoxMUUebArt->addItems({QStringLiteral("DTAUS Datei"), QStringLiteral("Formulare DIN A4")});
    MaskEditMUUebDatum = datumEdit(seite, QStringLiteral("MaskEditMUUebDatum"));
    art->addWidget(new QLabel(QStringLiteral("Art:"), seite));
    art->addWidget(ComboBoxMUUebArt);
    art->addSpacing(24);
    art->addWidget(new QLabel(QStringLiteral("Datum:"), seite));
    art->addWidget(MaskEditMUUebDatum);
    QPushButton* ziel = AddDialogButton(this, art, QStringLiteral("Ziel wählen"), QStringLiteral("DTAZiel2SpeedButton"));
    art->addStretch();
    v->addLayout(art);

    // BNR, the number of the ledger row, is kept in a hidden column. It identifies a transfer for
    // deleting and for finding the same row again after a reload.
    m_ueb.setFields({QStringLiteral("DATUM"), QStringLiteral("ONR"), QStringLiteral("SEVKNR"), QStringLiteral("TEXT"),
                     QStringLiteral("BETRAG"), QStringLiteral("STATUS"), QStringLiteral("BNR")});
    m_ueb.setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    m_ueb.setCaption(QStringLiteral("ONR"), QStringLiteral("Objekt"));
    m_ueb.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrag"));
    m_ueb.setCaption(QStringLiteral("TEXT"), QStringLiteral("Text"));
    m_ueb.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    m_ueb.setCaption(QStringLiteral("STATUS"), QStringLiteral("Status"));
    UebTabs = new QTabWidget(seite);
    m_uebGrid = new DataGrid(UebTabs);
    m_uebGrid->setObjectName(QStringLiteral("cxGridMUUeb"));
    m_uebGrid->setModel(&m_ueb);
    GridLayout spalten;
    // The payout's text names contract and owner; the contract column stays for the buttons.
    spalten.columns = {{QStringLiteral("DATUM"), 0, 95, true},  {QStringLiteral("ONR"), 1, 60, true},
                       {QStringLiteral("SEVKNR"), 2, 0, false},  {QStringLiteral("TEXT"), 3, 330, true},
                       {QStringLiteral("BETRAG"), 4, 100, true}, {QStringLiteral("STATUS"), 5, 70, true},
                       {QStringLiteral("BNR"), 6, 0, false}};
    m_uebGrid->applyLayout(spalten);
    UebTabs->addTab(m_uebGrid, QStringLiteral("Überweisungen (0)"));
    v->addWidget(UebTabs, 1);

    auto* knoepfe = new QHBoxLayout;
    auto* erstellenZeile = new QHBoxLayout;
    QPushButton* erstellen =
        AddDialogButton(this, erstellenZeile, QStringLiteral("&Überweisungen erstellen"), QStringLiteral("BitBtnMUUebErstellen"));
    QPushButton* drucken = AddDialogButton(this, erstellenZeile, QStringLiteral("Liste drucken"), QStringLiteral("BitBtnMUListeDrucken"));
    erstellenZeile->addStretch();
    v->addLayout(erstellenZeile);
    QPushButton* bearbeiten = AddDialogButton(this, knoepfe, QStringLiteral("&Bearbeiten"), QStringLiteral("BitBtnMUEdit"));
    bearbeiten->setToolTip(QStringLiteral("Markierten Auftrag bearbeiten"));
    QPushButton* loeschen = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("BitBtnMUDel"));
    loeschen->setToolTip(QStringLiteral("Markierten Auftrag löschen"));
    knoepfe->addStretch();
    QPushButton* auszug = AddDialogButton(this, knoepfe, QStringLiteral("&Kontoauszug"), QStringLiteral("BitBtnKontoauszugMUUeb"));
    QPushButton* daten = AddDialogButton(this, knoepfe, QStringLiteral("&Vertragsdaten"), QStringLiteral("BitBtnVertragMUUEB"));
    AddHelpButton(this, knoepfe, 467);
    v->addLayout(knoepfe);

    connect(ComboBoxMUBLZKonto, &QComboBox::currentIndexChanged, this, [this] {
        if (m_fuellen)
            return;
        m_sev.einstellungenAendern().muUebLastBlz = ComboBoxMUBLZKonto->currentIndex();
        // The order matters: switching between BLZ and Konto rebuilds the bank entries first, and
        // the list is then opened for the first of them.
        FillMUUebBanken();
        OpenMUUebListe();
    });
    connect(ComboBoxMUUebBank, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            OpenMUUebListe();
    });
    // The choice between file and forms does not affect the list; it is stored here and read in
    // UebErstellenClick.
    connect(ComboBoxMUUebArt, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_fuellen)
            m_sev.einstellungenAendern().muUebArt = i;
    });
    connect(ziel, &QPushButton::clicked, this, [this] {
        // The target is managed by the page for transfers and direct debits, which may not exist;
        // the button then does nothing.
        if (m_sev.uebLastSeite())
            m_sev.uebLastSeite()->ZielClick();
    });
    connect(erstellen, &QPushButton::clicked, this, &TSEVMietueberschussSeite::UebErstellenClick);
    connect(drucken, &QPushButton::clicked, this, &TSEVMietueberschussSeite::UebListeDruckenClick);
    connect(bearbeiten, &QPushButton::clicked, this, &TSEVMietueberschussSeite::UebBearbeitenClick);
    connect(m_uebGrid, &DataGrid::rowActivated, this, &TSEVMietueberschussSeite::UebBearbeitenClick);
    connect(loeschen, &QPushButton::clicked, this, &TSEVMietueberschussSeite::UebLoeschenClick);
    connect(auszug, &QPushButton::clicked, this, [this] {
        const int row = uebZeile();
        // Remembered before the statement opens, because rows can be changed or deleted there. The
        // reload afterwards looks for this number and goes to the first row if it is gone; -1
        // stands for "no row".
        const int bnr = row < 0 ? -1 : int(db::toInt(m_ueb.value(row, QStringLiteral("BNR"))));
        if (row < 0)
            m_sev.ShowKontoauszug(m_sev.Haus(), 0);
        else
            m_sev.ShowKontoauszug(int(db::toInt(m_ueb.value(row, QStringLiteral("ONR")))),
                                  int(db::toInt(m_ueb.value(row, QStringLiteral("SEVKNR")))));
        OpenMUUebListe(bnr);
    });
    connect(daten, &QPushButton::clicked, this, [this] {
        const int row = uebZeile();
        const int bnr = row < 0 ? -1 : int(db::toInt(m_ueb.value(row, QStringLiteral("BNR"))));
        // Without a current row 0/0 is passed, and the reload below starts at the first row.
        m_sev.ShowVertragsdaten(row < 0 ? 0 : int(db::toInt(m_ueb.value(row, QStringLiteral("ONR")))),
                                row < 0 ? 0 : int(db::toInt(m_ueb.value(row, QStringLiteral("SEVKNR")))));
        OpenMUUebListe(bnr);
    });
    return seite;
}

// --- Entering and leaving --------------------------------------------------------------------------------------

void TSEVMietueberschussSeite::Betreten()
{
    // The first tab is selected with tabGewechselt kept quiet, then the surpluses are computed for
    // the key date in the field. The user therefore enters with fresh figures, whichever tab was
    // open last.
    m_fuellen = true;
    PageControlMietgutschrift->setCurrentIndex(0);
    m_fuellen = false;
    BerechneUeberschuesse();
}

void TSEVMietueberschussSeite::Verlassen()
{
    // The threshold lives in the shared data module and would also shorten the contract list of
    // other pages. It must be reset before the list is reopened in the next step.
    if (U1_DM)
        U1_DM->MinUeberschuss = -1;
    m_sev.OpenVertragsliste();
}

// Keeps the transfer dataset open just while its tab is in front. Going back to the first tab does
// not recompute anything: the surplus list stays as it was loaded last.
void TSEVMietueberschussSeite::tabGewechselt(int index)
{
    if (m_fuellen || !U1_DM)
        return;
    if (index == 0)
        U1_DM->SEVUebMietUeberSchussIBDataSet.close();
    else if (index == 1) {
        // The banks come first, since the list is opened for the bank entry selected in the combo.
        FillMUUebBanken();
        OpenMUUebListe();
    } else {
        U1_DM->SEVUebMietUeberSchussIBDataSet.close();
        m_buchen->Aktualisieren();
    }
}

// The result is invalid for an incomplete entry as well as for a day that does not exist, such as
// 31.02.; callers test isValid before computing.
QDate TSEVMietueberschussSeite::stichtag() const
{
    return QDate::fromString(DatumStichtagMaskEdit->text(), kDatumFormat);
}

// --- Surplus and payouts -------------------------------------------------------------------------------------

void TSEVMietueberschussSeite::BerechneUeberschuesse()
{
    if (!U1_DM)
        return;
    const QDate tag = stichtag();
    // With an unusable key date the reason is shown and the list, the threshold and the stored
    // surpluses stay untouched.
    if (!tag.isValid()) {
        MsgDlg(sev::sevDatumFehler(DatumStichtagMaskEdit->text()), mtInformation, 0, mbOK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every contract of the list, not only those the threshold shows.
    U1_DM->MinUeberschuss = -1;
    // The list is opened twice. This first pass runs without threshold and supplies the contracts
    // to compute; the second, further down, shows the result. With the threshold still set, a
    // contract whose old surplus was too small would never be computed again.
    m_sev.OpenVertragsliste();
    QList<sev::UeberschussVertrag> alle;
    QueryDataset& liste = U1_DM->SEVIBDataSet;
    for (int r = 0; r < liste.rowCount(); ++r) {
        // fieldValue reads from the current row, so the dataset has to be moved along before the
        // three fields are fetched.
        liste.setCurrentRow(r);
        alle.push_back({int(db::toInt(liste.fieldValue(QStringLiteral("ONR")))), int(db::toInt(liste.fieldValue(QStringLiteral("SEVKNR")))),
                        int(db::toInt(liste.fieldValue(QStringLiteral("MIETGARANTIEART"))))});
    }
    // The surpluses are stored in the database and reach the grid when the list is reopened. If
    // this fails, the error is shown and the method goes on, so the threshold, the list and the
    // cursor are still restored.
    try {
        sev::speichereUeberschuesse(MainConnection(), alle, tag);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Mietüberschüsse können nicht berechnet werden."), e);
    }
    // Must be set before the list is opened again: with 5.00 in the field, the reopened list is
    // the one for a threshold of 5.00.
    U1_DM->MinUeberschuss = MinBetragNumberEdit->value();
    m_sev.OpenVertragsliste();
    m_vertraege.load(U1_DM->SEVIBDataSet);
    m_vertragsGrid->goToFirstRow();
    QApplication::restoreOverrideCursor();
}

// Creates debits for exactly the contracts in the grid, that is, those the threshold let through.
// After an empty list is ruled out, the other outcomes run through the common end: reload, enable
// the grid, report the count.
void TSEVMietueberschussSeite::MietUeberschussSollstellenClick()
{
    if (!U1_DM)
        return;
    if (m_vertraege.rowCount() == 0) {
        MsgDlg(QStringLiteral("Der Saldo aller Verträge ist ausgeglichen. Keine Auszahlung von Mietüberschüssen erforderlich."),
               mtInformation, 0, mbOK);
        return;
    }
    QList<sev::UeberschussVertrag> gelistet;
    QList<int> banken;
    for (int r = 0; r < m_vertraege.rowCount(); ++r) {
        // The third value is 0 here, where BerechneUeberschuesse passes MIETGARANTIEART; this list
        // is built from the grid's model, which does not hold that field.
        gelistet.push_back({int(db::toInt(m_vertraege.value(r, QStringLiteral("ONR")))),
                            int(db::toInt(m_vertraege.value(r, QStringLiteral("SEVKNR")))), 0});
        // Each bank is collected once for the check below: rows with the banks 3, 5 and 3 give the
        // list 3, 5.
        const int bank = int(db::toInt(m_vertraege.value(r, QStringLiteral("SEVBANKNR"))));
        if (!banken.contains(bank))
            banken << bank;
    }
    int anzahl = 0;
    bool weiter = true;
    try {
        // Unposted monthly debits would distort the surplus, so the user decides whether to go on.
        // Answering no, like an error while reading, skips the creation and ends with a count of
        // 0.
        if (sev::hatUngebuchteSollstellungen(MainConnection(), banken))
            weiter = MsgDlg(QStringLiteral("Für einige Verträge wurde die Verwaltervergütung, Hausgeld etc. noch nicht gebucht, siehe\r"
                                           "\"Monatliche Verarbeitung\". Dies führt zu einer falschen Berechnung des Mietüberschusses.\r\r"
                                           "Trotzdem Sollstellungen für den Mietüberschuß durchführen?"),
                            mtConfirmation, 0, mbYesNo) == mrYes;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die offenen Sollstellungen können nicht gelesen werden."), e);
        weiter = false;
    }
    if (weiter) {
        m_vertragsGrid->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        LabelStatus->setText(QStringLiteral("Sollstellungen für den Mietüberschuß werden erzeugt..."));
        LabelStatus->show();
        // The range is the number of listed contracts. The callback gets a zero-based index and
        // sets i + 1, so with four contracts the last call fills the bar at 4.
        ProgressBarStatus->setRange(0, int(gelistet.size()));
        ProgressBarStatus->setValue(0);
        ProgressBarStatus->show();
        try {
            anzahl = sev::MietueberschussSollstellen(MainConnection(), gelistet, stichtag(), [this](int i, const sev::UeberschussVertrag&) {
                ProgressBarStatus->setValue(i + 1);
                // Lets the progress bar repaint during the run. User input is held back, so a
                // click cannot start the same run a second time in between.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const std::exception& e) {
            // On an error the final message must not report lines that do not exist; the count is
            // therefore set to 0.
            anzahl = 0;
            // The wait cursor is taken off for the error box and put back afterwards. Override
            // cursors form a stack, so each set needs its restore, and the one after the catch
            // expects an entry.
            QApplication::restoreOverrideCursor();
            Vars->ShowDbError(QStringLiteral("Die Sollstellungen für den Mietüberschuß konnten nicht erzeugt werden. Es wurde nichts geändert."), e);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        QApplication::restoreOverrideCursor();
    }
    // The contracts just paid leave the list: their surplus is -1 until the next computation.
    m_sev.OpenVertragsliste();
    // Takes over the reopened list, so a second click works with the remaining contracts and not
    // with the old rows.
    m_vertraege.load(U1_DM->SEVIBDataSet);
    m_vertragsGrid->setEnabled(true);
    m_vertragsGrid->goToFirstRow();
    LabelStatus->hide();
    ProgressBarStatus->hide();
    MsgDlg(QStringLiteral("%1 Sollstellung(en) erzeugt.").arg(anzahl), mtInformation, 0, mbOK);
}

// --- Transfers -----------------------------------------------------------------------------------------------

void TSEVMietueberschussSeite::FillMUUebBanken()
{
    // Index 0 of the combo is "BLZ" and groups the transfers by bank code, index 1 by account. A
    // failed read empties m_banken, which leads to the same display as having no transfers.
    try {
        m_banken = sev::muBanken(MainConnection(), true, ComboBoxMUBLZKonto->currentIndex() == 0);
    } catch (const std::exception& e) {
        m_banken = {};
        Vars->ShowDbError(QStringLiteral("Die Banken können nicht gelesen werden."), e);
    }
    // Filling runs with the handlers quiet, so the transfer list is not opened here. Callers do
    // that themselves with OpenMUUebListe, once, after the new entries are complete.
    m_fuellen = true;
    ComboBoxMUUebBank->clear();
    if (m_banken.eintraege.isEmpty()) {
        // The placeholder has no counterpart in m_banken.banken; OpenMUUebListe notices this by
        // the index and asks for an empty bank list.
        ComboBoxMUUebBank->addItem(sev::kKeineMuUeberweisungen);
        UebTabs->setTabText(0, QStringLiteral("Überweisungen (0)"));
    } else {
        ComboBoxMUUebBank->addItems(m_banken.eintraege);
    }
    ComboBoxMUUebBank->setCurrentIndex(0);
    m_fuellen = false;
}

void TSEVMietueberschussSeite::OpenMUUebListe(int bnr)
{
    if (!U1_DM)
        return;
    const int i = ComboBoxMUUebBank->currentIndex();
    try {
        // Combo entry i belongs to the bank numbers at position i of m_banken. An index outside
        // that list, as with the placeholder or without a selection, gives an empty list instead
        // of an access past the end.
        sev::oeffneMuUebListe(U1_DM->SEVUebMietUeberSchussIBDataSet, i >= 0 && i < m_banken.banken.size() ? m_banken.banken[i] : QList<int>());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Überweisungen können nicht gelesen werden."), e);
    }
    m_ueb.load(U1_DM->SEVUebMietUeberSchussIBDataSet);
    UebTabs->setTabText(0, QStringLiteral("Überweisungen (%1)").arg(m_ueb.rowCount()));
    m_uebGrid->goToFirstRow();
    // The first row is already current, so it remains selected if bnr is negative, which skips the
    // loop, or if the number is no longer in the list.
    for (int r = 0; bnr >= 0 && r < m_ueb.rowCount(); ++r)
        if (db::toInt(m_ueb.value(r, QStringLiteral("BNR"))) == bnr)
            m_uebGrid->setCurrentSourceRow(r);
}

// The emptiness test comes before the grid is asked, so -1 reliably means "nothing to work on" for
// an empty list. The result indexes m_ueb, not the displayed order.
int TSEVMietueberschussSeite::uebZeile() const
{
    return m_ueb.rowCount() == 0 ? -1 : m_uebGrid->currentSourceRow();
}

// Creates the transfers for the whole list shown, not just for the marked row, either as printed
// forms or as a DTAUS file. Afterwards banks and list are read again whether or not anything was
// created.
void TSEVMietueberschussSeite::UebErstellenClick()
{
    QueryDataset& liste = U1_DM->SEVUebMietUeberSchussIBDataSet;
    if (m_ueb.rowCount() == 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // Fetched before anything is created, because the file is built from these rows and their
    // number is needed for the closing message.
    const QList<sev::UebLastZeile> zeilen = sev::uebLastZeilen(liste);
    bool erstellt = false;
    if (ComboBoxMUUebArt->currentIndex() == 1) {
        // Forms are printed by the page for transfers and direct debits; without that page nothing
        // is created and no success message follows. The date goes there as typed text, while the
        // file branch parses it.
        erstellt = m_sev.uebLastSeite() && m_sev.uebLastSeite()->PrintUebLastFormulare(liste, true, MaskEditMUUebDatum->text());
    } else {
        sev::SevDtausAuftrag a;
        a.ueberweisung = true;
        a.suffix = sev::kSuffixMietueberschuss;
        a.ausfuehrung = QDate::fromString(MaskEditMUUebDatum->text(), kDatumFormat);
        // An incomplete or impossible date does not stop the file: the execution date then becomes
        // today.
        if (!a.ausfuehrung.isValid())
            a.ausfuehrung = QDate::currentDate();
        a.heute = QDate::currentDate();
        // Just a borrowed pointer: the other page keeps ownership of the printer, and the pointer
        // is null when that page does not exist.
        a.drucker = m_sev.uebLastSeite() ? m_sev.uebLastSeite()->Drucker.get() : nullptr;
        erstellt = sev::schreibeSevDtausDatei(MainConnection(), zeilen, a);
    }
    if (erstellt)
        MsgDlg(QStringLiteral("%1 Überweisung(en) erstellt.").arg(zeilen.size()), mtInformation, 0, mbOK);
    FillMUUebBanken();
    OpenMUUebListe();
}

void TSEVMietueberschussSeite::UebBearbeitenClick()
{
    const int row = uebZeile();
    if (row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The row number of the model is used as index into the rows read from the dataset. This works
    // because m_ueb was loaded from the same dataset; whoever reorders one of them must adapt this
    // line.
    const sev::UebLastZeile z = sev::uebLastZeilen(U1_DM->SEVUebMietUeberSchussIBDataSet).value(row);
    QString auftraggeber;
    sev::Gegenkonto empf;
    // Both parties are read before the editor opens, so a failed read ends here and no half-filled
    // order is shown.
    try {
        sev::AuftragsParteien parteien = sev::auftragsParteien(MainConnection(), z);
        auftraggeber = std::move(parteien.auftraggeber);
        empf = std::move(parteien.empfaenger);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Auftrag kann nicht gelesen werden."), e);
        return;
    }
    // The editor works on copies: the amount without its sign and the text as purpose. The ledger
    // row itself changes only through speichereUebLast below.
    Money betrag = z.betrag.abs();
    QString zweck = z.text;
    TSEVUebLastSeite* ul = m_sev.uebLastSeite();
    // The editor is a replaceable function on the other page. If the page or the function is
    // missing, or the user cancels, the method leaves without saving or reloading.
    if (!ul || !ul->Bearbeiten || !ul->Bearbeiten(true, auftraggeber, empf, betrag, zweck))
        return;
    try {
        sev::speichereUebLast(MainConnection(), z.bnr, betrag, zweck, -1);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Auftrag konnte nicht gespeichert werden."), e);
    }
    // Also runs after a failed save, so the grid shows what is stored and the same transfer is
    // current again.
    OpenMUUebListe(z.bnr);
}

void TSEVMietueberschussSeite::UebLoeschenClick()
{
    const int row = uebZeile();
    if (row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Markierte Überweisung wirklich löschen?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // Both numbers are read before deleting. Afterwards the row positions have moved, while the
    // ledger number of the neighbouring row still finds it; if naechsteZeile gives no row, -1
    // leads to the first one.
    const int bnr = int(db::toInt(m_ueb.value(row, QStringLiteral("BNR"))));
    const int ziel = sev::naechsteZeile(row, m_ueb.rowCount());
    const int zielBnr = ziel < 0 ? -1 : int(db::toInt(m_ueb.value(ziel, QStringLiteral("BNR"))));
    try {
        sev::muUeberweisungLoeschen(MainConnection(), bnr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Überweisung kann nicht gelöscht werden."), e);
    }
    // The list is read again even when deleting failed, so the grid reflects what the database
    // really holds.
    OpenMUUebListe(zielBnr);
}

void TSEVMietueberschussSeite::UebListeDruckenClick()
{
    if (m_ueb.rowCount() == 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    reports::BerichtKopf kopf;
    // The heading repeats the current filter, for instance "Anzeigen pro BLZ: " followed by the
    // selected bank entry, so the printout tells which transfers it lists.
    kopf.titel = QStringLiteral("Anzeigen pro ") + ComboBoxMUBLZKonto->currentText() + QStringLiteral(": ") + ComboBoxMUUebBank->currentText();
    // The opener supplies the print function; as long as it is not set, the button has no effect.
    // Calling an empty std::function would throw.
    if (m_sev.BerichtDrucken)
        m_sev.BerichtDrucken(QStringLiteral("SEVMUListeDrucken"), kopf);
}

} // namespace kovaro
