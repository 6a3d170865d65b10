/*
 * Builds and runs the dialog for a house's master data. EditHaus(), NewHaus() and CopyHaus() are
 * the ways in: each reads the house row into m_satz through Oeffnen(), runs the dialog modally and
 * finishes the database work once it has closed. Vorbereiten() copies the row into the widgets
 * when the window appears; on saving, uebernehmeFelder() copies changed widgets back, PruefeHaus()
 * checks the values and the row is posted. Bank links and payment kinds are not part of that row:
 * their buttons work on the database connection while the dialog is still open. Functions of other
 * modules are reached through the static hooks in callSites().
 */
#include "masterdata/ui/h_stamm_dlg.h"

#include "bookkeeping/ui/bank_list_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/free_numbers.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/frei_ein_dlg.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/look.h"
#include "foundation/ui/num_aus_dlg.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/ui/number_edit.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "foundation/ui/verw_list_dlg.h"
#include "foundation/wait_cursor.h"
#include "foundation/haus_auswahl.h"
#include "masterdata/haus_anlage.h"
#include "masterdata/musterkontenrahmen.h"
#include "masterdata/zahlungsarten.h"
#include "masterdata/ui/bank_knr_input_dlg.h"
#include "masterdata/ui/hz_arten_dlg.h"
#include "masterdata/ui/mkr_list_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QDate kHStammLeer(1900, 1, 1); ///< what a date edit shows as empty
const QString kHStammNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");

QDateEdit* datumAuswahl(QWidget* parent, const QString& name)
{
    TDatumEdit* e = NeuesLeeresDatumsfeld(parent, name, kHStammLeer);
    // The maximum is kept at or above the field's own minimum width; otherwise it is the width of
    // a date with one spare digit plus 48 pixels.
    e->setMaximumWidth(std::max(e->minimumWidth(), e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 48));
    return e;
}

// 1 January 1900 stands for "no date" in the edits. This function turns it into a null QDate and
// setzeDatum() does the reverse, so a row that really held 1900-01-01 would be read back as empty.
QDate datumAusEdit(const QDateEdit* e)
{
    return e->date() == kHStammLeer ? QDate() : e->date();
}

void setzeDatum(QDateEdit* e, const QDate& d)
{
    e->setDate(d.isValid() ? d : kHStammLeer);
}

// Rows are selected whole and one at a time, so currentRow() identifies the entry the buttons
// beside the table act on. Cells cannot be edited in place; changes go through the dialogs and a
// reload.
QTableWidget* tabelle(QWidget* parent, const QStringList& captions)
{
    auto* t = new QTableWidget(0, int(captions.size()), parent);
    t->setHorizontalHeaderLabels(captions);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Returns a copy, empty as long as the shared list does not exist. artVerlassen() is the place
// that adds to the shared list itself.
QStringList objektArten()
{
    return Vars && Vars->ObjektArten ? *Vars->ObjektArten : QStringList();
}

} // namespace

// One set of hooks for all instances of the dialog, created on first use. A button whose hook is
// empty is disabled by anbieten(), and its click handler reports that the function is not
// available yet.
HStammCallSites& THStammDlg::callSites()
{
    static HStammCallSites sites;
    return sites;
}

// --- Building ----------------------------------------------------------------------------------------

THStammDlg::THStammDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Stammdaten Haus"));
    // The wanted minimum of 768 x 600 shrinks to the free screen area less 40 x 60 pixels. With
    // 1024 x 600 available it becomes 768 x 540, so the window still fits on the screen.
    QSize minimum(768, 600);
    if (const QScreen* s = screen())
        minimum = minimum.boundedTo(s->availableSize() - QSize(40, 60));
    setMinimumSize(minimum);
    // Thirteen entries let the captions be addressed by their numbers 1 to 12. Entry 0 stays empty
    // and is dropped by mid(1) when the captions are passed on for printing.
    m_freiCaptions.resize(13);
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildRibbon());
    pcHStamm = new QTabWidget(this);
    pcHStamm->setObjectName(QStringLiteral("pcHStamm"));
    // The order of the tabs is relied on elsewhere: index 4 is the manager page, 6 the advisory
    // board, 9 the photos and 10 the map, and fehlerZeigen() opens the page number that comes with
    // a check error. Inserting a tab in between shifts all of these.
    pcHStamm->addTab(buildHausPage(), QStringLiteral("Haus"));
    pcHStamm->addTab(buildBankPage(), QStringLiteral("Bankkonten"));
    pcHStamm->addTab(buildZahlungenPage(), QStringLiteral("Zahlungen"));
    pcHStamm->addTab(buildHeizungPage(), QStringLiteral("Heizung"));
    pcHStamm->addTab(buildVerwalterPage(), QStringLiteral("Verwalter"));
    pcHStamm->addTab(buildAdressPage(QStringLiteral("HM"), true), QStringLiteral("Hausmeister"));
    pcHStamm->addTab(buildAdressPage(QStringLiteral("VBR_"), false), QStringLiteral("Verwaltungsbeirat"));
    pcHStamm->addTab(buildSonstigesPage(), QStringLiteral("Sonstiges"));
    NotizEdit = new QPlainTextEdit(this);
    NotizEdit->setObjectName(QStringLiteral("NOTIZ"));
    pcHStamm->addTab(NotizEdit, QStringLiteral("Notizen"));
    // Empty pages that hold the indexes 9 and 10 until Oeffnen() replaces them with the pages from
    // the hooks.
    pcHStamm->addTab(new QWidget(this), QStringLiteral("Fotos"));
    pcHStamm->addTab(new QWidget(this), QStringLiteral("Karte"));
    root->addWidget(pcHStamm, 1);
    // The manager fields above are read-only, so the cursor goes to the first field of that page
    // that accepts typing. The signal also fires when the program changes the page, which is why
    // fehlerZeigen() sets its own focus after switching.
    connect(pcHStamm, &QTabWidget::currentChanged, this, [this](int seite) {
        if (seite == 4 && m_edits.value(QStringLiteral("USTID")))
            m_edits.value(QStringLiteral("USTID"))->setFocus();
    });
    // One child dialog serves all payment kinds of residents and owners. The callers set
    // Residents, and for editing also Art, before each use.
    m_zarten = new THZartenDlg(this);
    // The picker is a function object, and HinzufuegenClick() calls whatever is stored here.
    // BankNr starts at -1, so a list accepted without a chosen bank yields a negative number,
    // which the caller reports; a cancelled list yields nullopt.
    BankWaehlen = [this]() -> std::optional<BankWahl> {
        TBankListDlg dlg(this);
        dlg.BankNr = -1;
        dlg.AuswahlBtn->setText(QStringLiteral("&Auswahl"));
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return BankWahl{dlg.BankNr, dlg.IstKeineBank, dlg.KurzBez, dlg.AuswahlZeile};
    };
    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    // The saved bounds are applied last, when all pages exist and the minimum size is settled. The
    // destructor saves them under the same key.
    RestoreFormBounds(QStringLiteral("THStammDlg"), this);
}

THStammDlg::~THStammDlg()
{
    SaveFormBounds(QStringLiteral("THStammDlg"), this);
}

QWidget* THStammDlg::buildRibbon()
{
    auto* leiste = new QWidget(this);
    auto* row = new QHBoxLayout(leiste);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* drucken = AddDialogButton(this, row, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"), QKeySequence(Qt::CTRL | Qt::Key_D));
    QPushButton* speichern = AddDialogButton(this, row, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QPushButton* abbruch = AddDialogButton(this, row, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"), QKeySequence(Qt::CTRL | Qt::Key_A));
    QPushButton* kontakte = AddDialogButton(this, row, QStringLiteral("&Kontakte"), QStringLiteral("KontakteBtn"), QKeySequence(Qt::CTRL | Qt::Key_K));
    QPushButton* lieferanten = AddDialogButton(this, row, QStringLiteral("&Lieferanten"), QStringLiteral("LieferantenBtn"));
    QPushButton* geraete = AddDialogButton(this, row, QStringLiteral("&Geräteverwaltung"), QStringLiteral("GeraeteBtn"), QKeySequence(Qt::CTRL | Qt::Key_G));
    QPushButton* dokumente = AddDialogButton(this, row, QStringLiteral("Dokumente && &Nachweise"), QStringLiteral("DokumenteBtn"), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPushButton* termine = AddDialogButton(this, row, QStringLiteral("&Termine"), QStringLiteral("TermineBtn"), QKeySequence(Qt::CTRL | Qt::Key_T));
    row->addStretch();
    AddHelpButton(this, row, 16);
    connect(speichern, &QPushButton::clicked, this, &THStammDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // The hook is looked up at the click and not while building, so one registered after the
    // dialog was created still works. The same goes for the other buttons of this row.
    connect(drucken, &QPushButton::clicked, this, [this] {
        if (callSites().Drucken)
            callSites().Drucken(this, m_haus, hausText(), m_freiCaptions.mid(1));
        else
            nichtVerfuegbar();
    });
    // Contacts and suppliers share one hook; the last argument tells them apart, 0 for contacts
    // and 1 for suppliers.
    connect(kontakte, &QPushButton::clicked, this, [this] {
        callSites().Kontakte ? callSites().Kontakte(this, m_haus, 0) : nichtVerfuegbar();
    });
    connect(lieferanten, &QPushButton::clicked, this, [this] {
        callSites().Kontakte ? callSites().Kontakte(this, m_haus, 1) : nichtVerfuegbar();
    });
    // Takes a pointer to the member of HStammCallSites, so one lambda serves the three buttons
    // whose hooks take just the parent widget and the house number.
    const auto verbinde = [this](QPushButton* b, std::function<void(QWidget*, int)> HStammCallSites::*site) {
        connect(b, &QPushButton::clicked, this, [this, site] {
            const auto& f = callSites().*site;
            f ? f(this, m_haus) : nichtVerfuegbar();
        });
    };
    verbinde(geraete, &HStammCallSites::Geraeteverwaltung);
    verbinde(dokumente, &HStammCallSites::Dokumente);
    verbinde(termine, &HStammCallSites::Termine);
    return leiste;
}

// The column name is the widget's object name and also its key in m_edits. Vorbereiten() loads and
// uebernehmeFelder() writes back what is in that map under its key, so a field added here needs no
// further code for loading and saving, but the house row must have a column of that name.
QLineEdit* THStammDlg::addEdit(QFormLayout* form, const QString& caption, const QString& column, int maxLength)
{
    auto* e = new TEnterEdit(this);
    e->setObjectName(column);
    e->setMaxLength(maxLength);
    form->addRow(caption, e);
    m_edits.insert(column, e);
    return e;
}

QWidget* THStammDlg::buildHausPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto* form = new QFormLayout;
    ArtCBox = new QComboBox(page);
    ArtCBox->setObjectName(QStringLiteral("ART"));
    ArtCBox->setEditable(true);
    ArtCBox->lineEdit()->setMaxLength(20);
    // In an editable combo box the focus may sit in the box or in its line edit, so both are
    // watched. When it leaves, eventFilter() lets artVerlassen() take over a newly typed kind.
    ArtCBox->installEventFilter(this);
    ArtCBox->lineEdit()->installEventFilter(this);
    form->addRow(QStringLiteral("Objektart:"), ArtCBox);
    addEdit(form, QStringLiteral("Bezeichnung:"), QStringLiteral("OBEZ"), 27);
    addEdit(form, QStringLiteral("Straße:"), QStringLiteral("OSTRASSE"), 30);
    addEdit(form, QStringLiteral("PLZ Ort:"), QStringLiteral("OPLZORT"), 30);
    grid->addLayout(form, 0, 0);

    auto* artBox = new QGroupBox(page);
    auto* artLayout = new QVBoxLayout(artBox);
    rbMiete = new QRadioButton(QStringLiteral(" &Mietverwaltung"), artBox);
    rbWeg = new QRadioButton(QStringLiteral("&WEG-Verwaltung"), artBox);
    rbMietWeg = new QRadioButton(QStringLiteral("Miet- && WEG-Verwaltung"), artBox);
    m_artGruppe = new QButtonGroup(this);
    // The button ids are used directly as the house kind and end up in BSONST, so they must match
    // hausMiete, hausWeg and hausMietUndWeg.
    m_artGruppe->addButton(rbMiete, 0);
    m_artGruppe->addButton(rbWeg, 1);
    m_artGruppe->addButton(rbMietWeg, 2);
    for (QRadioButton* rb : {rbMiete, rbWeg, rbMietWeg})
        artLayout->addWidget(rb);
    // idClicked comes from clicks by the user and not from setChecked(), so UpdateHausArt() can
    // check the matching button without being called again.
    connect(m_artGruppe, &QButtonGroup::idClicked, this, &THStammDlg::hausArtGeklickt);
    grid->addWidget(artBox, 0, 1);

    EigentuemerZeile = new QWidget(page);
    auto* eig = new QHBoxLayout(EigentuemerZeile);
    eig->setContentsMargins(0, 0, 0, 0);
    auto* eBtn = new QPushButton(QStringLiteral("&E"), EigentuemerZeile);
    eBtn->setToolTip(QStringLiteral("Hauseigentümer"));
    eBtn->setFixedWidth(eBtn->fontMetrics().horizontalAdvance(QStringLiteral("EE")) + 16);
    eig->addWidget(eBtn);
    EigentuemerLabel = new QLabel(EigentuemerZeile);
    eig->addWidget(EigentuemerLabel, 1);
    auto* briefEig = new QPushButton(QStringLiteral("Brief an Eigentümer"), EigentuemerZeile);
    briefEig->setObjectName(QStringLiteral("BriefEigBtn"));
    eig->addWidget(briefEig);
    grid->addWidget(EigentuemerZeile, 1, 0, 1, 2);
    connect(eBtn, &QPushButton::clicked, this, [this] {
        if (!callSites().EigentuemerWaehlen)
            return nichtVerfuegbar();
        // The chosen owner goes straight into m_satz, because uebernehmeFelder() does not cover
        // this column. It reaches the database with the next Post().
        if (const auto nr = callSites().EigentuemerWaehlen(this, int(m_satz->integer(QStringLiteral("EIGNR"), -1)))) {
            m_satz->setInt(QStringLiteral("EIGNR"), *nr);
            // The namespace is spelled out because the member widget EigentuemerZeile hides the
            // free function of the same name.
            EigentuemerLabel->setText(kovaro::EigentuemerZeile(MainConnection(), m_satz->value(QStringLiteral("EIGNR"))));
        }
    });
    connect(briefEig, &QPushButton::clicked, this, [this] {
        const int eigNr = int(m_satz->integer(QStringLiteral("EIGNR"), -1));
        // -1 means that no owner is assigned; a letter needs an addressee, so the user is sent to
        // the "E" button first.
        if (eigNr == -1) {
            MsgDlg(QStringLiteral("Sie haben noch keinen Eigentümer ausgewählt (Schalter \"E\")."), mtInformation, 0, mbOK);
            return;
        }
        callSites().Brief ? callSites().Brief(this, m_haus, 5, eigNr) : nichtVerfuegbar();
    });

    BKGroup = new QGroupBox(QStringLiteral("Betriebskosten-Abrechnungszeitraum (BK):"), page);
    auto* bk = new QFormLayout(BKGroup);
    BKVonEdit = datumAuswahl(BKGroup, QStringLiteral("BKVON"));
    BKBisEdit = datumAuswahl(BKGroup, QStringLiteral("BKBIS"));
    bk->addRow(QStringLiteral("Vom:"), BKVonEdit);
    bk->addRow(QStringLiteral("Bis zum:"), BKBisEdit);
    grid->addWidget(BKGroup, 2, 0);

    HKGroup = new QGroupBox(QStringLiteral("Heizkosten-Abrechnungszeitraum (HK):"), page);
    auto* hk = new QFormLayout(HKGroup);
    HKVonEdit = datumAuswahl(HKGroup, QStringLiteral("HKVON"));
    HKBisEdit = datumAuswahl(HKGroup, QStringLiteral("HKBIS"));
    hk->addRow(QStringLiteral("Vom:"), HKVonEdit);
    hk->addRow(QStringLiteral("Bis zum:"), HKBisEdit);
    WieBKBtn = new QPushButton(QStringLiteral("&Wie BK"), HKGroup);
    hk->addRow(QString(), WieBKBtn);
    grid->addWidget(HKGroup, 2, 1);
    connect(WieBKBtn, &QPushButton::clicked, this, &THStammDlg::WieBKClick);

    auto* anteil = new QHBoxLayout;
    anteil->addWidget(new QLabel(QStringLiteral("Gewerblicher Anteil am Haus:"), page));
    HuwertEdit = new TNumberEdit(page);
    HuwertEdit->setObjectName(QStringLiteral("HUWERT"));
    HuwertEdit->setMaximumWidth(HuwertEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000,00")) + 20);
    anteil->addWidget(HuwertEdit);
    anteil->addWidget(new QLabel(QStringLiteral("%"), page));
    anteil->addStretch();
    NeuesWJBtn = new QPushButton(QStringLiteral("Neues Wirtschaftsjahr"), page);
    NeuesWJBtn->setObjectName(QStringLiteral("NeuesWJBtn"));
    anteil->addWidget(NeuesWJBtn);
    grid->addLayout(anteil, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    connect(NeuesWJBtn, &QPushButton::clicked, this, [this] {
        if (!callSites().NeuesWirtschaftsjahr)
            return nichtVerfuegbar();
        // Typed values go into the row first, so the hook works with what is on the screen and not
        // with the values last read.
        uebernehmeFelder();
        // A false result ends the action without posting. The typed values taken over just before
        // stay in m_satz and are posted with a later save.
        if (!callSites().NeuesWirtschaftsjahr(this, *m_satz, m_hausArt))
            return;
        try {
            // Posts the row with all fields taken over above, not just the new periods.
            m_satz->Post(MainConnection());
        } catch (const std::exception& e) {
            // Only another workstation holding the house row stands in the way: the row as read.
            m_satz->Cancel();
            Vars->ShowDbError(QStringLiteral("Das neue Wirtschaftsjahr konnte nicht gespeichert werden."), e);
            return;
        }
        // The hook works on the row, so the four date edits have to be refreshed from it.
        // Otherwise the next uebernehmeFelder() would see the old dates as changes and write them
        // back.
        setzeDatum(BKVonEdit, m_satz->date(QStringLiteral("BKVON")));
        setzeDatum(BKBisEdit, m_satz->date(QStringLiteral("BKBIS")));
        setzeDatum(HKVonEdit, m_satz->date(QStringLiteral("HKVON")));
        setzeDatum(HKBisEdit, m_satz->date(QStringLiteral("HKBIS")));
    });
    return page;
}

QWidget* THStammDlg::buildBankPage()
{
    auto* page = new QWidget(this);
    auto* root = new QVBoxLayout(page);
    root->addWidget(new QLabel(QStringLiteral("Zugeordnete Bankkonten:"), page));
    BankGrid = tabelle(page, {QStringLiteral("Kurzbezeichnung"), QStringLiteral("Bezeichnung"), QStringLiteral("BLZ"),
                              QStringLiteral("Konto"), QStringLiteral("Buchungskonto")});
    BankGrid->setObjectName(QStringLiteral("BankGrid"));
    root->addWidget(BankGrid, 1);
    auto* knoepfe = new QHBoxLayout;
    QPushButton* hinzu = AddDialogButton(this, knoepfe, QStringLiteral("Hin&zufügen"), QStringLiteral("HinzufuegenBtn"));
    QPushButton* entf = AddDialogButton(this, knoepfe, QStringLiteral("Ent&fernen"), QStringLiteral("EntfernenBtn"));
    knoepfe->addStretch();
    root->addLayout(knoepfe);
    LastschriftLabel = new QLabel(QStringLiteral("Bankkonto für Lastschriften (Zahlungen der Bewohner):"), page);
    root->addWidget(LastschriftLabel);
    LastschriftCBox = new QComboBox(page);
    LastschriftCBox->setObjectName(QStringLiteral("LastschriftCBox"));
    root->addWidget(LastschriftCBox);
    Lastschrift2Panel = new QWidget(page);
    auto* zwei = new QVBoxLayout(Lastschrift2Panel);
    zwei->setContentsMargins(0, 0, 0, 0);
    zwei->addWidget(new QLabel(QStringLiteral("Bankkonto für Lastschriften (Zahlungen der Eigentümer):"), Lastschrift2Panel));
    Lastschrift2CBox = new QComboBox(Lastschrift2Panel);
    Lastschrift2CBox->setObjectName(QStringLiteral("Lastschrift2CBox"));
    zwei->addWidget(Lastschrift2CBox);
    root->addWidget(Lastschrift2Panel);
    connect(hinzu, &QPushButton::clicked, this, &THStammDlg::HinzufuegenClick);
    connect(entf, &QPushButton::clicked, this, &THStammDlg::EntfernenClick);
    // activated comes from a choice by the user, not from filling the box. The choice is kept in
    // m_satz because LoadHausBanken() selects from there again after a bank is added or removed. A
    // house of kind hausWeg shows one box, so its bank goes into both columns.
    connect(LastschriftCBox, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= m_banken.nummern.size())
            return;
        m_satz->setInt(QStringLiteral("LEVBANKNR"), m_banken.nummern[i]);
        if (m_hausArt == hausWeg)
            m_satz->setInt(QStringLiteral("LEVBANKNR2"), m_banken.nummern[i]);
    });
    // The two effects happen at different times: LEVBANKNR2 waits in the row until it is posted,
    // while the contracts are updated through the connection right away.
    connect(Lastschrift2CBox, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= m_banken.nummern.size())
            return;
        m_satz->setInt(QStringLiteral("LEVBANKNR2"), m_banken.nummern[i]);
        // The letting contracts of the house collect their house money on the owners' bank.
        SetzeHausgeldBank(MainConnection(), m_haus, m_banken.nummern[i]);
    });
    return page;
}

QWidget* THStammDlg::buildZahlungenPage()
{
    auto* page = new QWidget(this);
    auto* root = new QVBoxLayout(page);
    const QStringList spalten{QStringLiteral("Bezeichnung"), QStringLiteral("Klasse"), QStringLiteral("Soll"),
                              QStringLiteral("Monat"), QStringLiteral("Priorität")};
    BewPanel = new QGroupBox(QStringLiteral("Bewohner: Miete, Betriebs- und Heizkostenvorauszahlungen"), page);
    auto* bew = new QVBoxLayout(BewPanel);
    BewGrid = tabelle(BewPanel, spalten);
    BewGrid->setObjectName(QStringLiteral("BewGrid"));
    bew->addWidget(BewGrid);
    auto* bewKnoepfe = new QHBoxLayout;
    QPushButton* neu = AddDialogButton(this, bewKnoepfe, QStringLiteral("&Neu"), QStringLiteral("ZNeuBtn"));
    QPushButton* bearb = AddDialogButton(this, bewKnoepfe, QStringLiteral("&Bearbeiten"), QStringLiteral("ZBearbeitenBtn"));
    QPushButton* loesch = AddDialogButton(this, bewKnoepfe, QStringLiteral("&Löschen"), QStringLiteral("ZLoeschenBtn"));
    bewKnoepfe->addStretch();
    bew->addLayout(bewKnoepfe);
    root->addWidget(BewPanel, 1);
    EigPanel = new QGroupBox(QStringLiteral("Eigentümer: Hausgeldzahlungen"), page);
    auto* eig = new QVBoxLayout(EigPanel);
    EigGrid = tabelle(EigPanel, spalten);
    EigGrid->setObjectName(QStringLiteral("EigGrid"));
    eig->addWidget(EigGrid);
    auto* eigKnoepfe = new QHBoxLayout;
    // Owners' payment kinds can be edited but neither added nor deleted here, so this table has a
    // single button.
    QPushButton* eigBearb = AddDialogButton(this, eigKnoepfe, QStringLiteral("B&earbeiten"), QStringLiteral("EBearbeitenBtn"));
    eigKnoepfe->addStretch();
    eig->addLayout(eigKnoepfe);
    root->addWidget(EigPanel, 1);
    ZahlHinweis = new QLabel(QStringLiteral("Wichtiger Hinweis: Legen Sie alle benötigten Zahlungsarten der Bewohner an, bevor Sie "
                                            "mit der Buchhaltung beginnen. Eine nachträgliche Änderung der Zahlungsarten, wenn "
                                            "bereits Buchungen vorhanden sind, ist nicht mehr möglich."),
                             page);
    ZahlHinweis->setWordWrap(true);
    root->addWidget(ZahlHinweis);
    connect(neu, &QPushButton::clicked, this, [this] { NewZahlungsart(true); });
    connect(bearb, &QPushButton::clicked, this, [this] { EditZahlungsart(true); });
    connect(loesch, &QPushButton::clicked, this, &THStammDlg::DeleteZahlungsart);
    connect(eigBearb, &QPushButton::clicked, this, [this] { EditZahlungsart(false); });
    // The double click has already made the cell current, and EditZahlungsart() asks the table for
    // its current row, so the signal's row and column are not needed.
    connect(BewGrid, &QTableWidget::cellDoubleClicked, this, [this] { EditZahlungsart(true); });
    connect(EigGrid, &QTableWidget::cellDoubleClicked, this, [this] { EditZahlungsart(false); });
    return page;
}

QWidget* THStammDlg::buildHeizungPage()
{
    auto* page = new QWidget(this);
    auto* root = new QVBoxLayout(page);
    rbFremd = new QRadioButton(QStringLiteral(" Heizkostenabrechnung über Fremdabrechner (ISTA, Brunata, Techem...)"), page);
    rbIntern = new QRadioButton(QStringLiteral(" Heizkostenabrechnung mit Kovaro durchführen"), page);
    // The choice between an outside company and internal billing is a group of its own. The three
    // supply buttons further down exclude each other through their common parent, the group box,
    // so a choice in one set leaves the other alone.
    auto* abrechnung = new QButtonGroup(page);
    abrechnung->addButton(rbFremd);
    abrechnung->addButton(rbIntern);
    root->addWidget(rbFremd);
    // The explanations are read-only and drawn in the window's colour, as the manager's fields are.
    auto memo = [page](const char* name, const QString& text) {
        auto* m = new QPlainTextEdit(text, page);
        m->setObjectName(QString::fromLatin1(name));
        m->setReadOnly(true);
        m->setFrameShape(QFrame::NoFrame);
        m->setFocusPolicy(Qt::NoFocus);
        m->setBackgroundRole(QPalette::Window);
        m->viewport()->setAutoFillBackground(false);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Room for three lines of text and 10 pixels; what does not fit can be scrolled.
        m->setFixedHeight(m->fontMetrics().lineSpacing() * 3 + 10);
        return m;
    };
    auto* fremd = new QFormLayout;
    ExtHeizCBox = new QComboBox(page);
    ExtHeizCBox->setObjectName(QStringLiteral("ExtHeizCBox"));
    // Each entry carries its code as item data, and SpeichernClick() stores that code.
    // ExtHeizArtIndex() finds the position again when loading, so code and position may differ.
    for (const auto& [code, text] : ExtHeizArten())
        ExtHeizCBox->addItem(text, code);
    ExtHeizLabel = new QLabel(QStringLiteral("Brennstoff für den Fremdabrechner:"), page);
    ExtHeizLabel->setBuddy(ExtHeizCBox);
    fremd->addRow(ExtHeizLabel, ExtHeizCBox);
    root->addLayout(fremd);
    FremdMemo = memo("FremdMemo",
                     QStringLiteral("Die Heizkostenabrechnung erstellt ein Abrechnungsunternehmen. Kovaro übergibt ihm die "
                                    "Heizkosten und übernimmt die Ergebnisse der Abrechnung über den Datenaustausch. "
                                    "Wählen Sie den Brennstoff, den das Unternehmen für dieses Haus abrechnet."));
    root->addWidget(FremdMemo);
    root->addWidget(rbIntern);
    auto* versorgung = new QGroupBox(page);
    auto* v = new QGridLayout(versorgung);
    rbTank = new QRadioButton(QStringLiteral("Brennstoffart:"), versorgung);
    rbOhneTank = new QRadioButton(QStringLiteral("Brennstoffart"), versorgung);
    rbFernwaerme = new QRadioButton(QStringLiteral("Fernwärme"), versorgung);
    v->addWidget(rbTank, 0, 0);
    v->addWidget(rbOhneTank, 1, 0);
    v->addWidget(rbFernwaerme, 2, 0);
    BrennstoffCBox = new QComboBox(versorgung);
    BrennstoffCBox->setObjectName(QStringLiteral("BrennstoffCBox"));
    // Here the position itself is stored in BRENNSTOFFART, so the order of Brennstoffarten() is
    // part of the saved data: moving an entry would change the fuel of houses already saved.
    BrennstoffCBox->addItems(Brennstoffarten());
    v->addWidget(BrennstoffCBox, 0, 1);
    v->addWidget(new QLabel(QStringLiteral("Einheit:"), versorgung), 1, 1, Qt::AlignRight);
    EinheitCBox = new QComboBox(versorgung);
    EinheitCBox->setObjectName(QStringLiteral("EinheitCBox"));
    EinheitCBox->setEditable(true);
    EinheitCBox->addItems(Heizeinheiten());
    v->addWidget(EinheitCBox, 1, 2);
    root->addWidget(versorgung);
    HeizungMemo = memo("HeizungMemo",
                       QStringLiteral("\"Brennstoffart:\" gilt für einen Brennstoff mit Tank oder Lager (z.B. Heizöl, "
                                      "Pellets): Anfangs- und Endbestand werden bewertet, geben Sie die Menge in der "
                                      "Einheit des Brennstoffs an, nicht den Heizwert. \"Brennstoffart\" ohne Lager (z.B. "
                                      "Erdgas) und \"Fernwärme\" rechnen die Kosten lt. Rechnung des Versorgers ab."));
    root->addWidget(HeizungMemo);
    auto* info = new QPushButton(QStringLiteral(" Info zum KOVAHK-Modul"), page);
    root->addWidget(info, 0, Qt::AlignLeft);
    root->addStretch();
    // A switch makes both buttons emit toggled, so the update runs twice. It merely sets enabled
    // states, so the second run changes nothing.
    for (QRadioButton* rb : {rbFremd, rbIntern})
        connect(rb, &QRadioButton::toggled, this, [this] { UpdateHeizungControls(); });
    connect(EinheitCBox, &QComboBox::activated, this, &THStammDlg::einheitGewaehlt);
    connect(info, &QPushButton::clicked, this, [] { showHelpTopic(323); });
    return page;
}

QWidget* THStammDlg::buildVerwalterPage()
{
    auto* page = new QWidget(this);
    auto* root = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // ladeVerwalter() finds the fields by these names and uses the result without a null check, so
    // the two tables of names must stay in step, including upper and lower case.
    const std::pair<const char*, const char16_t*> felder[] = {
        {"VerwName", u"Name:"},       {"VerwFirma", u"Firma:"},   {"VerwStr", u"Straße:"},   {"VerwOrt", u"PLZ Ort:"},
        {"VerwTel", u"Tel. (p):"},    {"VerwTel2", u"Tel. (d):"}, {"VerwFax", u"Fax:"},      {"VERWMAIL", u"E-Mail:"},
        {"VERWMOB", u"Mobil:"},       {"VerwWWW", u"Internet:"},
    };
    for (const auto& [name, caption] : felder) {
        auto* e = new QLineEdit(page);
        e->setReadOnly(true);
        e->setObjectName(QString::fromLatin1(name));
        QPalette pal = e->palette();
        // Read-only fields get the window's background colour, so they do not look as if they
        // could be filled in.
        pal.setColor(QPalette::Base, palette().color(QPalette::Window));
        e->setPalette(pal);
        form->addRow(QString::fromUtf16(caption), e);
        m_verwFelder.insert(QString::fromLatin1(name), e);
    }
    root->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    VerwBearbeitenBtn = AddDialogButton(this, knoepfe, QStringLiteral("Bearbeiten"), QStringLiteral("VerwBearbeitenBtn"));
    VerwBearbeitenBtn->setToolTip(QStringLiteral("Verwalterdaten dieses Objekts bearbeiten"));
    NeuZuordnenBtn = AddDialogButton(this, knoepfe, QStringLiteral("Neu zuordnen"), QStringLiteral("NeuZuordnenBtn"));
    NeuZuordnenBtn->setToolTip(QStringLiteral("Dieses Objekt einem anderen Verwalter zuordnen"));
    knoepfe->addStretch();
    root->addLayout(knoepfe);
    auto* objekt = new QGroupBox(QStringLiteral(" Objekt"), page);
    auto* of = new QGridLayout(objekt);
    of->addWidget(new QLabel(QStringLiteral("Ust.-IdNr.:"), objekt), 0, 0);
    auto* ust = new TEnterEdit(objekt);
    ust->setObjectName(QStringLiteral("USTID"));
    ust->setMaxLength(30);
    // Registered by hand, as the field sits in a grid and not in a form layout. The rule of
    // addEdit() applies here too: the key is the column name.
    m_edits.insert(QStringLiteral("USTID"), ust);
    of->addWidget(ust, 0, 1);
    of->addWidget(new QLabel(QStringLiteral("Rechn.-Nr:"), objekt), 1, 0);
    auto* rechStr = new TEnterEdit(objekt);
    rechStr->setObjectName(QStringLiteral("RECHNRSTR"));
    rechStr->setMaxLength(20);
    m_edits.insert(QStringLiteral("RECHNRSTR"), rechStr);
    of->addWidget(rechStr, 1, 1);
    of->addWidget(new QLabel(QStringLiteral("+ letzte fortlaufende Nr."), objekt), 1, 2);
    // The running number is kept out of m_edits because it is loaded, compared and stored as a
    // number. The upper limit of 999999999 fits into an int, which the conversion for Vars->RechNr
    // in HinzufuegenClick() needs.
    m_rechNr = new TEnterEdit(objekt);
    m_rechNr->setObjectName(QStringLiteral("RECHNR"));
    m_rechNr->setValidator(new QIntValidator(0, 999999999, m_rechNr));
    of->addWidget(m_rechNr, 1, 3);
    of->addWidget(new QLabel(QStringLiteral("(wird autom. erhöht)"), objekt), 1, 4);
    root->addWidget(objekt);
    root->addStretch();
    connect(VerwBearbeitenBtn, &QPushButton::clicked, this, [this] {
        if (!m_verwalter)
            return;
        TVerwDatenDlg dlg(this);
        // A copy is edited, so m_verwalter stays as loaded if the dialog is cancelled. After
        // saving, the record is read again from the database.
        ManagerRecord r = *m_verwalter;
        if (dlg.Edit(r, false) == QDialog::Accepted)
            ladeVerwalter();
    });
    connect(NeuZuordnenBtn, &QPushButton::clicked, this, &THStammDlg::NeuZuordnenClick);
    return page;
}

QWidget* THStammDlg::buildAdressPage(const QString& prefix, bool hausmeister)
{
    auto* page = new QWidget(this);
    auto* root = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    const bool vbr = !hausmeister;
    // One builder serves the caretaker and the advisory board; the flag picks one of the two
    // column names for each field.
    const auto spalte = [&](const char* hm, const char* beirat) { return QString::fromLatin1(vbr ? beirat : hm); };
    Q_UNUSED(prefix);
    addEdit(form, QStringLiteral("Name:"), spalte("HMNAME", "VBR_NAME"), 35);
    addEdit(form, QStringLiteral("Firma:"), spalte("HMFIRMA", "VBR_FIRMA"), 35);
    addEdit(form, QStringLiteral("Straße:"), spalte("HMSTR", "VBR_STR"), 35);
    addEdit(form, QStringLiteral("PLZ Ort:"), spalte("HMORT", "VBR_ORT"), 35);
    addEdit(form, QStringLiteral("Tel. (p):"), spalte("HMTEL", "VBR_TEL"), 20);
    addEdit(form, QStringLiteral("Tel. (d):"), spalte("HMTEL2", "VBR_TEL2"), 20);
    addEdit(form, QStringLiteral("Mobil:"), spalte("HMHANDY", "VBR_HANDY"), 20);
    addEdit(form, QStringLiteral("Fax:"), spalte("HMFAX", "VBR_FAX"), 20);
    addEdit(form, QStringLiteral("E-Mail:"), spalte("HMEMAIL", "VBR_EMAIL"), 80);
    root->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    if (hausmeister) {
        QPushButton* imHaus = AddDialogButton(this, knoepfe, QStringLiteral("&Im Haus"), QStringLiteral("ImHausBtn"));
        imHaus->setToolTip(QStringLiteral("Anschrift wie Hausanschrift"));
        connect(imHaus, &QPushButton::clicked, this, &THStammDlg::ImHausClick);
    } else {
        QPushButton* waehlen = AddDialogButton(this, knoepfe, QStringLiteral("Auswählen"), QStringLiteral("BeiratWaehlenBtn"));
        waehlen->setToolTip(QStringLiteral("Adresse aus Eigentümerliste "));
        BeiratBriefBtn = AddDialogButton(this, knoepfe, QStringLiteral("Brief"), QStringLiteral("BeiratBriefBtn"));
        connect(waehlen, &QPushButton::clicked, this, [this] {
            if (!callSites().EigentuemerWaehlen)
                return nichtVerfuegbar();
            // -1 means that no owner is preselected, since the board's address is a plain copy and
            // keeps no link to the owner it came from.
            if (const auto nr = callSites().EigentuemerWaehlen(this, -1)) {
                // The map is keyed by column name. A key without a field on the page is skipped,
                // and each value is cut to the length its field allows. The texts reach the row
                // with the next uebernehmeFelder().
                const QMap<QString, QString> felder = BeiratAusEigentuemer(MainConnection(), *nr);
                for (auto it = felder.cbegin(); it != felder.cend(); ++it)
                    if (QLineEdit* e = edit(it.key()))
                        e->setText(it.value().left(e->maxLength()));
            }
        });
        connect(BeiratBriefBtn, &QPushButton::clicked, this, [this] {
            callSites().Brief ? callSites().Brief(this, m_haus, 2, -1) : nichtVerfuegbar();
        });
    }
    knoepfe->addStretch();
    root->addLayout(knoepfe);
    root->addStretch();
    return page;
}

QWidget* THStammDlg::buildSonstigesPage()
{
    auto* page = new QWidget(this);
    auto* root = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    for (int n = 1; n <= 12; ++n) {
        auto* label = new QLabel(QStringLiteral("Frei %1").arg(n), page);
        label->setObjectName(QStringLiteral("FreiLabel%1").arg(n));
        // QLabel has no signal for a double click, so the label is watched through eventFilter().
        label->installEventFilter(this);
        FreiLabels[size_t(n)] = label;
        auto* e = new TEnterEdit(page);
        e->setObjectName(QStringLiteral("FRINH%1").arg(n));
        e->setMaxLength(30);
        m_edits.insert(QStringLiteral("FRINH%1").arg(n), e);
        // Two blocks of six rows, each with a label and a field column. For n = 8 the row is 7 % 6
        // = 1 and the column 7 / 6 * 2 = 2, so the label stands in column 2 and its field in
        // column 3.
        const int zeile = (n - 1) % 6;
        const int spalte = (n - 1) / 6 * 2;
        grid->addWidget(label, zeile, spalte);
        grid->addWidget(e, zeile, spalte + 1);
    }
    root->addLayout(grid);
    root->addWidget(new QLabel(QStringLiteral("Doppelklicken Sie auf die Bezeichnung (z.B. Frei1) um diese zu ändern"), page));
    root->addStretch();
    return page;
}

// --- Showing -------------------------------------------------------------------------------------------

bool THStammDlg::Oeffnen(int onr)
{
    // The house number is set even if no row is found. After a false result the dialog must not be
    // used, since most methods dereference m_satz without a check.
    m_satz = HausSatz::Lesen(MainConnection(), onr);
    m_haus = onr;
    if (!m_satz)
        return false;
    // While the dialog is open the kind lives in m_hausArt, where clicks change it; the row's
    // BSONST follows when the user saves.
    m_hausArt = int(m_satz->integer(QStringLiteral("BSONST"), 0));
    // Pages 9 and 10 come from the photo and map module once it is connected.
    for (auto [index, site] : {std::pair{9, &HStammCallSites::FotoSeite}, std::pair{10, &HStammCallSites::KarteSeite}}) {
        // Without a hook the empty page stays in place.
        const auto& f = callSites().*site;
        if (!f)
            continue;
        const QString titel = pcHStamm->tabText(index);
        QWidget* alt = pcHStamm->widget(index);
        // removeTab() does not delete the page, so that is done by hand. Removing page 9 moves
        // page 10 down by one until insertTab() restores the count, so each page is fully replaced
        // before the next one is looked at. A second Oeffnen() on the same dialog builds the pages
        // anew for the new house.
        pcHStamm->removeTab(index);
        delete alt;
        pcHStamm->insertTab(index, f(pcHStamm, onr), titel);
    }
    return true;
}

void THStammDlg::showEvent(QShowEvent* event)
{
    // A spontaneous show event, such as the return from a minimised state, must not reload the
    // row, or the typed values would be lost.
    if (!event->spontaneous() && m_satz)
        Vorbereiten();
    QDialog::showEvent(event);
}

// Fills the widgets from m_satz. As it runs when the window appears and not in Oeffnen(), it also
// picks up what the caller has put into the row in between, such as the default periods NewHaus()
// sets.
void THStammDlg::Vorbereiten()
{
    m_bereit = false;
    const HausSatz& s = *m_satz;
    // NeuZuordnenClick() posts and commits the row, which is not offered for a house still being
    // created.
    NeuZuordnenBtn->setEnabled(!m_neu);
    anbieten();
    ladeVerwalter();
    // Loads the text fields registered in m_edits by their column names. Surrounding blanks are
    // removed here, and uebernehmeFelder() trims the stored text in the same way when it looks for
    // changes.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(s.text(it.key()).trimmed());
    m_rechNr->setText(QString::number(s.integer(QStringLiteral("RECHNR"), 0)));
    NotizEdit->setPlainText(s.text(QStringLiteral("NOTIZ")));
    HuwertEdit->SetValue(s.number(QStringLiteral("HUWERT")));
    setzeDatum(BKVonEdit, s.date(QStringLiteral("BKVON")));
    setzeDatum(BKBisEdit, s.date(QStringLiteral("BKBIS")));
    setzeDatum(HKVonEdit, s.date(QStringLiteral("HKVON")));
    setzeDatum(HKBisEdit, s.date(QStringLiteral("HKBIS")));
    // HFREI1 to HFREI12 hold the captions; the values beside them are in FRINH1 to FRINH12 and
    // were loaded with the other text fields.
    for (int n = 1; n <= 12; ++n) {
        m_freiCaptions[n] = s.text(QStringLiteral("HFREI%1").arg(n));
        FreiLabels[size_t(n)]->setText(m_freiCaptions[n]);
    }
    // Heating.
    (s.text(QStringLiteral("HEIZEXTERN")) == u"J" ? rbFremd : rbIntern)->setChecked(true);
    // The column has three states: null selects the fuel without a store, "J" district heating and
    // other values the fuel with a tank. SpeichernClick() writes the same three states back.
    const QString fw = s.text(QStringLiteral("FERNWAERME"));
    (s.isNull(QStringLiteral("FERNWAERME")) ? rbOhneTank : fw == u"J" ? rbFernwaerme : rbTank)->setChecked(true);
    // A stored position outside the list is moved to the nearest entry, so -1 becomes 0. The list
    // must not be empty, or the upper bound would lie below the lower one.
    BrennstoffCBox->setCurrentIndex(std::clamp(int(s.integer(QStringLiteral("BRENNSTOFFART"), 0)), 0, int(BrennstoffCBox->count()) - 1));
    EinheitCBox->setCurrentText(s.text(QStringLiteral("HEIZEINH")));
    ExtHeizCBox->setCurrentIndex(ExtHeizArtIndex(s.value(QStringLiteral("EXTHEIZART"))));
    // Called directly because setChecked() emits toggled just when the state changes; a button
    // that was already checked would leave the controls as they were.
    UpdateHeizungControls();

    UpdateHausArt();
    pcHStamm->setCurrentIndex(0);
    edit(QStringLiteral("OBEZ"))->setFocus();
    LoadHausBanken();
    ladeBankGrid();
    // clear() also removes the text of the editable box, so the house's kind is set after the
    // list. It is shown even if the list does not contain it.
    ArtCBox->clear();
    ArtCBox->addItems(objektArten());
    ArtCBox->setCurrentText(s.text(QStringLiteral("ART")));
    ladeZahlungsarten();
    m_bereit = true;
}

// A house without a manager, or with a number that is not found, yields an empty record: the
// fields are cleared and "Bearbeiten" is disabled, as there is nothing to edit.
void THStammDlg::ladeVerwalter()
{
    m_verwalter = Managers::load(MainConnection(), int(m_satz->integer(QStringLiteral("VERWNR"), -1)));
    const ManagerRecord r = m_verwalter.value_or(ManagerRecord{});
    const std::pair<const char*, QString> werte[] = {
        {"VerwName", r.verwName}, {"VerwFirma", r.verwFirma}, {"VerwStr", r.verwStr}, {"VerwOrt", r.verwOrt},
        {"VerwTel", r.verwTel},   {"VerwTel2", r.verwTel2},   {"VerwFax", r.verwFax}, {"VERWMAIL", r.verwMail},
        {"VERWMOB", r.verwMob},   {"VerwWWW", r.verwWww},
    };
    for (const auto& [name, wert] : werte)
        m_verwFelder.value(QString::fromLatin1(name))->setText(wert);
    VerwBearbeitenBtn->setEnabled(m_verwalter.has_value());
}

// Adapts titles, visible parts and the checked button to m_hausArt. It runs when the window
// appears and after each click on a kind, and it writes nothing to the row, so trying out another
// kind has no effect until saving.
void THStammDlg::UpdateHausArt()
{
    const int art = m_hausArt;
    // Page 6 is the advisory board, which is offered for the two kinds with an owners'
    // association.
    pcHStamm->setTabEnabled(6, art == hausWeg || art == hausMietUndWeg);
    ZahlHinweis->setVisible(art != hausWeg);
    // A house of kind hausWeg uses the first bank box for the owners' payments, so its label
    // changes; with hausMietUndWeg the second box appears for them.
    LastschriftLabel->setText(art == hausWeg ? QStringLiteral("Bankkonto für Lastschriften (Zahlungen der Eigentümer):")
                                             : QStringLiteral("Bankkonto für Lastschriften (Zahlungen der Bewohner):"));
    // With hausWeg there is no separate heating period to enter: SpeichernClick() copies the other
    // period into HKVON and HKBIS.
    HKGroup->setVisible(art != hausWeg);
    WieBKBtn->setVisible(art != hausWeg);
    EigentuemerZeile->setVisible(art == hausMiete);
    Lastschrift2Panel->setVisible(art == hausMietUndWeg);
    BewPanel->setVisible(art != hausWeg);
    EigPanel->setVisible(art != hausMiete);
    switch (art) {
    case hausMietUndWeg:
        BKGroup->setTitle(QStringLiteral("Betriebskosten- && WEG-Abrechnungszeitraum:"));
        rbMietWeg->setChecked(true);
        break;
    case hausWeg:
        BKGroup->setTitle(QStringLiteral("WEG-Abrechnungszeitraum:"));
        rbWeg->setChecked(true);
        break;
    default:
        BKGroup->setTitle(QStringLiteral("Betriebskosten-Abrechnungszeitraum:"));
        rbMiete->setChecked(true);
        // The owner line is visible for a pure letting house, so the owner's text is looked up in
        // this branch alone.
        EigentuemerLabel->setText(kovaro::EigentuemerZeile(MainConnection(), m_satz->value(QStringLiteral("EIGNR"))));
        break;
    }
    BKGroup->setMinimumHeight(art == hausWeg ? 143 : 64);
}

void THStammDlg::hausArtGeklickt(int art)
{
    m_hausArt = art;
    UpdateHausArt();
}

// Enables one half of the page and greys the other. Greyed controls keep their values, and
// SpeichernClick() saves them as well, so switching back and forth loses nothing.
void THStammDlg::UpdateHeizungControls()
{
    const bool intern = rbIntern->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(rbTank), static_cast<QWidget*>(rbOhneTank), static_cast<QWidget*>(rbFernwaerme),
                       static_cast<QWidget*>(BrennstoffCBox), static_cast<QWidget*>(EinheitCBox)})
        w->setEnabled(intern);
    HeizungMemo->setEnabled(intern);
    for (QWidget* w : {static_cast<QWidget*>(ExtHeizCBox), static_cast<QWidget*>(ExtHeizLabel), static_cast<QWidget*>(FremdMemo)})
        w->setEnabled(!intern);
}

void THStammDlg::einheitGewaehlt()
{
    const QString einheit = EinheitCBox->currentText();
    // With a tank the stock is entered as an amount of fuel, so the energy units kWh and MWh are
    // turned down regardless of upper or lower case. The fuel "Erdwärme" is exempt, and so are the
    // two kinds of supply without a tank.
    const bool energie = einheit.compare(QStringLiteral("kWh"), Qt::CaseInsensitive) == 0 ||
                         einheit.compare(QStringLiteral("MWh"), Qt::CaseInsensitive) == 0;
    if (energie && rbTank->isChecked() && BrennstoffCBox->currentText() != u"Erdwärme") {
        MsgDlg(QStringLiteral("Bitte geben Sie die Brennstoffmenge und nicht den Heizwert an. Die Einheit wurde zurückgesetzt"),
               mtInformation, 0, mbOK);
        // The unit goes back to a fixed "Liter", not to the one selected before.
        EinheitCBox->setCurrentText(QStringLiteral("Liter"));
    }
}

bool THStammDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int n = 1; n <= 12; ++n)
            if (watched == FreiLabels[size_t(n)]) {
                // The event is consumed here, so the label does not handle the double click
                // itself.
                freiDoppelklick(n);
                return true;
            }
    // Focus events are watched but passed on, as the combo box and its line edit need them for
    // their own work.
    if (event->type() == QEvent::FocusOut && (watched == ArtCBox || watched == ArtCBox->lineEdit()))
        artVerlassen();
    return QDialog::eventFilter(watched, event);
}

void THStammDlg::artVerlassen()
{
    // Runs when the field loses the focus and again from SpeichernClick(), so it must bear
    // repetition: a text already in the list is left alone. The comparison is exact and
    // case-sensitive, so "haus" beside "Haus" counts as a new kind.
    const QString text = ArtCBox->currentText().trimmed();
    if (text.isEmpty() || ArtCBox->findText(text) >= 0)
        return;
    ArtCBox->addItem(text);
    // The running program offers the new kind from now on.
    if (Vars && Vars->ObjektArten && !Vars->ObjektArten->contains(text)) {
        // The shared list is sorted at once, while this dialog's box has the new kind at its end
        // until Vorbereiten() fills it again.
        Vars->ObjektArten->append(text);
        Vars->ObjektArten->sort();
    }
}

void THStammDlg::freiDoppelklick(int n)
{
    TFreiEinDlg dlg(this);
    dlg.EnterEdit1->setText(m_freiCaptions[n]);
    if (dlg.exec() == QDialog::Accepted)
        SetFreiCaption(n, dlg.EnterEdit1->text());
}

void THStammDlg::SetFreiCaption(int n, const QString& text)
{
    // An empty caption becomes five blanks, so the label keeps some width and can be hit by the
    // next double click.
    m_freiCaptions[n] = text.isEmpty() ? QStringLiteral("     ") : text;
    FreiLabels[size_t(n)]->setText(m_freiCaptions[n]);
    // Without this mark SpeichernClick() leaves the twelve caption columns as they are.
    m_captionsGeaendert = true;
}

void THStammDlg::WieBKClick()
{
    // Copies what the edits show, the empty date included, so an empty first period empties the
    // heating period too.
    HKVonEdit->setDate(BKVonEdit->date());
    HKBisEdit->setDate(BKBisEdit->date());
}

void THStammDlg::ImHausClick()
{
    // Uses the address as typed on the first page, saved or not. The house fields hold up to 30
    // characters and the caretaker's 35, so nothing is cut off.
    edit(QStringLiteral("HMSTR"))->setText(edit(QStringLiteral("OSTRASSE"))->text());
    edit(QStringLiteral("HMORT"))->setText(edit(QStringLiteral("OPLZORT"))->text());
}

void THStammDlg::nichtVerfuegbar() const
{
    MsgDlg(kHStammNichtVerfuegbar + u'.', mtInformation, 0, mbOK);
}

void THStammDlg::anbieten()
{
    const HStammCallSites& cs = callSites();
    // `gebaut` says whether the hook exists, `sonst` adds a further condition. The tool tip
    // depends on the hook alone, so a button disabled for a new house shows none. Buttons are
    // found by object name, and a name that is not found is skipped.
    const auto knopf = [this](const QString& name, bool gebaut, bool sonst = true) {
        auto* b = findChild<QPushButton*>(name);
        if (!b)
            return;
        b->setEnabled(gebaut && sonst);
        b->setToolTip(gebaut ? QString() : kHStammNichtVerfuegbar);
    };
    knopf(QStringLiteral("DruckenBtn"), bool(cs.Drucken));
    knopf(QStringLiteral("KontakteBtn"), bool(cs.Kontakte));
    knopf(QStringLiteral("LieferantenBtn"), bool(cs.Kontakte));
    knopf(QStringLiteral("GeraeteBtn"), bool(cs.Geraeteverwaltung));
    knopf(QStringLiteral("DokumenteBtn"), bool(cs.Dokumente));
    knopf(QStringLiteral("TermineBtn"), bool(cs.Termine));
    knopf(QStringLiteral("BriefEigBtn"), bool(cs.Brief));
    knopf(QStringLiteral("BeiratBriefBtn"), bool(cs.Brief), !m_neu);
    knopf(QStringLiteral("NeuesWJBtn"), bool(cs.NeuesWirtschaftsjahr), !m_neu);
}

// --- Banks -----------------------------------------------------------------------------------------------

void THStammDlg::LoadHausBanken()
{
    // The texts and the numbers in m_banken run in parallel: entry i of both boxes is the bank
    // nummern[i]. Refilling the boxes and reloading m_banken therefore belong together.
    m_banken = LadeLastschriftBanken(MainConnection(), m_haus);
    for (QComboBox* box : {LastschriftCBox, Lastschrift2CBox}) {
        box->clear();
        box->addItems(m_banken.zeilen);
    }
    // The selection comes from m_satz, so a choice made but not yet saved survives the reload.
    // Setting it here does not change the row; SpeichernClick() takes the banks from the boxes.
    LastschriftCBox->setCurrentIndex(m_banken.indexOf(int(m_satz->integer(QStringLiteral("LEVBANKNR"), -1))));
    Lastschrift2CBox->setCurrentIndex(m_banken.indexOf(int(m_satz->integer(QStringLiteral("LEVBANKNR2"), -1))));
    // A new house's only bank account is the one its direct debits go to, until another is chosen.
    if (m_neu && m_banken.nummern.size() == 1)
        for (QComboBox* box : {LastschriftCBox, Lastschrift2CBox})
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
}

void THStammDlg::ladeBankGrid()
{
    m_bankZeilen = kovaro::LadeHausBanken(MainConnection(), m_haus);
    // Table row i shows m_bankZeilen[i], and EntfernenClick() uses the current row as an index
    // into that list, so the two must be filled together.
    BankGrid->setRowCount(int(m_bankZeilen.size()));
    for (int i = 0; i < m_bankZeilen.size(); ++i) {
        const HausBank& b = m_bankZeilen[i];
        const QStringList werte{b.kurzBez, b.bezeichnung, b.blz, TMain_DM::HausBankIBQueryKONTOGetText(b.konto),
                                QString::number(b.knr)};
        for (int c = 0; c < werte.size(); ++c)
            BankGrid->setItem(i, c, new QTableWidgetItem(werte[c]));
    }
    if (!m_bankZeilen.isEmpty())
        BankGrid->setCurrentCell(0, 0);
}

void THStammDlg::HinzufuegenClick()
{
    // The bank picker and what it opens read the manager and the invoice data of the house shown;
    // another house's are not the current house's working values.
    if (Vars && !m_anderesHaus) {
        if (m_verwalter) {
            Vars->VerwName = m_verwalter->verwName;
            Vars->VerwFirma = m_verwalter->verwFirma;
            Vars->VerwOrt = m_verwalter->verwOrt;
            Vars->VerwStr = m_verwalter->verwStr;
        }
        Vars->RechNr = m_rechNr->text().toInt();
        Vars->RechNrAlt = Vars->RechNr;
        Vars->RechNrStr = edit(QStringLiteral("RECHNRSTR"))->text();
        Vars->UstId = edit(QStringLiteral("USTID"))->text();
    }
    // An empty picker function counts as cancelled.
    const std::optional<BankWahl> wahl = BankWaehlen ? BankWaehlen() : std::nullopt;
    if (!wahl)
        return;
    if (wahl->bankNr < 0) {
        MsgDlg(QStringLiteral("Kein Bestandskonto ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    // The links are read anew instead of being taken from the table. A bank that is already linked
    // ends the action with just a refresh of the boxes; otherwise the loop gathers the account
    // numbers in use for the prompt that follows.
    const QList<HausBank> links = kovaro::LadeHausBanken(MainConnection(), m_haus);
    QList<int> belegt;
    for (const HausBank& b : links) {
        if (b.bankNr == wahl->bankNr) {
            LoadHausBanken();
            return;
        }
        belegt << b.knr;
    }
    TBankKNRInputDlg eingabe(this);
    eingabe.IsKasse = wahl->kasse;
    eingabe.Belegt = belegt;
    eingabe.BankLabel->setText(wahl->zeile);
    if (eingabe.exec() != QDialog::Accepted)
        return;
    // A false result means that the account number is already taken, although the prompt knew the
    // numbers of the linked banks. The lists are reloaded either way.
    if (!BankVerknuepfen(MainConnection(), m_haus, wahl->bankNr, eingabe.Konto, wahl->kurzBez, wahl->kasse))
        MsgDlg(QStringLiteral("Konto %1 ist bereits vorhanden. Bitte eine andere Kontonummer eingeben.").arg(eingabe.Konto),
               mtInformation, 0, mbOK);
    LoadHausBanken();
    ladeBankGrid();
}

void THStammDlg::EntfernenClick()
{
    const int row = BankGrid->currentRow();
    if (m_bankZeilen.isEmpty() || row < 0 || row >= m_bankZeilen.size()) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const HausBank b = m_bankZeilen[row];
    // Bookings or debit entries on the account keep the link in place, since removing it would
    // leave them without their bank account.
    if (ZaehleBankBuchungen(MainConnection(), m_haus, b.knr, b.bankNr) > 0) {
        MsgDlg(QStringLiteral("Dieses Bankkonto kann nicht entfernt werden, da noch Buchungen/Sollstellungen auf dem Konto "
                              "vorhanden sind."),
               mtInformation, 0, mbOK);
        return;
    }
    BankEntfernen(MainConnection(), m_haus, b.knr);
    LoadHausBanken();
    ladeBankGrid();
}

// --- Manager ---------------------------------------------------------------------------------------------

void THStammDlg::NeuZuordnenClick()
{
    // With a single manager there is nobody to assign the house to, so the list is not opened.
    if (Managers::count(MainConnection()) <= 1) {
        MsgDlg(QStringLiteral("Es ist nur ein Verwalter angelegt. Objekt kann deshalb nicht einem anderen Verwalter zugeordnet "
                              "werden."),
               mtInformation, 0, mbOK);
        return;
    }
    const int bisher = int(m_satz->integer(QStringLiteral("VERWNR"), -1));
    TVerwListDlg dlg(this);
    dlg.setSelectionMode(true);
    dlg.setPresetVerwalter(bisher);
    // A cancelled list, no valid number or the manager the house already has leaves the row
    // untouched.
    if (dlg.Execute() == QDialog::Accepted && dlg.selectedVerwalter() > 0 && dlg.selectedVerwalter() != bisher) {
        // Unlike the other fields, the new manager is saved at once. uebernehmeFelder() runs
        // before Post(), so the values typed so far are posted along with it and a later "Abbruch"
        // does not take them back.
        db::UnitOfWork einheit(MainConnection());
        m_satz->setInt(QStringLiteral("VERWNR"), dlg.selectedVerwalter());
        uebernehmeFelder();
        m_satz->Post(MainConnection());
        einheit.hausGeaendert(m_haus);
        einheit.commit();
        VerwalterGeaendert = true;
    }
    // Runs after a cancelled list too, so the page shows the manager as the database has it now.
    ladeVerwalter();
}

// --- Payment kinds ---------------------------------------------------------------------------------------

void THStammDlg::fuelleZahlungsGrid(QTableWidget* grid, bool bewohner)
{
    const QList<Zahlungsart> arten = Zahlungsarten::Laden(MainConnection(), m_haus, bewohner);
    // Remembers the row before the table is resized, so the selection stays near its place. If the
    // last of five rows (index 4) is deleted, four remain and the clamp gives 3; with no current
    // row, -1 becomes 0.
    const int alt = grid->currentRow();
    grid->setRowCount(int(arten.size()));
    for (int i = 0; i < arten.size(); ++i) {
        const Zahlungsart& a = arten[i];
        // The text functions take a database value, and residents and owners have separate ones,
        // so the same number may be shown with different words in the two tables.
        db::DbValue klasse = int64_t(a.kklasse);
        db::DbValue soll = int64_t(a.soll);
        const QString klassenText = bewohner ? TMain_DM::VorauszIBDataSetKKLASSEGetText(klasse, true)
                                             : TMain_DM::EVorauszIBDataSetKKLASSEGetText(klasse);
        const QString sollText = bewohner ? TMain_DM::VorauszIBDataSetSOLLGetText(soll) : TMain_DM::EVorauszIBDataSetSOLLGetText(soll);
        const QStringList werte{a.bez, klassenText, sollText, QString::number(a.monat), QString::number(a.prior)};
        for (int c = 0; c < werte.size(); ++c) {
            auto* item = new QTableWidgetItem(werte[c]);
            item->setData(Qt::UserRole, a.nr);
            grid->setItem(i, c, item);
        }
    }
    if (!arten.isEmpty())
        grid->setCurrentCell(std::clamp(alt, 0, int(arten.size()) - 1), 0);
}

void THStammDlg::ladeZahlungsarten()
{
    fuelleZahlungsGrid(BewGrid, true);
    fuelleZahlungsGrid(EigGrid, false);
}

void THStammDlg::NewZahlungsart(bool bewohner)
{
    // The number of kinds is counted in the database and not in the table. NeuPruefen() decides
    // with it whether another one may be added and returns the message to show if not.
    const int anzahl = int(Zahlungsarten::Laden(MainConnection(), m_haus, bewohner).size());
    if (const auto fehler = Zahlungsarten::NeuPruefen(anzahl)) {
        MsgDlg(*fehler, mtInformation, 0, mbOK);
        return;
    }
    m_zarten->Residents = bewohner;
    const bool ok = m_zarten->NewZahlungsart(m_haus, anzahl);
    ladeZahlungsarten();
    // The priorities are checked after a kind was really created. The check informs the user about
    // duplicates and undoes nothing, hence the ignored result.
    if (ok)
        (void)CheckPrioritaeten(bewohner);
}

void THStammDlg::EditZahlungsart(bool bewohner)
{
    QTableWidget* grid = bewohner ? BewGrid : EigGrid;
    // The list is read anew, and the table's current row serves as an index into it. That works
    // because the table was filled from the same query in the same order.
    const QList<Zahlungsart> arten = Zahlungsarten::Laden(MainConnection(), m_haus, bewohner);
    const int row = grid->currentRow();
    if (row < 0 || row >= arten.size() || arten[row].bez.isEmpty()) {
        MsgDlg(QStringLiteral("Die Liste ist leer oder es ist kein Eintrag ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    m_zarten->Residents = bewohner;
    // The child dialog gets its own copy of the entry; the table is reloaded afterwards whatever
    // the outcome.
    m_zarten->Art = arten[row];
    m_zarten->EditZahlungsart(int(arten.size()));
    ladeZahlungsarten();
}

void THStammDlg::DeleteZahlungsart()
{
    const QList<Zahlungsart> arten = Zahlungsarten::Laden(MainConnection(), m_haus, true);
    const int row = BewGrid->currentRow();
    // This check must also refuse a row outside the list, such as -1 when nothing is selected,
    // because arten[row] is accessed right after it without a further test.
    if (const auto fehler = Zahlungsarten::LoeschenPruefen(arten, row)) {
        MsgDlg(*fehler, mtInformation, 0, mbOK);
        return;
    }
    const Zahlungsart& a = arten[row];
    if (MsgDlg(QStringLiteral("Wollen Sie \"%1\" wirklich löschen?").arg(a.bez), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // Bookings are looked up after the user has confirmed, so a confirmed deletion can still be
    // refused here.
    if (const auto fehler = Zahlungsarten::LoeschenBuchungenPruefen(MainConnection(), m_haus, a.knr, 60080)) {
        MsgDlg(*fehler, mtInformation, 0, mbOK);
        return;
    }
    Zahlungsarten::Loeschen(MainConnection(), a.nr);
    ladeZahlungsarten();
}

// Reads the stored kinds, so it has to run after the change was saved. False means that two kinds
// share a priority and that the user was told.
bool THStammDlg::CheckPrioritaeten(bool bewohner)
{
    if (Zahlungsarten::PrioritaetenEindeutig(Zahlungsarten::Laden(MainConnection(), m_haus, bewohner)))
        return true;
    TaskDialog(Zahlungsarten::PrioritaetText(), Zahlungsarten::PrioritaetInhalt(), Zahlungsarten::PrioritaetTitel(), tkInformation,
               mbOK);
    return false;
}

// --- Saving ----------------------------------------------------------------------------------------------

void THStammDlg::uebernehmeFelder()
{
    // Writes a column just where the widget differs from the row. House kind, direct debit banks,
    // heating settings and captions are not covered: SpeichernClick() adds those itself, so the
    // new business year and the change of manager post the row without them.
    HausSatz& s = *m_satz;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const QString text = it.value()->text();
        // The stored text is trimmed for the comparison as it was for display, so trailing blanks
        // in the database do not count as a change. What the user typed is stored untrimmed.
        if (text != s.text(it.key()).trimmed())
            s.setText(it.key(), text);
    }
    // An empty field converts to 0, which is also what a missing number is read as, so clearing
    // such a field makes no difference.
    const int64_t rechNr = m_rechNr->text().toLongLong();
    if (rechNr != s.integer(QStringLiteral("RECHNR"), 0))
        s.setInt(QStringLiteral("RECHNR"), rechNr);
    if (NotizEdit->toPlainText() != s.text(QStringLiteral("NOTIZ")))
        s.setText(QStringLiteral("NOTIZ"), NotizEdit->toPlainText());
    if (ArtCBox->currentText() != s.text(QStringLiteral("ART")))
        s.setText(QStringLiteral("ART"), ArtCBox->currentText());
    if (HuwertEdit->Value() != s.number(QStringLiteral("HUWERT")))
        s.set(QStringLiteral("HUWERT"), HuwertEdit->Value());
    // An empty edit becomes a null date here, so clearing a period reaches the row as null and not
    // as 1 January 1900.
    const std::pair<const char*, QDateEdit*> daten[] = {
        {"BKVON", BKVonEdit}, {"BKBIS", BKBisEdit}, {"HKVON", HKVonEdit}, {"HKBIS", HKBisEdit}};
    for (const auto& [spalte, e] : daten)
        if (datumAusEdit(e) != s.date(QString::fromLatin1(spalte)))
            s.setDate(QString::fromLatin1(spalte), datumAusEdit(e));
}

void THStammDlg::fehlerZeigen(const HausPruefFehler& f)
{
    using F = HausPruefFehler::Fokus;
    MsgDlg(f.meldung, mtInformation, 0, mbOK);
    // The page is opened before the focus is set: a hidden widget cannot take it, and switching to
    // the manager page moves the focus to USTID.
    pcHStamm->setCurrentIndex(f.seite);
    QWidget* fokus = nullptr;
    switch (f.fokus) {
    case F::Bezeichnung: fokus = edit(QStringLiteral("OBEZ")); break;
    case F::LastschriftBank: fokus = LastschriftCBox; break;
    case F::LastschriftBank2: fokus = Lastschrift2CBox; break;
    case F::Zeitraum: fokus = BKVonEdit; break;
    case F::Huwert: fokus = HuwertEdit; break;
    case F::Verwalter: fokus = VerwBearbeitenBtn; break;
    }
    if (fokus)
        fokus->setFocus();
}

void THStammDlg::SpeichernClick()
{
    if (QWidget* w = focusWidget())
        w->clearFocus(); // the focused edit hands its text over first
    // Takes in a newly typed kind even if no focus event has reported it. After one that did, the
    // text is already in the list and the call does nothing.
    artVerlassen();
    uebernehmeFelder();
    HausSatz& s = *m_satz;
    const int art = m_hausArt;
    // -1 when no bank is selected; the same value stands for "none" in the bank columns.
    const auto bankAus = [this](QComboBox* box) {
        const int i = box->currentIndex();
        return i >= 0 && i < m_banken.nummern.size() ? m_banken.nummern[i] : -1;
    };
    // The values to check are read from the row just updated, except for the banks. These come
    // from the boxes, because the single bank of a new house may be preselected there without
    // having been written to the row.
    HausEingaben e;
    e.hausArt = art;
    e.obez = s.text(QStringLiteral("OBEZ")).trimmed();
    e.ostrasse = s.text(QStringLiteral("OSTRASSE")).trimmed();
    e.oplzort = s.text(QStringLiteral("OPLZORT")).trimmed();
    e.lastschriftBank = bankAus(LastschriftCBox);
    e.lastschriftBank2 = bankAus(Lastschrift2CBox);
    e.bkVon = s.date(QStringLiteral("BKVON"));
    e.bkBis = s.date(QStringLiteral("BKBIS"));
    e.hkVon = s.date(QStringLiteral("HKVON"));
    e.hkBis = s.date(QStringLiteral("HKBIS"));
    e.huwert = s.number(QStringLiteral("HUWERT"));
    // Without a manager the field keeps its default, and PruefeHaus() judges that case.
    if (!s.isNull(QStringLiteral("VERWNR")))
        e.verwNr = int(s.integer(QStringLiteral("VERWNR")));
    // The first error ends the save: nothing is posted and the dialog stays open on the page
    // concerned.
    if (const auto fehler = PruefeHaus(e)) {
        fehlerZeigen(*fehler);
        return;
    }

    // Another house's manager and invoice data are not the current house's working values.
    if (Vars && !m_anderesHaus) {
        if (m_verwalter) {
            Vars->VerwName = m_verwalter->verwName;
            Vars->VerwFirma = m_verwalter->verwFirma;
            Vars->VerwOrt = m_verwalter->verwOrt;
            Vars->VerwTel = m_verwalter->verwTel;
            Vars->VerwFax = m_verwalter->verwFax;
            Vars->VerwStr = m_verwalter->verwStr;
        }
        Vars->RechNr = int(s.integer(QStringLiteral("RECHNR"), 0));
        Vars->RechNrAlt = Vars->RechNr;
        Vars->RechNrStr = s.text(QStringLiteral("RECHNRSTR"));
        Vars->UstId = s.text(QStringLiteral("USTID"));
    }
    // The fallback -1 is no house kind, so an empty column counts as different and receives the
    // kind.
    if (s.integer(QStringLiteral("BSONST"), -1) != art)
        s.setInt(QStringLiteral("BSONST"), art);
    if (s.integer(QStringLiteral("LEVBANKNR"), -1) != e.lastschriftBank)
        s.setInt(QStringLiteral("LEVBANKNR"), e.lastschriftBank);
    if (art == hausMietUndWeg && s.integer(QStringLiteral("LEVBANKNR2"), -1) != e.lastschriftBank2)
        s.setInt(QStringLiteral("LEVBANKNR2"), e.lastschriftBank2);
    // A house of kind hausWeg has one bank and one period. Both bank columns get the first box's
    // bank, and the heating period, hidden in this case, is overwritten: with 1 January to 31
    // December in BKVON and BKBIS, HKVON and HKBIS hold the same dates.
    if (art == hausWeg) {
        s.setInt(QStringLiteral("LEVBANKNR"), e.lastschriftBank);
        s.setInt(QStringLiteral("LEVBANKNR2"), e.lastschriftBank);
        s.setDate(QStringLiteral("HKVON"), e.bkVon);
        s.setDate(QStringLiteral("HKBIS"), e.bkBis);
    }
    QString obez = e.obez, str = e.ostrasse, ort = e.oplzort;
    // The three texts are passed by reference. For a model house they come back with the original
    // values and the result is true; the row, which already holds the typed texts, then has to be
    // corrected. The message to the user follows further down.
    const bool zurueck = MusterhausZuruecksetzen(m_haus, obez, str, ort);
    if (zurueck) {
        s.setText(QStringLiteral("OBEZ"), obez);
        s.setText(QStringLiteral("OSTRASSE"), str);
        s.setText(QStringLiteral("OPLZORT"), ort);
    }
    s.setText(QStringLiteral("HEIZEXTERN"), rbFremd->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
    // Null, "J" and "N" are the three states Vorbereiten() reads. The null must be written
    // explicitly, or a house switched from a tank to a fuel without a store would keep its old
    // "N".
    if (rbOhneTank->isChecked())
        s.set(QStringLiteral("FERNWAERME"), db::DbValue());
    else
        s.setText(QStringLiteral("FERNWAERME"), rbFernwaerme->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
    s.setInt(QStringLiteral("BRENNSTOFFART"), BrennstoffCBox->currentIndex());
    s.setText(QStringLiteral("HEIZEINH"), EinheitCBox->currentText());
    // The code stored with the entry is saved, or 0 if nothing is selected.
    s.setInt(QStringLiteral("EXTHEIZART"), ExtHeizCBox->currentIndex() >= 0 ? ExtHeizCBox->currentData().toInt() : 0);
    if (zurueck)
        MsgDlg(QStringLiteral("Die Häuser 997, 998 und 999 sind Musterhäuser. Die Bezeichnung, Strasse und PLZ Ort kann nicht "
                              "geändert werden. Die ursprünglichen Daten wurden wiederhergestellt."),
               mtInformation, 0, mbOK);
    if (m_captionsGeaendert)
        for (int n = 1; n <= 12; ++n)
            s.setText(QStringLiteral("HFREI%1").arg(n), m_freiCaptions[n]);
    // A house without an owner is stored with -1, the value the owner button and the letter button
    // treat as none.
    if (s.isNull(QStringLiteral("EIGNR")))
        s.setInt(QStringLiteral("EIGNR"), -1);
    // accept() is reached if Post() does not throw. EditHaus() and CopyHaus() commit what was
    // posted once exec() has returned.
    s.Post(MainConnection());
    accept();
}

// Reads the row and not the widgets, so after saving it gives the texts as stored, including the
// restored ones of a model house.
void THStammDlg::texte(QString& kurz, QString& lang) const
{
    const HausSatz& s = *m_satz;
    const QString obez = s.text(QStringLiteral("OBEZ")).trimmed();
    kurz = HausKurzText(m_haus, obez);
    lang = HausKurzText(m_haus, HausLangText(obez, s.text(QStringLiteral("OSTRASSE")).trimmed(),
                                             s.text(QStringLiteral("OPLZORT")).trimmed()));
}

// --- Entries ---------------------------------------------------------------------------------------------

QString THStammDlg::hausText() const
{
    if (!Vars)
        return QString();
    // The current house's text is kept ready in Vars; for other houses it is put together on
    // request.
    if (m_haus == Vars->AktObjekt)
        return Vars->AktHausText;
    QString text;
    Vars->HausCaption(m_haus, false, text);
    return text;
}

void THStammDlg::EditHaus(int onr, QString& kurzText, QString& langText, bool& artGeaendert, bool& gespeichert)
{
    // Set before the first possible return, so each early exit reports that nothing was saved. The
    // two texts are filled after a successful save and otherwise keep what the caller passed in.
    gespeichert = false;
    artGeaendert = false;
    m_neu = false;
    if (!Vars)
        return;
    // Another window here or on another PC that edits the house keeps this one out: two saves
    // would overwrite each other.
    m_sperre = SatzHalten([&] { return HausSperren(MainConnection(), onr); },
                          QStringLiteral("Das Haus konnte nicht gelesen werden."));
    if (!m_sperre)
        return;
    // Releases the lock on each way out. The guard is created before the unit of work and
    // therefore destroyed after it, so another workstation gets the house when the changes are
    // already committed.
    const auto loslassen = qScopeGuard([this] { m_sperre.reset(); });
    if (!Oeffnen(onr))
        return;
    // Must be set before exec(): it keeps the manager and invoice data of a house that is not the
    // current one out of Vars.
    m_anderesHaus = onr != Vars->AktObjekt;
    // The old start date and kind are noted before the dialog can change them; the comparisons
    // after saving need them.
    const QDate bkVonAlt = m_satz->date(QStringLiteral("BKVON"));
    const int artAlt = m_hausArt;
    setWindowTitle(QStringLiteral("Stammdaten Haus ") + hausText());
    if (exec() != QDialog::Accepted)
        return;
    gespeichert = true;
    // Compares the posted row with the kind at opening. Clicking another kind and back again
    // therefore does not count as a change.
    artGeaendert = m_satz->integer(QStringLiteral("BSONST"), 0) != artAlt;
    // What the dialog posted is committed together with the reserve accounts of a new house kind.
    db::UnitOfWork einheit(MainConnection());
    if (artGeaendert)
        CreateRuecklagenKonten(MainConnection(), m_haus, m_hausArt, m_satz->text(QStringLiteral("OBEZ")).trimmed());
    texte(kurzText, langText);
    BeginnGeaendert = m_satz->date(QStringLiteral("BKVON")) != bkVonAlt;
    einheit.hausGeaendert(m_haus);
    einheit.commit();
    // Kind, captions and periods of the current house are read as saved.
    if (!m_anderesHaus)
        Vars->Auswahl().NeuLaden(MainConnection());
}

bool THStammDlg::hausNummerNehmen(int& nummer, const std::function<void(int nr)>& anlegen, bool sicherungspunkt,
                                  const QString& fehlerText)
{
    // The number chosen is free as far as this workstation sees; another may have taken it
    // meanwhile (its new house not yet committed): the next free one is taken and the user told.
    const int gewaehlt = nummer;
    try {
        // `anlegen` creates the house under the number tried, and the number finally used comes
        // back. If 12 was chosen but is taken and 13 is free, `nummer` becomes 13 and the message
        // names both. On an exception the assignment does not happen and `nummer` keeps the chosen
        // value.
        nummer = NummerNehmen(MainConnection(), nummer, MaxNeueHausNr, anlegen, sicherungspunkt);
    } catch (const std::exception& e) {
        MsgDlg(fehlerText + u'\n' + QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return false;
    }
    if (nummer != gewaehlt)
        MsgDlg(HausNrAusgewichenMeldung(gewaehlt, nummer), mtInformation, 0, mbOK);
    return true;
}

void THStammDlg::NewHaus(int& nummer, QString& kurzText, bool& angelegt, QString& langText)
{
    angelegt = false;
    bool ok = false;
    {
        // The inner block destroys the number dialog before the house is created.
        TNumAusDlg num(this);
        num.Execute(true, nummer, ok);
    }
    if (!ok)
        return;
    // The house is inserted before the dialog opens, because bank links and payment kinds made in
    // it need an existing house number. The price is that cancelling has to delete the house
    // again.
    if (!hausNummerNehmen(nummer, [](int nr) { NeuesHausEinfuegen(MainConnection(), nr, Vars ? Vars->AktVerwalter : -1); }))
        return;
    if (!Oeffnen(nummer))
        return;
    // Set after reading and before exec(), since Vorbereiten(), anbieten() and LoadHausBanken()
    // look at it when the window appears.
    m_neu = true;
    m_hausArt = hausMiete;
    setWindowTitle(QStringLiteral("Neues Haus %1").arg(nummer));
    // Both periods are proposed as the current calendar year, 1 January to 31 December. The dates
    // are put into the row in memory, appear in the edits and are stored when the user saves.
    const int jahr = QDate::currentDate().year();
    m_satz->setDate(QStringLiteral("BKVON"), QDate(jahr, 1, 1));
    m_satz->setDate(QStringLiteral("HKVON"), QDate(jahr, 1, 1));
    m_satz->setDate(QStringLiteral("BKBIS"), QDate(jahr, 12, 31));
    m_satz->setDate(QStringLiteral("HKBIS"), QDate(jahr, 12, 31));
    if (exec() != QDialog::Accepted) {
        // The data layer takes the payment kinds, accounts and links made meanwhile along.
        db::UnitOfWork einheit(MainConnection());
        HausLoeschen(MainConnection(), nummer);
        einheit.commit();
        return;
    }
    angelegt = true;
    texte(kurzText, langText);

    if (MsgDlg(QStringLiteral("Sie können jetzt einen Musterkontenrahmen für das neue Haus übernehmen.\nMöchten Sie einen "
                              "Musterkontenrahmen auswählen und übernehmen?"),
               mtConfirmation, 0, mbYesNo) == mrYes) {
        MsgDlg(QStringLiteral("Wählen Sie anschließend aus der Liste der Musterkontenrahmen\nden Kontenrahmen für das neue Haus "
                              "aus und bestätigen Sie mit OK."),
               mtInformation, 0, mbOK);
        TMKrListDlg liste(this);
        liste.Verwalten = false;
        // The list opens with a template proposed for the country and the kind the user has just
        // saved; without Vars, country number 1 is assumed.
        liste.Vorschlag = Musterkontenrahmen::Vorschlag(Vars ? Vars->Land : 1, m_hausArt);
        // -1 means that no template was chosen; the house is then completed without one.
        if (liste.exec() == QDialog::Accepted && liste.MKRNR != -1) {
            WaitCursor warten;
            Vars->LoadUmlageschluessel(liste.MKRNR, true);
            UebernimmMusterkonten(MainConnection(), nummer, liste.MKRNR, m_hausArt);
        }
    }
    // Runs whether or not a template was taken over. A true result leads to the message about the
    // reserve accounts.
    if (NeuesHausAbschliessen(MainConnection(), nummer, m_hausArt, m_satz->text(QStringLiteral("OBEZ")).trimmed()))
        MsgDlg(RuecklagenKontenMeldung(), mtInformation, 0, mbOK);
}

void THStammDlg::CopyHaus(int vorlage, int& nummer, QString& kurzText, bool& angelegt, QString& langText)
{
    angelegt = false;
    bool ok = false;
    {
        TNumAusDlg num(this);
        num.Execute(true, nummer, ok);
    }
    if (!ok || !Vars)
        return;
    {
        // The inner block ends the wait cursor before the dialog opens, so the user does not type
        // under an hourglass.
        WaitCursor warten;
        setWindowTitle(QStringLiteral("Neues Haus %1").arg(nummer));
        // The copy undoes a failed try itself and commits when done.
        if (!hausNummerNehmen(nummer, [vorlage](int nr) { KopiereHaus(MainConnection(), vorlage, nr); }, false,
                              QStringLiteral("Das Haus konnte nicht kopiert werden.")))
            return;
    }
    if (!Oeffnen(nummer))
        return;
    // A copy is treated like an existing house: assigning another manager, the board's letter and
    // the new business year are offered, and a single bank is not preselected.
    m_neu = false;
    if (exec() != QDialog::Accepted) {
        // The copy has already been committed, so cancelling needs a unit of work of its own to
        // delete the house again.
        db::UnitOfWork einheit(MainConnection());
        HausLoeschen(MainConnection(), nummer);
        einheit.commit();
        return;
    }
    angelegt = true;
    // Commits the row that SpeichernClick() posted and registers the new house as changed first,
    // so that the commit covers both.
    db::UnitOfWork einheit(MainConnection());
    texte(kurzText, langText);
    einheit.hausGeaendert(nummer);
    einheit.commit();
}

} // namespace kovaro
