/*
 * Shows the accounts due for dunning and starts the work on them. Every load takes the same path:
 * the radio buttons and the house combo give m_haus and Stufe(), Mahnlauf fills a dataset, and
 * zeigeListe copies it into the grid model. ShowDunningList and ShowDunningLetters go through
 * Vorbereiten, which sets up the buttons and does the first load, before the modal loop starts.
 * Row functions fetch their account through aktuelleZeile, which also moves the dataset and the
 * shared Vars to that row. Navigation only leaves a request in Vars and the Nav fields and closes
 * the dialog.
 */
#include "payments/ui/mahn_list_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/wait_cursor.h"
#include "payments/ui/mahn_aen_dlg.h"
#include "payments/ui/mahnlist_akt_dlg.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kMahnListeLeer = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
const QString kMahnHinweis = QStringLiteral("Die Mahnstufen werden beim Öffnen aus den offenen Posten neu berechnet. "
                                            "F3: offene Beträge aller Häuser neu berechnen.");

// Prefers the report module's dataset and creates a private one on first use if that module does
// not exist. The choice is made afresh on each call, so U1_DM must neither appear nor vanish while
// a dialog lives; otherwise the grid would read another dataset than the one handed to Mahnlauf in
// the constructor.
QueryDataset& mahnDataset(std::unique_ptr<QueryDataset>& eigene)
{
    if (U1_DM)
        return U1_DM->MahnlistIBQuery;
    if (!eigene)
        eigene = std::make_unique<QueryDataset>(MainConnection());
    return *eigene;
}

} // namespace

TMahnListDlg::TMahnListDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MahnListDlg"));
    setWindowTitle(QStringLiteral("Mahnliste"));
    auto* root = new QVBoxLayout(this);
    buildAuswahl(root);
    buildListe(root);
    buildKnoepfe(root);
    buildMenues();
    // Main_DM is dereferenced here, so it must exist before the dialog is created. The build
    // functions above can run without m_lauf because they only connect handlers and start no load.
    m_lauf = std::make_unique<Mahnlauf>(*Main_DM, mahnDataset(m_eigeneListe));

    // The three functions below are defaults in public members; whoever shows the dialog can
    // replace them after construction.
    Drucken = [](const reports::BerichtKopf& kopf) { BerichtWaehlenUndDrucken(QStringLiteral("TMahnlistDlg"), kopf); };
    OffeneBetraegeNeuBerechnen = [this] {
        TMahnlistAktDlg dlg(this);
        dlg.exec();
    };
    // Cancelling is reported as 0, which MahnstufeAendern takes as "change nothing" because real
    // levels start at 1.
    NeueMahnstufe = [this](int aktuell, int vorschlag) {
        TMahnAenDlg dlg(this);
        dlg.Vorbereiten(aktuell, vorschlag);
        return dlg.exec() == QDialog::Accepted ? dlg.NeueStufe() : 0;
    };
    setMinimumSize(740, 540);
    setMaximumSize(2048, 2048);
    resize(820, 580);
    RestoreFormBounds(QStringLiteral("MahnListDlg"), this);
    ApplyLookAndFeel(this);
}

// The dataset can belong to U1_DM and then outlives this dialog, so it is closed here instead of
// being left open with the last list.
TMahnListDlg::~TMahnListDlg()
{
    mahnDataset(m_eigeneListe).close();
}

void TMahnListDlg::buildAuswahl(QVBoxLayout* root)
{
    auto* zeile = new QVBoxLayout;
    auto* stufen = new QGroupBox(QStringLiteral("Mahnstufe"), this);
    auto* sl = new QHBoxLayout(stufen);
    auto* gruppeStufen = new QButtonGroup(this);
    RadioButton1 = new QRadioButton(QStringLiteral(" &1. Mahnung"), stufen);
    RadioButton2 = new QRadioButton(QStringLiteral(" &2. Mahnung"), stufen);
    RadioButton3 = new QRadioButton(QStringLiteral(" &Letzte Mahnung"), stufen);
    RadioButton4 = new QRadioButton(QStringLiteral(" &Alle Mahnstufen"), stufen);
    int n = 1;
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
        r->setObjectName(QStringLiteral("RadioButton%1").arg(n++));
        gruppeStufen->addButton(r);
        sl->addWidget(r);
        // The clicked signal comes from the user only, not from setChecked. Vorbereiten can
        // therefore change the level in code without setting off an extra load.
        connect(r, &QRadioButton::clicked, this, [this] { Aktualisieren(false); });
    }
    RadioButton1->setChecked(true);
    sl->addStretch();
    zeile->addWidget(stufen);

    auto* haeuser = new QGroupBox(QStringLiteral("Häuser"), this);
    auto* hl = new QHBoxLayout(haeuser);
    auto* gruppeHaus = new QButtonGroup(this);
    AlleHausRadioButton = new QRadioButton(QStringLiteral("Alle Häuser"), haeuser);
    AlleHausRadioButton->setObjectName(QStringLiteral("AlleHausRadioButton"));
    EinHausRButton = new QRadioButton(QStringLiteral(" Haus "), haeuser);
    EinHausRButton->setObjectName(QStringLiteral("EinHausRButton"));
    gruppeHaus->addButton(AlleHausRadioButton);
    gruppeHaus->addButton(EinHausRButton);
    HausCBox = new QComboBox(haeuser);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(240);
    HausSpeedButton = new QToolButton(haeuser);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setText(QStringLiteral("..."));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    AlleHausRadioButton->setChecked(true);
    hl->addWidget(AlleHausRadioButton);
    hl->addWidget(EinHausRButton);
    hl->addWidget(HausCBox, 1);
    hl->addWidget(HausSpeedButton);
    zeile->addWidget(haeuser);
    root->addLayout(zeile);

    connect(AlleHausRadioButton, &QRadioButton::clicked, this, &TMahnListDlg::AlleHausRadioButtonClick);
    connect(EinHausRButton, &QRadioButton::clicked, this, &TMahnListDlg::EinHausRButtonClick);
    // While FormShow refills the combo, m_intern is true and index changes are ignored; otherwise
    // each step of the refill would start a load.
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_intern)
            HausCBoxChange();
    });
    connect(HausSpeedButton, &QToolButton::clicked, this, &TMahnListDlg::HausSpeedButtonClick);
}

void TMahnListDlg::buildListe(QVBoxLayout* root)
{
    // The field order fixes the column order, and zeigeListe relies on KONTONAME being column 2.
    m_model = new DatasetTableModel(this);
    // KONTO is read for the row functions, not shown.
    m_model->setFields({QStringLiteral("HAUS"), QStringLiteral("KNRSTR"), QStringLiteral("KONTONAME"), QStringLiteral("STUFE"),
                        QStringLiteral("BETRAG"), QStringLiteral("KONTO")});
    const char* captions[][2] = {{"HAUS", "Haus"}, {"KNRSTR", "Konto"}, {"KONTONAME", "Bezeichnung"}, {"STUFE", "Stufe"},
                                 {"BETRAG", "Betrag"}};
    for (const auto& c : captions)
        m_model->setCaption(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("MahnGrid"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(Grid, 1);

    HinweisMemo = new QLabel(kMahnHinweis, this);
    HinweisMemo->setObjectName(QStringLiteral("HinweisMemo"));
    HinweisMemo->setWordWrap(true);
    root->addWidget(HinweisMemo);
    auto* status = new QHBoxLayout;
    AnzahlLabel = new QLabel(this);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    AnzahlLabel->setFrameShape(QFrame::StyledPanel);
    SummeLabel = new QLabel(this);
    SummeLabel->setObjectName(QStringLiteral("SummeLabel"));
    SummeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(AnzahlLabel, 1);
    status->addWidget(SummeLabel);
    root->addLayout(status);
}

void TMahnListDlg::buildKnoepfe(QVBoxLayout* root)
{
    auto* buttons = new QHBoxLayout;
    SpringeBtn = AddDialogButton(this, buttons, QStringLiteral("Gehe &zu"), QStringLiteral("SpringeBtn"));
    buttons->addStretch();
    PrintBtn = AddDialogButton(this, buttons, QStringLiteral(" &Liste drucken"), QStringLiteral("PrintBtn"),
                               QKeySequence(QStringLiteral("Ctrl+L")));
    BewBriefBtn = AddDialogButton(this, buttons, QStringLiteral(" &Mahnen"), QStringLiteral("BewBriefBtn"),
                                  QKeySequence(QStringLiteral("Ctrl+M")));
    AddHelpButton(this, buttons, 45)->setText(QStringLiteral(" &Hilfe"));
    OKBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("OKBtn"));
    root->addLayout(buttons);
    connect(PrintBtn, &QPushButton::clicked, this, &TMahnListDlg::PrintBtnClick);
    connect(BewBriefBtn, &QPushButton::clicked, this, &TMahnListDlg::BewBriefBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TMahnListDlg::buildMenues()
{
    DetailPopupMenu = new QMenu(this);
    Auswahlndern1 = DetailPopupMenu->addAction(QStringLiteral("Mahnstufe ändern"), this, [this] { MahnstufeAendern(true); });
    Allendern1 = DetailPopupMenu->addAction(QStringLiteral("Alle Mahnstufen ändern"), this, [this] { MahnstufeAendern(false); });
    DetailPopupMenu->addSeparator();
    // Takes the target by reference to the member and looks at it only when the menu entry is
    // chosen. The functions are usually still empty while the menu is built, so a copy made here
    // would stay empty even after they are assigned. If the target is still empty on the click,
    // nothing opens.
    const auto mitKonto = [this](std::function<void(int, int)>& ziel) {
        return [this, &ziel] {
            int haus = 0, konto = 0, stufe = 0;
            if (!aktuelleZeile(haus, konto, stufe) || !ziel)
                return;
            ziel(haus, konto);
        };
    };
    DetailPopupMenu->addAction(QStringLiteral("Kontenblatt"), this, mitKonto(Kontenblatt));
    DetailPopupMenu->addAction(QStringLiteral("Zahlungsübersicht"), this, mitKonto(Zahlungsuebersicht));
    DetailPopupMenu->addAction(QStringLiteral("Offene Posten Übersicht"), this, mitKonto(OffenePosten));
    // The position arrives in viewport coordinates, so it is mapped through the viewport and not
    // through the table itself. An empty list gives the message instead of a menu.
    connect(Grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        if (leerGemeldet())
            return;
        DetailPopupMenu->popup(Grid->viewport()->mapToGlobal(p));
    });

    NavigationMenu = new QMenu(this);
    // Each number is the code that Springe passes on in Vars->GotoBefehl; Springe can replace 14
    // for sub-accounts.
    const std::pair<const char*, int> ziele[] = {{"&Stammdaten", 14},          {"&Manuelle Sollstellung", 1},
                                                 {"&Kontoauszug", 2},          {"K&ontenblatt", 3},
                                                 {"M&iet-/Hausgeldeinnahmen", 4}, {"&Übersicht Bankkonto", 17}};
    for (const auto& [text, code] : ziele)
        NavigationMenu->addAction(QString::fromUtf8(text), this, [this, c = code] { Springe(c); });
    SpringeBtn->setMenu(NavigationMenu);
}

int TMahnListDlg::ShowDunningList()
{
    Vorbereiten(false);
    return exec();
}

int TMahnListDlg::ShowDunningLetters()
{
    Vorbereiten(true);
    return exec();
}

// Must finish the level buttons before FormShow at its end, because FormShow loads the list with
// whatever Stufe() returns then.
void TMahnListDlg::Vorbereiten(bool briefe)
{
    if (briefe) {
        // Hiding a checked button does not uncheck it; Stufe() would go on returning 4 and the
        // letters would run with "all levels".
        if (RadioButton4->isChecked())
            RadioButton1->setChecked(true);
        RadioButton4->hide();
        PrintBtn->setText(QStringLiteral("&Mahnbriefe drucken"));
    } else {
        RadioButton4->show();
        PrintBtn->setText(QStringLiteral("&Mahnliste drucken"));
    }
    // Without a registered letter function the button is disabled and its tooltip says why.
    const bool briefeMoeglich = bool(MahnbriefCallSites().Mahnbrief);
    BewBriefBtn->setEnabled(briefeMoeglich);
    BewBriefBtn->setToolTip(briefeMoeglich ? QString() : QStringLiteral("Noch nicht verfügbar"));
    FormShow();
}

void TMahnListDlg::FormShow()
{
    Auswahlndern1->setVisible(true);
    Allendern1->setVisible(true);
    // Clears the code of an earlier jump. "Zurück" and Springe both end in accept(), so the result
    // of exec() cannot tell them apart, but this code can.
    if (Vars)
        Vars->GotoBefehl = -1;
    // Clearing, filling and selecting all emit currentIndexChanged. Without the flag,
    // HausCBoxChange would switch from "Alle Häuser" to a single house during the refill.
    m_intern = true;
    HausCBox->clear();
    int index = 0;
    if (DM_2 && Vars) {
        QStringList items;
        int akt = Vars->AktObjekt;
        index = DM_2->FillHausList(items, akt, -1);
        HausCBox->addItems(items);
        HausCBox->setCurrentIndex(items.isEmpty() ? -1 : index);
    }
    m_intern = false;
    // With an empty combo there is no house to read, so the selection falls back to all houses,
    // written as -1.
    if (AlleHausRadioButton->isChecked() || HausCBox->count() == 0) {
        AlleHausRadioButton->setChecked(true);
        m_haus = -1;
    } else {
        EinHausRButton->setChecked(true);
        m_haus = comboHaus();
    }
    Aktualisieren(true);
}

// Returns 1 to 3 for a single level and 4 for all levels; 1 is also the answer if no button is
// checked.
int TMahnListDlg::Stufe() const
{
    if (RadioButton2->isChecked())
        return 2;
    if (RadioButton3->isChecked())
        return 3;
    if (RadioButton4->isChecked())
        return 4;
    return 1;
}

int TMahnListDlg::comboHaus() const
{
    // The house number must fill the first three characters of the entry: "012 Lindenweg" gives
    // "012" and so 12. Text without a number there, or an empty combo, gives 0.
    return HausCBox->currentText().left(3).toInt();
}

void TMahnListDlg::Aktualisieren(bool neuberechnen)
{
    LadeMahnliste(m_haus, Stufe(), neuberechnen);
}

void TMahnListDlg::LadeMahnliste(int haus, int stufe, bool neuberechnen)
{
    if (neuberechnen && haus < 0)
        HinweisMemo->setText(QStringLiteral("Bitte warten. Mahnlauf wird durchgeführt."));
    try {
        // The wait cursor lives only inside the try block, so it is gone before the grid is filled
        // or the error message appears.
        WaitCursor warten;
        // Without Vars the run gets 0 days and a minimum amount of 0.
        m_lauf->Lade(haus, stufe, neuberechnen, Vars ? Vars->MahnTage1 : 0,
                     Money::fromDouble(Vars ? Vars->MahnenAb : 0.0));
    } catch (const std::exception& e) {
        // After a failure the grid is still rebuilt from the dataset, or emptied if that is
        // closed, so that it shows no rows the dataset no longer has. The message comes last, over
        // a consistent dialog.
        HinweisMemo->setText(kMahnHinweis);
        zeigeListe();
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Mahnliste konnte nicht berechnet werden."), e);
        return;
    }
    HinweisMemo->setText(kMahnHinweis);
    zeigeListe();
}

void TMahnListDlg::zeigeListe()
{
    QueryDataset& ds = mahnDataset(m_eigeneListe);
    if (ds.isOpen())
        m_model->load(ds);
    else
        m_model->clear();
    Grid->setColumnHidden(m_model->columnIndex(QStringLiteral("KONTO")), true);
    Grid->resizeColumnsToContents();
    Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // currentRow() can be negative when no row is current; qMax turns -1 into row 0.
    if (m_model->rowCount() > 0)
        Grid->selectRow(qMax(0, ds.currentRow()));
    AnzahlLabel->setText(m_lauf->anzahlText());
    SummeLabel->setText(m_lauf->summeText(Vars ? Vars->GeldSymbol : QString()));
}

bool TMahnListDlg::leerGemeldet()
{
    if (m_model->rowCount() > 0)
        return false;
    MsgDlg(kMahnListeLeer, mtInformation, 0, mbOK);
    return true;
}

// Does more than read the row: it moves the dataset to it and puts the account into Vars->GotoKNR,
// so both match the grid when a row function goes on. On an empty list it shows the message and
// returns false with the outputs unchanged.
bool TMahnListDlg::aktuelleZeile(int& haus, int& konto, int& stufe)
{
    if (leerGemeldet())
        return false;
    const QModelIndex i = Grid->currentIndex();
    // Without a current cell the first row counts as chosen; the check above guarantees that it
    // exists.
    const int row = i.isValid() ? i.row() : 0;
    haus = int(db::toInt(m_model->value(row, QStringLiteral("HAUS"))));
    konto = int(db::toInt(m_model->value(row, QStringLiteral("KONTO"))));
    stufe = int(db::toInt(m_model->value(row, QStringLiteral("STUFE"))));
    mahnDataset(m_eigeneListe).setCurrentRow(row);
    if (Vars)
        Vars->GotoKNR = konto;
    return true;
}

void TMahnListDlg::MahnstufeAendern(bool nurAktuelle)
{
    int haus = 0, konto = 0, stufe = 0;
    if (nurAktuelle) {
        if (!aktuelleZeile(haus, konto, stufe))
            return;
    } else if (leerGemeldet()) {
        return;
    }
    // For all rows -1 is passed as the current level, since the rows can differ. The suggestion
    // comes from the level button, not from the row.
    const int neu = NeueMahnstufe ? NeueMahnstufe(nurAktuelle ? stufe : -1, VorgeschlageneMahnstufe(Stufe())) : 0;
    if (neu < 1)
        return;
    try {
        // All rows are written in one unit of work, and commit() is reached only after the last
        // one; an error on any row skips it.
        db::UnitOfWork einheit(MainConnection());
        if (nurAktuelle) {
            SetzeMahnstufe(MainConnection(), haus, konto, neu);
        } else {
            // Goes through the rows loaded in the grid, so "all" means the chosen house and level,
            // not every account.
            for (int r = 0; r < m_model->rowCount(); ++r)
                SetzeMahnstufe(MainConnection(), int(db::toInt(m_model->value(r, QStringLiteral("HAUS")))),
                               int(db::toInt(m_model->value(r, QStringLiteral("KONTO")))), neu);
        }
        einheit.commit();
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Mahnstufe konnte nicht geändert werden."), e);
        return;
    }
    // Reloads without recomputing, because a recomputation works the levels out afresh and could
    // replace the one just set.
    Aktualisieren(false);
    if (nurAktuelle) {
        // House and account are compared together, since a list over all houses can hold the same
        // account number twice. If the row has left the list, for example after going from level 1
        // to 2 while level 1 is shown, the selection made by the reload stays.
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (db::toInt(m_model->value(r, QStringLiteral("HAUS"))) == haus &&
                db::toInt(m_model->value(r, QStringLiteral("KONTO"))) == konto)
                Grid->selectRow(r);
    }
}

void TMahnListDlg::Springe(int code)
{
    int haus = 0, konto = 0, stufe = 0;
    if (!aktuelleZeile(haus, konto, stufe))
        return;
    bool sub = false;
    int einheit = 0;
    KontoNrToEinheit(konto, sub, einheit);
    // The last two digits mark a sub-account: 1203 % 100 is 3, so code 14 becomes 15, or 255 if no
    // KONTEN row is found; 1200 keeps 14.
    if (code == 14 && konto % 100 != 0) {
        // A former person's sub-account opens through its KONTEN row.
        code = KontoZeileVorhanden(MainConnection(), haus, konto) ? 15 : 255;
    }
    NavHaus = haus;
    // Only codes 14, 15 and 3 carry the unit; for the others it is 0. This must come after the
    // replacement above, so that 15 counts and 255 does not.
    NavEinheit = (code == 14 || code == 15 || code == 3) ? einheit : 0;
    if (Vars) {
        Vars->GotoKNR = konto;
        Vars->GotoBefehl = code;
    }
    accept();
}

void TMahnListDlg::PrintBtnClick()
{
    reports::BerichtKopf kopf;
    // Only the heading is passed on, so the house text must match the selection that the list was
    // loaded with.
    kopf.haus = m_haus < 0 ? QStringLiteral("Alle Häuser") : HausCBox->currentText();
    if (Drucken)
        Drucken(kopf);
}

void TMahnListDlg::BewBriefBtnClick()
{
    int haus = 0, konto = 0, stufe = 0;
    // The letter function is tested first, so that without it no message about an empty list
    // appears.
    if (!MahnbriefCallSites().Mahnbrief || !aktuelleZeile(haus, konto, stufe))
        return;
    bool sub = false;
    int einheit = 0;
    KontoNrToEinheit(konto, sub, einheit);
    MahnbriefAuftrag a;
    a.haus = haus;
    a.einheit = einheit;
    // The letter level follows the level button, not the STUFE of the row. Stufe() can be 4 here,
    // so BriefMahnstufe converts it first.
    a.stufe = BriefMahnstufe(Stufe());
    a.konten = KontenpaarFuer(konto, einheit);
    a.alleHaeuser = m_haus < 0;
    MahnbriefCallSites().Mahnbrief(a);
    Aktualisieren(false);
}

void TMahnListDlg::MahnlisteAktualisieren()
{
    // The open amounts come first because the levels are worked out from them. The function
    // returns no result, so the levels are recomputed even if its dialog was closed without a run.
    if (OffeneBetraegeNeuBerechnen)
        OffeneBetraegeNeuBerechnen();
    Aktualisieren(true);
}

void TMahnListDlg::AlleHausRadioButtonClick()
{
    m_haus = -1;
    // Recomputes only if the run does not yet report all houses as computed; otherwise the
    // existing levels are just loaded.
    Aktualisieren(!m_lauf->alleBerechnet());
}

void TMahnListDlg::EinHausRButtonClick()
{
    m_haus = comboHaus();
    Aktualisieren(false);
}

void TMahnListDlg::HausCBoxChange()
{
    // Picking a house while "Alle Häuser" is active also switches the radio button. setChecked
    // emits no clicked signal, so the handler is called directly, and the return prevents a second
    // load.
    if (!EinHausRButton->isChecked()) {
        EinHausRButton->setChecked(true);
        EinHausRButtonClick();
        return;
    }
    m_haus = comboHaus();
    Aktualisieren(!m_lauf->alleBerechnet());
}

// The result is not needed: a new choice changes the combo's index, and that signal leads to
// HausCBoxChange and the reload.
void TMahnListDlg::HausSpeedButtonClick()
{
    (void)PickHausForCombo(HausCBox);
}

void TMahnListDlg::keyPressEvent(QKeyEvent* event)
{
    // Only plain F3 is taken. All other keys go to QDialog, which handles Escape and Enter.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        MahnlisteAktualisieren();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMahnListDlg::closeEvent(QCloseEvent* event)
{
    SaveFormBounds(QStringLiteral("MahnListDlg"), this);
    QDialog::closeEvent(event);
}

} // namespace kovaro
