/*
 * Lists the proposed new advance payments of a house, lets the user change or delete them, and
 * takes them over on request. Mode 3 handles the owners' house money, mode 1 the residents'
 * ancillary costs; captions, help and settings follow the mode. The grid is filled from m_liste,
 * and rows are passed on as KNR and ART pairs rather than row numbers. Each change is written
 * straight away through the geldanpassung functions, after which neuLaden reads the list again.
 * The options live in the widgets, are read when the window is prepared or the house changes, and
 * are saved on closing.
 */
#include "association/ui/geld_anpassung_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "payments/ui/input_betrag_vzweck_dlg.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

// Shared by both amount combos. geldAnpSetzeBetrag looks for these exact texts, so new entries
// must be written the way geldAnpZahlText writes them.
const QStringList kGeldAnpBetraege{QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),
                                   QStringLiteral("4"),  QStringLiteral("5"),  QStringLiteral("10"), QStringLiteral("15"),
                                   QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("35"),
                                   QStringLiteral("40"), QStringLiteral("45"), QStringLiteral("50")};

QString geldAnpGeld()
{
    return Vars ? Vars->GeldSymbol : QString();
}

/// The data module's money format of the proposals.
QString geldAnpMaske()
{
    const QString maske =
        Main_DM ? Main_DM->displayFormats.mask(geldanpassung::NKAnpassSet::Name(), QStringLiteral("BETRAG")) : QString();
    // Without a registered mask the amount gets two decimals and the currency symbol; with no
    // symbol either, trimming leaves "#,##0.00".
    return maske.isEmpty() ? QString(QStringLiteral("#,##0.00 ") + geldAnpGeld()).trimmed() : maske;
}

/// An amount of the lists as the list shows it ("5", "2,5").
QString geldAnpZahlText(double wert)
{
    // The 'g' format drops trailing zeros: 5.0 becomes "5" and is found in the list, where "5,00"
    // would not be.
    return QString::number(wert, 'g', 12).replace(u'.', u',');
}

// Reads an amount with a decimal comma or point: "2,5" gives 2.5. Thousands separators are not
// supported, as "1.234,50" turns into "1.234.50" and gives no value; the same holds for empty
// text.
std::optional<double> geldAnpZahl(const QString& text)
{
    bool ok = false;
    const double wert = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(wert) : std::nullopt;
}

/// Shows the amount at the list's entry, or as typed text when the list has none.
void geldAnpSetzeBetrag(QComboBox* box, double wert)
{
    // An amount outside the list, such as 7, is typed into the editable box, whereas a fixed box
    // keeps its present choice.
    const int i = box->findText(geldAnpZahlText(wert));
    if (i >= 0)
        box->setCurrentIndex(i);
    else if (box->isEditable())
        box->setEditText(geldAnpZahlText(wert));
}

} // namespace

// Every mode other than 3 is treated as 1, so the rest of the class needs to tell just these two
// apart.
TGeldAnpDlg::TGeldAnpDlg(int modus, QWidget* parent)
    : QDialog(parent), m_modus(modus == 3 ? 3 : 1),
      m_liste(std::make_unique<geldanpassung::NKAnpassSet>(MainConnection(), geldAnpMaske()))
{
    setObjectName(QStringLiteral("TGeldAnpDlg"));
    // Makes the list available under its data module name while the window lives; the destructor
    // takes it out again.
    dataModuleDatasets().add(geldanpassung::NKAnpassSet::Name(), m_liste.get());
    // Without DM_2 there is no m_anpassung and AnpassenBtnClick stops before the take-over. The
    // lookup tests U1_DM at each call and answers 0 while it is absent.
    if (DM_2)
        m_anpassung = std::make_unique<geldanpassung::GeldAnpassung>(
            MainConnection(), *DM_2, [](int onr, int knr, const QDate& datum) { return U1_DM ? U1_DM->GetSEVKontoAtDate(onr, knr, datum) : 0; });
    setWindowTitle(m_modus == 3 ? QStringLiteral("Hausgeld der Eigentümer aufgrund des Wirtschaftsplans anpassen")
                                : QStringLiteral("Nebenkosten der Bewohner aufgrund der Nebenkostenabrechnung anpassen"));

    auto* root = new QVBoxLayout(this);
    auto* hausZeile = new QHBoxLayout;
    hausZeile->addWidget(new QLabel(QStringLiteral("Haus:"), this));
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(360);
    hausZeile->addWidget(HausCBox);
    hausZeile->addStretch();
    root->addLayout(hausZeile);
    HinweisLabel = new QLabel(QStringLiteral("Liste der neuen Vorauszahlungen aufgrund ") +
                                  (m_modus == 3 ? QStringLiteral("des zuletzt erstellten Wirtschaftsplans:")
                                                : QStringLiteral("der zuletzt erstellten Nebenkostenabrechnung:")),
                              this);
    HinweisLabel->setObjectName(QStringLiteral("HinweisLabel"));
    root->addWidget(HinweisLabel);
    root->addWidget(baueListe(), 1);
    root->addWidget(baueOptionen());

    auto* knoepfe = new QHBoxLayout;
    AddHelpButton(this, knoepfe, m_modus == 3 ? 201 : 53);
    AendernBtn = AddDialogButton(this, knoepfe, QStringLiteral("Ä&ndern"), QStringLiteral("AendernBtn"));
    LoeschenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"));
    DruckenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"));
    knoepfe->addStretch();
    AnpassenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Anpassen"), QStringLiteral("AnpassenBtn"));
    AbbruchBtn = AddDialogButton(this, knoepfe, QStringLiteral("A&bbruch"), QStringLiteral("AbbruchBtn"));
    root->addLayout(knoepfe);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    // activated is emitted for a choice made by the user, not for setCurrentIndex. Vorbereiten can
    // therefore select the house without loading the list twice.
    connect(HausCBox, &QComboBox::activated, this, [this] { HausChanged(); });
    connect(AendernBtn, &QPushButton::clicked, this, &TGeldAnpDlg::AendernBtnClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TGeldAnpDlg::LoeschenBtnClick);
    connect(DruckenBtn, &QPushButton::clicked, this, &TGeldAnpDlg::DruckenBtnClick);
    connect(AnpassenBtn, &QPushButton::clicked, this, &TGeldAnpDlg::AnpassenBtnClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Held as a callable member so that the input can be replaced. An empty result means the user
    // cancelled, and AendernBtnClick then writes nothing.
    BetragEingeben = [this](Money alt) -> std::optional<Money> {
        TInputBetragVZweckDlg dlg(this);
        // Only the amount: the text and purpose part is hidden and empty.
        dlg.BetragCheckBox->setChecked(true);
        for (QWidget* w : std::initializer_list<QWidget*>{dlg.BuTextCheckBox, dlg.Edit1, dlg.cbVZweckEdit, dlg.edVZweck1, dlg.edVZweck2})
            w->hide();
        dlg.BuTextCheckBox->setChecked(false);
        dlg.cbVZweckEdit->setChecked(false);
        dlg.Edit1->clear();
        dlg.edVZweck1->clear();
        dlg.edVZweck2->clear();
        // The variable carries the old amount into the input window and is read back after it was
        // confirmed.
        double betrag = alt.toDouble();
        if (!dlg.Execute(betrag, 0))
            return std::nullopt;
        return Money::fromDouble(betrag);
    };
    // Also replaceable. The report header takes the window title and the text of the chosen house,
    // so both are read at the time of printing.
    Drucken = [this] {
        if (!QRDPrWasDlg)
            return;
        reports::BerichtKopf kopf;
        kopf.titel = windowTitle();
        kopf.haus = HausCBox->currentText();
        QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("THausgAnpass"), kopf);
        QRDPrWasDlg()->ShowModal();
    };

    ApplyLookAndFeel(this);
    // The smallest size is 990 by 720, or the available screen where that is smaller: a height of
    // 680 gives 680.
    const QSize bildschirm = screen() ? screen()->availableSize() : QSize(2048, 2048);
    setMinimumSize(std::min(990, bildschirm.width()), std::min(720, bildschirm.height()));
    setMaximumSize(2048, 2048);
}

TGeldAnpDlg::~TGeldAnpDlg()
{
    // Removes the name only while it still stands for this window's list; another window may have
    // registered its own in the meantime. It has to happen before m_liste is freed.
    if (dataModuleDatasets().find(geldanpassung::NKAnpassSet::Name()) == m_liste.get())
        dataModuleDatasets().remove(geldanpassung::NKAnpassSet::Name());
}

QWidget* TGeldAnpDlg::baueListe()
{
    auto* box = new QWidget(this);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    Grid = new QTableView(box);
    Grid->setObjectName(QStringLiteral("Grid"));
    m_model = new DatasetTableModel(Grid);
    // The order gives the column numbers, and neuLaden widens columns 0 and 1 as name and flat.
    // KNR is not shown; schluessel reads it from the set.
    m_model->setFields({QStringLiteral("NAME"), QStringLiteral("WOHNUNG"), QStringLiteral("ART"), QStringLiteral("BETRAG"),
                        QStringLiteral("STATUS"), QStringLiteral("SOLLGEST")});
    const std::pair<const char*, const char*> kopf[] = {{"NAME", "Name"},   {"WOHNUNG", "Wohnung"}, {"ART", "Art"},
                                                        {"BETRAG", "Betrag"}, {"STATUS", "Ang."},     {"SOLLGEST", "Sollgest."}};
    for (const auto& [feld, text] : kopf)
        m_model->setCaption(QString::fromLatin1(feld), QString::fromUtf8(text));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are not edited in place. A double click goes through AendernBtnClick instead, which
    // saves the amount and reloads.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    connect(Grid, &QTableView::doubleClicked, this, [this] { AendernBtnClick(); });
    h->addWidget(Grid, 1);

    auto* marken = new QVBoxLayout;
    AlleBtn = new QPushButton(QStringLiteral("A"), box);
    AlleBtn->setObjectName(QStringLiteral("AlleBtn"));
    AlleBtn->setToolTip(QStringLiteral("Alle Lastschriften markieren"));
    KeineBtn = new QPushButton(QStringLiteral("K"), box);
    KeineBtn->setObjectName(QStringLiteral("KeineBtn"));
    KeineBtn->setToolTip(QStringLiteral("Keine Lastschriften markieren"));
    for (QPushButton* b : {AlleBtn, KeineBtn}) {
        b->setFixedWidth(28);
        // In a dialog push buttons are auto-default, so Enter could otherwise trigger one of these
        // and change the marking.
        b->setAutoDefault(false);
        marken->addWidget(b);
    }
    marken->addStretch();
    h->addLayout(marken);
    // The grid's selection is the marking itself: markiert() reads it for deleting and for the
    // take-over.
    connect(AlleBtn, &QPushButton::clicked, Grid, &QTableView::selectAll);
    connect(KeineBtn, &QPushButton::clicked, Grid, &QTableView::clearSelection);
    return box;
}

// Creates the options with their defaults. They stay as they are where leseEinstellungen has
// nothing to put in their place.
QWidget* TGeldAnpDlg::baueOptionen()
{
    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    SpitzeCheckBox = new QCheckBox(m_modus == 3 ? QStringLiteral("Hausgelddifferenz rückwirkend sollstellen (Abrechnungsspitze)")
                                                : QStringLiteral("BK/HK Differenz rückwirkend sollstellen"),
                                   box);
    SpitzeCheckBox->setObjectName(QStringLiteral("SpitzeCheckBox"));
    g->addWidget(SpitzeCheckBox, 0, 0, 1, 4);

    g->addWidget(new QLabel(QStringLiteral("Monate rückwirkend:"), box), 1, 0);
    MonateCBox = new QComboBox(box);
    MonateCBox->setObjectName(QStringLiteral("MonateCBox"));
    // The entry at index i stands for i + 1 months. The settings store the index, the take-over
    // gets the month count.
    for (int m = 1; m <= 36; ++m)
        MonateCBox->addItem(QString::number(m));
    g->addWidget(MonateCBox, 1, 1);

    g->addWidget(new QLabel(QStringLiteral("Nur Sollstellen wenn Diff.>="), box), 2, 0);
    auto* abZeile = new QHBoxLayout;
    AbEurCBox = new QComboBox(box);
    AbEurCBox->setObjectName(QStringLiteral("AbEurCBox"));
    AbEurCBox->addItems(kGeldAnpBetraege);
    // findText matches the whole text here, so "5" does not hit "15" or "25".
    AbEurCBox->setCurrentIndex(AbEurCBox->findText(QStringLiteral("5")));
    abZeile->addWidget(AbEurCBox);
    abZeile->addWidget(new QLabel(geldAnpGeld(), box));
    abZeile->addStretch();
    g->addLayout(abZeile, 2, 1);

    NurNachzRadio = new QRadioButton(QStringLiteral("Nur Nachz."), box);
    NurNachzRadio->setObjectName(QStringLiteral("NurNachzRadio"));
    GuthNachzRadio = new QRadioButton(QStringLiteral("Guth. && Nachz."), box);
    GuthNachzRadio->setObjectName(QStringLiteral("GuthNachzRadio"));
    // The two radio buttons share the group box as parent and so exclude each other; one has to be
    // checked from the start.
    NurNachzRadio->setChecked(true);
    g->addWidget(NurNachzRadio, 1, 2);
    g->addWidget(GuthNachzRadio, 2, 2);

    g->addWidget(new QLabel(QStringLiteral("Sollst.Text:"), box), 3, 0);
    SollTextEdit = new QLineEdit(box);
    SollTextEdit->setObjectName(QStringLiteral("SollTextEdit"));
    g->addWidget(SollTextEdit, 3, 1, 1, 3);

    auto* anpassZeile = new QHBoxLayout;
    AnpassCheckBox = new QCheckBox(QStringLiteral("Nur Anpassen wenn sich der neue Betrag um mehr als "), box);
    AnpassCheckBox->setObjectName(QStringLiteral("AnpassCheckBox"));
    anpassZeile->addWidget(AnpassCheckBox);
    AnpassAbEurCBox = new QComboBox(box);
    AnpassAbEurCBox->setObjectName(QStringLiteral("AnpassAbEurCBox"));
    // This is the one amount field with free typing, so AnpassenBtnClick has to check that its
    // text is a number.
    AnpassAbEurCBox->setEditable(true);
    AnpassAbEurCBox->addItems(kGeldAnpBetraege);
    AnpassAbEurCBox->setCurrentIndex(AnpassAbEurCBox->findText(QStringLiteral("5")));
    AnpassAbEurCBox->setMinimumWidth(70);
    anpassZeile->addWidget(AnpassAbEurCBox);
    anpassZeile->addWidget(new QLabel(QStringLiteral("EUR vom Betrag in den Stammdaten unterscheidet"), box));
    anpassZeile->addStretch();
    g->addLayout(anpassZeile, 4, 0, 1, 4);
    g->setColumnStretch(3, 1);
    return box;
}

void TGeldAnpDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Prepares at the first showing only. A caller may have run Vorbereiten before, and showing
    // the window again must not reset the options.
    if (!m_vorbereitet)
        Vorbereiten();
}

// The order matters: the houses come first, because neuLaden takes the house from the combo's
// text.
void TGeldAnpDlg::Vorbereiten()
{
    m_vorbereitet = true;
    RestoreFormBounds(QStringLiteral("TGeldAnpDlg"), this);
    HausCBox->clear();
    m_hausNummern.clear();
    if (DM_2 && Vars) {
        int haus = Vars->AktObjekt;
        QStringList zeilen, nummern;
        const int index = DM_2->FillHausCombo(-1, haus, &zeilen, &nummern);
        HausCBox->addItems(zeilen);
        for (const QString& n : nummern)
            m_hausNummern << n.toInt();
        // Falls back to the first house when the current one is not in the list, and to no
        // selection when there are no houses.
        HausCBox->setCurrentIndex(index >= 0 ? index : (zeilen.isEmpty() ? -1 : 0));
    }
    leseEinstellungen();
    neuLaden();
}

// Reads the number from the first three characters of the combo's text, so each line must begin
// with it: "012" at the start gives 12. Empty or unreadable text gives -1.
int TGeldAnpDlg::Haus() const
{
    bool ok = false;
    const int onr = HausCBox->currentText().left(3).toInt(&ok);
    return ok ? onr : -1;
}

void TGeldAnpDlg::HausChanged()
{
    leseEinstellungen();
    neuLaden();
}

// Opens the list for the chosen house and mode and copies it into the grid. It runs after every
// change, and after failed ones too, so the grid shows what is stored.
void TGeldAnpDlg::neuLaden()
{
    try {
        m_liste->oeffnen(Haus(), m_modus);
        m_model->load(*m_liste);
    } catch (const db::DbError& e) {
        // Clears the rows of the previous house, which would otherwise stand under the newly
        // chosen one.
        m_model->clear();
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Liste der neuen Vorauszahlungen konnte nicht gelesen werden."), e);
    }
    Grid->resizeColumnsToContents();
    // The fit to contents may make name and flat very narrow, hence the lower limits of 200 and
    // 220.
    Grid->setColumnWidth(0, std::max(Grid->columnWidth(0), 200));
    Grid->setColumnWidth(1, std::max(Grid->columnWidth(1), 220));
    StatusLabel->setText(QStringLiteral(" Anzahl: ") + QString::number(m_liste->isOpen() ? m_liste->rowCount() : 0));
}

// Collects the options from the widgets. An amount that cannot be read stays without a value
// instead of becoming 0.
geldanpassung::Einstellungen TGeldAnpDlg::einstellungen() const
{
    geldanpassung::Einstellungen e;
    e.abEur = geldAnpZahl(AbEurCBox->currentText());
    e.anpassAbEur = geldAnpZahl(AnpassAbEurCBox->currentText());
    e.sollText = SollTextEdit->text();
    e.anpass = AnpassCheckBox->isChecked();
    e.spitze = SpitzeCheckBox->isChecked();
    e.guthabenUndNachz = GuthNachzRadio->isChecked();
    // This is the list index, not the number of months: choosing "3" stores 2.
    e.anzMonate = MonateCBox->currentIndex();
    return e;
}

void TGeldAnpDlg::leseEinstellungen()
{
    // The present state of the widgets is passed in along with the settings file, and amounts that
    // come back without a value leave their combo unchanged.
    const geldanpassung::Einstellungen e = geldanpassung::LeseEinstellungen(kovaIni(), m_modus, einstellungen());
    if (e.abEur)
        geldAnpSetzeBetrag(AbEurCBox, *e.abEur);
    if (e.anpassAbEur)
        geldAnpSetzeBetrag(AnpassAbEurCBox, *e.anpassAbEur);
    SollTextEdit->setText(e.sollText);
    AnpassCheckBox->setChecked(e.anpass);
    SpitzeCheckBox->setChecked(e.spitze);
    (e.guthabenUndNachz ? GuthNachzRadio : NurNachzRadio)->setChecked(true);
    // An index outside 0 to 35 clears the choice. AnpassenBtnClick then asks for a value if the
    // retroactive posting is ticked.
    MonateCBox->setCurrentIndex(e.anzMonate >= 0 && e.anzMonate < MonateCBox->count() ? e.anzMonate : -1);
}

void TGeldAnpDlg::schreibeEinstellungen()
{
    try {
        IniFile ini = kovaIni();
        geldanpassung::SchreibeEinstellungen(ini, m_modus, einstellungen());
    } catch (const std::exception&) {
        // A settings file that cannot be written keeps its old values.
    }
}

int TGeldAnpDlg::aktuelleZeile() const
{
    const int zeile = Grid->currentIndex().row();
    // Falls back to the first row when no cell is current, so the callers check for an empty list
    // beforehand.
    return zeile >= 0 ? zeile : 0;
}

// Moves the list's current row to fetch one field. A closed list or a row out of range gives an
// empty value, so callers need no check of their own.
db::DbValue TGeldAnpDlg::feld(int zeile, const QString& name) const
{
    if (!m_liste->isOpen() || zeile < 0 || zeile >= m_liste->rowCount())
        return {};
    m_liste->setCurrentRow(zeile);
    return m_liste->fieldValue(name);
}

// Identifies a proposal by account number and kind, which stays valid when a reload changes the
// row numbers.
geldanpassung::ZeilenSchluessel TGeldAnpDlg::schluessel(int zeile) const
{
    return {int(db::toInt(feld(zeile, QStringLiteral("KNR")))), int(db::toInt(feld(zeile, QStringLiteral("ART"))))};
}

std::vector<geldanpassung::ZeilenSchluessel> TGeldAnpDlg::markiert() const
{
    QList<int> zeilen;
    for (const QModelIndex& i : Grid->selectionModel()->selectedRows())
        zeilen << i.row();
    // The selection model gives the rows in no promised order; sorting passes them on from top to
    // bottom of the list.
    std::sort(zeilen.begin(), zeilen.end());
    std::vector<geldanpassung::ZeilenSchluessel> out;
    for (int z : zeilen)
        out.push_back(schluessel(z));
    return out;
}

void TGeldAnpDlg::AendernBtnClick()
{
    if (m_model->rowCount() == 0) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    const int zeile = aktuelleZeile();
    // The key is taken before the input window opens, so the amount is saved to the row that was
    // current at the click.
    const geldanpassung::ZeilenSchluessel key = schluessel(zeile);
    const std::optional<Money> neu = BetragEingeben ? BetragEingeben(moneyOfValue(feld(zeile, QStringLiteral("BETRAG"))))
                                                    : std::nullopt;
    if (!neu)
        return;
    try {
        geldanpassung::BetragAendern(MainConnection(), Haus(), key, *neu);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Betrag konnte nicht gespeichert werden."), e);
    }
    neuLaden();
    // Reloading the list loses the selection, so the edited row is marked again by its number.
    Grid->selectRow(zeile);
}

void TGeldAnpDlg::LoeschenBtnClick()
{
    if (m_model->rowCount() == 0) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    std::vector<geldanpassung::ZeilenSchluessel> zeilen = markiert();
    // With one row marked, or none, the question names the entry; with none it is the current row.
    // Two or more marked rows get one common question.
    if (zeilen.size() <= 1) {
        const int zeile = zeilen.empty() ? aktuelleZeile() : Grid->selectionModel()->selectedRows().first().row();
        const QString frage = geldanpassung::LoeschFrage(db::toString(feld(zeile, QStringLiteral("NAME"))),
                                                         db::toString(feld(zeile, QStringLiteral("WOHNUNG"))),
                                                         moneyOfValue(feld(zeile, QStringLiteral("BETRAG"))), geldAnpGeld());
        if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) != mrYes)
            return;
        // Replaces the possibly empty list, so that the row named in the question is exactly the
        // one deleted.
        zeilen = {schluessel(zeile)};
    } else if (MsgDlg(QStringLiteral("Wollen Sie alle markierten Positionen wirklich löschen?"), mtConfirmation, 0, mbYesNo) != mrYes) {
        return;
    }
    try {
        geldanpassung::Loeschen(MainConnection(), Haus(), zeilen);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Positionen konnten nicht gelöscht werden."), e);
    }
    neuLaden();
}

void TGeldAnpDlg::DruckenBtnClick()
{
    if (Drucken)
        Drucken();
}

// Checks the options, asks the needed questions and then takes the marked proposals over. Every
// return before the call of Anpassen leaves the data as it was.
void TGeldAnpDlg::AnpassenBtnClick()
{
    // The number of months matters only for the retroactive posting, so a missing choice is
    // accepted while that box is not ticked.
    if (SpitzeCheckBox->isChecked() && MonateCBox->currentIndex() < 0) {
        MsgDlg(QStringLiteral("Sie möchten die Differenz aus neuen und alten Zahlungen sollstellen. Wählen Sie bitte einen Wert "
                              "für \"Anzahl Monate rückwirkend\" aus."),
               mtInformation, 0, mbOK);
        MonateCBox->setFocus();
        return;
    }
    const std::optional<double> schwelle = geldAnpZahl(AnpassAbEurCBox->currentText());
    // Also guards the dereference of schwelle further down, which happens under the same check
    // box.
    if (AnpassCheckBox->isChecked() && !schwelle) {
        MsgDlg(QStringLiteral("Bitte einen gültigen Betrag eingeben."), mtInformation, 0, mbOK);
        AnpassAbEurCBox->setFocus();
        return;
    }
    if (m_model->rowCount() == 0) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    // "J" marks payments that were already adapted. The field is trimmed first, so a value padded
    // with blanks is recognised as well.
    if (db::toString(feld(aktuelleZeile(), QStringLiteral("STATUS"))).trimmed() == u"J" &&
        MsgDlg(QStringLiteral("Zahlungen wurden bereits angepasst. Sind Sie sicher, dass Sie die Zahlungen erneut anpassen wollen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // Without DM_2 the constructor made no m_anpassung, so there is nothing that could carry out
    // the take-over.
    if (!m_anpassung)
        return;
    if (m_modus == 3) {
        // Asked before anything is written: a further kind of the owners would be asked beside the
        // new house money that already holds it.
        std::vector<geldanpassung::WeitereZahlungsart> weitere;
        try {
            weitere = geldanpassung::WeitereZahlungsarten(MainConnection(), Haus(), markiert());
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Zahlungsarten der Eigentümer konnten nicht gelesen werden."), e);
            return;
        }
        if (!weitere.empty() &&
            MsgDlg(geldanpassung::WeitereZahlungsartenFrage(weitere, geldAnpGeld()), mtWarning, 0, mbYesNo) != mrYes)
            return;
    }

    geldanpassung::Vorgaben v;
    v.onr = Haus();
    v.modus = m_modus;
    v.spitze = SpitzeCheckBox->isChecked();
    // Turns the index into months: index 2 means 3. No choice would give 0, which can occur only
    // with v.spitze off.
    v.monate = MonateCBox->currentIndex() + 1;
    // The list holds whole numbers and cannot be typed into, so the cast to int loses nothing. No
    // choice counts as a threshold of 0.
    v.minDiff = AbEurCBox->currentIndex() >= 0 ? int(geldAnpZahl(AbEurCBox->currentText()).value_or(0)) : 0;
    v.guthabenUndNachz = GuthNachzRadio->isChecked();
    v.sollText = SollTextEdit->text();
    // Left without a value when the box is not ticked, which is different from a threshold of 0.
    if (AnpassCheckBox->isChecked())
        v.schwelle = Money::fromDouble(*schwelle);
    v.heute = QDate::currentDate();
    v.geldSymbol = geldAnpGeld();

    // The cursor is restored on both ways out, each time before a message box opens; ok keeps the
    // success branch from restoring it a second time.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    geldanpassung::Ergebnis ergebnis;
    bool ok = true;
    try {
        ergebnis = m_anpassung->Anpassen(v, markiert());
    } catch (const std::exception& e) {
        ok = false;
        QApplication::restoreOverrideCursor();
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die neuen Vorauszahlungen konnten nicht übernommen werden."), e);
    }
    if (ok) {
        QApplication::restoreOverrideCursor();
        // Both flags stay set for the life of the window: if one run reports a missing column and
        // the next does not, the closing messages are still built with true.
        m_bkFehlt = m_bkFehlt || ergebnis.bkSpalteFehlt;
        m_hkFehlt = m_hkFehlt || ergebnis.hkSpalteFehlt;
        const geldanpassung::Meldungen m = geldanpassung::SchlussMeldungen(m_modus, ergebnis, m_bkFehlt, m_hkFehlt);
        // Hints are shown one by one first, and the error text, if there is one, comes last as a
        // warning.
        for (const QString& text : m.hinweise)
            MsgDlg(text, mtInformation, 0, mbOK);
        if (!m.fehler.isEmpty())
            MsgDlg(m.fehler, mtWarning, 0, mbOK);
    }
    neuLaden();
}

void TGeldAnpDlg::done(int result)
{
    // accept() and reject() both end here, so position and options are saved however the window is
    // closed.
    SaveFormBounds(QStringLiteral("TGeldAnpDlg"), this);
    m_liste->close();
    // Puts the basic statement back after closing, so the set does not keep the statement of the
    // last house.
    m_liste->setSql(geldanpassung::NKAnpassSet::GrundSql());
    // Nothing waits for closing: every change and the take-over committed as it was made.
    schreibeEinstellungen();
    QDialog::done(result);
}

} // namespace kovaro
