/*
 * Runs the data exchange with a heating-cost billing firm in one dialog of stacked pages. For the
 * export, houses move into a list, each is reviewed and ticked, and only a fully ticked list can
 * be written to the two files. For the import, a file is read and previewed before its takeover is
 * enabled. The A data sheet follows the same list-and-tick scheme from the settings page. Z,
 * m_haus and m_schluessel carry the house under review between the handlers, so waehleObjekt must
 * succeed before the review page is filled or saved.
 */
#include "heatingcosts/ui/hxv_main_form.h"

#include "foundation/db/connection.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/format_mask.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "foundation/tvars.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/number_edit.h"
#include "foundation/wait_cursor.h"
#include "heatingcosts/a_datenblatt.h"
#include "heatingcosts/ergebnis_druck.h"
#include "heatingcosts/ergebnis_uebernahme.h"
#include "heatingcosts/export_protokoll.h"
#include "heatingcosts/export_run.h"
#include "reports/page_set.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/report_printer.h"
#include "heatingcosts/ui/abr_adresse.h"
#include "heatingcosts/ui/a_lesen_form.h"
#include "heatingcosts/ui/abr_firma_bearb.h"
#include "heatingcosts/ui/buchen_form.h"
#include "heatingcosts/ui/hxv_hk_zeit_form.h"
#include "heatingcosts/ui/hxv_qrd_pr_was_dlg.h"
#include "heatingcosts/ui/hxv_willk_form.h"
#include "heatingcosts/ui/qm_heiz_form.h"
#include "heatingcosts/ui/wohnungen_form.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kovaro::heating {

namespace {

// Indexed by the page's position in Notebook, so the order must follow the addWidget calls of the
// constructor: the import page is added fourth, has index 3 and opens topic 397. A new page needs
// an entry here.
const int kHilfe[] = {348, 387, 388, 397, 382, 381};

// An invalid date gives an empty text, so an open end such as a missing move-out date leaves its
// cell blank.
QString datum(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// Sorting stays off, which the firm handlers rely on: they use the grid's current row directly as
// the index into m_firmen.
QTableWidget* neuesGrid(QWidget* parent, const QStringList& kopf, const QString& name)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(int(kopf.size()));
    g->setHorizontalHeaderLabels(kopf);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Replaces the whole content: the row count follows the list, and setItem hands each new item to
// the table, which deletes the one it held before. An empty list empties the grid.
void zeilen(QTableWidget* g, const QList<QStringList>& werte)
{
    g->setRowCount(int(werte.size()));
    for (int r = 0; r < werte.size(); ++r)
        for (int c = 0; c < werte[r].size(); ++c) {
            auto* item = new QTableWidgetItem(werte[r][c]);
            // Amounts are recognised by their look: a leading digit or minus and a decimal comma.
            // "1.234,50" goes to the right, while "01.02.2024" and "12" stay left for want of a
            // comma. The empty check must come before front(), and the first column is left out.
            if (c > 0 && !werte[r][c].isEmpty() && (werte[r][c].front().isDigit() || werte[r][c].front() == u'-') &&
                werte[r][c].contains(u','))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
    g->resizeColumnsToContents();
}

QString zahl(double v, const char* maske) { return FormatFloat(QString::fromLatin1(maske), v); }

// Keeps an empty field apart from a zero: no text gives nullopt, "0,00" gives 0. The difference
// reaches the B record through bEingabe.
std::optional<double> wert(const TNumberEdit* e)
{
    if (e->text().trimmed().isEmpty())
        return std::nullopt;
    return e->Value();
}

// Needs two-digit day and month and a four-digit year. A half-filled mask or an impossible day
// such as 31.02.2024 gives an invalid QDate, not an error.
QDate datumAus(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd.MM.yyyy")); }

QPushButton* knopfIn(QWidget* seite, QBoxLayout* in, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, seite);
    b->setObjectName(QString::fromLatin1(name));
    in->addWidget(b);
    return b;
}

// Both house choices (export and A data sheet) have one shape: the houses on offer, the four move
// buttons, the houses taken, and a row for the numbered steps below.
struct ZweiListen
{
    QListWidget* quelle = nullptr;
    QListWidget* ziel = nullptr;
    std::array<QPushButton*, 4> pfeile{}; // >, >>, <, <<
    // Left empty by baueZweiListen; each page adds its own step buttons and the closing stretch.
    QHBoxLayout* schritte = nullptr;
};

// Lays the houses on offer in column 0, the arrows in column 1 and the chosen houses in column 2;
// only the outer columns stretch. The offer allows a multiple selection, the target keeps the
// single selection of QListWidget. No signal is connected here, because the two pages react
// differently to the arrows.
ZweiListen baueZweiListen(QWidget* seite, QGridLayout* g, const QString& links, const QString& rechts,
                          const char* quellName, const char* zielName, const std::array<const char*, 4>& pfeilNamen)
{
    ZweiListen z;
    g->addWidget(new QLabel(links, seite), 0, 0);
    g->addWidget(new QLabel(rechts, seite), 0, 2);
    z.quelle = new QListWidget(seite);
    z.quelle->setObjectName(QString::fromLatin1(quellName));
    z.quelle->setSelectionMode(QAbstractItemView::ExtendedSelection);
    z.ziel = new QListWidget(seite);
    z.ziel->setObjectName(QString::fromLatin1(zielName));
    g->addWidget(z.quelle, 1, 0);
    g->addWidget(z.ziel, 1, 2);
    auto* mitte = new QVBoxLayout;
    mitte->addStretch();
    // The position of a caption ties it to pfeilNamen and to pfeile, which the pages read by fixed
    // index: 0 adds the selection, 1 adds all, 2 removes one, 3 removes all.
    const char* texte[4] = {">", ">>", "<", "<<"};
    for (int i = 0; i < 4; ++i)
        z.pfeile[size_t(i)] = knopfIn(seite, mitte, QString::fromLatin1(texte[i]), pfeilNamen[size_t(i)]);
    mitte->addStretch();
    g->addLayout(mitte, 1, 1);
    z.schritte = new QHBoxLayout;
    g->addLayout(z.schritte, 2, 0, 1, 3);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    return z;
}

} // namespace

// Builds the pages first, since the later steps use their buttons, then sets the replaceable calls
// into other windows and last reads the stored state. The order of the addWidget calls fixes the
// index under which showPage and kHilfe know a page.
TMainForm::TMainForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Heizkosten Export- und Import- Schnittstelle für Kovaro"));
    auto* root = new QVBoxLayout(this);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    Notebook->addWidget(baueStart());
    Notebook->addWidget(baueExport());
    Notebook->addWidget(baueKosten());
    Notebook->addWidget(baueImport());
    Notebook->addWidget(baueASatz());
    Notebook->addWidget(baueEinstellungen());
    root->addWidget(Notebook, 1);
    auto* leiste = new QHBoxLayout;
    btnHilfe = new QPushButton(QStringLiteral(" &Hilfe"), this);
    btnHilfe->setObjectName(QStringLiteral("btnHilfe"));
    btnZurueck = new QPushButton(QStringLiteral("&Zurück"), this);
    btnZurueck->setObjectName(QStringLiteral("btnZurueck"));
    btnBeenden = new QPushButton(QStringLiteral("&Beenden"), this);
    btnBeenden->setObjectName(QStringLiteral("btnBeenden"));
    leiste->addWidget(btnHilfe);
    leiste->addStretch();
    leiste->addWidget(btnZurueck);
    leiste->addWidget(btnBeenden);
    root->addLayout(leiste);
    connect(btnHilfe, &QPushButton::clicked, this, [this] { showHelpTopic(kHilfe[Notebook->currentIndex()]); });
    connect(btnBeenden, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnZurueck, &QPushButton::clicked, this, &TMainForm::ZurueckClick);

    // Returns an empty path when the user cancels, which SaveExportFiles takes as the end of the
    // run.
    DateiWaehlen = [this](const QString& title, const QString& folder, const QString& proposed) {
        QFileDialog dlg(this, title, folder);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setOption(QFileDialog::DontConfirmOverwrite); // the module asks itself
        dlg.selectFile(proposed);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
    // Lets only an existing file be chosen and returns an empty path on cancel. A name is
    // preselected only when the caller has a fixed one; file names of version 3.0 contain a time
    // stamp, so none is proposed for them.
    DateiOeffnen = [this](const QString& title, const QString& filter, const QString& proposed) {
        QFileDialog dlg(this, title, QDir::homePath(), filter);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive); // names match without regard to case
        if (!proposed.isEmpty())
            dlg.selectFile(proposed);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
    // A takeover of A records unlocks export and import at once; the start page would otherwise
    // keep them disabled, as the constructor checks for A records only when the window is created.
    ALesenZeigen = [this](const QString& kundennr) {
        TForm_A_Lesen dlg(SettingsDir, this);
        dlg.setKundennr(kundennr);
        dlg.Uebernommen = [this] {
            btnExport->setEnabled(true);
            btnImport->setEnabled(true);
        };
        dlg.exec();
    };
    WohnungenZeigen = [this](const ExportObjekt& haus, const QString& hausZeile) {
        TForm_Wohnungen dlg(haus, hausZeile, this);
        return dlg.exec() == QDialog::Accepted;
    };
    // The firm comes back as the argument of the callback and not as a return value, so the letter
    // is built while the firm dialog is still open.
    FirmaWaehlen = [this](const std::function<void(const AbrFirma&)>& brief) {
        TForm_Abr_Adresse dlg(this);
        dlg.BriefZeigen = brief;
        dlg.exec();
    };
    BuchenZeigen = [this](RueckSatz art) {
        TForm_Buchen dlg(art, this);
        dlg.exec();
    };
    // Common way out for every report of this window. A null page set is ignored, since the
    // callers have already shown the reason. A failed print is reported only if it brings an error
    // text; a failure without text ends silently.
    SeitenZeigen = [](std::shared_ptr<reports::PageSet> pages, bool drucken) {
        if (!pages)
            return;
        if (drucken) {
            reports::ReportPrinter printer;
            QString err;
            if (!printer.printPages(*pages, &err) && !err.isEmpty())
                MsgDlg(err, mtError, 0, mbOK);
        } else {
            TPreviewForm::Zeigen(std::move(pages), 0);
        }
    };

    // Creation: the state file, the currency and the start buttons.
    try {
        Z.datenGeaendert = false;
        Z.initStat = initstat::initStat(SettingsDir);
        Z.dataStat = initstat::dataStat(SettingsDir);
        Z.waehrung = Vars ? Vars->GeldSymbol : QString();
        // Without any A record there are no houses to exchange, so both directions are locked and
        // the state "NONE" is written to the file and to Z alike.
        const bool setA = SetAHatZeilen(MainConnection());
        btnExport->setEnabled(setA);
        btnImport->setEnabled(setA);
        if (!setA) {
            initstat::dataStatSetzen(SettingsDir, QStringLiteral("NONE"));
            Z.dataStat = QStringLiteral("NONE");
        }
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0001 : Fehler MainForm : Main_create"));
    }
    // Connected only now, so that adding the pages above does not run seiteGewechselt while
    // members it uses, such as btnBeenden, are still null. The start page therefore gets its first
    // call by hand below.
    connect(Notebook, &QStackedWidget::currentChanged, this, &TMainForm::seiteGewechselt);
    ApplyLookAndFeel(this);
    resize(1000, 700);
    seiteGewechselt(Startseite);
}

TMainForm::~TMainForm() = default;

// The preparation runs at the first show only; Qt sends further show events, for instance when a
// minimised window is restored.
void TMainForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    showPage(Startseite);
    // The caption depends on the exchange version in force, so the text given by baueEinstellungen
    // is replaced here.
    btnASatzEinlesen->setText(currentExchangeVersion() == ExchangeVersion::V30
                                  ? QStringLiteral("2.  Einlesen der A-Sätze ( DTA300_JJJJMMTThhmm.DAT )")
                                  : QStringLiteral("2.  Einlesen der A-Sätze ( DTTECA )"));
    // The welcome window opens on top of the start page, and only if the state file read in the
    // constructor still says "NEU".
    if (Z.initStat == QLatin1String("NEU")) {
        THXVWillkForm willkommen(SettingsDir, this);
        willkommen.exec();
    }
}

// Last stop of the handlers' catch blocks: an exception must not leave a slot and run into Qt's
// event loop. The action ends there, and the window stays usable.
void TMainForm::fehler(const QString& text)
{
    MsgDlg(text, mtInformation, 0, mbOK);
}

// --- Pages ----------------------------------------------------------------------------------------

QWidget* TMainForm::baueStart()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* titel = new QLabel(QStringLiteral("Datenaustausch mit der Heizkosten-Abrechnungsfirma"), seite);
    QFont f = titel->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    titel->setFont(f);
    v->addWidget(titel);
    v->addSpacing(20);
    // Each button gets a row of its own with a stretch behind it, which keeps it at its own width
    // on the left instead of filling the page.
    auto knopf = [&](const QString& text, const char* name) {
        // The captions' blanks aligned them in a fixed font; here the button centres them.
        auto* b = new QPushButton(text.trimmed(), seite);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(260, 44);
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(b);
        zeile->addStretch();
        v->addLayout(zeile);
        return b;
    };
    btnExport = knopf(QStringLiteral("      Export                  "), "btnExport");
    btnImport = knopf(QStringLiteral("      Import                  "), "btnImport");
    btnEinstellungen = knopf(QStringLiteral("       Einstellungen     "), "btnEinstellungen");
    v->addStretch();
    connect(btnExport, &QPushButton::clicked, this, &TMainForm::ExportClick);
    connect(btnImport, &QPushButton::clicked, this, &TMainForm::ImportClick);
    connect(btnEinstellungen, &QPushButton::clicked, this, &TMainForm::EinstellungenClick);
    return seite;
}

// Copies the parts built by baueZweiListen into the members, because the struct itself is gone
// when the function returns; the widgets live on as children of the page.
QWidget* TMainForm::baueExport()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    const ZweiListen z = baueZweiListen(seite, g, QStringLiteral("1. Objekte mit A-Sätzen:"),
                                        QStringLiteral("Objekte für den Export:"), "SrcList_Export", "DstList_Export",
                                        {"btnInclude", "btnIncludeAll", "btnExclude", "btnExcludeAll"});
    SrcList_Export = z.quelle;
    DstList_Export = z.ziel;
    btnInclude = z.pfeile[0];
    btnIncludeAll = z.pfeile[1];
    btnExclude = z.pfeile[2];
    btnExcludeAll = z.pfeile[3];
    Btn_Kostenpunkte = knopfIn(seite, z.schritte, QStringLiteral("2. Kostenpunkte überprüfen"), "Btn_Kostenpunkte");
    Btn_Daten_Speichern = knopfIn(seite, z.schritte, QStringLiteral("3. Daten speichern (B/K/M/L-Satz)"), "Btn_Daten_Speichern");
    Btn_Anschreiben_Export = knopfIn(seite, z.schritte, QStringLiteral("4. Anschreiben drucken"), "Btn_Anschreiben_Export");
    z.schritte->addStretch();
    // All four arrows use verschiebe, and the direction lies in the order of the two lists. Taking
    // a house back needs no clean-up in the database, unlike on the A data sheet.
    connect(btnInclude, &QPushButton::clicked, this, [this] { verschiebe(SrcList_Export, DstList_Export, false); });
    connect(btnIncludeAll, &QPushButton::clicked, this, [this] { verschiebe(SrcList_Export, DstList_Export, true); });
    connect(btnExclude, &QPushButton::clicked, this, [this] { verschiebe(DstList_Export, SrcList_Export, false); });
    connect(btnExcludeAll, &QPushButton::clicked, this, [this] { verschiebe(DstList_Export, SrcList_Export, true); });
    connect(Btn_Kostenpunkte, &QPushButton::clicked, this, &TMainForm::Btn_KostenpunkteClick);
    // A double click first makes the entry current, so the review opens for the clicked house.
    connect(DstList_Export, &QListWidget::itemDoubleClicked, this, [this] { Btn_KostenpunkteClick(); });
    connect(Btn_Daten_Speichern, &QPushButton::clicked, this, &TMainForm::Btn_Daten_SpeichernClick);
    connect(Btn_Anschreiben_Export, &QPushButton::clicked, this, &TMainForm::Btn_Anschreiben_ExportClick);
    // A tick is set only by leaving a review; a click on it is reverted.
    hakenNurVomProgramm(DstList_Export);
    return seite;
}

// Builds the review page once and empty. Btn_KostenpunkteClick fills the grids and
// zeigeBrennstoffdaten the fuel fields each time a house is reviewed.
QWidget* TMainForm::baueKosten()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    lblHaus = new QLabel(seite);
    lblHaus->setObjectName(QStringLiteral("lblHaus"));
    QFont f = lblHaus->font();
    f.setBold(true);
    lblHaus->setFont(f);
    v->addWidget(lblHaus);
    lblZeitraum = new QLabel(seite);
    lblZeitraum->setObjectName(QStringLiteral("lblZeitraum"));
    v->addWidget(lblZeitraum);
    KostenTabs = new QTabWidget(seite);
    KostenTabs->setObjectName(QStringLiteral("KostenTabs"));
    const QStringList kopf{QStringLiteral("W-Datum"), QStringLiteral("Betrag"), QStringLiteral("enth. Mwst"),
                           QStringLiteral("Buchungskonto"), QStringLiteral("Kostenart"), QStringLiteral("HD-Art"),
                           QStringLiteral("HD-Betrag")};
    // The position in this array is the grid index and the tab index at once. The fuel tab has to
    // stay at 0, since SpeichereBSatz turns to tab 0 when the closing stock is missing.
    const QString titel[] = {QStringLiteral("  Brennstoffkosten  "), QStringLiteral("   Heiznebenkosten   "),
                             QStringLiteral(" Zusatzkosten Heizung "), QStringLiteral(" Zusatzkosten Warmwasser "),
                             QStringLiteral(" Zusatzkosten Kaltwasser ")};
    for (int i = 0; i < 5; ++i) {
        KostenGrid[i] = neuesGrid(seite, kopf, QStringLiteral("KostenGrid%1").arg(i + 1));
        // Four of the tabs consist of the bare grid; only index 0 runs on and gets the fuel data
        // above its grid.
        if (i > 0) {
            KostenTabs->addTab(KostenGrid[i], titel[i].trimmed());
            continue;
        }
        // The fuel tab: the fuel data above the fuel postings.
        auto* tab = new QWidget(seite);
        auto* tv = new QVBoxLayout(tab);
        auto* kopfZeile = new QFormLayout;
        lblLiegenschaft = new QLabel(tab);
        lblLiegenschaft->setObjectName(QStringLiteral("lblLiegenschaft"));
        lblBrennstoff = new QLabel(tab);
        lblBrennstoff->setObjectName(QStringLiteral("lblBrennstoff"));
        lblBrennZeitraum = new QLabel(tab);
        kopfZeile->addRow(QStringLiteral("Liegenschafts-Nr:"), lblLiegenschaft);
        kopfZeile->addRow(QStringLiteral("Brennstoffart:"), lblBrennstoff);
        kopfZeile->addRow(QStringLiteral("Abrechnungszeitraum lt. Wertstellungsdatum:"), lblBrennZeitraum);
        // The values in the text colour, set apart from their captions, and drawn on the pixel grid:
        // at the start of a label the dots of "Ö" otherwise fall between two pixel columns and fade,
        // and "Öl in Liter" reads "Ol in Liter".
        for (QLabel* wert : {lblLiegenschaft, lblBrennstoff, lblBrennZeitraum}) {
            wert->setForegroundRole(QPalette::Text);
            QFont f = wert->font();
            f.setHintingPreference(QFont::PreferFullHinting);
            wert->setFont(f);
        }
        tv->addLayout(kopfZeile);
        // The stock fields sit in a widget of their own so that zeigeBrennstoffdaten can hide them
        // in one step for fuels that are not stocked.
        Bestandsfelder = new QWidget(tab);
        auto* bg = new QGridLayout(Bestandsfelder);
        bg->setContentsMargins(0, 0, 0, 0);
        lblMenge = new QLabel(QStringLiteral("Menge"), Bestandsfelder);
        bg->addWidget(lblMenge, 0, 1);
        bg->addWidget(new QLabel(QStringLiteral("Betrag"), Bestandsfelder), 0, 2);
        bg->addWidget(new QLabel(QStringLiteral("Datum"), Bestandsfelder), 0, 3);
        // Creates one stock row and hands its three fields back through the reference parameters.
        // The object names grow from the short name: "Anf" gives edAnfMenge, edAnfBetrag and
        // edAnfDatum.
        auto reihe = [&](int r, const QString& caption, TNumberEdit*& menge, TNumberEdit*& betrag, QLineEdit*& dat,
                         const char* n) {
            bg->addWidget(new QLabel(caption, Bestandsfelder), r, 0);
            menge = new TNumberEdit(Bestandsfelder);
            menge->setObjectName(QStringLiteral("ed%1Menge").arg(QLatin1String(n)));
            menge->SetDisplayFormat(QStringLiteral("#,##0.000"));
            betrag = new TNumberEdit(Bestandsfelder);
            betrag->setObjectName(QStringLiteral("ed%1Betrag").arg(QLatin1String(n)));
            betrag->SetDisplayFormat(QStringLiteral("#,##0.00"));
            dat = new QLineEdit(Bestandsfelder);
            dat->setObjectName(QStringLiteral("ed%1Datum").arg(QLatin1String(n)));
            SetEditMask(dat, QStringLiteral("99.99.9999"));
            InstallEnterToNextControl(dat);
            bg->addWidget(menge, r, 1);
            bg->addWidget(betrag, r, 2);
            bg->addWidget(dat, r, 3);
            // textEdited comes only from the user's typing and not from setText, so loading a
            // house does not count as a change. The flag makes ZurueckClick save even when the
            // house is not marked as finished.
            for (QLineEdit* e : {static_cast<QLineEdit*>(menge), static_cast<QLineEdit*>(betrag), dat})
                connect(e, &QLineEdit::textEdited, this, [this] { Z.datenGeaendert = true; });
        };
        reihe(1, QStringLiteral("Anfangsbestand:"), edAnfMenge, edAnfBetrag, edAnfDatum, "Anf");
        reihe(2, QStringLiteral("Endbestand:"), edEndMenge, edEndBetrag, edEndDatum, "End");
        auto* hinweis = new QLabel(QStringLiteral("Bitte geben Sie hier mindestens den Endbestand und Enddatum an."),
                                   Bestandsfelder);
        hinweis->setWordWrap(true);
        bg->addWidget(hinweis, 1, 4, 2, 1);
        bg->setColumnStretch(4, 1);
        tv->addWidget(Bestandsfelder);
        lblBrennstoffHinweis = new QLabel(tab);
        lblBrennstoffHinweis->setObjectName(QStringLiteral("lblBrennstoffHinweis"));
        lblBrennstoffHinweis->setWordWrap(true);
        lblBrennstoffHinweis->setForegroundRole(QPalette::Text);
        lblBrennstoffHinweis->setFrameShape(QFrame::StyledPanel);
        lblBrennstoffHinweis->setMargin(4);
        lblBrennstoffHinweis->hide();
        tv->addWidget(lblBrennstoffHinweis);
        tv->addWidget(KostenGrid[0], 1);
        KostenTabs->addTab(tab, titel[0].trimmed());
    }
    // The ten captions must keep the order in which Btn_KostenpunkteClick lines up the values of a
    // user row.
    NutzerGrid = neuesGrid(seite,
                           {QStringLiteral("Nutzer-Nr."), QStringLiteral("Einheit"), QStringLiteral("Bezeichnung"),
                            QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Wohnt von"),
                            QStringLiteral("bis"), QStringLiteral("m² Heizung"), QStringLiteral("m² Warmwasser"),
                            QStringLiteral("MwSt")},
                           QStringLiteral("NutzerGrid"));
    KostenTabs->addTab(NutzerGrid, QStringLiteral("Mieter - Informationen"));
    v->addWidget(KostenTabs, 1);
    cbFertig = new QCheckBox(QStringLiteral("Dieses Objekt ist fertig überprüft und kann in der Auswahlliste somit als "
                                            "FERTIG gekennzeichnet werden."),
                             seite);
    cbFertig->setObjectName(QStringLiteral("cbFertig"));
    v->addWidget(cbFertig);
    return seite;
}

// Builds the same box twice, for heating and for water; the loop value decides captions, object
// names, members and handlers, so a change to the layout reaches both.
QWidget* TMainForm::baueImport()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    for (const RueckSatz art : {RueckSatz::D, RueckSatz::W}) {
        const bool d = art == RueckSatz::D;
        auto* box = new QGroupBox(d ? QStringLiteral("Heizkosten importieren:") : QStringLiteral("Wasserkosten importieren:"), seite);
        auto* bv = new QVBoxLayout(box);
        auto* vorschau = new QPushButton(d ? QStringLiteral("Vorschau der Abrechnungsdaten Heizung (D-Satz - DTTECD)")
                                           : QStringLiteral("Vorschau der Abrechnungsdaten Wasser (W-Satz - DTTECW)"),
                                         box);
        vorschau->setObjectName(d ? QStringLiteral("btnVorschauD") : QStringLiteral("btnVorschauW"));
        auto* uebernehmen = new QPushButton(d ? QStringLiteral("Abrechnungsdaten D-Satz übernehmen")
                                              : QStringLiteral("Abrechnungsdaten W-Satz übernehmen"),
                                            box);
        uebernehmen->setObjectName(d ? QStringLiteral("btnUebernehmenD") : QStringLiteral("btnUebernehmenW"));
        // Stays locked until leseErgebnis has read at least one row of this kind.
        uebernehmen->setEnabled(false);
        bv->addWidget(vorschau, 0, Qt::AlignLeft);
        bv->addWidget(uebernehmen, 0, Qt::AlignLeft);
        v->addWidget(box);
        if (d) {
            btnVorschauD = vorschau;
            btnUebernehmenD = uebernehmen;
            connect(vorschau, &QPushButton::clicked, this, &TMainForm::Btn_Vorschau_DClick);
            connect(uebernehmen, &QPushButton::clicked, this, &TMainForm::Btn_Uebernehmen_DClick);
        } else {
            btnVorschauW = vorschau;
            btnUebernehmenW = uebernehmen;
            // The water box is kept as a whole because seiteGewechselt hides it for version 3.0.
            WasserPanel = box;
            connect(vorschau, &QPushButton::clicked, this, &TMainForm::Btn_Vorschau_WClick);
            connect(uebernehmen, &QPushButton::clicked, this, &TMainForm::Btn_Uebernehmen_WClick);
        }
    }
    v->addStretch();
    return seite;
}

// Has the shape of the export page, but handlers of its own for the arrows: removing a house here
// must also clear its stored unit choice, which verschiebe does not do.
QWidget* TMainForm::baueASatz()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    const ZweiListen z = baueZweiListen(seite, g, QStringLiteral("Objekte:"),
                                        QStringLiteral("Objekte für das A-Satz Datenblatt:"), "SrcList_Aset", "DstList_ASet",
                                        {"Btn_Include_A", "Btn_Include_All_A", "Btn_Exclude_A", "Btn_Exclude_All_A"});
    SrcList_Aset = z.quelle;
    DstList_ASet = z.ziel;
    Btn_Include_A = z.pfeile[0];
    Btn_Include_All_A = z.pfeile[1];
    Btn_Exclude_A = z.pfeile[2];
    Btn_Exclude_All_A = z.pfeile[3];
    Btn_Wohnungen = knopfIn(seite, z.schritte, QStringLiteral("2. Wohnungen auswählen"), "Btn_Wohnungen");
    Btn_Datenblatt = knopfIn(seite, z.schritte, QStringLiteral("3. Datenblatt erstellen"), "Btn_Datenblatt");
    Btn_Anschreiben_ASatz = knopfIn(seite, z.schritte, QStringLiteral("4. Anschreiben drucken"), "Btn_Anschreiben_ASatz");
    z.schritte->addStretch();
    connect(Btn_Include_A, &QPushButton::clicked, this, &TMainForm::Btn_Include_AClick);
    connect(Btn_Include_All_A, &QPushButton::clicked, this, &TMainForm::Btn_Include_All_AClick);
    connect(Btn_Exclude_A, &QPushButton::clicked, this, &TMainForm::Btn_Exclude_AClick);
    connect(Btn_Exclude_All_A, &QPushButton::clicked, this, &TMainForm::Btn_Exclude_All_AClick);
    connect(Btn_Wohnungen, &QPushButton::clicked, this, &TMainForm::Btn_WohnungenClick);
    connect(DstList_ASet, &QListWidget::itemDoubleClicked, this, [this] { Btn_WohnungenClick(); });
    connect(Btn_Datenblatt, &QPushButton::clicked, this, &TMainForm::Btn_DatenblattClick);
    connect(Btn_Anschreiben_ASatz, &QPushButton::clicked, this, &TMainForm::Btn_Anschreiben_ASatzClick);
    // Only the unit choice ticks a house; a click on the box is reverted.
    hakenNurVomProgramm(DstList_ASet);
    // Must come last, as it touches all buttons created above. Both lists are still empty, so
    // everything starts disabled.
    aKnoepfe();
    return seite;
}

// The tick exists twice: Qt::UserRole holds the valid state, the check box only shows it. A click
// on an unticked house sets the box to Checked, the handler reads false from UserRole and puts it
// back. Resetting the box fires itemChanged again, which m_hakenSetzen stops; code that ticks on
// purpose must raise the same flag.
void TMainForm::hakenNurVomProgramm(QListWidget* liste)
{
    connect(liste, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_hakenSetzen)
            return;
        const bool an = item->data(Qt::UserRole).toBool();
        m_hakenSetzen = true;
        item->setCheckState(an ? Qt::Checked : Qt::Unchecked);
        m_hakenSetzen = false;
    });
}

// Builds the tabs for A records, the manager's address and the billing firms without loading data.
// Address and firms are read by seiteGewechselt whenever the page is entered.
QWidget* TMainForm::baueEinstellungen()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    EinstellungTabs = new QTabWidget(seite);
    EinstellungTabs->setObjectName(QStringLiteral("EinstellungTabs"));
    // A records
    auto* aTab = new QWidget(seite);
    auto* av = new QVBoxLayout(aTab);
    const auto aKnopf = [&](const QString& t, const char* name) {
        // The captions' blanks aligned them in a fixed font; the layout aligns them here.
        auto* b = new QPushButton(t.trimmed(), aTab);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(420);
        av->addWidget(b, 0, Qt::AlignLeft);
        return b;
    };
    Btn_A_erstellen = aKnopf(QStringLiteral("1.  Datenblatt für A-Satz erstellen"), "Btn_A_erstellen");
    btnASatzEinlesen = aKnopf(QStringLiteral("2.  Einlesen der A-Sätze ( DTTECA )"), "btnASatzEinlesen");
    Btn_ShowAll_A = aKnopf(QStringLiteral("  3.  Alle vorhandenen A-Sätze anzeigen"), "Btn_ShowAll_A");
    connect(Btn_A_erstellen, &QPushButton::clicked, this, &TMainForm::Btn_A_erstellenClick);
    connect(btnASatzEinlesen, &QPushButton::clicked, this, &TMainForm::Btn_A_einlesenClick);
    connect(Btn_ShowAll_A, &QPushButton::clicked, this, &TMainForm::Btn_ShowAll_AClick);
    av->addStretch();
    EinstellungTabs->addTab(aTab, QStringLiteral("         A Satz         "));
    // Manager address
    auto* vTab = new QWidget(seite);
    auto* vv = new QVBoxLayout(vTab);
    auto* form = new QFormLayout;
    // The index means the same field in four places: these captions, the lengths below, the values
    // set in seiteGewechselt and the pointers in VerwSpeichernClick. Index 8 is the mail address
    // in all of them, so a new field has to go into each at the same position.
    const QString labels[] = {QStringLiteral("Name:"), QStringLiteral("Firma:"), QStringLiteral("Strasse:"),
                              QStringLiteral("PLZ Ort:"), QStringLiteral("Tel.:"), QStringLiteral("Tel. 2:"),
                              QStringLiteral("Fax:"), QStringLiteral("Mobil:"), QStringLiteral("Mail:"),
                              QStringLiteral("Sonstiges")};
    // The limit also cuts text set by the program, not only typed text.
    const int laengen[] = {35, 35, 35, 35, 20, 20, 20, 20, 40, 30};
    for (int i = 0; i < 10; ++i) {
        VerwFeld[i] = new QLineEdit(vTab);
        VerwFeld[i]->setObjectName(QStringLiteral("VerwFeld%1").arg(i));
        VerwFeld[i]->setMaxLength(laengen[i]);
        VerwFeld[i]->setMinimumWidth(320);
        form->addRow(labels[i], VerwFeld[i]);
    }
    vv->addLayout(form);
    auto* speichern = new QPushButton(QStringLiteral("Speichern"), vTab);
    speichern->setObjectName(QStringLiteral("btnVerwSpeichern"));
    vv->addWidget(speichern, 0, Qt::AlignLeft);
    vv->addStretch();
    connect(speichern, &QPushButton::clicked, this, &TMainForm::VerwSpeichernClick);
    EinstellungTabs->addTab(vTab, QStringLiteral("  Verwalterdaten  "));
    // Billing firms
    auto* fTab = new QWidget(seite);
    auto* fv = new QVBoxLayout(fTab);
    FirmenGrid = neuesGrid(fTab,
                           {QStringLiteral("KundenNr"), QStringLiteral("Firma"), QStringLiteral("Strasse"),
                            QStringLiteral("PLZ Ort"), QStringLiteral("Tel"), QStringLiteral("Fax"), QStringLiteral("E-Mail")},
                           QStringLiteral("FirmenGrid"));
    fv->addWidget(FirmenGrid, 1);
    auto* fz = new QHBoxLayout;
    auto knopf = [&](const QString& t, const char* name) {
        auto* b = new QPushButton(t, fTab);
        b->setObjectName(QString::fromLatin1(name));
        fz->addWidget(b);
        return b;
    };
    connect(knopf(QStringLiteral(" H&inzufügen "), "btnFirmaNeu"), &QPushButton::clicked, this, &TMainForm::FirmaHinzufuegen);
    connect(knopf(QStringLiteral(" &Löschen    "), "btnFirmaLoeschen"), &QPushButton::clicked, this, &TMainForm::FirmaLoeschen);
    connect(knopf(QStringLiteral(" B&earbeiten  "), "btnFirmaBearbeiten"), &QPushButton::clicked, this, &TMainForm::FirmaBearbeiten);
    connect(knopf(QStringLiteral("  &Auswählen "), "btnFirmaAuswaehlen"), &QPushButton::clicked, this, &TMainForm::FirmaAuswaehlen);
    fz->addStretch();
    fv->addLayout(fz);
    auto* standard = new QGroupBox(QStringLiteral("Standard-Abrechnungsfirma"), fTab);
    auto* sv = new QVBoxLayout(standard);
    lblStandardFirma = new QLabel(standard);
    lblStandardFirma->setObjectName(QStringLiteral("lblStandardFirma"));
    sv->addWidget(lblStandardFirma);
    fv->addWidget(standard);
    connect(FirmenGrid, &QTableWidget::cellDoubleClicked, this, &TMainForm::FirmaAuswaehlen);
    // The shortcut works only while the grid itself has the focus, so Delete keeps its usual
    // meaning in text fields.
    auto* entf = new QShortcut(QKeySequence::Delete, FirmenGrid);
    entf->setContext(Qt::WidgetShortcut);
    connect(entf, &QShortcut::activated, this, &TMainForm::FirmaLoeschen);
    EinstellungTabs->addTab(fTab, QStringLiteral("   Abrechnungsfirmen  "));
    v->addWidget(EinstellungTabs);
    return seite;
}

// The stack sends no signal when the page is already current, so the refresh is then called
// directly. Either way seiteGewechselt runs once per call.
void TMainForm::showPage(int seite)
{
    if (Notebook->currentIndex() == seite)
        seiteGewechselt(seite);
    else
        Notebook->setCurrentIndex(seite);
}

// Refreshes a page each time it is entered, from Z, the exchange version or the database. Callers
// must therefore have filled Z before they call showPage.
void TMainForm::seiteGewechselt(int seite)
{
    try {
        setWhatsThis(QString::number(kHilfe[seite]));
        // Closing is offered on the start page only; elsewhere its place is taken by the way back,
        // whose handler saves what the page holds.
        btnBeenden->setVisible(seite == Startseite);
        btnZurueck->setVisible(seite != Startseite);
        if (seite == ImportSeite) {
            // Version 3.0 sends heating and water in one file.
            const bool neu = currentExchangeVersion() == ExchangeVersion::V30;
            WasserPanel->setVisible(!neu);
            btnVorschauD->setText(neu ? QStringLiteral("Vorschau der Abrechnungsdaten (DTD300_JJJJMMTThhmm.DAT)")
                                      : QStringLiteral("Vorschau der Abrechnungsdaten Heizung (D-Satz - DTTECD)"));
        } else if (seite == ExportSeite) {
            // House and period come from waehleObjekt, which has to run before the page is shown.
            lblHaus->setText(Z.hausZeile());
            lblZeitraum->setText(QStringLiteral("Abrechnungszeitraum: ") + datum(Z.hkVon) + QStringLiteral(" - ") +
                                 datum(Z.hkBis));
        } else if (seite == Einstellungen) {
            // Read anew on every entry, so address changes that were not saved are dropped. The
            // loaded record is kept as the old state that VerwSpeichern receives.
            m_verw = VerwLaden(MainConnection());
            const QString werte[] = {m_verw.name, m_verw.firma, m_verw.str, m_verw.ort, m_verw.tel,
                                     m_verw.tel2, m_verw.fax, m_verw.mob, m_verw.mail, m_verw.sonstiges};
            for (int i = 0; i < 10; ++i)
                VerwFeld[i]->setText(werte[i]);
            ladeFirmen();
        }
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0005 : Fehler MainForm : Notebo_change"));
    }
}

// --- Start page -----------------------------------------------------------------------------------

void TMainForm::ExportClick()
{
    // Rebuilds both lists from the stored choice, in which haken[i] belongs to export_[i]. Houses
    // ticked in an earlier session thus come back ticked.
    try {
        WaitCursor warten;
        const ExportListen l = FuelleExportListen(MainConnection(), Vars ? Vars->DataDir : QString());
        SrcList_Export->clear();
        SrcList_Export->addItems(l.haeuser);
        DstList_Export->clear();
        // The items already belong to the list when flags, data and check state are set, so each
        // step fires itemChanged; the flag keeps the tick guard out of it.
        m_hakenSetzen = true;
        for (int i = 0; i < l.export_.size(); ++i) {
            auto* item = new QListWidgetItem(l.export_[i], DstList_Export);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setData(Qt::UserRole, l.haken[i]);
            item->setCheckState(l.haken[i] ? Qt::Checked : Qt::Unchecked);
        }
        m_hakenSetzen = false;
        if (DstList_Export->count() > 0)
            DstList_Export->setCurrentRow(0);
        if (SrcList_Export->count() > 0)
            SrcList_Export->setCurrentRow(0);
        exportKnoepfe();
        showPage(Export);
        SrcList_Export->setFocus();
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0007 : Fehler MainForm : Export"));
    }
}

void TMainForm::ImportClick()
{
    showPage(ImportSeite);
}

void TMainForm::EinstellungenClick()
{
    // Always starts at the A records, while the return from the A data sheet leaves the tab as it
    // was.
    EinstellungTabs->setCurrentIndex(0);
    showPage(Einstellungen);
}

// Fills m_firmen and the grid from the same list and in the same order, so that a grid row can
// serve as an index. It has to run after every change to a firm.
void TMainForm::ladeFirmen()
{
    try {
        db::Connection& conn = MainConnection();
        m_firmen = AbrFirmen(conn);
        QList<QStringList> werte;
        for (const AbrFirma& f : m_firmen)
            werte << QStringList{f.kundennr, f.firma, f.str, f.ort, f.tel, f.fax, f.mail};
        zeilen(FirmenGrid, werte);
        const std::optional<AbrFirma> s = StandardFirma(conn);
        // Without a standard firm the label is emptied, so no earlier choice stays on display.
        lblStandardFirma->setText(s ? s->firma + u'\n' + s->str + u'\n' + s->ort + QStringLiteral("\nKundennr.: ") + s->kundennr
                                    : QString());
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0007 : Fehler MainForm : Einstellungen"));
    }
}

// --- Export page ----------------------------------------------------------------------------------

bool TMainForm::alleAbgehakt() const
{
    // Asks UserRole and not the check box, since the box may show a click that is about to be
    // reverted.
    for (int i = 0; i < DstList_Export->count(); ++i)
        if (!DstList_Export->item(i)->data(Qt::UserRole).toBool())
            return false;
    // An empty list counts as not finished here, because exportKnoepfe uses the result alone to
    // release saving and the letter.
    return DstList_Export->count() > 0;
}

// To be called after every change to the lists or ticks. With three houses of which two are
// ticked, moving and reviewing are possible, but saving and the letter stay locked until the third
// is done.
void TMainForm::exportKnoepfe()
{
    btnInclude->setEnabled(SrcList_Export->count() > 0);
    btnIncludeAll->setEnabled(SrcList_Export->count() > 0);
    btnExclude->setEnabled(DstList_Export->count() > 0);
    btnExcludeAll->setEnabled(DstList_Export->count() > 0);
    Btn_Kostenpunkte->setEnabled(DstList_Export->count() > 0);
    Btn_Daten_Speichern->setEnabled(alleAbgehakt());
    Btn_Anschreiben_Export->setEnabled(alleAbgehakt());
}

// Sets the valid state and the visible tick together, under the flag that silences the guard. A
// row outside the list does nothing. The buttons are not refreshed; the caller follows with
// exportKnoepfe.
void TMainForm::setzeHaken(int zeile, bool an)
{
    QListWidgetItem* item = DstList_Export->item(zeile);
    if (!item)
        return;
    m_hakenSetzen = true;
    item->setData(Qt::UserRole, an);
    item->setCheckState(an ? Qt::Checked : Qt::Unchecked);
    m_hakenSetzen = false;
}

// Moves houses for both pages by making new entries from the text alone. A tick is lost on the
// way: a house that is taken back and added again has to be reviewed again. Only lists called with
// mitHaken get a check box.
void TMainForm::eintraegeVerschieben(const QList<QListWidgetItem*>& items, QListWidget* von, QListWidget* nach,
                                     bool mitHaken)
{
    m_hakenSetzen = true;
    for (QListWidgetItem* item : items) {
        const QString text = item->text();
        // takeItem passes the ownership to the caller, hence the delete. The text was copied
        // before, as the item is gone afterwards.
        delete von->takeItem(von->row(item));
        auto* neu = new QListWidgetItem(text);
        if (mitHaken) {
            neu->setFlags(neu->flags() | Qt::ItemIsUserCheckable);
            neu->setData(Qt::UserRole, false);
            neu->setCheckState(Qt::Unchecked);
        }
        // Both lists stay sorted by their entry, so houses appear by number.
        int pos = 0;
        // The comparison is by text, so the order by number rests on leading zeros: "009" comes
        // before "010", whereas "9" would come after it. The target must already be sorted.
        while (pos < nach->count() && nach->item(pos)->text() < text)
            ++pos;
        nach->insertItem(pos, neu);
    }
    m_hakenSetzen = false;
}

// Moves the selected houses, or all of them, between the export lists. With nothing selected and
// alle false, the lists stay as they are.
void TMainForm::verschiebe(QListWidget* von, QListWidget* nach, bool alle)
{
    // Collected before anything moves, because each removal shifts the rows behind it.
    QList<QListWidgetItem*> items;
    for (int i = 0; i < von->count(); ++i)
        if (alle || von->item(i)->isSelected())
            items << von->item(i);
    eintraegeVerschieben(items, von, nach, nach == DstList_Export);
    // A row is chosen only where none is left, so that the review, which needs a current row, can
    // be started without another click.
    if (von->count() > 0 && von->currentRow() < 0)
        von->setCurrentRow(0);
    if (nach->count() > 0 && nach->currentRow() < 0)
        nach->setCurrentRow(0);
    exportKnoepfe();
}

// Writes entries and ticks in step, one tick per entry. It runs when the export page is left and
// before each review, so a tick set at the end of a review reaches the file only at the next of
// these points.
void TMainForm::speichereExportListe()
{
    ExportListenDatei d;
    for (int i = 0; i < DstList_Export->count(); ++i) {
        d.eintraege << DstList_Export->item(i)->text();
        d.haken << DstList_Export->item(i)->data(Qt::UserRole).toBool();
    }
    d.speichern(Vars ? Vars->DataDir : QString());
}

// Makes the current export entry the house under review: loads it into m_haus and copies number,
// address, fuel and period into Z. False covers no entry, an unknown house, no fuel, a declined
// period and an error alike, and the caller simply stops. Z may by then already hold the new
// house's number and address.
bool TMainForm::waehleObjekt()
{
    QListWidgetItem* item = DstList_Export->currentItem();
    if (!item)
        return false;
    try {
        db::Connection& conn = MainConnection();
        // value(0) yields 0 for an empty result, where an index access would fail.
        const int onr = exportHouses({item->text()}).value(0);
        m_haus = LadeExportObjekt(conn, onr);
        if (!m_haus)
            return false;
        // The first three characters are the padded house number: an entry starting with "007"
        // gives "007", and the letter handlers turn it into 7.
        Z.aktOnr = item->text().left(3);
        Z.aktObez = m_haus->obez;
        Z.aktOStrasse = m_haus->ostrasse;
        Z.aktOPlzOrt = m_haus->oplzort;
        // A fuel is required here because its kind later decides the unit and whether there are
        // stock fields, and the optional is read without a check right after.
        if (!m_haus->extHeizArt) {
            MsgDlg(QStringLiteral("Für das entsprechende Objekt wurde noch keine Brennstoffart gewählt.\nBitte wählen Sie "
                                  "zuerst in Kovaro unter Register Abrechnungen -> Heizkosten -> "
                                  "Heizkostenabrechnung - Heizkostenabrechnung über Fremdabrechner die gewünschte "
                                  "Brennstoffart aus."),
                   mtInformation, 0, mbOK);
            return false;
        }
        Z.aktBrennstoffart = *m_haus->extHeizArt;
        Z.aktBSonst = m_haus->bsonst;
        auto zeitraum = m_haus->abrechnungszeitraum();
        if (!zeitraum) {
            // No period in the house: ask for it, store it, and review with it.
            THXVHKZeitForm frage(Z.hausPfeilZeile(), this);
            if (frage.exec() != QDialog::Accepted)
                return false;
            // Stored before use, so the question does not come up again at the next review; the
            // entered dates then serve directly as the period.
            HkZeitraumSpeichern(conn, *m_haus, frage.von(), frage.bis());
            zeitraum = std::pair(frage.von(), frage.bis());
        }
        Z.hkVon = zeitraum->first;
        Z.hkBis = zeitraum->second;
        return true;
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0009 : Fehler MainForm : Get_Selected_Object"));
        return false;
    }
}

// Runs the whole review of one house: save the list, load the house, ask for the area keys,
// collect users and costs, then load the collected rows into the grids and show the page. The
// collecting calls must precede the loading ones, since the grids show what these have stored.
// Each failure returns early and leaves the user on the export list.
void TMainForm::Btn_KostenpunkteClick()
{
    const int zeile = DstList_Export->currentRow();
    if (zeile < 0)
        return;
    try {
        speichereExportListe();
        if (!waehleObjekt())
            return;
        TForm_qmHeiz qm(*m_haus, Z.hausPfeilZeile(), this);
        if (qm.exec() != QDialog::Accepted)
            return;
        // Kept beyond this call, because SpeichereBSatz needs the same keys when the review is
        // left.
        m_schluessel = qm.wahl();
        WaitCursor warten;
        // The tick is removed before collecting starts. If a later step fails, the house counts as
        // not reviewed and the export stays locked.
        setzeHaken(zeile, false);
        exportKnoepfe();
        cbFertig->setChecked(false);
        // A local object, so the progress window goes away on every return below, as does the wait
        // cursor.
        TLaufBForm fortschritt(this);
        fortschritt.setText(QStringLiteral("Bitte warten . . ."));
        fortschritt.show();
        db::Connection& conn = MainConnection();
        const ExportPruefung p{*m_haus, Z.hkVon, Z.hkBis, m_schluessel};
        NutzerErgebnis nutzer;
        try {
            // Has a handler of its own so that the message names the step that failed, with
            // different numbers for owners' associations and rented houses.
            nutzer = SammleNutzer(conn, p, &fortschritt);
        } catch (const std::exception&) {
            fehler(m_haus->istWeg() ? QStringLiteral("Error 0022 : Fehler MainForm : Get_WohnEig")
                                    : QStringLiteral("Error 0020 : Fehler MainForm : Get_WohnBew"));
            return;
        }
        // No exception, but a result that forbids the export; its own text tells the user what is
        // wrong with the house.
        if (nutzer.art != NutzerErgebnis::Art::Ok) {
            MsgDlg(nutzer.meldung(m_haus->onr), mtInformation, 0, mbOK);
            return;
        }
        try {
            // False stands for a missing account and gets its own message; other failures arrive
            // as exceptions.
            if (!SammleKosten(conn, p, currentExchangeVersion(), Z.waehrung, &fortschritt)) {
                MsgDlg(fehlendesKontoMeldung(), mtError, 0, mbOK);
                return;
            }
        } catch (const std::exception&) {
            fehler(QStringLiteral("Error 0015 : Fehler MainForm : Get_Kosten"));
            return;
        }
        // Grid i shows the cost type (i + 1) * 10: the fuel costs at index 0 are loaded with 10,
        // the extra costs of cold water at index 4 with 50.
        for (int i = 0; i < 5; ++i) {
            QList<QStringList> werte;
            for (const KostenZeile& k : LadeKostenZeilen(conn, m_haus->onr, (i + 1) * 10))
                werte << QStringList{datum(k.rechnungsdatum), zahl(k.betrag, "#,##0.00"), zahl(k.mwst, "#,##0.00"),
                                     k.kontoStr, k.kostenart, QString::number(k.hdart), zahl(k.hdbetrag, "#,##0.00")};
            zeilen(KostenGrid[i], werte);
        }
        QList<QStringList> nutzerWerte;
        // A missing area leaves the cell empty and does not show as 0,00, so that it can be told
        // from a real zero.
        for (const NutzerZeile& n : LadeNutzerZeilen(conn, m_haus->onr))
            nutzerWerte << QStringList{n.abrfirmaId, QString::number(n.enr), n.ebez, n.name, n.vname, datum(n.wohnVon),
                                       datum(n.wohnBis), n.qm ? zahl(*n.qm, "#,##0.00") : QString(),
                                       n.qmWarmw ? zahl(*n.qmWarmw, "#,##0.00") : QString(),
                                       n.mwstAusw ? QStringLiteral("J") : QStringLiteral("N")};
        zeilen(NutzerGrid, nutzerWerte);
        // Without a note the frame is hidden; the label would otherwise keep the note of the house
        // reviewed before.
        const QString hinweis = BrennstoffHinweis(conn, p, Z.waehrung);
        lblBrennstoffHinweis->setText(hinweis);
        lblBrennstoffHinweis->setVisible(!hinweis.isEmpty());
        KostenTabs->setCurrentIndex(0);
        showPage(ExportSeite);
        // Comes last because it clears the mark for changed data, so that the review starts as
        // unchanged.
        zeigeBrennstoffdaten();
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0008 : Fehler MainForm : Kostenpunkte"));
    }
}

// Fills the fuel tab in layers: first zeros and the billing period as defaults, then the values of
// a stored B record over them. What the record lacks keeps its default.
void TMainForm::zeigeBrennstoffdaten()
{
    try {
        db::Connection& conn = MainConnection();
        for (TNumberEdit* e : {edAnfMenge, edAnfBetrag, edEndMenge, edEndBetrag})
            e->SetValue(0), e->setText(FormatFloat(e->DisplayFormat(), 0.0));
        // Kept in Z as well, since SpeichereBSatz passes it on when the record is written.
        Z.aktOrdnungsbegriff = Ordnungsbegriff(conn, m_haus->onr);
        lblLiegenschaft->setText(Z.aktOrdnungsbegriff);
        Z.brennstoffText = BrennstoffText(Z.aktBrennstoffart);
        Z.brennstoffEinheit = BrennstoffEinheit(Z.aktBrennstoffart);
        lblBrennstoff->setText(Z.brennstoffText);
        // With a known unit the caption names it: "Liter" gives "Menge (Liter)".
        lblMenge->setText(Z.brennstoffEinheit.isEmpty() ? QStringLiteral("Menge")
                                                        : QStringLiteral("Menge (") + Z.brennstoffEinheit + u')');
        lblBrennZeitraum->setText(datum(Z.hkVon) + QStringLiteral(" - ") + datum(Z.hkBis));
        // The dates are set even when the fields are hidden, because bEingabe reads them in either
        // case.
        const bool mitBestand = !BrennstoffOhneBestand(Z.aktBrennstoffart);
        Bestandsfelder->setVisible(mitBestand);
        edAnfDatum->setText(datum(Z.hkVon));
        edEndDatum->setText(datum(Z.hkBis));
        if (mitBestand) {
            if (const std::optional<BSatzEingabe> b = LadeBSatz(conn, m_haus->onr)) {
                edAnfDatum->setText(datum(b->anfangsdatum));
                edEndDatum->setText(datum(b->enddatum));
                // Number and text are set together, as wert() checks the text for emptiness but
                // returns the number.
                auto zeige = [](TNumberEdit* e, const std::optional<double>& v) {
                    if (v) {
                        e->SetValue(*v);
                        e->setText(FormatFloat(e->DisplayFormat(), *v));
                    }
                };
                zeige(edAnfMenge, b->anfangsbestand);
                zeige(edAnfBetrag, b->anfangsbetrag);
                zeige(edEndMenge, b->endbestand);
                zeige(edEndBetrag, b->endbetrag);
            }
        }
        // Clears what typing for the house before may have left behind.
        Z.datenGeaendert = false;
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0014 : Fehler MainForm : Set Object Data"));
    }
}

// Passes the fields on unchecked: empty amounts as nullopt, unreadable dates as invalid. Whether
// that is enough is decided when the record is saved.
BSatzEingabe TMainForm::bEingabe() const
{
    BSatzEingabe e;
    e.anfangsbestand = wert(edAnfMenge);
    e.anfangsbetrag = wert(edAnfBetrag);
    e.endbestand = wert(edEndMenge);
    e.endbetrag = wert(edEndBetrag);
    e.anfangsdatum = datumAus(edAnfDatum);
    e.enddatum = datumAus(edEndDatum);
    return e;
}

// Saves the stock fields of the house under review. A false result means the user has seen a
// message and has to stay on the page, so ZurueckClick does not leave it.
bool TMainForm::SpeichereBSatz()
{
    if (!m_haus)
        return false;
    try {
        const ExportPruefung p{*m_haus, Z.hkVon, Z.hkBis, m_schluessel};
        // The namespace is needed, since the member of the same name hides the free function.
        if (!heating::SpeichereBSatz(MainConnection(), p, Z.aktOrdnungsbegriff, Z.waehrung, bEingabe())) {
            MsgDlg(endbestandMeldung(), mtInformation, 0, mbOK);
            KostenTabs->setCurrentIndex(0);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0016 : Fehler MainForm : Set_B_Satz"));
        return false;
    }
}

// Leads one step back and saves on the way. The A data sheet returns to the settings, the review
// to the export list, everything else to the start page. Leaving a review is also the only place
// where an export house gets its tick.
void TMainForm::ZurueckClick()
{
    try {
        switch (Notebook->currentIndex()) {
        case Export:
            speichereExportListe();
            showPage(Startseite);
            break;
        case ExportSeite: {
            // The export list is out of sight during the review, so its current row is still the
            // house that was reviewed.
            const int zeile = DstList_Export->currentRow();
            // The question comes only if the box is not ticked. Answering No does not hold the
            // user on the page; it leaves the house unticked.
            bool fertig = cbFertig->isChecked();
            if (!fertig)
                fertig = MsgDlg(QStringLiteral("Sie haben die Kostenpunkte und die Mieterinformationen für das Objekt: ") +
                                    Z.aktOnr +
                                    QStringLiteral(" überprüft, wollen Sie dieses Objekt für den Export als \"fertig\" "
                                                   "markieren?\nAlle Objekte müssen als \"überprüft\" gekennzeichnet "
                                                   "sein, um die Exportdaten erstellen zu können."),
                                mtConfirmation, 0, mbYesNo) == mrYes;
            if (fertig) {
                // Saving comes before the tick: if it fails, the page stays open and the house
                // cannot pass for finished.
                if (!SpeichereBSatz())
                    return;
                Z.datenGeaendert = false;
                setzeHaken(zeile, true);
            } else {
                // An unfinished house is saved only after typing. If the closing stock was entered
                // and the question answered with No, the value is kept and the house stays
                // unticked.
                if (Z.datenGeaendert) {
                    if (!SpeichereBSatz())
                        return;
                    Z.datenGeaendert = false;
                }
                setzeHaken(zeile, false);
            }
            NutzerGrid->setRowCount(0);
            showPage(Export);
            exportKnoepfe();
            break;
        }
        case ASatzdaten:
            showPage(Einstellungen);
            break;
        default:
            showPage(Startseite);
            break;
        }
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0006 : Fehler MainForm : Zurück"));
    }
}

// --- Saving and printing --------------------------------------------------------------------------

void TMainForm::Btn_Daten_SpeichernClick()
{
    // Puts the control lists before the export: the dialog can show or print them, and only its
    // acceptance starts the writing of the files.
    QStringList eintraege;
    for (int i = 0; i < DstList_Export->count(); ++i)
        eintraege << DstList_Export->item(i)->text();
    Z.exportOnrListe = ExportOnrListe(eintraege);
    const QList<int> haeuser = exportHouses(eintraege);
    THXVQRDPrWasDlg dlg(this);
    // The callback may run while the dialog stays open. It makes two reports, first with kosten
    // true, then false; if the first fails, the second is not tried.
    dlg.Listen = [this, haeuser](bool drucken) {
        for (const bool kosten : {true, false}) {
            QString err;
            auto seiten = KontrolllisteSeiten(MainConnection(), kosten, haeuser, &err);
            if (!seiten) {
                MsgDlg(err, mtError, 0, mbOK);
                return;
            }
            SeitenZeigen(seiten, drucken);
        }
    };
    if (dlg.exec() == QDialog::Accepted)
        SaveExportFiles();
}

// Writes two files in a fixed order: choose the first name, gather the data for both, write the
// B/K file, choose the second name, write the M/L file. Cancelling the first choice leaves
// everything untouched; cancelling the second ends the run after the B/K file, without the message
// of success.
void TMainForm::SaveExportFiles()
{
    const ExchangeVersion v = currentExchangeVersion();
    QStringList eintraege;
    for (int i = 0; i < DstList_Export->count(); ++i)
        eintraege << DstList_Export->item(i)->text();
    // Yields a path that may be written, or an empty one to stop. The file dialog does not ask
    // about an existing file, so it is done here; No and Cancel both end the run.
    auto waehle = [&](bool erste) -> QString {
        const QString vorschlag = exportFileName(erste, v, QDateTime::currentDateTime());
        MsgDlg(exportDiskHint(erste, v), mtInformation, 0, mbOK);
        const QString pfad = DateiWaehlen(erste ? QStringLiteral("B/K-Satz speichern unter :")
                                                : QStringLiteral("M/L-Satz speichern unter :"),
                                          QDir::homePath(), vorschlag);
        if (pfad.isEmpty())
            return QString();
        if (QFileInfo::exists(pfad) &&
            MsgDlg(QStringLiteral("Datei ist schon vorhanden ! Ersetzen ?"), mtConfirmation, 0, mbYesNoCancel) != mrYes)
            return QString();
        return pfad;
    };
    try {
        const QString erste = waehle(true);
        if (erste.isEmpty())
            return;
        // Declared outside the block so that the data outlive it. The block ends the wait cursor
        // and the progress window before the second file dialog opens.
        ExportFiles dateien;
        {
            WaitCursor warten;
            TLaufBForm fortschritt(this);
            fortschritt.setText(QStringLiteral("Bitte warten . . ."));
            fortschritt.show();
            dateien = heating::SaveExportFiles(MainConnection(), exportHouses(eintraege), v, &fortschritt);
        }
        SchreibeExportDatei(erste, dateien.bkDatei);
        const QString zweite = waehle(false);
        if (zweite.isEmpty())
            return;
        SchreibeExportDatei(zweite, dateien.mlDatei);
        MsgDlg(QStringLiteral("Daten erfolgreich gespeichert."), mtInformation, 0, mbOK);
        Btn_Anschreiben_Export->setEnabled(true);
    } catch (const ExportFailure& e) {
        // Handlers are tried from top to bottom, so the specific ones must stand before
        // std::exception. An ExportFailure brings a complete text and needs no prefix.
        fehler(e.text());
    } catch (const FileError& e) {
        fehler(QStringLiteral("Error 0010 : Fehler MainForm : Speichern\r") + QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Error 0010 : Fehler MainForm : Speichern\r") + QString::fromUtf8(e.what()));
    }
}

void TMainForm::Btn_Anschreiben_ExportClick()
{
    // Tells the two letters apart: false for the one sent with the export, true for the one sent
    // with the A data sheet.
    Z.briefArt = false;
    // The sender is the manager of the house last reviewed, else of the first exported one.
    int onr = Z.aktOnr.toInt();
    // An empty Z.aktOnr converts to 0, which means that no house has been chosen yet; "012" gives
    // 12 and is used as it is.
    if (onr == 0 && DstList_Export->count() > 0)
        onr = exportHouses({DstList_Export->item(0)->text()}).value(0);
    // The house number is copied into the callback, which builds one letter for each firm it is
    // called with. The letter opens as a preview and is not printed directly.
    FirmaWaehlen([this, onr](const AbrFirma& firma) {
        QString err;
        auto seiten = AnschreibenKostenSeiten(MainConnection(), onr, firma, QDate::currentDate(), &err);
        if (!seiten) {
            MsgDlg(err, mtError, 0, mbOK);
            return;
        }
        SeitenZeigen(seiten, false);
    });
}

// --- Settings -------------------------------------------------------------------------------------

void TMainForm::FirmaHinzufuegen()
{
    // nullopt opens the form for a new firm; the grid is read again only if the form was accepted.
    TForm_AbrFirma_bearb dlg(std::nullopt, this);
    if (dlg.exec() == QDialog::Accepted)
        ladeFirmen();
}

// Follows a strict order: remember the id, lock the record, reload, find the firm again, edit. The
// lock lives in a local object, so it covers the form and the reload after it and ends with the
// function.
void TMainForm::FirmaBearbeiten()
{
    const int r = FirmenGrid->currentRow();
    if (r < 0 || r >= m_firmen.size())
        return;
    // Held while it is edited here: another window of this or another workstation is kept out.
    const auto id = m_firmen[r].id;
    const std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(MainConnection(), QStringLiteral("ABRFIRMA"), QString::number(id),
                                                                QStringLiteral("Die Abrechnungsfirma konnte nicht gelesen werden."));
    // Without the lock there is no editing.
    if (!sperre)
        return;
    ladeFirmen(); // with what another saved before
    // The reload may have changed the rows: if a firm above was deleted meanwhile, row 2 is now
    // row 1. The firm is therefore looked up by its id, and nothing opens if it is gone.
    const auto gefunden = std::find_if(m_firmen.cbegin(), m_firmen.cend(), [id](const AbrFirma& f) { return f.id == id; });
    if (gefunden == m_firmen.cend())
        return;
    TForm_AbrFirma_bearb dlg(*gefunden, this);
    if (dlg.exec() == QDialog::Accepted)
        ladeFirmen();
}

// Also reached with the Delete key, hence the checks for a missing row. The list is read again
// even after an error, so that the grid shows what is really stored.
void TMainForm::FirmaLoeschen()
{
    const int r = FirmenGrid->currentRow();
    if (r < 0 || r >= m_firmen.size())
        return;
    if (MsgDlg(QStringLiteral("Abrechnungsfirma wirklich löschen?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    try {
        AbrFirmaLoeschen(MainConnection(), m_firmen[r].id);
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0027 : Fehler MainForm : Löschen"));
    }
    ladeFirmen();
}

// Serves the button and the double click in the grid. The reload also renews the label of the
// standard firm below the list.
void TMainForm::FirmaAuswaehlen()
{
    const int r = FirmenGrid->currentRow();
    if (r < 0 || r >= m_firmen.size())
        return;
    try {
        StandardFirmaSetzen(MainConnection(), m_firmen[r].id);
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0026 : Fehler MainForm : Auswahl"));
    }
    ladeFirmen();
}

void TMainForm::VerwSpeichernClick()
{
    VerwAdresse neu;
    // Same order as VerwFeld; the pointers let the loop write each text straight into its member.
    QString* felder[] = {&neu.name, &neu.firma, &neu.str, &neu.ort, &neu.tel, &neu.tel2, &neu.fax, &neu.mob, &neu.mail,
                         &neu.sonstiges};
    for (int i = 0; i < 10; ++i)
        *felder[i] = VerwFeld[i]->text();
    try {
        // Old and new state go in together. m_verw moves on only after success, so another attempt
        // after an error still starts from the last stored address.
        VerwSpeichern(MainConnection(), m_verw, neu);
        m_verw = neu;
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0033 : Fehler MainForm : Speichern"));
    }
}

// --- Import of the firm's results -----------------------------------------------------------------

void TMainForm::Btn_A_einlesenClick()
{
    // Reads the A records of the firm and then opens the takeover window with the customer number
    // found in the file. Version 3.0 filters by prefix and extension, the older one by the fixed
    // name.
    const ExchangeVersion v = currentExchangeVersion();
    const bool neu = v == ExchangeVersion::V30;
    const QString pfad = DateiOeffnen(QStringLiteral("2. A-Sätze einlesen :"),
                                      neu ? QStringLiteral("A-Satz (DTA300_*.DAT)") : QStringLiteral("DTTECA (DTTECA*)"),
                                      neu ? QString() : QStringLiteral("DTTECA"));
    if (pfad.isEmpty())
        return;
    const std::optional<Einlesen> e = dateiEinlesen(RueckSatz::A, v, pfad);
    if (!e)
        return;
    ALesenZeigen(e->kundennr);
}

// Common reader for A, D and W files: check the name, show the hint, read the file, evaluate the
// records and show the protocol. A value comes back only if the records were really read; in every
// other case the caller just stops.
std::optional<Einlesen> TMainForm::dateiEinlesen(RueckSatz art, ExchangeVersion v, const QString& pfad)
{
    const QString name = QFileInfo(pfad).fileName();
    // An empty text means that the name fits; only the file name is checked, without its folder.
    if (const QString f = dateinameFehler(art, v, name); !f.isEmpty()) {
        MsgDlg(f, mtError, 0, mbOK);
        return std::nullopt;
    }
    MsgDlg(pruefHinweis(), mtInformation, 0, mbOK);
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        MsgDlg(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(QDir::toNativeSeparators(pfad)), mtError, 0, mbOK);
        return std::nullopt;
    }
    // The file is read completely and closed before the evaluation, so it is not held open during
    // the database work.
    const QStringList zeilen = recordLines(datei.readAll());
    datei.close();
    const QDate heute = QDate::currentDate();
    Einlesen e;
    {
        WaitCursor warten;
        TLaufBForm fortschritt(this);
        fortschritt.setText(QStringLiteral("Bitte warten . . ."));
        fortschritt.show();
        // The protocol is delivered through the callback in the middle of the run, not after it.
        // If its pages cannot be built, only the message appears and the reading goes on.
        e = LeseRueckSaetze(
            MainConnection(), art, name, zeilen, v,
            [this, heute, &fortschritt](const ProtokollBericht& b) {
                // The protocol comes before any question: the progress window must not cover it.
                fortschritt.hide();
                QString err;
                auto seiten = ProtokollSeiten(b, heute, &err);
                if (!seiten) {
                    MsgDlg(err, mtError, 0, mbOK);
                    return;
                }
                SeitenZeigen(seiten, false);
            },
            &fortschritt);
    }
    if (!e.gelesen)
        return std::nullopt;
    return e;
}

// The four slots only add the record kind to their button; the work lies in leseErgebnis and
// uebernimmErgebnis, which treat heating and water alike.
void TMainForm::Btn_Vorschau_DClick() { leseErgebnis(RueckSatz::D); }
void TMainForm::Btn_Vorschau_WClick() { leseErgebnis(RueckSatz::W); }
void TMainForm::Btn_Uebernehmen_DClick() { uebernimmErgebnis(RueckSatz::D); }
void TMainForm::Btn_Uebernehmen_WClick() { uebernimmErgebnis(RueckSatz::W); }

// Reads a result file, previews it and then releases the matching takeover. Water files exist only
// in version 2.1, so W uses that version whatever the setting.
void TMainForm::leseErgebnis(RueckSatz art)
{
    const ExchangeVersion v = art == RueckSatz::W ? ExchangeVersion::V21 : currentExchangeVersion();
    const bool d = art == RueckSatz::D;
    QString filter;
    QString vorschlag;
    // Version 3.0 has no fixed name to propose. For the older one the name is also the filter:
    // "DTTECD" becomes "DTTECD (DTTECD*)".
    if (d && v == ExchangeVersion::V30) {
        filter = QStringLiteral("D-Satz (DTD300_*.DAT)");
    } else {
        vorschlag = d ? QStringLiteral("DTTECD") : QStringLiteral("DTTECW");
        filter = vorschlag + QStringLiteral(" (") + vorschlag + QStringLiteral("*)");
    }
    const QString pfad = DateiOeffnen(d ? QStringLiteral("D-Sätze einlesen :") : QStringLiteral("W-Sätze einlesen :"), filter, vorschlag);
    if (pfad.isEmpty())
        return;
    const std::optional<Einlesen> gelesen = dateiEinlesen(art, v, pfad);
    if (!gelesen)
        return;
    const Einlesen& e = *gelesen;
    const QDate heute = QDate::currentDate();
    QString err;
    // A preview that fails gives a message but does not stop the takeover, as the records have
    // been read by then.
    auto seiten = ErgebnisVorschauSeiten(MainConnection(), art, heute, &err);
    if (!seiten)
        MsgDlg(err, mtError, 0, mbOK);
    else
        SeitenZeigen(seiten, false);
    // A file without rows locks the takeover again, even if an earlier file had released it.
    const bool zeilenDa = e.zeilen > 0;
    (d ? btnUebernehmenD : btnUebernehmenW)->setEnabled(zeilenDa);
    // Version 2.1 sends heating and water apart: one kind waits while the other is pending.
    if (v == ExchangeVersion::V21)
        (d ? btnVorschauW : btnVorschauD)->setEnabled(!zeilenDa);
}

// Opens the booking window for one kind. It reports no result, so the buttons go back to their
// starting state however it was closed, and another takeover needs a new preview first.
void TMainForm::uebernimmErgebnis(RueckSatz art)
{
    BuchenZeigen(art);
    btnVorschauD->setEnabled(true);
    btnVorschauW->setEnabled(true);
    btnUebernehmenD->setEnabled(false);
    btnUebernehmenW->setEnabled(false);
}

// --- A data sheet ---------------------------------------------------------------------------------

bool TMainForm::aAlleAbgehakt() const
{
    // An empty list counts as complete here, unlike in alleAbgehakt, so aKnoepfe has to ask for a
    // chosen house as well.
    for (int i = 0; i < DstList_ASet->count(); ++i)
        if (!DstList_ASet->item(i)->data(Qt::UserRole).toBool())
            return false;
    return true;
}

// To be called after each change to the two lists or to a tick. The data sheet and the letter need
// at least one house and a unit choice for every one of them.
void TMainForm::aKnoepfe()
{
    const bool gewaehlt = DstList_ASet->count() > 0;
    Btn_Include_A->setEnabled(SrcList_Aset->count() > 0);
    Btn_Include_All_A->setEnabled(SrcList_Aset->count() > 0);
    Btn_Exclude_A->setEnabled(gewaehlt);
    Btn_Exclude_All_A->setEnabled(gewaehlt);
    Btn_Wohnungen->setEnabled(gewaehlt);
    Btn_Datenblatt->setEnabled(gewaehlt && aAlleAbgehakt());
    Btn_Anschreiben_ASatz->setEnabled(gewaehlt && aAlleAbgehakt());
}

// Sister of verschiebe for the A data sheet. It always returns to the first rows and gives the
// focus to the offer, so that houses can be added one after another.
void TMainForm::aVerschiebe(QListWidget* von, QListWidget* nach, bool alle)
{
    QList<QListWidgetItem*> items;
    // On the way out the current row moves even if it is not selected. Btn_Exclude_AClick has just
    // cleared the stored units of that very entry, so it must not stay in the list.
    for (int i = 0; i < von->count(); ++i)
        if (alle || von->item(i)->isSelected() || (von == DstList_ASet && i == von->currentRow()))
            items << von->item(i);
    eintraegeVerschieben(items, von, nach, nach == DstList_ASet);
    if (DstList_ASet->count() > 0)
        DstList_ASet->setCurrentRow(0);
    if (SrcList_Aset->count() > 0) {
        SrcList_Aset->setCurrentRow(0);
        SrcList_Aset->setFocus();
    }
    aKnoepfe();
}

// Every start of the data sheet begins afresh with empty lists. Without Vars all houses are
// offered, and -1 stands in for the manager.
void TMainForm::Btn_A_erstellenClick()
{
    try {
        SrcList_Aset->clear();
        DstList_ASet->clear();
        const bool alle = !Vars || Vars->AlleObjekteZeigen;
        db::Connection& conn = MainConnection();
        SrcList_Aset->addItems(AObjektListe(conn, alle, Vars ? Vars->AktVerwalter : -1));
        aKnoepfe();
        // Without a house number the call covers all houses, so that no unit choice of an earlier
        // run gets into the new data sheet.
        AExpLeeren(conn);
        if (SrcList_Aset->count() > 0)
            SrcList_Aset->setCurrentRow(0);
        showPage(ASatzdaten);
        SrcList_Aset->setFocus();
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0029 : Fehler MainForm : Erstellen"));
    }
}

void TMainForm::Btn_Include_AClick() { aVerschiebe(SrcList_Aset, DstList_ASet, false); }
void TMainForm::Btn_Include_All_AClick() { aVerschiebe(SrcList_Aset, DstList_ASet, true); }

void TMainForm::Btn_Exclude_AClick()
{
    // Without a current entry nothing is cleared or moved, even if the button is enabled.
    QListWidgetItem* item = DstList_ASet->currentItem();
    if (!item)
        return;
    try {
        // The stored choice goes first, the entry after it. If the clearing throws, the house
        // keeps its place and its tick.
        AExpLeeren(MainConnection(), AObjektNr(item->text()));
        aVerschiebe(DstList_ASet, SrcList_Aset, false);
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0035 : Fehler MainForm : Exclude"));
    }
}

void TMainForm::Btn_Exclude_All_AClick()
{
    try {
        // Same order as for a single house: clear the stored choices, then empty the list.
        AExpLeeren(MainConnection());
        aVerschiebe(DstList_ASet, SrcList_Aset, true);
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0034 : Fehler MainForm : ExcludeAll"));
    }
}

// Opens the unit choice for the current house, from the button or a double click. It is the only
// way for a house on this page to get its tick.
void TMainForm::Btn_WohnungenClick()
{
    QListWidgetItem* item = DstList_ASet->currentItem();
    if (!item)
        return;
    try {
        const std::optional<ExportObjekt> haus = LadeExportObjekt(MainConnection(), AObjektNr(item->text()));
        if (!haus)
            return;
        // Z must be filled before the window opens, because its heading line is built from these
        // values.
        Z.aktOnr = item->text().left(3);
        Z.aktObez = haus->obez;
        Z.aktOStrasse = haus->ostrasse;
        Z.aktOPlzOrt = haus->oplzort;
        Z.aktBSonst = haus->bsonst;
        if (!WohnungenZeigen(*haus, Z.hausPfeilZeile()))
            return;
        // Reached only after acceptance. Cancelling changes nothing, so a house that was ticked
        // before stays ticked.
        m_hakenSetzen = true;
        item->setData(Qt::UserRole, true);
        item->setCheckState(Qt::Checked);
        m_hakenSetzen = false;
        aKnoepfe();
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0030 : Fehler MainForm : Wohnungen"));
    }
}

void TMainForm::Btn_DatenblattClick()
{
    // Repeats the condition of the button, so that the report cannot be built from an incomplete
    // choice if the handler is called another way.
    if (!aAlleAbgehakt()) {
        MsgDlg(QStringLiteral("Nicht bei allen Objekten wurden die Wohnungen ausgewählt.\rWählen Sie erst die Wohnungen aus."),
               mtInformation, 0, mbOK);
        return;
    }
    try {
        MsgDlg(QStringLiteral("Drucken Sie nachfolgenden Bericht aus und teilen Sie die Daten Ihrer Abrechnungsfirma mit."),
               mtInformation, 0, mbOK);
        QString err;
        // A null result explains itself through err; exceptions are caught separately below.
        auto seiten = ADatenblattSeiten(MainConnection(), currentExchangeVersion(), QDate::currentDate(), &err);
        if (!seiten) {
            MsgDlg(err, mtError, 0, mbOK);
            return;
        }
        SeitenZeigen(seiten, false);
        Btn_Anschreiben_ASatz->setEnabled(true);
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0031 : Fehler MainForm : Datenblatt"));
    }
}

// Counterpart of Btn_Anschreiben_ExportClick for the A data sheet. The exchange version is copied
// into the callback with the house number, as the letter depends on both.
void TMainForm::Btn_Anschreiben_ASatzClick()
{
    Z.briefArt = true;
    // The sender is the manager of the house whose units were chosen last, else of the first chosen one.
    int onr = Z.aktOnr.toInt();
    // 0 means that no unit choice has set a house yet; the first entry of the list then supplies
    // the number.
    if (onr == 0 && DstList_ASet->count() > 0)
        onr = AObjektNr(DstList_ASet->item(0)->text());
    const ExchangeVersion v = currentExchangeVersion();
    FirmaWaehlen([this, onr, v](const AbrFirma& firma) {
        QString err;
        auto seiten = ABriefSeiten(MainConnection(), onr, firma, v, QDate::currentDate(), &err);
        if (!seiten) {
            MsgDlg(err, mtError, 0, mbOK);
            return;
        }
        SeitenZeigen(seiten, false);
    });
}

void TMainForm::Btn_ShowAll_AClick()
{
    // Only shows stored records: neither the lists nor Z are touched, so it can be opened at any
    // time.
    try {
        QString err;
        auto seiten = AlleASaetzeSeiten(MainConnection(), QDate::currentDate(), &err);
        if (!seiten) {
            MsgDlg(err, mtError, 0, mbOK);
            return;
        }
        SeitenZeigen(seiten, false);
    } catch (const std::exception&) {
        fehler(QStringLiteral("Error 0032 : Fehler MainForm : ShowAll"));
    }
}

} // namespace kovaro::heating
