/*
 * Runs backups and restores of three kinds from one dialog page and lists the earlier runs. The
 * kind m_art (0 data, 1 reports, 2 Nachweise) picks the texts, the folder, the history and the
 * file filter, so a change of kind goes through SetKind(). A start button sets m_sichernTabAktiv,
 * switches the page to its running state, gives a DatensicherungLauf the environment from
 * laufUmgebung() and afterwards reloads the history. The callbacks in the global
 * sonstigesAufrufe() may be empty and are tested before use. The third tab stands apart: a version
 * import drives it through the ProgressReporter methods.
 */
#include "exchange/ui/sonstiges_form.h"

#include "foundation/db/firebird_env.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "foundation/wait_cursor.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QSysInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

SonstigesAufrufe g_sonstigesAufrufe;
// A QPointer turns null by itself when the form is destroyed, so importSeite() and
// importFortschritt() return null afterwards instead of a dangling pointer.
QPointer<TSonstigesForm> g_importSeite;

QLabel* sonstigesUeberschrift(QWidget* parent)
{
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    // Relative to the label's own font: 10 pt becomes 12 pt.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

QLabel* sonstigesText(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

SonstigesAufrufe& sonstigesAufrufe()
{
    return g_sonstigesAufrufe;
}

ProgressReporter* importFortschritt()
{
    // The implicit conversion to the ProgressReporter base keeps null as null, so callers can test
    // the result.
    return g_importSeite.data();
}

TSonstigesForm* importSeite()
{
    return g_importSeite.data();
}

void setImportSeite(TSonstigesForm* seite)
{
    g_importSeite = seite;
}

TSonstigesForm::TSonstigesForm(QWidget* owner) : TSonstigesForm(owner, false) {}

// The build methods must run before the calls at the end: SetKind(0) writes into labels of both
// tabs and into the history grid, and tabGewechselt(0) needs the button that buildHistory()
// creates. Moved further up, they would work on null pointers.
TSonstigesForm::TSonstigesForm(QWidget* owner, bool eingebettet) : QDialog(owner), m_eingebettet(eingebettet)
{
    setObjectName(QStringLiteral("TSonstigesForm"));
    setWindowTitle(QStringLiteral("Sonstiges"));
    auto* haupt = new QHBoxLayout(this);
    haupt->addWidget(buildAuswahl());
    auto* rechts = new QVBoxLayout;
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->addTab(buildSichernTab(), QStringLiteral("Datensicherung"));
    cxPageControl1->addTab(buildRestoreTab(), QStringLiteral("Wiederherstellung"));
    cxPageControl1->addTab(buildImportTab(), QStringLiteral("Datenimport aus früherer Version"));
    // Hidden rather than left out, so that index 2 stays valid for ShowImportPage().
    cxPageControl1->setTabVisible(2, false);
    rechts->addWidget(cxPageControl1, 0);
    rechts->addWidget(buildHistory(), 1);
    haupt->addLayout(rechts, 1);
    // Connected only now, because QTabWidget already emits currentChanged when its first tab is
    // added, and tabGewechselt() would then use a button that does not exist yet. The explicit
    // tabGewechselt(0) below makes up for the missed signal.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int i) { tabGewechselt(i); });
    ZurueckBtn1->setVisible(!eingebettet);
    ZurueckBtn2->setVisible(!eingebettet);
    ApplyLookAndFeel(this);
    if (!eingebettet)
        resize(900, 640);
    SetKind(0);
    tabGewechselt(0);
    laufAnzeigen(false);
}

TSonstigesForm* TSonstigesForm::CreateEmbedded(QWidget* owner, QWidget* hostPanel)
{
    auto* form = new TSonstigesForm(owner, true);
    form->setWindowFlags(Qt::Widget);
    // Moves ownership: from here on hostPanel is the parent and deletes the form, while owner was
    // its parent only during construction.
    form->setParent(hostPanel);
    return form;
}

QWidget* TSonstigesForm::buildAuswahl()
{
    auto* box = new QGroupBox(QStringLiteral("Auswahl:"), this);
    auto* l = new QVBoxLayout(box);
    cxRadioButtonDaten = new QRadioButton(QStringLiteral("Datensicherung"), box);
    cxRadioButtonBerichte = new QRadioButton(QStringLiteral("Berichtesicherung"), box);
    cxRadioButtonNachweise = new QRadioButton(QStringLiteral("Nachweis-Dokumentensicherung"), box);
    // Checked before the toggled signals are connected; otherwise SetKind() would run here, while
    // the labels and the grid are still null.
    cxRadioButtonDaten->setChecked(true);
    int art = 0;
    for (QRadioButton* r : {cxRadioButtonDaten, cxRadioButtonBerichte, cxRadioButtonNachweise}) {
        // A radio button would shrink below its caption on a small screen; the box keeps it whole.
        r->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        l->addWidget(r);
        // toggled also fires for the button that loses the check; testing `an` leaves one
        // SetKind() per change. art is captured by value, so the three lambdas keep 0, 1 and 2
        // although the counter moves on and ends with this method.
        connect(r, &QRadioButton::toggled, this, [this, art](bool an) {
            if (an)
                SetKind(art);
        });
        ++art;
    }
    l->addStretch(1);
    return box;
}

QWidget* TSonstigesForm::buildSichernTab()
{
    auto* w = new QWidget(this);
    auto* l = new QGridLayout(w);
    SichernUeberschrift = sonstigesUeberschrift(w);
    SichernText = sonstigesText(w);
    l->addWidget(SichernUeberschrift, 0, 0, 1, 3);
    l->addWidget(SichernText, 1, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Sichern auf:"), w), 2, 0);
    ZielEdit = new QLineEdit(w);
    l->addWidget(ZielEdit, 2, 1);
    DirButton = new QPushButton(QStringLiteral("..."), w);
    // Narrow, so that the path beside it keeps the room.
    DirButton->setFixedWidth(40);
    DirButton->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    l->addWidget(DirButton, 2, 2);
    SichernBitBtn = new QPushButton(QStringLiteral("&Datensicherung starten"), w);
    l->addWidget(SichernBitBtn, 3, 1, Qt::AlignLeft);
    // The status label, file label and bar of a run are created here but hidden again by
    // laufAnzeigen(false) at the end of the constructor; they show only while a backup runs.
    LabelDatensicherungStatus = new QLabel(QStringLiteral("Datensicherung läuft..."), w);
    FileLabel = new QLabel(w);
    ProgressBar1 = new QProgressBar(w);
    l->addWidget(LabelDatensicherungStatus, 4, 0, 1, 3);
    l->addWidget(FileLabel, 5, 0, 1, 3);
    l->addWidget(ProgressBar1, 6, 0, 1, 3);
    ZurueckBtn1 = new QPushButton(QStringLiteral("&Zurück"), w);
    l->addWidget(ZurueckBtn1, 7, 2);
    l->setRowStretch(8, 1);
    l->setColumnStretch(1, 1);
    connect(DirButton, &QPushButton::clicked, this, [this] { DirButtonClick(); });
    connect(SichernBitBtn, &QPushButton::clicked, this, [this] { SichernBitBtnClick(); });
    connect(ZurueckBtn1, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

QWidget* TSonstigesForm::buildRestoreTab()
{
    auto* w = new QWidget(this);
    auto* l = new QGridLayout(w);
    RestoreUeberschrift = sonstigesUeberschrift(w);
    RestoreText = sonstigesText(w);
    RestoreText2 = sonstigesText(w);
    l->addWidget(RestoreUeberschrift, 0, 0, 1, 3);
    l->addWidget(RestoreText, 1, 0, 1, 3);
    l->addWidget(RestoreText2, 2, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Wiederherstellen aus Ordner:"), w), 3, 0);
    VonEdit = new QLineEdit(w);
    l->addWidget(VonEdit, 3, 1);
    Dir2Button = new QPushButton(QStringLiteral("..."), w);
    Dir2Button->setFixedWidth(40);
    Dir2Button->setToolTip(QStringLiteral("Datensicherung auswählen"));
    l->addWidget(Dir2Button, 3, 2);
    RestoreBitBtn = new QPushButton(QStringLiteral("&Wiederherstellung starten"), w);
    l->addWidget(RestoreBitBtn, 4, 1, Qt::AlignLeft);
    LabelWiederherstellungProgress = new QLabel(QStringLiteral("Wiederherstellung läuft..."), w);
    FileLabel2 = new QLabel(w);
    ProgressBar2 = new QProgressBar(w);
    l->addWidget(LabelWiederherstellungProgress, 5, 0, 1, 3);
    l->addWidget(FileLabel2, 6, 0, 1, 3);
    l->addWidget(ProgressBar2, 7, 0, 1, 3);
    ZurueckBtn2 = new QPushButton(QStringLiteral("&Zurück"), w);
    l->addWidget(ZurueckBtn2, 8, 2);
    l->setRowStretch(9, 1);
    l->setColumnStretch(1, 1);
    connect(Dir2Button, &QPushButton::clicked, this, [this] { ChooseRestoreFile(); });
    connect(RestoreBitBtn, &QPushButton::clicked, this, [this] { RestoreBitBtnClick(); });
    connect(ZurueckBtn2, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

QWidget* TSonstigesForm::buildImportTab()
{
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->addWidget(sonstigesUeberschrift(w));
    // Item 0 is the heading just added, and sonstigesUeberschrift() returns a QLabel, so the cast
    // holds. Inserting a widget before it would break this.
    static_cast<QLabel*>(l->itemAt(0)->widget())->setText(QStringLiteral("Datenimport, bitte warten..."));
    StatusLabel = new QLabel(w);
    cxProgressBarImport = new QProgressBar(w);
    cxProgressBarImport->setRange(0, 100);
    l->addWidget(StatusLabel);
    l->addWidget(cxProgressBarImport);
    l->addStretch(1);
    return w;
}

QWidget* TSonstigesForm::buildHistory()
{
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* kopf = new QHBoxLayout;
    HistoryLabel = new QLabel(QStringLiteral("Zuletzt durchgeführte Sicherungen:"), w);
    kopf->addWidget(HistoryLabel, 1);
    cxButtonWiderherstellenAuswahl = new QPushButton(QStringLiteral("Auswählen"), w);
    cxButtonWiderherstellenAuswahl->setToolTip(QStringLiteral("Markierte Datensicherung zur Wiederherstellung auswählen"));
    kopf->addWidget(cxButtonWiderherstellenAuswahl);
    l->addLayout(kopf);
    HistoryGrid = new QTreeWidget(w);
    HistoryGrid->setRootIsDecorated(false);
    HistoryGrid->setHeaderLabels({QStringLiteral("Art"), QStringLiteral("Erstellt am"), QStringLiteral("Gesichert in")});
    HistoryGrid->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    HistoryGrid->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    HistoryGrid->header()->setStretchLastSection(true);
    l->addWidget(HistoryGrid, 1);
    connect(cxButtonWiderherstellenAuswahl, &QPushButton::clicked, this, [this] { cxButtonWiderherstellenAuswahlClick(); });
    return w;
}

// Splits the mode into tab and kind. For example, 3 gives restore = true, so tab 1 is shown and
// tab 0 disabled, and the kind becomes 1 (reports); mode 0 shows tab 0 with kind 0. Kind 2 cannot
// be reached from here, only through its radio button or SetKind().
void TSonstigesForm::SetModus(int modus)
{
    const bool restore = modus >= 2;
    setWindowTitle(restore ? QStringLiteral("Wiederherstellung") : QStringLiteral("Datensicherung"));
    cxPageControl1->setCurrentIndex(restore ? 1 : 0);
    cxPageControl1->setTabEnabled(restore ? 0 : 1, false);
    (modus == 1 || modus == 3 ? cxRadioButtonBerichte : cxRadioButtonDaten)->setChecked(true);
    // Needed besides setChecked(), which emits toggled only when the state changes: in modes 0 and
    // 2 the data button is usually checked already, and no signal would come.
    SetKind(modus == 1 || modus == 3 ? 1 : 0);
}

void TSonstigesForm::SetKind(int art)
{
    m_art = art;
    SetKindTexts();
}

void TSonstigesForm::SetKindTexts()
{
    const SicherungsTexte t = Datensicherung::Texte(m_art, programmTitel(), NachweisPfad);
    SichernUeberschrift->setText(t.sichernUeberschrift);
    SichernBitBtn->setText(t.startKnopf);
    RestoreUeberschrift->setText(t.wiederherstellenUeberschrift);
    SichernText->setText(t.sichernText);
    RestoreText->setText(t.wiederherstellenText);
    RestoreText2->setText(t.ueberschreibenText);
    // Until the page is shown the folder fields stay untouched; showEvent() fills them. On a
    // visible page a change of kind brings that kind's own folder and drops the chosen restore
    // file, which belonged to the kind before.
    if (isVisible()) {
        IniFile ini = kovaIni();
        const QString ordner = Datensicherung::OrdnerLesen(ini, m_art, SettingsDir);
        ZielEdit->setText(ordner);
        VonEdit->setText(ordner);
        restoreDatei.clear();
    }
    RefreshHistory();
}

void TSonstigesForm::RefreshHistory()
{
    // Cleared first, so that each early return below leaves an empty list rather than the rows of
    // another kind.
    HistoryGrid->clear();
    if (!Main_DM || !Main_DM->IBDatabase1.isConnected())
        return;
    QList<DasiEintrag> liste;
    try {
        liste = Datensicherung::Historie(Main_DM->IBDatabase1, m_art);
    } catch (const std::exception&) {
        return; // a database without the history shows none
    }
    static const QStringList arten = {QStringLiteral("Daten"), QStringLiteral("Berichte"), QStringLiteral("Nachweise")};
    for (const DasiEintrag& e : liste) {
        auto* item = new QTreeWidgetItem(HistoryGrid);
        // QStringList::value() returns an empty text for an index outside the list, so an unknown
        // kind number leaves the cell blank.
        item->setText(0, arten.value(e.daten));
        item->setText(1, e.datumZeit.toString(QStringLiteral("dd.MM.yyyy, HH:mm:ss")));
        item->setText(2, e.ort());
        item->setToolTip(2, e.ort());
        // Column 2 displays ort(), so the bare path and the computer name are kept in item data,
        // where cxButtonWiderherstellenAuswahlClick() reads them under the same two roles.
        item->setData(2, Qt::UserRole, e.pfad);
        item->setData(2, Qt::UserRole + 1, e.rechner);
    }
    // Makes the first row current, so "Auswählen" works without a click in the list.
    if (HistoryGrid->topLevelItemCount() > 0)
        HistoryGrid->setCurrentItem(HistoryGrid->topLevelItem(0));
}

// Reads the folder settings anew on each show and forgets the restore file chosen earlier, so a
// restore does not start with a choice from the last visit. SetKindTexts() then also reloads the
// history.
void TSonstigesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    IniFile ini = kovaIni();
    const QString ordner = Datensicherung::OrdnerLesen(ini, m_art, SettingsDir);
    ZielEdit->setText(ordner);
    VonEdit->setText(ordner);
    restoreDatei.clear();
    SetKindTexts();
}

void TSonstigesForm::tabGewechselt(int index)
{
    cxButtonWiderherstellenAuswahl->setVisible(index == 1);
    // The import tab (index 2) leaves the flag as it was, since it belongs to neither backup nor
    // restore.
    if (index == 0 || index == 1)
        m_sichernTabAktiv = index == 0;
}

// Switches the page between idle and running. m_sichernTabAktiv must be set before the call, as it
// decides which tab's progress widgets appear: with laeuft true and the flag false, those of the
// restore tab show and those of the backup tab stay hidden. Every call with true needs one with
// false after it, or the start buttons stay hidden and the tabs locked.
void TSonstigesForm::laufAnzeigen(bool laeuft)
{
    SichernBitBtn->setVisible(!laeuft);
    RestoreBitBtn->setVisible(!laeuft);
    for (QWidget* w : {static_cast<QWidget*>(LabelDatensicherungStatus), static_cast<QWidget*>(FileLabel),
                       static_cast<QWidget*>(ProgressBar1)})
        w->setVisible(laeuft && m_sichernTabAktiv);
    for (QWidget* w : {static_cast<QWidget*>(LabelWiederherstellungProgress), static_cast<QWidget*>(FileLabel2),
                       static_cast<QWidget*>(ProgressBar2)})
        w->setVisible(laeuft && !m_sichernTabAktiv);
    // Locks the tabs and the kind during a run, because the progress callbacks look at
    // m_sichernTabAktiv on each call and tabGewechselt() would change it.
    cxPageControl1->tabBar()->setEnabled(!laeuft);
    for (QWidget* w : {static_cast<QWidget*>(cxRadioButtonDaten), static_cast<QWidget*>(cxRadioButtonBerichte),
                       static_cast<QWidget*>(cxRadioButtonNachweise), static_cast<QWidget*>(DirButton),
                       static_cast<QWidget*>(Dir2Button), static_cast<QWidget*>(cxButtonWiderherstellenAuswahl)})
        w->setEnabled(!laeuft);
    HistoryLabel->setText(laeuft ? (m_sichernTabAktiv ? QStringLiteral("Sicherung läuft...") : QStringLiteral("Wiederherstellung läuft..."))
                                 : QStringLiteral("Zuletzt durchgeführte Sicherungen:"));
}

// Builds what a run works with in three layers. First comes the environment from `umgebung` or,
// without it, the program's own values, for which Main_DM and Vars must exist. Then callbacks
// still empty are filled from sonstigesAufrufe() or with defaults, so a supplied one wins. Last,
// the three progress callbacks are set in any case. Several lambdas capture this, so the result
// must not outlive the form.
DatensicherungUmgebung TSonstigesForm::laufUmgebung()
{
    DatensicherungUmgebung u;
    if (umgebung) {
        u = umgebung();
    } else {
        u.dm = Main_DM;
        u.datenbank = Vars->DatabaseName;
        u.settingsDir = SettingsDir;
        u.nachweisPfad = NachweisPfad;
        u.titel = programmTitel();
        u.gbak = db::gbakProgram();
        u.benutzer = Main_DM->AdminUser;
        u.passwort = Main_DM->AdminPassword;
        u.lokal = Vars->LocalInstall || Datensicherung::AufDiesemPc(Vars->ProgDir, Vars->DatabaseName);
    }
    SonstigesAufrufe& a = sonstigesAufrufe();
    if (!u.auswahlSpeichern)
        u.auswahlSpeichern = [] {
            if (Vars)
                Vars->SaveAktAuswahl(false);
        };
    // Copied only when the main window has installed one; otherwise the callback stays empty.
    if (!u.trennen && a.Trennen)
        u.trennen = a.Trennen;
    if (!u.verbinden && a.Verbinden)
        u.verbinden = a.Verbinden;
    if (!u.datenGesichert)
        u.datenGesichert = [](const QDate& tag) {
            if (Vars)
                Vars->LastBackup = tag;
            if (sonstigesAufrufe().DatenGesichert)
                sonstigesAufrufe().DatenGesichert(tag);
        };
    if (!u.serviceNeu && a.ServiceNeuAnfordern)
        u.serviceNeu = a.ServiceNeuAnfordern;
    // ChooseRestoreFile() also updates VonEdit and restoreDatei, so the page shows a file picked
    // during the run; an empty text means the dialog was cancelled.
    if (!u.dateiWaehlen)
        u.dateiWaehlen = [this] { return ChooseRestoreFile() ? restoreDatei : QString(); };
    u.status = [this](const QString& text) {
        (m_sichernTabAktiv ? LabelDatensicherungStatus : LabelWiederherstellungProgress)->setText(text);
    };
    // Both labels get the text without a test, since laufAnzeigen() shows only the one of the
    // active tab.
    u.datei = [this](const QString& datei) {
        FileLabel->setText(datei);
        FileLabel2->setText(datei);
    };
    u.prozent = [this](int p) { (m_sichernTabAktiv ? ProgressBar1 : ProgressBar2)->setValue(p); };
    return u;
}

void TSonstigesForm::datenbankFehler(const std::exception& e)
{
    // A database error on the way (before the tool ran, or on reconnecting): shown, and the
    // databases are connected again when they are not.
    if (Vars)
        Vars->ShowDbError(QStringLiteral("Die Datensicherung konnte nicht durchgeführt werden."), e);
    if (Main_DM && !Main_DM->IBDatabase1.isConnected()) {
        try {
            // The main window's own callback is preferred because it connects both databases and
            // its lists; Main_DM->Connect() is the fallback.
            if (sonstigesAufrufe().Verbinden)
                sonstigesAufrufe().Verbinden();
            else
                Main_DM->Connect(Vars->DatabaseName);
        } catch (const std::exception&) {
        }
    }
}

void TSonstigesForm::SichernBitBtnClick()
{
    m_sichernTabAktiv = true;
    SonstigesAufrufe& a = sonstigesAufrufe();
    // Remembers whether this call really closed the postings view, so that only then it is opened
    // again below. Without the callback the value is false.
    const bool ansichtZu = a.BuchungsansichtSchliessen && a.BuchungsansichtSchliessen();
    if (a.CloseSearchPanel)
        a.CloseSearchPanel();
    SicherungsErgebnis ergebnis;
    {
        // The block limits the lifetime of the wait cursor and the run: both are gone before the
        // history is reloaded, the postings view reopened and the dialog closed.
        WaitCursor wait;
        laufAnzeigen(true);
        DatensicherungLauf lauf(laufUmgebung());
        try {
            ergebnis = lauf.Sichern(m_art, ZielEdit->text());
        } catch (const std::exception& e) {
            // The exception ends here, so laufAnzeigen(false) and the steps after the block also
            // follow a failed run.
            datenbankFehler(e);
        }
        laufAnzeigen(false);
    }
    RefreshHistory();
    if (ansichtZu && a.BuchungsansichtOeffnen)
        a.BuchungsansichtOeffnen();
    // Selects the current house and unit again after each run, whether it succeeded or not.
    if (a.SelectHaus && Vars)
        a.SelectHaus(Vars->AktObjekt, Vars->AktEinheit);
    // The embedded page is part of the main window and must stay; only the stand-alone dialog
    // closes, and only when the result asks for it.
    if (!m_eingebettet && ergebnis.schliessen)
        accept();
}

// The run gets restoreDatei, which the history button and the file dialog set together with
// VonEdit. While it is empty, the run still has the dateiWaehlen callback from laufUmgebung() to
// ask for a file.
void TSonstigesForm::RestoreBitBtnClick()
{
    m_sichernTabAktiv = false;
    RestoreErgebnis ergebnis;
    {
        laufAnzeigen(true);
        DatensicherungLauf lauf(laufUmgebung());
        try {
            ergebnis = lauf.Wiederherstellen(m_art, restoreDatei);
        } catch (const std::exception& e) {
            // Set explicitly, so that a restore broken off by an exception cannot lead to the
            // restart below.
            ergebnis = RestoreErgebnis::Fehler;
            datenbankFehler(e);
        }
        laufAnzeigen(false);
    }
    RefreshHistory();
    if (ergebnis == RestoreErgebnis::Neustart && sonstigesAufrufe().BeendenFuerNeustart)
        sonstigesAufrufe().BeendenFuerNeustart();
}

void TSonstigesForm::DirButtonClick()
{
    const QString ziel = ZielEdit->text();
    // A typed path that is no existing folder would be no use as a starting point, so the choice
    // then opens in SettingsDir.
    const QString start = QFileInfo(ziel).isDir() ? ziel : SettingsDir;
    QString ordner;
    if (Vars && Vars->BrowseFolder(QStringLiteral("Verzeichnis auswählen"), start, true, ordner))
        ZielEdit->setText(ordner);
}

void TSonstigesForm::cxButtonWiderherstellenAuswahlClick()
{
    QTreeWidgetItem* zeile = HistoryGrid->currentItem();
    if (HistoryGrid->topLevelItemCount() == 0 || !zeile) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    const QString rechner = zeile->data(2, Qt::UserRole + 1).toString();
    const QString datei = zeile->data(2, Qt::UserRole).toString();
    // An entry with another computer's name holds a path that is valid there, not here, so it is
    // only explained and not taken over. An entry without a computer name counts as reachable from
    // this PC.
    if (!rechner.isEmpty() && rechner != QSysInfo::machineHostName()) {
        MsgDlg(QStringLiteral("Diese Sicherung liegt auf dem Arbeitsplatz %1 in %2. Kopieren Sie sie auf diesen PC und wählen Sie "
                              "sie unter \"Wiederherstellen aus Ordner:\" aus.")
                   .arg(rechner, datei),
               mtInformation, 0, mbOK);
        return;
    }
    // Both are set together, so the field shows the file that the restore will use.
    restoreDatei = datei;
    VonEdit->setText(restoreDatei);
}

bool TSonstigesForm::ChooseRestoreFile()
{
    QString ordner = VonEdit->text();
    // VonEdit holds a folder after a show but a file after a choice. For a file the dialog opens
    // in its folder: D:/Sicherung/a.dat gives D:/Sicherung.
    if (!QFileInfo(ordner).isDir())
        ordner = QFileInfo(ordner).path();
    OpenDialogXP.Filter = Datensicherung::Dateifilter(m_art);
    OpenDialogXP.InitialDir = ordner;
    QString datei;
    int filter = 1;
    // On cancel the earlier restoreDatei and the text of VonEdit stay unchanged.
    if (!ExecOpenDialog(datei, filter))
        return false;
    restoreDatei = datei;
    VonEdit->setText(datei);
    return true;
}

// Call it with true before an import starts: this resets position, bar and status text, so a
// second import begins at 0. With false the tab is hidden and the backup tab becomes current; the
// values stay until the next show.
void TSonstigesForm::ShowImportPage(bool zeigen)
{
    cxPageControl1->setTabVisible(2, zeigen);
    cxPageControl1->setCurrentIndex(zeigen ? 2 : 0);
    if (zeigen) {
        m_importPosition = 0;
        cxProgressBarImport->setValue(0);
        StatusLabel->clear();
    }
}

void TSonstigesForm::setText(const QString& text)
{
    StatusLabel->setText(text);
}

// Sets the amount that each StepIt() adds; it is 1 until the first call, and ShowImportPage() does
// not reset it.
void TSonstigesForm::setStep(double schritt)
{
    m_importSchritt = schritt;
}

void TSonstigesForm::StepIt()
{
    // The sum is kept as a double, so small steps are not lost: at 0.25 a step, four calls add up
    // to 1.0, where a whole-number counter would still stand at 0.
    m_importPosition += m_importSchritt;
    cxProgressBarImport->setValue(GaugePosition(m_importPosition));
}

} // namespace kovaro
