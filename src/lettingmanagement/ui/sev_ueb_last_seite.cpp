/*
 * Shows the open transfers and debits of the letting ledger for a chosen bank and turns them into
 * a DTAUS file or printed forms. The combo boxes decide what is read: the bank box is filled
 * first, then both lists are opened for its entry, and each action ends by reopening them. The
 * result sets belong to the shared U1_DM, while the page keeps one table model and one grid per
 * list. Row numbers from a grid therefore refer to the dataset's current order and have to be used
 * before the next reload. Changes to the controls flow back into the window's settings.
 */
#include "lettingmanagement/ui/sev_ueb_last_seite.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/db/db_error.h"
#include "foundation/grid_layout.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "lettingmanagement/sev_formulare.h"
#include "lettingmanagement/sev_man_soll.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_ueb_last_edit_dlg.h"
#include "payments/ui/last_li_frag_form.h"
#include "reports/page_set.h"
#include "reports/u1_dm.h"
#include "reports/ui/report_printer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Transfers and debits use the same fields and captions. The buttons for statement and contract
// data read ONR and SEVKNR from the model by these names, so renaming a field here also affects
// them.
void richteSevUebListeEin(DatasetTableModel& model)
{
    model.setFields({QStringLiteral("DATUM"), QStringLiteral("ONR"), QStringLiteral("SEVKNR"), QStringLiteral("TEXT"),
                     QStringLiteral("BETRAG"), QStringLiteral("STATUS")});
    model.setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    model.setCaption(QStringLiteral("ONR"), QStringLiteral("Objekt"));
    model.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrag"));
    model.setCaption(QStringLiteral("TEXT"), QStringLiteral("Text"));
    model.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    model.setCaption(QStringLiteral("STATUS"), QStringLiteral("Status"));
}

// The grid refers to a model it does not create; the caller passes a member of the page, which has
// to exist as long as the grid shows it.
DataGrid* sevUebListenGrid(QWidget* parent, const QString& name, DatasetTableModel& model)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setModel(&model);
    GridLayout spalten;
    spalten.columns = {{QStringLiteral("DATUM"), 0, 95, true},   {QStringLiteral("ONR"), 1, 62, true},
                       {QStringLiteral("SEVKNR"), 2, 250, true}, {QStringLiteral("TEXT"), 3, 240, true},
                       {QStringLiteral("BETRAG"), 4, 100, true}, {QStringLiteral("STATUS"), 5, 70, true}};
    grid->applyLayout(spalten);
    return grid;
}

// Section of the ini file into which ZielClick writes the place.
const QString kSevUebLastVoreinst = QStringLiteral("Voreinstellungen");

} // namespace

// Builds the controls, applies the stored settings and connects the signals last, so that
// presetting the boxes neither writes settings back nor opens lists. No data is read here; that
// starts with Aktualisieren.
TSEVUebLastSeite::TSEVUebLastSeite(TSEVDlg& sev, QWidget* parent) : QWidget(parent), m_sev(sev)
{
    setObjectName(QStringLiteral("SEVUebLastSeite"));
    auto* root = new QVBoxLayout(this);

    auto* oben = new QHBoxLayout;
    UebLastArtCBox = new QComboBox(this);
    UebLastArtCBox->setObjectName(QStringLiteral("UebLastArtCBox"));
    UebLastArtCBox->addItems({QStringLiteral("BLZ"), QStringLiteral("Konto")});
    BankUebLastCBox = new QComboBox(this);
    BankUebLastCBox->setObjectName(QStringLiteral("BankUebLastCBox"));
    // The width follows the 30 characters set below and not the longest bank entry, so refilling
    // the box does not stretch the page.
    BankUebLastCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BankUebLastCBox->setMinimumContentsLength(30);
    KontoUebLabel = new QLabel(QStringLiteral("Art:"), this);
    KontoUebCBox = new QComboBox(this);
    KontoUebCBox->setObjectName(QStringLiteral("KontoUebCBox"));
    KontoUebCBox->addItems({QStringLiteral("<alle>"), QStringLiteral("Hausgeld"), QStringLiteral("Verwaltervergütung")});
    oben->addWidget(new QLabel(QStringLiteral("Anzeigen pro: "), this));
    oben->addWidget(UebLastArtCBox);
    oben->addWidget(BankUebLastCBox, 1);
    oben->addWidget(KontoUebLabel);
    oben->addWidget(KontoUebCBox);
    root->addLayout(oben);

    richteSevUebListeEin(m_uebModel);
    richteSevUebListeEin(m_lastModel);
    ListenTabs = new QTabWidget(this);
    ListenTabs->setObjectName(QStringLiteral("ListenTabs"));
    UebGrid = sevUebListenGrid(ListenTabs, QStringLiteral("cxGridUeb"), m_uebModel);
    LastGrid = sevUebListenGrid(ListenTabs, QStringLiteral("cxGridLast"), m_lastModel);
    ListenTabs->addTab(UebGrid, QStringLiteral("Überweisungen (0)"));
    ListenTabs->addTab(LastGrid, QStringLiteral("Lastschriften (0)"));
    root->addWidget(ListenTabs, 1);

    auto* unten = new QGridLayout;
    UebLastArtDTAPapierCBox = new QComboBox(this);
    UebLastArtDTAPapierCBox->setObjectName(QStringLiteral("UebLastArtDTAPapierCBox"));
    UebLastArtDTAPapierCBox->addItems({QStringLiteral("DTAUS Datei"), QStringLiteral("Formulare DIN A4")});
    LSUebDatumEdit = new QLineEdit(this);
    LSUebDatumEdit->setObjectName(QStringLiteral("LSUebDatumMaskEdit"));
    SetEditMask(LSUebDatumEdit, QStringLiteral("99.99.9999"));
    LSUebDatumEdit->setMaximumWidth(110);
    LSUebDatumEdit->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    OrtLabel = new QLabel(QStringLiteral("Ausstellungsort:"), this);
    OrtEdit = new QLineEdit(this);
    OrtEdit->setObjectName(QStringLiteral("OrtEdit"));
    OrtEdit->setMaxLength(35);
    unten->addWidget(new QLabel(QStringLiteral("Art:"), this), 0, 0);
    unten->addWidget(UebLastArtDTAPapierCBox, 0, 1);
    unten->addWidget(new QLabel(QStringLiteral("Datum:"), this), 0, 2);
    unten->addWidget(LSUebDatumEdit, 0, 3);
    unten->addWidget(OrtLabel, 0, 4);
    unten->addWidget(OrtEdit, 0, 5);
    unten->setColumnStretch(5, 1);

    auto* knoepfe = new QHBoxLayout;
    ErstellenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Überweisungen erstellen"), QStringLiteral("ErstellenBtn"));
    ListeBtn = AddDialogButton(this, knoepfe, QStringLiteral("Liste drucken"), QStringLiteral("ListeBtn"));
    BearbeitenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Bearbeiten"), QStringLiteral("UebLastBearbeitenBtn"));
    LoeschenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("UebLastLoeschenBtn"));
    LoeschenBtn->setToolTip(QStringLiteral("Markierten Auftrag löschen"));
    ZielBtn = AddDialogButton(this, knoepfe, QStringLiteral("Ziel wählen"), QStringLiteral("ZielBtn"));
    ZielBtn->setToolTip(QStringLiteral("Laufwerk/Verzeichnis für DTA-Datei festlegen"));
    knoepfe->addStretch();
    root->addLayout(knoepfe);
    // The contract's own dialogs beside the date and place.
    auto* vertrag = new QHBoxLayout;
    KontoauszugBtn = AddDialogButton(this, vertrag, QStringLiteral("&Kontoauszug"), QStringLiteral("UebLastKontoauszugBtn"));
    VertragsdatenBtn = AddDialogButton(this, vertrag, QStringLiteral("&Vertragsdaten"), QStringLiteral("UebLastVertragsdatenBtn"));
    unten->addLayout(vertrag, 0, 6);
    // Placed before the last item of the page. The root layout holds three items by now (filter
    // row, tabs, buttons), so the row goes in at index 2, between the tabs and the buttons.
    root->insertLayout(root->count() - 1, unten);

    // Settings of the tab.
    const sev::SevEinstellungen& e = m_sev.einstellungen();
    // Stored values are forced into the range of each box: a 5 in uebLastBlz becomes 1, a -1
    // becomes 0. An index outside the range would leave the box without a selection.
    UebLastArtCBox->setCurrentIndex(std::clamp(e.uebLastBlz, 0, 1));
    UebLastArtDTAPapierCBox->setCurrentIndex(std::clamp(e.uebLastDta, 0, 1));
    KontoUebCBox->setCurrentIndex(std::clamp(e.uebArt, 0, 2));
    OrtEdit->setText(e.lastschOrt);
    // Called by hand, as the box's signal is not connected yet.
    artGewechselt();

    Drucker = std::make_unique<reports::ReportPrinter>();
    // The questions to the user are held in replaceable functions, and their callers test them for
    // being empty before use. An empty ListeFragen means that no list is offered.
    ListeFragen = [this](bool ueberweisung) {
        TLastLiFragForm frage(this);
        return frage.AskPrintList(ueberweisung);
    };
    // Payee, amount and purpose are in and out parameters. They are overwritten after OK alone, so
    // a cancelled dialog leaves the caller's values untouched.
    Bearbeiten = [this](bool ueberweisung, const QString& auftraggeber, sev::Gegenkonto& empf, Money& betrag, QString& zweck) {
        TSEVUebLastEditDlg dlg(this);
        dlg.Setze(ueberweisung, auftraggeber, empf, betrag, zweck);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        empf = dlg.Empfaenger();
        betrag = dlg.Betrag();
        zweck = dlg.Zweck();
        return true;
    };

    // Switching between BLZ and Konto changes what a bank entry stands for, so the bank box is
    // refilled before the lists. The refill is silent, which is why the lists are opened
    // explicitly afterwards.
    connect(UebLastArtCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_fuellen)
            return;
        einstellungenMerken();
        FillUebLastBanken();
        OpenUebLastListen();
    });
    connect(BankUebLastCBox, &QComboBox::currentIndexChanged, this, [this] {
        // FillUebLastBanken changes this box several times in a row; without the flag each step
        // could start a reload with a half-filled box.
        if (!m_fuellen)
            OpenUebLastListen();
    });
    connect(KontoUebCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_fuellen)
            return;
        einstellungenMerken();
        OpenUebLastListen();
    });
    connect(UebLastArtDTAPapierCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_fuellen)
            return;
        einstellungenMerken();
        artGewechselt();
        OpenUebLastListen();
    });
    connect(ListenTabs, &QTabWidget::currentChanged, this, [this] { listenTabGewechselt(); });
    // Checks as soon as the user leaves the field. The result is dropped because nothing depends
    // on it yet; ErstellenClick checks again.
    connect(LSUebDatumEdit, &QLineEdit::editingFinished, this, [this] { (void)datumPruefen(); });
    connect(OrtEdit, &QLineEdit::editingFinished, this, [this] { einstellungenMerken(); });
    connect(ErstellenBtn, &QPushButton::clicked, this, &TSEVUebLastSeite::ErstellenClick);
    connect(ListeBtn, &QPushButton::clicked, this, &TSEVUebLastSeite::ListeDruckenClick);
    // The button works on the visible tab, whereas the two row activations below are tied to the
    // list of their own grid.
    connect(BearbeitenBtn, &QPushButton::clicked, this, [this] { EditUebLast(UeberweisungenAktiv(), AktiveListe()); });
    connect(UebGrid, &DataGrid::rowActivated, this, [this] { EditUebLast(true, U1_DM->SEVUebIBDataSet); });
    connect(LastGrid, &DataGrid::rowActivated, this, [this] { EditUebLast(false, U1_DM->SEVLastIBDataSet); });
    connect(LoeschenBtn, &QPushButton::clicked, this, [this] { MarkUebLastErledigt(UeberweisungenAktiv(), AktiveListe()); });
    connect(ZielBtn, &QPushButton::clicked, this, &TSEVUebLastSeite::ZielClick);
    connect(KontoauszugBtn, &QPushButton::clicked, this, [this] {
        DataGrid* grid = aktivesGrid();
        const DatasetTableModel& m = grid == UebGrid ? m_uebModel : m_lastModel;
        const int row = grid->currentSourceRow();
        // Without a selected row the statement still opens, for the window's current house and
        // contract 0. The contract data button below needs a row and shows a message instead.
        if (row < 0 || m.rowCount() == 0)
            m_sev.ShowKontoauszug(m_sev.Haus(), 0);
        else
            m_sev.ShowKontoauszug(int(db::toInt(m.value(row, QStringLiteral("ONR")))),
                                  int(db::toInt(m.value(row, QStringLiteral("SEVKNR")))));
        // Reloading picks up what may have changed in the meantime; it also moves the selection
        // back to the first row.
        OpenUebLastListen();
    });
    connect(VertragsdatenBtn, &QPushButton::clicked, this, [this] {
        DataGrid* grid = aktivesGrid();
        const DatasetTableModel& m = grid == UebGrid ? m_uebModel : m_lastModel;
        const int row = grid->currentSourceRow();
        if (row < 0 || m.rowCount() == 0) {
            MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
            return;
        }
        m_sev.ShowVertragsdaten(int(db::toInt(m.value(row, QStringLiteral("ONR")))),
                                int(db::toInt(m.value(row, QStringLiteral("SEVKNR")))));
        OpenUebLastListen();
    });
    // Sets the button text and the visibility of the filter for the starting tab, since no tab
    // change has been signalled since the connection.
    listenTabGewechselt();
}

TSEVUebLastSeite::~TSEVUebLastSeite() = default;

// Tab 0 holds the transfers, tab 1 the debits. Other methods derive list, grid, texts and suffix
// from this, so the order of the addTab calls must stay.
bool TSEVUebLastSeite::UeberweisungenAktiv() const
{
    return ListenTabs->currentIndex() == 0;
}

// Returns a reference into the shared U1_DM, which must exist when this is called. The reference
// stays valid across a reload, but its rows change.
QueryDataset& TSEVUebLastSeite::AktiveListe() const
{
    return UeberweisungenAktiv() ? U1_DM->SEVUebIBDataSet : U1_DM->SEVLastIBDataSet;
}

DataGrid* TSEVUebLastSeite::aktivesGrid() const
{
    return UeberweisungenAktiv() ? UebGrid : LastGrid;
}

// The index of the box is also the index into m_banken.banken, so entries and bank lists must stay
// parallel. One entry can stand for several banks. With the placeholder entry shown, index 0 lies
// outside the empty list and the result is empty.
QList<int> TSEVUebLastSeite::GewaehlteBanken() const
{
    const int i = BankUebLastCBox->currentIndex();
    return i >= 0 && i < m_banken.banken.size() ? m_banken.banken[i] : QList<int>{};
}

// Takes over all four values no matter which control has changed, so it must not run before the
// constructor has preset them; it would overwrite the stored settings with defaults.
void TSEVUebLastSeite::einstellungenMerken()
{
    sev::SevEinstellungen& e = m_sev.einstellungenAendern();
    e.uebLastBlz = UebLastArtCBox->currentIndex();
    e.uebLastDta = UebLastArtDTAPapierCBox->currentIndex();
    e.uebArt = KontoUebCBox->currentIndex();
    e.lastschOrt = OrtEdit->text();
}

void TSEVUebLastSeite::artGewechselt()
{
    // Index 0 is the DTAUS file, index 1 the forms. Target folder and place are shown for the file
    // alone, while the date stays visible for both.
    const bool datei = UebLastArtDTAPapierCBox->currentIndex() == 0;
    ZielBtn->setVisible(datei);
    OrtLabel->setVisible(datei);
    OrtEdit->setVisible(datei);
}

void TSEVUebLastSeite::listenTabGewechselt()
{
    // The filter by kind is hidden for debits because OpenUebLastListen does not apply it to them.
    const bool ueb = UeberweisungenAktiv();
    KontoUebLabel->setVisible(ueb);
    KontoUebCBox->setVisible(ueb);
    ErstellenBtn->setText(ueb ? QStringLiteral("&Überweisungen erstellen") : QStringLiteral("&Lastschriften erstellen"));
}

void TSEVUebLastSeite::Aktualisieren()
{
    // The order matters: the lists are read for the bank that is selected after the refill.
    FillUebLastBanken();
    OpenUebLastListen();
}

// Refills the bank box and selects its first entry, so an earlier choice is lost. The lists are
// not touched; the caller has to open them afterwards.
void TSEVUebLastSeite::FillUebLastBanken()
{
    try {
        m_banken = sev::uebLastBanken(MainConnection(), UebLastArtCBox->currentIndex() == 0);
    } catch (const std::exception& e) {
        // After a failed read the old banks must not remain, since their indexes would no longer
        // match the box. The box then shows the placeholder, just as it does when there are no
        // open orders.
        m_banken = {};
        Vars->ShowDbError(QStringLiteral("Die Banken können nicht gelesen werden."), e);
    }
    // Mutes the handler of the bank box until the new entries and m_banken fit together again.
    m_fuellen = true;
    BankUebLastCBox->clear();
    if (m_banken.eintraege.isEmpty())
        BankUebLastCBox->addItem(sev::kKeineUebLast);
    else
        BankUebLastCBox->addItems(m_banken.eintraege);
    BankUebLastCBox->setCurrentIndex(0);
    m_fuellen = false;
}

// Reads both lists, not just the visible one, because both tab titles show a count.
void TSEVUebLastSeite::OpenUebLastListen()
{
    if (!U1_DM)
        return;
    const QList<int> banken = GewaehlteBanken();
    // "Art:" applies to the transfers of this page only.
    const auto art = sev::UebArt(KontoUebCBox->currentIndex());
    try {
        // The cast above takes the box index as the enum value, so the box entries and sev::UebArt
        // must keep the same order. Debits are opened with UebAlle, whatever the hidden box says.
        sev::oeffneUebLastListe(U1_DM->SEVUebIBDataSet, true, art, banken);
        sev::oeffneUebLastListe(U1_DM->SEVLastIBDataSet, false, sev::UebAlle, banken);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Überweisungen und Lastschriften können nicht gelesen werden."), e);
    }
    // The models are loaded after an error too, so grids and counts show what the datasets now
    // hold and not the rows from before.
    m_uebModel.load(U1_DM->SEVUebIBDataSet);
    m_lastModel.load(U1_DM->SEVLastIBDataSet);
    UebGrid->goToFirstRow();
    LastGrid->goToFirstRow();
    // The count comes from the model, so twelve transfers give "Überweisungen (12)".
    ListenTabs->setTabText(0, QStringLiteral("Überweisungen (%1)").arg(m_uebModel.rowCount()));
    ListenTabs->setTabText(1, QStringLiteral("Lastschriften (%1)").arg(m_lastModel.rowCount()));
}

bool TSEVUebLastSeite::datumPruefen()
{
    // An empty text means the date is accepted; otherwise the text is the message for the user.
    const QString fehler = sev::sevDatumFehler(LSUebDatumEdit->text());
    if (fehler.isEmpty())
        return true;
    MsgDlg(fehler, mtInformation, 0, mbOK);
    LSUebDatumEdit->setFocus();
    return false;
}

void TSEVUebLastSeite::ErstellenClick()
{
    // Tab and list are fixed once at the start, so the checks, the output and the suffix all
    // concern the same kind of order.
    const bool ueb = UeberweisungenAktiv();
    QueryDataset& liste = AktiveListe();
    if (liste.rowCount() == 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    if (!datumPruefen())
        return;
    // Debit forms get an empty date, transfer forms the one from the field. The date was checked
    // before the branch and so must be valid in either case.
    if (UebLastArtDTAPapierCBox->currentIndex() == 1)
        PrintUebLastFormulare(liste, ueb, ueb ? LSUebDatumEdit->text() : QString());
    else
        WriteDtausDatei(liste, ueb, sev::sevDtausSuffix(ueb, sev::UebArt(KontoUebCBox->currentIndex())));
    // Runs whatever the result, as the status of the orders may have changed even when a later
    // step was cancelled.
    OpenUebLastListen();
}

// Gathers the order data from the controls and leaves writing the file to
// sev::schreibeSevDtausDatei. Returns false if that reports no success, and then no list is
// offered.
bool TSEVUebLastSeite::WriteDtausDatei(QueryDataset& liste, bool ueberweisung, const QString& suffix)
{
    sev::SevDtausAuftrag a;
    a.ueberweisung = ueberweisung;
    a.suffix = suffix;
    a.ausfuehrung = QDate::fromString(LSUebDatumEdit->text(), QStringLiteral("dd.MM.yyyy"));
    // Falls back to today when the text gives no date. Coming from ErstellenClick the date has
    // already passed its check.
    if (!a.ausfuehrung.isValid())
        a.ausfuehrung = QDate::currentDate();
    a.heute = QDate::currentDate();
    a.textKey = m_sev.dtausTextschluessel().toLatin1();
    // Lent for the duration of the call; the page keeps ownership of the printer.
    a.drucker = Drucker.get();
    const QList<sev::UebLastZeile> zeilen = sev::uebLastZeilen(liste);
    if (!sev::schreibeSevDtausDatei(MainConnection(), zeilen, a))
        return false;
    // Offered while the list still shows the orders just written, since ErstellenClick reloads it
    // after this method returns. The report names here start with T, unlike the ones in
    // ListeDruckenClick, and the bank goes into erg[0] instead of the title.
    if (ListeFragen && ListeFragen(ueberweisung)) {
        reports::BerichtKopf kopf;
        kopf.erg[0] = BankUebLastCBox->currentText();
        if (m_sev.BerichtDrucken)
            m_sev.BerichtDrucken(ueberweisung ? QStringLiteral("TSEVUebListe") : QStringLiteral("TSEVLastListe"), kopf);
    }
    return true;
}

// Prints the forms and then asks separately whether the orders count as created. The return value
// tells whether the status was changed, not whether something was printed.
bool TSEVUebLastSeite::PrintUebLastFormulare(QueryDataset& liste, bool ueberweisung, const QString& datum)
{
    const QString frage =
        ueberweisung ? QStringLiteral("Bitte legen Sie die von der Brenmark GmbH erhaltenen Überweisungsformulare in Ihren Drucker ein. "
                                      "Der Ausdruck wird gestartet.")
                     : QStringLiteral("Bitte legen Sie die von der Brenmark GmbH erhaltenen Lastschriftformulare in Ihren Drucker ein. "
                                      "Der Ausdruck wird gestartet.");
    // Read once before the first question, so the orders marked at the end are exactly those
    // handed to the printout.
    const QList<sev::UebLastZeile> zeilen = sev::uebLastZeilen(liste);
    // Cancel skips the printing and the list, but the status question below still follows.
    if (MsgDlg(frage, mtInformation, 0, mbOKCancel) == mrOk) {
        QString fehler;
        std::shared_ptr<reports::PageSet> seiten;
        // An exception leaves seiten empty, so the printing step is passed over and the user has
        // already seen the error.
        try {
            sev::SevFormDruck druck;
            druck.druckrand = Vars->Druckrand;
            druck.druckrandLinks = Vars->DruckrandLinks;
            druck.datum = datum;
            druck.textKey = m_sev.textschluesselEinstellung();
            const QList<sev::SevFormZeile> formular = sev::sevFormZeilen(MainConnection(), zeilen);
            seiten = ueberweisung ? sev::sevUebFormSeiten(formular, druck, &fehler) : sev::sevLastFormSeiten(formular, druck, &fehler);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Formulare können nicht gedruckt werden."), e);
        }
        // Two failures are told apart here: pages exist but were not printed, or no pages could be
        // built. In both, a message appears only if fehler holds a text.
        if (seiten && (!Drucker || !Drucker->printPages(*seiten, &fehler))) {
            if (!fehler.isEmpty()) // empty: the print dialog was cancelled
                MsgDlg(fehler, mtWarning, 0, mbOK);
        } else if (!seiten && !fehler.isEmpty())
            MsgDlg(fehler, mtWarning, 0, mbOK);
        if (ListeFragen && ListeFragen(ueberweisung)) {
            reports::BerichtKopf kopf;
            kopf.erg[0] = BankUebLastCBox->currentText();
            if (m_sev.BerichtDrucken)
                m_sev.BerichtDrucken(ueberweisung ? QStringLiteral("TSEVUebListe") : QStringLiteral("TSEVLastListe"), kopf);
        }
    }
    // Whether the paper came out right is something only the user can judge, so the status changes
    // after an explicit yes.
    if (MsgDlg(QStringLiteral("Bestätigen Sie mit \"Ja\" wenn die Ausdrucke korrekt sind. Der Status wird auf \"erstellt\" geändert."),
               mtInformation, 0, mbYesNo) != mrYes)
        return false;
    try {
        sev::setzeFormulareErstellt(MainConnection(), zeilen);
    } catch (const sev::SevSchonErstelltError&) {
        MsgDlg(QStringLiteral("Ein Teil der Aufträge wurde inzwischen an einem anderen Arbeitsplatz erstellt. Es wurde nichts geändert."),
               mtInformation, 0, mbOK);
        return false;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Status der Aufträge kann nicht geändert werden."), e);
        return false;
    }
    return true;
}

// Lets the user edit the selected order and stores the result. The list is passed in together with
// its kind, so both must belong together: the kind selects the grid whose row is applied to that
// list.
void TSEVUebLastSeite::EditUebLast(bool ueberweisung, QueryDataset& liste)
{
    DataGrid* grid = ueberweisung ? UebGrid : LastGrid;
    // The source row is the position in the dataset, not on the screen, which makes it usable for
    // setCurrentRow and for the index into the rows read below.
    const int row = grid->currentSourceRow();
    if (liste.rowCount() == 0 || row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    liste.setCurrentRow(row);
    const QList<sev::UebLastZeile> alle = sev::uebLastZeilen(liste);
    const sev::UebLastZeile z = alle.value(row);
    QString auftraggeber;
    sev::Gegenkonto empf;
    try {
        // Payer and payee are not among the list's fields and are looked up for this one order. If
        // that fails, the dialog does not open.
        sev::AuftragsParteien parteien = sev::auftragsParteien(MainConnection(), z);
        auftraggeber = std::move(parteien.auftraggeber);
        empf = std::move(parteien.empfaenger);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Auftrag kann nicht gelesen werden."), e);
        return;
    }
    // Passed without sign, as the dialog accepts only amounts above zero.
    Money betrag = z.betrag.abs();
    QString zweck = z.text;
    if (!Bearbeiten || !Bearbeiten(ueberweisung, auftraggeber, empf, betrag, zweck))
        return;
    try {
        // A newly chosen payee is handed over for suppliers alone. A supplier with number 42 gives
        // 42, an owner with number 42 gives -1.
        sev::speichereUebLast(MainConnection(), z.bnr, betrag, zweck, empf.art == sev::GkLieferant ? empf.id : -1);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Auftrag konnte nicht gespeichert werden."), e);
    }
    OpenUebLastListen();
    // The reload has moved to the first row, so the old position is restored and limited to the
    // last row. With row 4 selected and four rows left, min(4, 3) selects row 3.
    grid->setCurrentSourceRow(std::min(row, int(liste.rowCount()) - 1));
}

// The user is asked about deleting, but what is called is sev::markiereUebLastErledigt with the
// order's bnr. As in EditUebLast, the kind and the list must match.
void TSEVUebLastSeite::MarkUebLastErledigt(bool ueberweisung, QueryDataset& liste)
{
    DataGrid* grid = ueberweisung ? UebGrid : LastGrid;
    const int row = grid->currentSourceRow();
    if (liste.rowCount() == 0 || row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Markierte ") + (ueberweisung ? QStringLiteral("Überweisung") : QStringLiteral("Lastschrift")) +
                   QStringLiteral(" wirklich löschen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // Fetched before the reload, while the row number still points to the order the user
    // confirmed.
    const sev::UebLastZeile z = sev::uebLastZeilen(liste).value(row);
    try {
        sev::markiereUebLastErledigt(MainConnection(), z.bnr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Auftrag kann nicht gelöscht werden."), e);
    }
    // Reloads after an error as well, so the grid shows the state actually stored.
    OpenUebLastListen();
    const int n = int(liste.rowCount());
    // Selects the order that moved up into the gap, or the new last one: after removing row 3 of
    // four, min(3, 2) gives row 2. An emptied list gets no selection.
    if (n > 0)
        grid->setCurrentSourceRow(std::min(row, n - 1));
}

// Prints the visible list as it stands and changes no order.
void TSEVUebLastSeite::ListeDruckenClick()
{
    const bool ueb = UeberweisungenAktiv();
    if (AktiveListe().rowCount() == 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    reports::BerichtKopf kopf;
    // The title repeats the filter, for example "Anzeigen pro BLZ: " followed by the selected bank
    // entry.
    kopf.titel = QStringLiteral("Anzeigen pro ") + UebLastArtCBox->currentText() + QStringLiteral(": ") + BankUebLastCBox->currentText();
    if (m_sev.BerichtDrucken)
        m_sev.BerichtDrucken(ueb ? QStringLiteral("SEVUebListe") : QStringLiteral("SEVLastListe"), kopf);
}

// Lets the user choose the folder for the DTAUS file of the letting ledger. After a cancel neither
// the settings nor the ini file are touched.
void TSEVUebLastSeite::ZielClick()
{
    if (!ChooseDtausFolder(kDtausKeyLetting))
        return;
    einstellungenMerken();
    try {
        IniFile ini = kovaIni();
        // Writes just the place at once; the other values noted by einstellungenMerken remain in
        // the window's settings.
        ini.WriteString(kSevUebLastVoreinst, QStringLiteral("LASTSCHORT"), OrtEdit->text());
    } catch (const std::exception&) {
        // The place stays in the window's settings and is written when it closes.
    }
}

} // namespace kovaro
