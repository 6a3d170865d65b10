/*
 * Loads the debits of one creditor, lets the user move them between two lists and turns the lower
 * list into a DTAUS file, QIF files or printed forms. The rows live in m_listen; the tree widgets
 * are only a picture of it, redrawn by refreshLists after a change and linked to it by row number.
 * The constructor leaves the creditor choice empty, so Vorbereiten has to run before the dialog is
 * of use. AlleErstellenClick checks the choice and hands over to one run method per mode, and
 * aufraeumen releases the shared query however the dialog ends.
 */
#include "payments/ui/last_schr_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "payments/lastschrift_formulare.h"
#include "payments/qif_export.h"
#include "payments/ui/last_li_frag_form.h"
#include "payments/ui/qif_stat_dlg.h"
#include "reports/listen_daten.h"
#include "reports/page_set.h"
#include "reports/report_captions.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/report_printer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kLastSchrSection = QStringLiteral("Voreinstellungen");

// Without Vars the amount is shown with no currency symbol.
QString lastSchrBetrag(Money betrag)
{
    return betrag.toString() + u' ' + (Vars ? Vars->GeldSymbol : QString());
}

QToolButton* lastSchrKnopf(QWidget* parent, const QString& text, const QString& name, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

// The stored setting is an index, not the key itself: 0 stands for 04, 1 for 05, and other values
// mean that no key is printed.
QString lastSchrTextschluesselText(int key)
{
    switch (key) {
    case 0:
        return QStringLiteral("04 - Lastschrift des Abbuchungsauftragsverfahrens (nicht widerrufbar)");
    case 1:
        return QStringLiteral("05 - Lastschrift des Einzugsermächtigungsverfahrens ");
    default:
        return QStringLiteral("Kein Textschlüssel drucken, weil bereits im Formular vorhanden");
    }
}

} // namespace

// U1_DM is dereferenced in the initializer list, so the data module must exist before the dialog
// is built. proBlz counts only in mode 1: called with mode 2 and true, m_proBlz is still false,
// and the later code can test it without looking at the mode.
TLastSchrDlg::TLastSchrDlg(int mode, bool proBlz, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_proBlz(mode == 1 && proBlz), m_lauf(MainConnection(), *U1_DM),
      m_engine(dataModuleDatasets())
{
    setObjectName(QStringLiteral("LastSchrDlg"));
    // The Swiss wording belongs to the printed forms alone; the two file modes keep their captions
    // in Switzerland as well.
    const bool ch = Schweiz() && mode == 0;
    setWindowTitle(mode == 1   ? QStringLiteral("Lastschriften (DTAUS)")
                   : mode == 2 ? QStringLiteral("Lastschriften exportieren in QIF-Datei für Online Banking")
                   : ch        ? QStringLiteral("Bankeinzahlungsschein auf DIN A4 Formular")
                               : QStringLiteral("Lastschriften auf DIN A4 Formular"));
    auto* root = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    GlaeubigerLabel = new QLabel(ch ? QStringLiteral("Bankeinzahlungsscheine (BESR) für :")
                                    : QStringLiteral("Lastschriften (LS) für :"),
                                 this);
    GlaeubigerCBox = new QComboBox(this);
    GlaeubigerCBox->setObjectName(QStringLiteral("GlaeubigerCBox"));
    GlaeubigerCBox->setMinimumWidth(520);
    kopf->addWidget(GlaeubigerLabel);
    kopf->addWidget(GlaeubigerCBox, 1);
    root->addLayout(kopf);
    root->addWidget(buildListen(), 1);
    root->addWidget(buildFuss());

    auto* buttons = new QHBoxLayout;
    ZurueckBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    ErstellenBtn = AddDialogButton(this, buttons,
                                   mode == 1   ? QStringLiteral("&DTAUS Datei erstellen")
                                   : mode == 2 ? QStringLiteral("&QIF Datei erstellen")
                                   : ch        ? QStringLiteral("&Alle BESR erzeugen")
                                               : QStringLiteral("&Lastschriften drucken"),
                                   QStringLiteral("ErstellenBtn"));
    DruckenBtn = AddDialogButton(this, buttons, QStringLiteral("Liste &drucken"), QStringLiteral("DruckenBtn"));
    ZielBtn = AddDialogButton(this, buttons, QStringLiteral("Ziel &wählen"), QStringLiteral("ZielBtn"));
    ZielBtn->setVisible(mode == 1);
    buttons->addStretch();
    AddHelpButton(this, buttons, mode == 2 ? 186 : 33);
    root->addLayout(buttons);

    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    AnzahlLabel = panels[0];
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));

    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ErstellenBtn, &QPushButton::clicked, this, &TLastSchrDlg::AlleErstellenClick);
    connect(DruckenBtn, &QPushButton::clicked, this, &TLastSchrDlg::PrintListe);
    connect(ZielBtn, &QPushButton::clicked, this, &TLastSchrDlg::ZielClick);
    // Each change of creditor reloads both lists. The handler reads DatumEdit, which buildFuss has
    // created by now.
    connect(GlaeubigerCBox, &QComboBox::currentIndexChanged, this, [this] { LoadLastschriften(); });

    // These defaults can be replaced by the owner after construction. ListeDrucken prints nothing
    // while QRDPrWasDlg is not set.
    ListeDrucken = [](reports::ReportEngine& engine, const reports::BerichtKopf& kopf) {
        if (QRDPrWasDlg)
            QRDPrWasDlg()->RunBericht(QStringLiteral("TLastListe"), &engine, kopf);
    };
    QifErgebnisZeigen = [this](const QStringList& dateien, const QString& ordner) {
        TQIFStatDlg dlg(dateien, ordner, this);
        dlg.exec();
    };
    // The result is dropped, so a program that does not start is not reported from here.
    ProgrammStarten = [](const QString& programm) { (void)StartQifProgram(programm); };

    // The form has two owners, this dialog as Qt parent and the unique_ptr. That works because
    // members are destroyed before the QWidget base deletes its children, and a deleted child
    // removes itself from its parent. The checkbox is shown only with m_proBlz, the one case in
    // which PrintListe uses the page break.
    m_frage = std::make_unique<TLastLiFragForm>(this);
    m_frage->SVCheckBox->setVisible(m_proBlz);

    ApplyLookAndFeel(this);
    setMinimumSize(770, 628);
    KeepLayoutMinimum(this);
    RestoreFormBounds(QStringLiteral("LastSchrDlg"), this);
}

// Covers a dialog that is destroyed without having been closed. The child widgets still exist
// here, so aufraeumen can read OrtEdit; in the base destructor it would be too late.
TLastSchrDlg::~TLastSchrDlg()
{
    aufraeumen();
}

// False without Vars, so the texts and forms for the other countries apply then.
bool TLastSchrDlg::Schweiz() const
{
    return Vars && Vars->Land == 3;
}

QWidget* TLastSchrDlg::buildListen()
{
    auto* w = new QWidget(this);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    const bool ch = Schweiz() && m_mode == 0;
    // Both trees come from the same lambda because fillList writes the same eight columns into
    // either of them.
    const auto liste = [w](const QString& name) {
        auto* t = new QTreeWidget(w);
        t->setObjectName(name);
        t->setRootIsDecorated(false);
        t->setSelectionMode(QAbstractItemView::ExtendedSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setHeaderLabels({QStringLiteral("Sollst."), QStringLiteral("Obj."), QStringLiteral("Einh."),
                            QStringLiteral("Konto"), QStringLiteral("Text"), QStringLiteral("Betrag"),
                            QStringLiteral("Erstellt"), QStringLiteral("BNR")});
        // Column 7 is filled by fillList but kept from view.
        t->setColumnHidden(7, true);
        for (auto [col, width] : {std::pair{0, 70}, {1, 45}, {2, 75}, {3, 55}, {4, 330}, {5, 95}, {6, 60}})
            t->setColumnWidth(col, width);
        t->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        return t;
    };
    ObenLabel = new QLabel(ch ? QStringLiteral("Diese BESR jetzt nicht erzeugen:")
                              : QStringLiteral("Diese Lastschriften jetzt nicht erzeugen:"),
                           w);
    ObenListe = liste(QStringLiteral("ObenListe"));
    UntenLabel = new QLabel(ch ? QStringLiteral("Liste der zu erstellenden BESR:")
                               : QStringLiteral("Liste der zu erstellenden Lastschriften:"),
                            w);
    UntenListe = liste(QStringLiteral("UntenListe"));
    ObenAlleBtn = lastSchrKnopf(w, QStringLiteral("A"), QStringLiteral("ObenAlleBtn"), QStringLiteral("Alle markieren"));
    ObenKeineBtn = lastSchrKnopf(w, QStringLiteral("K"), QStringLiteral("ObenKeineBtn"), QStringLiteral("Keine markieren"));
    UntenAlleBtn = lastSchrKnopf(w, QStringLiteral("A"), QStringLiteral("UntenAlleBtn"), QStringLiteral("Alle markieren"));
    UntenKeineBtn = lastSchrKnopf(w, QStringLiteral("K"), QStringLiteral("UntenKeineBtn"), QStringLiteral("Keine markieren"));

    NachObenBtn = new QPushButton(QStringLiteral("▲ Markierte"), w);
    NachObenBtn->setObjectName(QStringLiteral("NachObenBtn"));
    NachObenBtn->setToolTip(QStringLiteral("Markierte Lastschriften aus der unteren Liste in die obere Liste kopieren"));
    NachUntenBtn = new QPushButton(QStringLiteral("▼ Markierte"), w);
    NachUntenBtn->setObjectName(QStringLiteral("NachUntenBtn"));
    NachUntenBtn->setToolTip(QStringLiteral("Markierte Lastschriften aus der oberen Liste in die untere Liste kopieren"));
    ErstellteBtn = new QPushButton(QStringLiteral("▲ Erstellte"), w);
    ErstellteBtn->setObjectName(QStringLiteral("ErstellteBtn"));
    ErstellteBtn->setVisible(m_mode != 1);
    VorDemEdit = new TDatumEdit(w);
    VorDemEdit->setObjectName(QStringLiteral("VorDemEdit"));
    VorDemEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    VorDemEdit->setCalendarPopup(true);
    VorDemEdit->setMinimumWidth(120);
    const QDate heute = QDate::currentDate();
    // Preset to the first of the current month: opened on 17 May, the field shows 1 May, and the
    // button beside it picks the debits due before this month.
    VorDemEdit->setDate(QDate(heute.year(), heute.month(), 1));
    VorDemBtn = new QPushButton(QStringLiteral("▲"), w);
    VorDemBtn->setObjectName(QStringLiteral("VorDemBtn"));
    VorDemBtn->setToolTip(QStringLiteral("Lastschriften, die vor dem Datum fällig sind, in die obere Liste kopieren"));

    auto* obenKopf = new QHBoxLayout;
    obenKopf->addWidget(ObenLabel);
    obenKopf->addStretch();
    obenKopf->addWidget(ObenAlleBtn);
    obenKopf->addWidget(ObenKeineBtn);
    grid->addLayout(obenKopf, 0, 0);
    grid->addWidget(ObenListe, 1, 0);

    auto* mitte = new QHBoxLayout;
    mitte->addWidget(NachObenBtn);
    mitte->addWidget(NachUntenBtn);
    mitte->addWidget(ErstellteBtn);
    mitte->addStretch();
    mitte->addWidget(new QLabel(QStringLiteral("Vor dem:"), w));
    mitte->addWidget(VorDemEdit);
    mitte->addWidget(VorDemBtn);
    grid->addLayout(mitte, 2, 0);

    auto* untenKopf = new QHBoxLayout;
    untenKopf->addWidget(UntenLabel);
    untenKopf->addStretch();
    untenKopf->addWidget(UntenAlleBtn);
    untenKopf->addWidget(UntenKeineBtn);
    grid->addLayout(untenKopf, 3, 0);
    grid->addWidget(UntenListe, 4, 0);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(4, 2);

    connect(ObenAlleBtn, &QToolButton::clicked, ObenListe, &QTreeWidget::selectAll);
    connect(ObenKeineBtn, &QToolButton::clicked, ObenListe, &QTreeWidget::clearSelection);
    connect(UntenAlleBtn, &QToolButton::clicked, UntenListe, &QTreeWidget::selectAll);
    connect(UntenKeineBtn, &QToolButton::clicked, UntenListe, &QTreeWidget::clearSelection);
    // The selected rows are turned into indexes of m_listen, which changes first; the trees follow
    // through refreshLists. The other three move buttons work the same way.
    connect(NachObenBtn, &QPushButton::clicked, this, [this] {
        m_listen.nachOben(selectedRows(UntenListe));
        refreshLists();
    });
    connect(NachUntenBtn, &QPushButton::clicked, this, [this] {
        m_listen.nachUnten(selectedRows(ObenListe));
        refreshLists();
    });
    connect(ErstellteBtn, &QPushButton::clicked, this, [this] {
        m_listen.erstellteNachOben();
        refreshLists();
    });
    connect(VorDemBtn, &QPushButton::clicked, this, [this] {
        m_listen.vorDemNachOben(VorDemEdit->date());
        refreshLists();
    });
    // A move button is enabled only while the list it takes rows from has a selection. The direct
    // call below sets the state at the start, before a selection signal has been sent.
    const auto auswahl = [this] {
        NachObenBtn->setEnabled(!UntenListe->selectedItems().isEmpty());
        NachUntenBtn->setEnabled(!ObenListe->selectedItems().isEmpty());
    };
    connect(ObenListe, &QTreeWidget::itemSelectionChanged, this, auswahl);
    connect(UntenListe, &QTreeWidget::itemSelectionChanged, this, auswahl);
    auswahl();
    return w;
}

QWidget* TLastSchrDlg::buildFuss()
{
    auto* w = new QWidget(this);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    DatumEdit = new TDatumEdit(w);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setMinimumWidth(120);
    OrtLabel = new QLabel(QStringLiteral("Ausstellungsort:"), w);
    OrtEdit = new QLineEdit(w);
    OrtEdit->setObjectName(QStringLiteral("OrtEdit"));
    // The place is loaded in every mode but shown only in mode 1, which is also the only one that
    // writes it back.
    OrtEdit->setText(kovaIni().ReadString(kLastSchrSection, QStringLiteral("LASTSCHORT"), QString()));
    OrtLabel->setVisible(m_mode == 1);
    OrtEdit->setVisible(m_mode == 1);
    SummeLabel = new QLabel(w);
    SummeLabel->setObjectName(QStringLiteral("SummeLabel"));
    QFont fett = SummeLabel->font();
    fett.setBold(true);
    SummeLabel->setFont(fett);
    SummeLabel->setMinimumWidth(120);
    SummeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(new QLabel(QStringLiteral("Datum:"), w));
    row->addWidget(DatumEdit);
    row->addSpacing(12);
    row->addWidget(OrtLabel);
    row->addWidget(OrtEdit, 1);
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Summe:"), w));
    row->addWidget(SummeLabel);
    return w;
}

int TLastSchrDlg::Execute()
{
    Vorbereiten();
    return exec();
}

// The creditors come first because loading reads the current entry of the combo box.
// FillCreditorChoice blocks the signal that would start a load, so it is called here explicitly.
// The empty status text at the end clears the progress messages.
void TLastSchrDlg::Vorbereiten()
{
    FillCreditorChoice();
    LoadLastschriften();
    if (Status)
        Status(QString());
}

void TLastSchrDlg::FillCreditorChoice()
{
    m_glaeubiger = LastschriftGlaeubigerListe(MainConnection(), m_proBlz, m_mode != 0, [this](const QString& text) {
        if (Status)
            Status(text);
    });
    // The active object's bank is looked up for the preselection. It stays -1 when the choice goes
    // by bank code or Vars is missing.
    const int levBank = Vars && !m_proBlz ? LastschriftBankDesHauses(MainConnection(), Vars->AktObjekt) : -1;
    // Clearing, adding the first entry and setting the index can each emit currentIndexChanged,
    // and each signal would read the debits from the database again. Entries are added in the
    // order of m_glaeubiger, so the combo index is also the index into that vector.
    const QSignalBlocker still(GlaeubigerCBox);
    GlaeubigerCBox->clear();
    for (const LastschriftGlaeubiger& g : m_glaeubiger)
        GlaeubigerCBox->addItem(g.text);
    GlaeubigerCBox->setCurrentIndex(LastschriftGlaeubigerVorwahl(m_glaeubiger, levBank));
}

// An empty combo box has index -1; the result is then a default-constructed creditor and not an
// access outside the vector.
LastschriftGlaeubiger TLastSchrDlg::glaeubiger() const
{
    const int i = GlaeubigerCBox->currentIndex();
    return i >= 0 && i < int(m_glaeubiger.size()) ? m_glaeubiger[size_t(i)] : LastschriftGlaeubiger{};
}

void TLastSchrDlg::LoadLastschriften()
{
    try {
        m_listen.laden(m_lauf.laden(glaeubiger(), m_mode != 0, DatumEdit->date()));
    } catch (const std::exception& e) {
        // After a failed read the lists are emptied. Otherwise the debits of the previous creditor
        // would stay on show under the new name and could be created from there.
        m_listen.laden({});
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Lastschriften können nicht gelesen werden."), e);
    }
    refreshLists();
}

// Row n of the tree is element n of rows. selectedRows relies on this, so the tree must not be
// sorted or filtered on its own. The items are collected first and inserted in one call.
void TLastSchrDlg::fillList(QTreeWidget* liste, const std::vector<Lastschrift>& rows)
{
    liste->clear();
    QList<QTreeWidgetItem*> items;
    for (const Lastschrift& l : rows) {
        auto* item = new QTreeWidgetItem({l.datum.toString(QStringLiteral("dd.MM.yy")), QString::number(l.onr),
                                          l.kstrHaben, QString::number(l.bankNr), l.listenText(),
                                          lastSchrBetrag(l.betrag), l.erstellt, QString::number(l.bnr)});
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    liste->addTopLevelItems(items);
}

// Has to follow every change of m_listen, or selected row numbers would point at other debits than
// those shown. Rebuilding the trees drops the selection.
void TLastSchrDlg::refreshLists()
{
    fillList(ObenListe, m_listen.oben());
    fillList(UntenListe, m_listen.unten());
    UpdateSumme();
}

// The numbers come in the order of selectedItems, which need not be the order on screen. They hold
// only until the next refreshLists.
std::vector<int> TLastSchrDlg::selectedRows(const QTreeWidget* liste)
{
    std::vector<int> zeilen;
    for (QTreeWidgetItem* item : liste->selectedItems())
        zeilen.push_back(liste->indexOfTopLevelItem(item));
    return zeilen;
}

// Sum and count are taken from m_listen, not from the cell texts, so the formatting of the amounts
// has no influence on them.
void TLastSchrDlg::UpdateSumme()
{
    SummeLabel->setText(lastSchrBetrag(m_listen.summe()));
    AnzahlLabel->setText(QStringLiteral("Anzahl zu erstellen: ") + QString::number(m_listen.anzahl()));
}

// Built anew for each run, so a setting changed while the dialog is open takes effect. Without
// Vars, currency and tax rates keep their defaults. The printer may be null here; runDtaus then
// puts in its own.
LastschriftEinstellungen TLastSchrDlg::einstellungen() const
{
    LastschriftEinstellungen e;
    e.textKey = kovaIni().ReadInteger(kLastSchrSection, QStringLiteral("LASTSCHKEY"), 1);
    e.datum = DatumEdit->date();
    e.heute = QDate::currentDate();
    if (Vars) {
        e.geldSymbol = Vars->GeldSymbol;
        e.mwstSaetze = Vars->MwstSatz;
    }
    e.drucker = Drucker;
    return e;
}

// Only index 0, the debit that cannot be revoked, needs a confirmation; a missing entry reads as 1
// and passes silently. After a No the user is told where to change the key, and false stops
// AlleErstellenClick before anything is created.
bool TLastSchrDlg::textschluesselBestaetigt()
{
    const int key = kovaIni().ReadInteger(kLastSchrSection, QStringLiteral("LASTSCHKEY"), 1);
    if (key != 0)
        return true;
    if (MsgDlg(QStringLiteral("Sie haben folgenden Textschlüssel für Lastschriften (im Register Verwaltung - "
                              "Einstellungen - Lastschriften) eingestellt: \n\n") +
                   lastSchrTextschluesselText(key) +
                   QStringLiteral("\n\nSind Sie sicher das Sie diesen Schlüssel verwenden wollen?"),
               mtConfirmation, 0, mbYesNo) == mrYes)
        return true;
    MsgDlg(QStringLiteral("Klicken Sie bitte \"Zurück\" und ändern Sie den Textschlüssel für Lastschriften im "
                          "Register Verwaltung - Einstellungen - Lastschriften."),
           mtInformation, 0, mbOK);
    return false;
}

// Prints m_listen as it stands, so a run has to ask before it reloads or marks the lists. True
// means that PrintListe was called, not that paper came out.
bool TLastSchrDlg::listeFragen()
{
    if (!m_frage->AskPrintList(false))
        return false;
    PrintListe();
    return true;
}

void TLastSchrDlg::AlleErstellenClick()
{
    if (!textschluesselBestaetigt())
        return;
    // The marking is for the eye: the runs take the whole lower list from m_listen, whatever is
    // selected.
    ObenListe->selectAll();
    UntenListe->selectAll();
    // An empty lower list ends here, so the run methods start with at least one debit.
    if (m_listen.anzahl() == 0) {
        MsgDlg(kKeineLastschriften, mtInformation, 0, mbOK);
        return;
    }
    switch (m_mode) {
    case 1:
        runDtaus();
        break;
    case 2:
        runQif();
        break;
    default:
        runFormulare();
        break;
    }
}

void TLastSchrDlg::anderswoMelden()
{
    // The text is empty when the run left nothing out; no message appears then.
    if (const QString text = LastschriftenAnderswoText(m_lauf.anderswo()); !text.isEmpty())
        MsgDlg(text, mtInformation, 0, mbOK);
}

void TLastSchrDlg::nachDemLauf(const std::vector<Lastschrift>& genommen)
{
    // The order matters: loading replaces both lists, and moving everything up leaves the lower
    // one empty, so a second click does not create the same debits again. Loading already redraws
    // the trees, but the two steps after it change m_listen once more and need the refresh at the
    // end.
    LoadLastschriften();
    m_listen.alleNachOben();
    // A file run's query no longer offers what it created: shown above, the user sees what went out.
    m_listen.erstellteZeigen(genommen);
    refreshLists();
}

void TLastSchrDlg::runDtaus()
{
    {
        // Stored before the run, because the settings passed to it do not carry the place. The
        // block ends this IniFile before einstellungen opens its own.
        IniFile ini = kovaIni();
        ini.WriteString(kLastSchrSection, QStringLiteral("LASTSCHORT"), OrtEdit->text());
    }
    // Declared outside the condition because e.drucker only points to it; it has to live until the
    // run is over.
    reports::ReportPrinter standard;
    LastschriftEinstellungen e = einstellungen();
    if (!e.drucker)
        e.drucker = &standard;
    // A copy, since nachDemLauf reloads m_listen and still needs the debits this run took.
    const std::vector<Lastschrift> genommen = m_listen.unten();
    try {
        const DtausFileResult ergebnis = m_lauf.dtaus(genommen, e);
        anderswoMelden();
        // Without a created file there is no success message. The lists are reloaded only if
        // another workstation took some of the debits, because those rows are out of date; the
        // empty argument says that this run created none.
        if (ergebnis != DtausFileResult::Created) {
            if (!m_lauf.anderswo().empty())
                nachDemLauf({});
            return;
        }
    } catch (const std::exception& ex) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Lastschriften wurden nicht erstellt."), ex);
        return;
    }
    // Asked before nachDemLauf, which empties the lower list that the printout is about.
    listeFragen();
    MsgDlg(QStringLiteral("Ausgewählte Lastschriften wurden erstellt."), mtInformation, 0, mbOK);
    nachDemLauf(genommen);
}

void TLastSchrDlg::runQif()
{
    const QString ordner = QifExportFolder();
    QStringList dateien;
    const std::vector<Lastschrift> genommen = m_listen.unten();
    try {
        dateien = m_lauf.qif(genommen, einstellungen(), ordner);
    } catch (const std::exception& ex) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Ein Fehler ist aufgetreten. Bitte wiederholen Sie den Vorgang."), ex);
        // Unlike the DTAUS run, an error here closes the dialog. reject leads through done, so
        // aufraeumen still runs.
        reject();
        return;
    }
    if (m_lauf.abgebrochen())
        return; // the user kept a file of an earlier run: nothing was made, the lists stay
    anderswoMelden();
    // No files means there is no result to show, for example when the run left out every debit.
    if (QifErgebnisZeigen && !dateien.isEmpty())
        QifErgebnisZeigen(dateien, ordner);
    nachDemLauf(genommen);
    if (const QString programm = QifStartProgram(); !programm.isEmpty() && ProgrammStarten)
        ProgrammStarten(programm);
}

// Prints first and marks afterwards, so a cancelled or failed print leaves the debits open. Both
// countries share the printer and the error text; an empty text after a failure means that the
// user cancelled.
void TLastSchrDlg::runFormulare()
{
    reports::ReportPrinter standard;
    reports::PrintTarget& drucker = Drucker ? *Drucker : standard;
    QString fehler;
    // The Swiss branch returns on its own: after printing the slips it neither marks the debits
    // nor offers the list, and the lower list stays as it was.
    if (Schweiz()) {
        if (MsgDlg(QStringLiteral("Bitte legen Sie die Bankeinzahlungsscheinformulare in Ihren Drucker ein. Der "
                                  "Ausdruck wird gestartet."),
                   mtConfirmation, 0, mbOKCancel) != mrOk)
            return;
        // Returns the reason for a refusal, or an empty text. It is checked before pages are
        // built, so a refused list does not reach the printer.
        if (const QString nein = BesrFormVerweigerung(m_listen.unten()); !nein.isEmpty()) {
            MsgDlg(nein, mtWarning, 0, mbOK);
            return;
        }
        const auto seiten = BesrFormSeiten(m_listen.unten(), BesrSettings::read(), &fehler);
        // printPages is called only if the pages could be built; both steps report through the
        // same text.
        if ((!seiten || !drucker.printPages(*seiten, &fehler)) && !fehler.isEmpty())
            MsgDlg(fehler, mtWarning, 0, mbOK); // no message: the print dialog was cancelled
        return;
    }
    if (MsgDlg(QStringLiteral("Bitte legen Sie die vorgedruckten Lastschriftformulare in Ihren Drucker ein. Der "
                              "Ausdruck wird gestartet."),
               mtConfirmation, 0, mbOKCancel) != mrOk)
        return;
    const LastschriftEinstellungen e = einstellungen();
    // Without Vars both margins are 0.0.
    const auto seiten = LastFormSeiten(m_listen.unten(), e.textKey, Vars ? Vars->Druckrand : 0.0,
                                       Vars ? Vars->DruckrandLinks : 0.0, &fehler);
    if (!seiten || !drucker.printPages(*seiten, &fehler)) {
        if (!fehler.isEmpty()) // empty: the print dialog was cancelled, nothing is marked as made
            MsgDlg(fehler, mtWarning, 0, mbOK);
        return;
    }
    listeFragen();
    // The rows are marked in m_listen first, and the marked rows are then passed on to the
    // database. They stay in the lower list, where ErstellteBtn can move them up.
    m_listen.alsErstelltMarkieren();
    try {
        m_lauf.alsErzeugtMarkieren(m_listen.unten());
        anderswoMelden();
    } catch (const std::exception& ex) {
        // The forms are already on paper at this point, so the message speaks of the marking only.
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die gedruckten Lastschriften konnten nicht als erstellt markiert werden."),
                              ex);
    }
    refreshLists();
}

void TLastSchrDlg::PrintListe()
{
    reports::SetUpReportComponent(m_engine, [this](reports::ReportLayout& layout) {
        // The stored page break counts only with m_proBlz. In mode 2 without an INI entry,
        // Seitenvorschub gives true, but the report still gets false.
        LastschriftListeEinrichten(layout, m_listen, *U1_DM, GlaeubigerCBox->currentText(), DatumEdit->date(),
                                   m_proBlz && TLastLiFragForm::Seitenvorschub());
    });
    reports::BerichtKopf kopf;
    kopf.erg[0] = GlaeubigerCBox->currentText();
    if (ListeDrucken)
        ListeDrucken(m_engine, kopf);
}

// The result is not used: nothing in the dialog depends on the folder chosen.
void TLastSchrDlg::ZielClick()
{
    (void)ChooseDtausFolder(kDtausKeyDebits);
}

// Reached from closeEvent, done and the destructor, often more than once: closing the window runs
// closeEvent, which calls reject and so done. The flag lets only the first call through.
void TLastSchrDlg::aufraeumen()
{
    if (m_aufgeraeumt)
        return;
    m_aufgeraeumt = true;
    // The data module may already be gone when the destructor gets here. Query and date belong to
    // it and not to the dialog, so they would otherwise stay set after the dialog has ended.
    if (U1_DM) {
        U1_DM->LastSchrIBQuery.close();
        U1_DM->LastschriftDatum = QDate();
    }
    // OrtEdit is visible only in mode 1; the other modes leave the stored place alone.
    if (m_mode == 1) {
        IniFile ini = kovaIni();
        ini.WriteString(kLastSchrSection, QStringLiteral("LASTSCHORT"), OrtEdit->text());
    }
    SaveFormBounds(QStringLiteral("LastSchrDlg"), this);
}

void TLastSchrDlg::closeEvent(QCloseEvent* e)
{
    aufraeumen();
    QDialog::closeEvent(e);
}

// The buttons and Escape end the dialog here without a closeEvent. Cleaning up before the base
// call saves the bounds while the window is still shown.
void TLastSchrDlg::done(int r)
{
    aufraeumen();
    QDialog::done(r);
}

} // namespace kovaro
