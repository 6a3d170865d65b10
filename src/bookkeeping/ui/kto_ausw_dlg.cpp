/*
 * Shows the chart of accounts as a tree of account kinds beside a grid and lets the user pick,
 * search, print or maintain accounts. ShowKontenAuswahl prepares the dialog and runs it; a change
 * of node, search text, view or house leads to RefreshKontenListe, which refills the shared
 * DM_2->KontenIBDataSet, copies it into m_model and looks for the row of KontoNr. m_bereit holds
 * such loads back while several settings change together. A pick goes through ergebnisAus into
 * Ergebnis, while maintenance is left to hooks installed from outside. Haus, AuswahlArt and the
 * mode flags have to be set before opening.
 */
#include "bookkeeping/ui/kto_ausw_dlg.h"

#include "bookkeeping/buchungs_zustand.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/konto_auswahl.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/haus_kontext.h"
#include "foundation/such_bedingung.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QSet>

namespace kovaro {

TKtoAuswDlg* KtoAuswDlg = nullptr;

namespace {

// Doubles as a mode flag: managementMode() is true as soon as AuswahlBtn carries any other text.
// Relabelling the button therefore changes what a double click does, whether Abbruch shows and
// which window bounds are used.
const QString kKtoAuswAuswahl = QStringLiteral("&Auswahl");
QString kontoGeld(const db::DbValue& v)
{
    return FormatFloat(QStringLiteral("#,##0.00 ") + (Vars ? Vars->GeldSymbol : QString()), db::toDecimal(v));
}

GridLayout kontenLayout()
{
    GridLayout l;
    l.columns = {{QStringLiteral("KNRSTR"), 0, 80, true},        {QStringLiteral("KBEZ"), 1, 300, true},
                 {QStringLiteral("KKLASSE"), 2, 40, true},       {QStringLiteral("KUSCHLNR1"), 3, 200, true},
                 {QStringLiteral("KBRUTTOWJ"), 4, 120, true},    {QStringLiteral("OPBETRAG"), 5, 100, false},
                 {QStringLiteral("KVERTEILUNG"), 6, 60, false}};
    l.sortKeys = {{QStringLiteral("KNRSTR"), false}};
    return l;
}

} // namespace

TKtoAuswDlg::TKtoAuswDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KtoAuswDlg"));
    setWindowTitle(QStringLiteral("Konten"));
    setMinimumSize(718, 538);
    setMaximumSize(2048, 2048);
    resize(860, 600);

    auto* root = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    AuswahlBtn = AddDialogButton(this, leiste, kKtoAuswAuswahl, QStringLiteral("AuswahlBtn"), QKeySequence(QStringLiteral("Ctrl+A")));
    AbbruchBtn = AddDialogButton(this, leiste, QStringLiteral("A&bbruch"), QStringLiteral("AbbruchBtn"),
                                 QKeySequence(QStringLiteral("Ctrl+B")));
    DruckenBtn = AddDialogButton(this, leiste, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"));
    EBBtn = AddDialogButton(this, leiste, QStringLiteral("Anfangsbestand (EB-Wert)"), QStringLiteral("EBBtn"));
    // The hidden state is the flag that ebModus() reads; showing the button switches the dialog to
    // opening balances.
    EBBtn->hide();
    AnsichtLabel = new QLabel(QStringLiteral("Ansicht:"), this);
    leiste->addWidget(AnsichtLabel);
    BaumBtn = AddDialogButton(this, leiste, QStringLiteral("Baumansicht"), QStringLiteral("BaumBtn"));
    ListeBtn = AddDialogButton(this, leiste, QStringLiteral("Listenansicht"), QStringLiteral("ListeBtn"));
    BaumBtn->setCheckable(true);
    ListeBtn->setCheckable(true);
    ObjektBtn = AddDialogButton(this, leiste, QStringLiteral("Objekt"), QStringLiteral("ObjektBtn"));
    ObjektBtn->setToolTip(QStringLiteral("Ein anderes Objekt auswählen"));
    leiste->addStretch();
    leiste->addWidget(makeHelpButton(this, 122));
    root->addLayout(leiste);

    auto* splitter = new QSplitter(this);
    m_baumPanel = new QWidget(splitter);
    auto* baumLayout = new QVBoxLayout(m_baumPanel);
    baumLayout->setContentsMargins(0, 0, 0, 0);
    Baum = new QTreeWidget(m_baumPanel);
    Baum->setObjectName(QStringLiteral("KlassenBaum"));
    Baum->setHeaderHidden(true);
    QHash<QString, QTreeWidgetItem*> knoten;
    // A parent has to come before its children in this list: knoten.value() returns null for an
    // unknown parent, and the item would then belong to no tree. Texts serve as keys, so a
    // parent's text must be unique.
    for (const KontoAuswahl::Knoten& k : KontoAuswahl::Baum()) {
        QTreeWidgetItem* item = k.eltern.isEmpty() ? new QTreeWidgetItem(Baum) : new QTreeWidgetItem(knoten.value(k.eltern));
        item->setText(0, k.text);
        knoten.insert(k.text, item);
    }
    baumLayout->addWidget(Baum, 1);
    auto* baumKnoepfe = new QHBoxLayout;
    SpeichernBtn = AddDialogButton(this, baumKnoepfe, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"));
    SpeichernBtn->setToolTip(QStringLiteral("Diesen Kontenrahmen als Musterkontenrahmen speichern"));
    ImportierenBtn = AddDialogButton(this, baumKnoepfe, QStringLiteral("&Importieren"), QStringLiteral("ImportierenBtn"));
    ImportierenBtn->setToolTip(QStringLiteral("Musterkontenrahmen importieren"));
    baumLayout->addLayout(baumKnoepfe);

    auto* listePanel = new QWidget(splitter);
    auto* listeLayout = new QVBoxLayout(listePanel);
    listeLayout->setContentsMargins(0, 0, 0, 0);
    m_ueberschrift = new QLabel(listePanel);
    m_ueberschrift->setObjectName(QStringLiteral("UeberschriftLabel"));
    listeLayout->addWidget(m_ueberschrift);
    // ONR and KNR together are the key by which a grid row is found again in the dataset, so both
    // must stay among the model's fields.
    m_model.setFields({QStringLiteral("KNRSTR"), QStringLiteral("KBEZ"), QStringLiteral("KKLASSE"), QStringLiteral("KUSCHLNR1"),
                       QStringLiteral("KBRUTTOWJ"), QStringLiteral("OPBETRAG"), QStringLiteral("KVERTEILUNG"), QStringLiteral("ONR"),
                       QStringLiteral("KNR")});
    m_model.setCaption(QStringLiteral("KNRSTR"), QStringLiteral("Konto"));
    m_model.setCaption(QStringLiteral("KBEZ"), QStringLiteral("Bezeichnung"));
    m_model.setCaption(QStringLiteral("KKLASSE"), QStringLiteral("Art"));
    m_model.setCaption(QStringLiteral("KUSCHLNR1"), QStringLiteral("Info"));
    m_model.setCaption(QStringLiteral("OPBETRAG"), QStringLiteral("Offen"));
    m_model.setCaption(QStringLiteral("KVERTEILUNG"), QStringLiteral("Verteilung"));
    m_grid = new DataGrid(listePanel);
    m_grid->setObjectName(QStringLiteral("cxGridKtoAusw"));
    m_grid->setModel(&m_model);
    GridLayout layout = kontenLayout();
    layout.columns.push_back({QStringLiteral("ONR"), 7, 40, false});
    layout.columns.push_back({QStringLiteral("KNR"), 8, 60, false});
    m_grid->applyLayout(layout);
    listeLayout->addWidget(m_grid, 1);
    auto* suchZeile = new QHBoxLayout;
    suchZeile->addWidget(new QLabel(QStringLiteral("Suche:"), listePanel));
    SuchEdit = new QLineEdit(listePanel);
    SuchEdit->setObjectName(QStringLiteral("SuchEdit"));
    SuchEdit->setMaxLength(kMaxSuchText);
    suchZeile->addWidget(SuchEdit, 1);
    AlleBtn = AddDialogButton(this, suchZeile, QStringLiteral("Alle"), QStringLiteral("AlleBtn"));
    AlleBtn->setEnabled(false);
    AlleLieferantenCheck = new QCheckBox(QStringLiteral("Alle Lieferanten anzeigen"), listePanel);
    AlleLieferantenCheck->hide();
    suchZeile->addWidget(AlleLieferantenCheck);
    BearbeitenPanel = new QWidget(listePanel);
    auto* bearbeiten = new QHBoxLayout(BearbeitenPanel);
    bearbeiten->setContentsMargins(0, 0, 0, 0);
    NeuBtn = AddDialogButton(this, bearbeiten, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"));
    AendernBtn = AddDialogButton(this, bearbeiten, QStringLiteral("&Ändern"), QStringLiteral("AendernBtn"));
    LoeschenBtn = AddDialogButton(this, bearbeiten, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"));
    suchZeile->addWidget(BearbeitenPanel);
    listeLayout->addLayout(suchZeile);
    splitter->setStretchFactor(1, 1);
    root->addWidget(splitter, 1);

    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    KontenLabel = panels[0];
    KontenLabel->setObjectName(QStringLiteral("KontenLabel"));

    connect(AuswahlBtn, &QPushButton::clicked, this, &TKtoAuswDlg::AuswahlClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(DruckenBtn, &QPushButton::clicked, this, &TKtoAuswDlg::DruckenClick);
    connect(BaumBtn, &QPushButton::clicked, this, [this] { SetBaumAnsicht(true); });
    connect(ListeBtn, &QPushButton::clicked, this, [this] { SetBaumAnsicht(false); });
    connect(ObjektBtn, &QPushButton::clicked, this, &TKtoAuswDlg::objektClick);
    connect(Baum, &QTreeWidget::currentItemChanged, this, &TKtoAuswDlg::knotenGewaehlt);
    connect(SuchEdit, &QLineEdit::textEdited, this, &TKtoAuswDlg::suchen);
    connect(AlleBtn, &QPushButton::clicked, this, [this] {
        SuchEdit->clear();
        suchen();
    });
    connect(AlleLieferantenCheck, &QCheckBox::toggled, this, [this] {
        if (m_bereit)
            RefreshKontenListe();
    });
    // Opening balance mode is tested first and wins over management mode; in both, an unset hook
    // makes the double click do nothing.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        // A double click; Enter is taken by the event filter.
        if (ebModus()) {
            if (EBWertAendern)
                EBWertAendern(*this);
        } else if (managementMode()) {
            if (KontoAendern)
                KontoAendern(*this);
        } else {
            AuswahlClick();
        }
    });
    // The member pointer is followed at the click, not here, so hooks may be installed or replaced
    // after construction; an unset one makes its button do nothing.
    const auto hook = [this](QPushButton* b, std::function<void(TKtoAuswDlg&)> TKtoAuswDlg::*f) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            if (this->*f)
                (this->*f)(*this);
        });
    };
    hook(NeuBtn, &TKtoAuswDlg::KontoNeu);
    hook(AendernBtn, &TKtoAuswDlg::KontoAendern);
    hook(LoeschenBtn, &TKtoAuswDlg::KontoLoeschen);
    hook(EBBtn, &TKtoAuswDlg::EBWertAendern);
    hook(SpeichernBtn, &TKtoAuswDlg::MusterSpeichern);
    hook(ImportierenBtn, &TKtoAuswDlg::MusterImportieren);
    m_grid->view()->installEventFilter(this);
    SuchEdit->installEventFilter(this);

    Baum->expandAll();
    WaehleKnoten(QStringLiteral("Betriebsausgaben"));
    BaumBtn->setChecked(true);
    ApplyLookAndFeel(this);
    RestoreGridLayoutEx(m_grid, {});
    // From here on node changes and searches reload the list; the selection above comes too early
    // for that, as the caller has not set a house yet.
    m_bereit = true;
}

TKtoAuswDlg::~TKtoAuswDlg()
{
    SaveGridLayout(m_grid);
    // The dataset belongs to DM_2 and outlives the dialog, so its state is reset here, provided
    // DM_2 still exists.
    if (DM_2)
        KontoAuswahl::EinzelkontoZuruecksetzen(DM_2->KontenIBDataSet);
}

bool TKtoAuswDlg::managementMode() const
{
    return AuswahlBtn->text() != kKtoAuswAuswahl;
}

bool TKtoAuswDlg::ebModus() const
{
    // isHidden() tells whether the button itself was hidden; isVisible() would be false until the
    // window is on screen, and Vorbereiten asks before that.
    return !EBBtn->isHidden();
}

QString TKtoAuswDlg::boundsSection() const
{
    return managementMode() ? QStringLiteral("TKtoAuswDlg2") : QStringLiteral("TKtoAuswDlg");
}

QString TKtoAuswDlg::Ueberschrift() const
{
    return m_ueberschrift->text();
}

QString TKtoAuswDlg::AktKnoten() const
{
    const QTreeWidgetItem* item = Baum->currentItem();
    return item ? item->text(0) : QString();
}

void TKtoAuswDlg::WaehleKnoten(const QString& text)
{
    // Matches the whole text at any depth and takes the first hit; an unknown text leaves the
    // selection as it was. A hit that is not yet current runs knotenGewaehlt through the signal.
    const QList<QTreeWidgetItem*> items = Baum->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (!items.isEmpty())
        Baum->setCurrentItem(items.first());
}

void TKtoAuswDlg::knotenGewaehlt()
{
    QTreeWidgetItem* item = Baum->currentItem();
    // Selecting the child runs this slot again through the signal. That inner call does the
    // loading, so the outer one returns without a second load.
    if (item && !item->parent() && item->childCount() > 0) {
        // A top node with children stands for its first child.
        Baum->setCurrentItem(item->child(0));
        SuchEdit->clear();
        AlleBtn->setEnabled(false);
        return;
    }
    if (m_bereit)
        RefreshKontenListe();
}

void TKtoAuswDlg::SetBaumAnsicht(bool baum)
{
    m_baumAnsicht = baum;
    // A click has already toggled the checkable button, so both states are set here: a second
    // click on "Baumansicht" would otherwise leave it unchecked while the tree is shown.
    BaumBtn->setChecked(baum);
    ListeBtn->setChecked(!baum);
    m_baumPanel->setVisible(baum);
    if (baum && AuswahlArt != 0) {
        const QString knoten = KontoAuswahl::ArtKnoten(AuswahlArt);
        if (!knoten.isEmpty()) {
            // m_bereit is off during the node change, so that the list is loaded once, at the end.
            // The old value is put back instead of true, because Vorbereiten calls this with false
            // and wants no load yet.
            const bool bereit = m_bereit;
            m_bereit = false;
            WaehleKnoten(knoten);
            m_bereit = bereit;
        }
    }
    spaltenAnpassen();
    if (m_bereit)
        RefreshKontenListe();
}

void TKtoAuswDlg::spaltenAnpassen()
{
    const int zeichen = fontMetrics().averageCharWidth();
    // The tree takes room from the grid, so the name column is narrower beside it: at 7 pixels per
    // average character it gets 210 pixels instead of 406.
    m_grid->setColumnWidth(QStringLiteral("KBEZ"), zeichen * (m_baumAnsicht ? 30 : 58));
}

void TKtoAuswDlg::hausVorbereiten(bool immer)
{
    KontenAnzeige& anzeige = DM_2->KontenInfo;
    // Loading is skipped while KontenInfo still holds this house in this mode; WechsleHaus passes
    // true to load in any case.
    if (!immer && anzeige.Haus() == Haus && anzeige.Vorlage() == VorlagenModus)
        return;
    anzeige.LadeHaus(MainConnection(), Haus, VorlagenModus);
    if (VorlagenModus)
        return;
    m_hausCaption = KontoAuswahl::HausUeberschrift(MainConnection(), Haus);
}

void TKtoAuswDlg::sonderSaldenBerechnen()
{
    if (VorlagenModus) {
        DM_2->KontenInfo.LoescheSonderSalden();
        return;
    }
    // A day in the year 9000 serves as an open end: postings of any realistic date lie before it.
    const QDate bis(9000, 1, 1);
    DM_2->KontenInfo.SetzeSonderSalden(DM_2->GetKontoSaldoAlt(Haus, 98000, bis, true, false),
                                       DM_2->GetKontoSaldoAlt(Haus, 99990, bis, true, false));
}

// Brings the dialog into the state for one opening. The mode flags, AuswahlArt and the state of
// AuswahlBtn and EBBtn must be set before, because they are read here. m_bereit keeps the single
// steps from loading; the one load follows at the end.
void TKtoAuswDlg::Vorbereiten(int hausArt)
{
    m_hausArt = hausArt;
    HausArt = hausArt;
    m_bereit = false;
    Baum->expandAll();
    const bool mitArt = AuswahlArt != 0;
    AnsichtLabel->setVisible(!mitArt);
    BaumBtn->setVisible(!mitArt);
    ListeBtn->setVisible(!mitArt);
    // A fixed AuswahlArt starts in the list; otherwise the view of the last opening is kept, which
    // the tree button still carries as its checked state.
    SetBaumAnsicht(mitArt ? false : BaumBtn->isChecked());
    hausVorbereiten(false);
    // The number is padded to three digits: house 7 gives "Konten Haus 007". In template mode
    // without BankingModus neither branch applies and the present title stays.
    if (BankingModus)
        setWindowTitle(QStringLiteral("Konten Haus ") + QStringLiteral("%1").arg(Haus, 3, 10, QLatin1Char('0')));
    else if (!VorlagenModus)
        setWindowTitle(m_hausCaption);
    AbbruchBtn->setVisible(!managementMode());
    sonderSaldenBerechnen();
    ObjektBtn->setVisible(!VorlagenModus && !OhneHausWahl);
    SpeichernBtn->setVisible(!VorlagenModus);
    ImportierenBtn->setVisible(!VorlagenModus);
    SuchEdit->clear();
    AlleBtn->setEnabled(false);
    m_model.setCaption(QStringLiteral("KBRUTTOWJ"), ebModus() ? QStringLiteral("Anfangsbestand") : QStringLiteral("Aktuelles WJ/OP"));
    m_bereit = true;
    RefreshKontenListe();
}

bool TKtoAuswDlg::ShowKontenAuswahl(int hausArt)
{
    Vorbereiten(hausArt);
    const bool ok = exec() == QDialog::Accepted;
    // Template mode and the hidden house button belong to the opening that asked for them.
    VorlagenModus = false;
    OhneHausWahl = false;
    return ok;
}

void TKtoAuswDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance after minimizing;
    // restoring the bounds then would undo a move or resize made by the user.
    if (!event->spontaneous()) {
        ApplyLookAndFeel(this);
        RestoreFormBounds(boundsSection(), this);
        m_grid->setFocus();
    }
    QDialog::showEvent(event);
}

// Accepting, rejecting and closing the dialog all end in done(), so the bounds are saved here for
// each of these ways out.
void TKtoAuswDlg::done(int result)
{
    SaveFormBounds(boundsSection(), this);
    QDialog::done(result);
}

void TKtoAuswDlg::RefreshKontenListe()
{
    if (!DM_2 || !Main_DM)
        return;
    const KontoAuswahl::Knoten* knoten = KontoAuswahl::FindeKnoten(AktKnoten());
    if (!m_baumAnsicht)
        m_ueberschrift->setText(QStringLiteral("Kontenliste"));
    else
        m_ueberschrift->setText(!knoten ? QString() : knoten->eltern.isEmpty() ? knoten->text : knoten->eltern + QStringLiteral(" - ") + knoten->text);
    const QString such = SuchEdit->text();
    AlleBtn->setEnabled(!such.isEmpty());

    QueryDataset& ds = DM_2->KontenIBDataSet;
    KontoAuswahl::ListenFilter filter;
    filter.haus = Haus;
    filter.vorlagen = VorlagenModus;
    filter.seite = m_hausArt;
    filter.baum = m_baumAnsicht;
    filter.knoten = knoten;
    filter.auswahlArt = AuswahlArt;
    filter.suchText = such;
    KontoAuswahl::BereiteListe(ds, filter);
    // Suppliers show only when linked to the house, unless the preference is off or the caller's box
    // asks for all of them.
    const bool liefObj = kovaIni().ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("LiefObj"), false) &&
                         !(!AlleLieferantenCheck->isHidden() && AlleLieferantenCheck->isChecked());
    if (liefObj) {
        // The linked numbers are fetched once per load and captured by value, since the dataset
        // keeps the filter after this function has returned. Rows of a class other than 71 pass; a
        // class 71 row passes only if its KNR is in the set.
        const QSet<int> verknuepft = KontoAuswahl::VerknuepfteLieferanten(MainConnection(), Haus);
        ds.setFilter([verknuepft](const reports::MemoryDataset& t, const reports::MemoryDataset::Row& row) {
            return db::toInt(t.valueIn(row, QStringLiteral("KKLASSE"))) != 71 ||
                   verknuepft.contains(int(db::toInt(t.valueIn(row, QStringLiteral("KNR")))));
        });
    } else {
        // The dataset is shared and keeps its filter, so an earlier one has to be removed.
        ds.setFilter({});
    }
    try {
        // Balances and rows are loaded in one try: if either fails, dataset and grid are emptied,
        // so that no rows of the former list stay selectable.
        DM_2->KontenInfo.LadeSalden(MainConnection(), ebModus());
        ds.open();
    } catch (const db::DbError& e) {
        ds.close();
        m_model.clear();
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return;
    }
    m_model.load(ds);
    KontenLabel->setText(QStringLiteral("Konten: %1").arg(m_model.rowCount()));
    listeAktivieren();
}

void TKtoAuswDlg::listeAktivieren()
{
    // Suppliers are global accounts: they are found under house 0.
    const bool global = AktKnoten() == QStringLiteral("Kreditoren (Lieferanten)") || AuswahlArt == 14;
    const int onr = global ? 0 : Haus;
    // Both parts of the key are compared. With Haus 7 and KontoNr 500 the row 7/500 is sought, but
    // under the supplier node 0/500. If the account is not in the present list, the first row is
    // taken.
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (db::toInt(m_model.value(r, QStringLiteral("ONR"))) == onr && db::toInt(m_model.value(r, QStringLiteral("KNR"))) == KontoNr) {
            m_grid->setCurrentSourceRow(r);
            return;
        }
    }
    m_grid->goToFirstRow();
}

// Besides filling ergebnis this leaves KontenIBDataSet on the same row, and the maintenance
// commands read ONR from there. On false neither has changed.
bool TKtoAuswDlg::AktuelleZeile(TErgebnis& ergebnis)
{
    const int row = m_grid->currentSourceRow();
    if (row < 0)
        return false;
    ergebnis = ergebnisAus(row);
    return true;
}

TKtoAuswDlg::TErgebnis TKtoAuswDlg::ergebnisAus(int row)
{
    reports::QueryDataset& ds = DM_2->KontenIBDataSet;
    // The grid's row is found again in the dataset by its key, so that printing and the maintenance
    // commands work on the same row.
    ds.first();
    for (int r = 0; r < ds.rowCount(); ++r) {
        ds.setCurrentRow(r);
        if (ds.fieldValue(QStringLiteral("ONR")) == m_model.value(row, QStringLiteral("ONR")) &&
            ds.fieldValue(QStringLiteral("KNR")) == m_model.value(row, QStringLiteral("KNR")))
            break;
    }
    const auto text = [&ds](const char* f) { return db::toString(ds.fieldValue(QLatin1String(f))).trimmed(); };
    const auto zahl = [&ds](const char* f, int ifNull) { return int(db::toInt(ds.fieldValue(QLatin1String(f)), ifNull)); };
    TErgebnis e;
    e.KontoNr = zahl("KNR", 0);
    e.KontoNrStr = ds.displayText(ds.fieldIndex(QStringLiteral("KNRSTR")));
    e.KontoBez = text("KBEZ");
    e.KontoText = text("KNRSTR") + u' ' + e.KontoBez;
    e.SaldoText = kontoGeld(ds.fieldValue(QStringLiteral("KBRUTTOWJ")));
    e.Klasse = zahl("KKLASSE", 0);
    // A class other than 20 gives -1 even if BANKNR is filled. A null RLPOS also becomes -1, which
    // is why callers test for RLPos >= 0.
    e.BankNr = e.Klasse == 20 ? zahl("BANKNR", -1) : -1;
    e.RLPos = zahl("RLPOS", -1);
    e.SevKnr = zahl("SEVKNR", 0);
    e.IstBewohnerSeite = text("KBEW") == u"J";
    e.Mit35aOderHeizung = text("BFREI1") == u"J" || text("BHEIZ") == u"J" || zahl("IHEIZK", 0) > 0;
    // The index follows the field name: BUTEXT1 goes to element 1 and BUTEXT5 to element 5;
    // element 0 is not filled here.
    for (int i = 1; i <= 5; ++i)
        e.Buchungstexte[size_t(i)] = db::toString(ds.fieldValue(QStringLiteral("BUTEXT%1").arg(i))).trimmed();
    // USTVOR is read only for account numbers below 100000: 99999 takes the field, 100000 gives 0.
    e.UstVor = e.KontoNr < 100000 ? db::toDouble(ds.fieldValue(QStringLiteral("USTVOR"))) : 0;
    return e;
}

void TKtoAuswDlg::AuswahlClick()
{
    const int row = m_grid->currentSourceRow();
    // In management mode the dialog closes even without a current row. Ergebnis and KontoNr then
    // keep their former values, so a caller must not take them for a new choice.
    if (row < 0) {
        if (!managementMode() && KeinEintrag(m_grid))
            return;
        accept();
        return;
    }
    const TErgebnis e = ergebnisAus(row);
    // In the tree the user can reach nodes that do not fit the kind asked for, so the row is
    // checked before it is accepted. A refused row leaves Ergebnis and KontoNr as they were and
    // the dialog open.
    if (!managementMode() && AuswahlArt != 0 && m_baumAnsicht) {
        const QString meldung = KontoAuswahl::ArtPruefung(AuswahlArt, e.Klasse, e.KontoNr, e.RLPos);
        if (!meldung.isEmpty()) {
            showInformation(meldung);
            return;
        }
    }
    Ergebnis = e;
    KontoNr = e.KontoNr;
    accept();
}

void TKtoAuswDlg::suchen()
{
    if (m_bereit)
        RefreshKontenListe();
}

void TKtoAuswDlg::WechsleHaus(int onr)
{
    // Haus and the kind of house are set first, as the following steps read them. KontoNr is kept,
    // so the same account number is selected again if the new house has it.
    Haus = onr;
    m_hausArt = Vars ? HausKontext::laden(MainConnection(), onr).value_or(HausKontext{}).hausArt() : 2;
    HausArt = m_hausArt;
    hausVorbereiten(true);
    if (Vars) {
        QString caption;
        Vars->HausCaption(onr, false, caption);
        m_hausCaption = caption;
    }
    setWindowTitle(m_hausCaption);
    sonderSaldenBerechnen();
    RefreshKontenListe();
}

void TKtoAuswDlg::objektClick()
{
    if (!HausAuswDlg)
        return;
    // Settings and exec() go through separate calls, so HausAuswDlg() has to return the same
    // dialog each time. AktONR takes the present house in and brings the chosen one back.
    HausAuswDlg()->AktONR = Haus;
    HausAuswDlg()->NurWEG = false;
    if (HausAuswDlg()->exec() == QDialog::Accepted)
        WechsleHaus(HausAuswDlg()->AktONR);
}

void TKtoAuswDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    QRDPrWasDlg()->PrintKontenListe(&DM_2->KontenIBDataSet, Ueberschrift(), windowTitle(), VorlagenModus);
}

bool TKtoAuswDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter runs AuswahlClick in every mode, unlike the double click, which calls a hook in
        // management and opening balance mode. Returning true stops the event, so neither the view
        // nor the dialog's default button acts on it again.
        if (enter && watched == m_grid->view()) {
            AuswahlClick();
            return true;
        }
        // Enter in the search box only moves on to the grid, because typing has already reloaded
        // the list. If the event went on, the dialog could take it as a click on its default
        // button.
        if (enter && watched == SuchEdit) {
            m_grid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TKtoAuswDlg::keyPressEvent(QKeyEvent* event)
{
    // F5 and F6 switch the view even while the view buttons are hidden.
    if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_F6) {
        SetBaumAnsicht(event->key() == Qt::Key_F5);
        return;
    }
    // A character typed where nothing takes it starts a search with it.
    const QString text = event->text();
    // Keys with Ctrl or Alt are left to shortcuts, and control characters such as Escape fail
    // isPrint(); both go on to QDialog, which rejects the dialog on Escape.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        SuchEdit->setFocus();
        SuchEdit->insert(text);
        suchen();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kovaro
