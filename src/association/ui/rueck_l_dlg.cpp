/*
 * Runs the reserves statement of one house: the user picks a reserve position, a period and an
 * allocation key, the balances are computed into the database and shown, and three kinds of
 * printout can be made. Vorbereiten has to succeed first; it loads settings and positions and
 * selects the first one. Changes of position, period or value-date flag then lead to
 * ComputeBalances, which replaces the working copy m_pos and repaints through zeigen. An m_pos.nr
 * of 0 means no position is loaded. While m_fuellen is set, filling the controls does not trigger
 * their handlers. Closing writes the key and the settings back.
 */
#include "association/ui/rueck_l_dlg.h"

#include "association/rueck_anteile.h"
#include "association/rueck_nachweis.h"
#include "association/rueck_nullzeilen.h"
#include "association/ui/rueck_b_kto_dlg.h"
#include "association/versammlung.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/be_liste_dlg.h"
#include "documents/serienbrief_daten.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "foundation/anzeige_texte.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/frei_ein_dlg.h"
#include "foundation/ui/period_edits.h"
#include "foundation/ui/ribbon_bar.h"
#include "reports/qrreport_store.h"
#include "reports/report_captions.h"
#include "reports/report_layout.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "statements/ui/hinweis_rl_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The name links three places: the registry entry made in the constructor, its removal in the
// destructor, and the lookup when zero rows are hidden on the report. They have to use the same
// text.
const QString kPosDaten = QStringLiteral("RueckPosIBDataSet");
const QString kInfo = QStringLiteral(" Info: Durch Doppelklick auf den Text (z.B. \"Zinsen\") können  Sie diesen umbenennen. ");

// Formats with the German locale whatever the system is set to, with grouping and two decimals:
// 1234.5 is shown as "1.234,50". The result is for display; calculations stay in Money.
QString betrag(const Money& m)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(m.toDouble(), 'f', 2);
}

// The label belongs to the parent widget through Qt's object tree, so callers keep plain pointers
// and never delete it.
QLabel* betragLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

} // namespace

// Besides building the controls, this fills the function members for owner choice, printing,
// evidence and clock with their real implementations. The other methods call these members rather
// than the dialogs directly, so a caller can replace one after construction without touching the
// printing sequence.
TRueckLDlg::TRueckLDlg(QWidget* parent) : QDialog(parent), m_posDaten(MainConnection()), m_designer(dataModuleDatasets())
{
    setObjectName(QStringLiteral("TRueckLDlg"));
    setWindowTitle(QStringLiteral("Rücklagen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    Ribbon = new RibbonBar(this);
    root->addWidget(Ribbon);
    baueRibbon();
    root->addWidget(bauSeite());

    // The registry holds a bare pointer to this member, so the entry has to be gone before the
    // dialog is destroyed; the destructor takes care of that.
    dataModuleDatasets().add(kPosDaten, &m_posDaten);
    (void)dxMemDataRL();
    // The callback captures this and reads the checkbox and m_pos when it is run, not when it is
    // registered here. The amounts it receives are therefore those of the position loaded at that
    // moment.
    reports::SetUpReportComponent(m_designer, [this](reports::ReportLayout& layout) {
        // "Nullw. nicht drucken:": additions and withdrawals of zero stay off the statement.
        if (NullWertCheck->isChecked())
            (void)RueckLNullzeilenAusblenden(layout, kPosDaten, m_pos.zuf, m_pos.entn);
        // The owner's row of the shares follows the owner band.
        for (const char* band : {"BAND7", "BANDEINZABR1"})
            layout.setBeforePrint(QString::fromLatin1(band), [](reports::ReportBand&, bool& drucken) {
                // Moves the share rows to the account number of the owner currently being printed.
                // Without this step the band would keep showing the row on which the share data
                // happened to stand. The band itself is always printed.
                drucken = true;
                if (U1_DM)
                    dxMemDataRL().locate(QStringLiteral("KNR"), U1_DM->ListenIBQuery.fieldValue(QStringLiteral("KNR")));
            });
    });

    // Returns false when the picker is cancelled and leaves both output arguments untouched. The
    // house of this dialog is preset, and the evidence checkbox is made visible because its state
    // decides whether PDF files follow the printout.
    EigentuemerWahl = [this](const QDate& stichtag, QStringList& auswahl, bool& nachweis) {
        TBEListeDlg picker(this);
        picker.Eigentuemer = true;
        picker.ListenArt = 20;
        picker.Stichtag = stichtag;
        picker.Titel = QStringLiteral("Einzel-Rücklagenabrechnung");
        picker.HausVorgabe = m_onr;
        picker.NachweisCheck->show();
        if (picker.exec() != QDialog::Accepted)
            return false;
        auswahl = picker.Auswahl;
        nachweis = picker.NachweisCheck->isChecked();
        return true;
    };
    // Two ways to print: with eigenerDesigner the report runs on m_designer, which carries the
    // callbacks set up above; otherwise the print dialog gets just the report type and the
    // captions. Without a print dialog nothing happens.
    BerichtDrucken = [this](const QString& typ, bool eigenerDesigner, const reports::BerichtKopf& kopf) {
        if (!QRDPrWasDlg)
            return;
        if (eigenerDesigner) {
            m_designer.kopf = kopf;
            QRDPrWasDlg()->RunBericht(typ, &m_designer, kopf);
        } else {
            QRDPrWasDlg()->SetBerichtTyp(typ, kopf);
            QRDPrWasDlg()->ShowModal();
        }
    };
    Hinweis = HinweisRLDlgAbfrage(this);
    // An empty optional means the user cancelled. A folder number of 0 or less is turned into "no
    // folder", so later code tests the optional and not a special number.
    NachweisDialog = [this](int anzahl) -> std::optional<NachweisWahl> {
        TNachweisExpDlg dlg(MainConnection(), Vars ? Vars->ReadStatusList(QStringLiteral("TERMBEAR")) : QStringList(),
                            iniPath(ini::KovaIni), this);
        dlg.setPortalSichtbar(true);
        dlg.setTexteNurLesen(true);
        dlg.setFormatSichtbar(false);
        const QString text = QStringLiteral("Wird automatisch erzeugt!");
        if (!dlg.Execute(text, text, anzahl))
            return std::nullopt;
        return NachweisWahl{dlg.Datum(), dlg.OrdnerNr > 0 ? std::optional<int>(dlg.OrdnerNr) : std::nullopt, dlg.Veroeffentlichen()};
    };
    // Takes the layout from the report currently chosen in the print dialog, so it has to be
    // called after the printout has been through that dialog. An empty string stands for no usable
    // layout, and nachweiseErstellen stops on it.
    NachweisLayout = [] {
        if (!QRDPrWasDlg || !Main_DM)
            return QString();
        const auto r = reports::loadLayoutFromQrReport(Main_DM->IBDatabaseBerichte, int(QRDPrWasDlg()->GewaehlteNr));
        return r ? QString::fromUtf8(r->layout.toJson()) : QString();
    };
    // The caller owns the returned window, although it also has this dialog as parent. Destroying
    // the pointer closes it and removes it from the parent's children.
    Fortschritt = [this](int anzahl) -> std::unique_ptr<SerienbriefFortschritt> {
        auto f = std::make_unique<TSerienbrSplashForm>(anzahl, this);
        f->setUeberschrift(QStringLiteral("Nachweise (PDF) werden erstellt..."));
        f->show();
        return f;
    };
    Jetzt = [] { return QDateTime::currentDateTime(); };
}

// Removes the entry only while it still points to this dialog's dataset. If another dataset has
// been registered under the same name in the meantime, that entry stays. The body runs before the
// members are destroyed, so m_posDaten still exists here.
TRueckLDlg::~TRueckLDlg()
{
    if (dataModuleDatasets().find(kPosDaten) == &m_posDaten)
        dataModuleDatasets().remove(kPosDaten);
}

// --- Building -----------------------------------------------------------------------------------------

void TRueckLDlg::baueRibbon()
{
    const int tab = Ribbon->addTab(QStringLiteral("Rücklagen"));
    RibbonGroup* auswahl = Ribbon->addGroup(tab, QStringLiteral("Auswahl"));
    QAction* zurueck = RibbonBefehl(this, QStringLiteral("ZurueckClick"), QStringLiteral("&Zurück"), QStringLiteral("go-previous"));
    // Leaves through done, so the key and the settings are written back just as when the window is
    // closed.
    connect(zurueck, &QAction::triggered, this, [this] { done(mrOk); });
    auswahl->addLargeButton(zurueck);
    QAction* drucken = RibbonBefehl(this, QStringLiteral("DruckenClick"), QStringLiteral("&Drucken"), QStringLiteral("document-print"),
                                    QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(drucken, &QAction::triggered, this, [this] { PrintRuecklagen(); });
    auswahl->addLargeButton(drucken);

    RibbonGroup* zeit = Ribbon->addGroup(tab, QStringLiteral("Zeitraum"));
    ZeitCombo = new QComboBox(this);
    ZeitCombo->setObjectName(QStringLiteral("ZeitCBox"));
    ZeitCombo->addItems(TVars::ZeitraumArtenListe());
    zeit->addItem(ZeitCombo, QStringLiteral("Zeitraum:"));
    VonEdit = NeuesDatumsfeld(this, QStringLiteral("VonMEdit"));
    BisEdit = NeuesDatumsfeld(this, QStringLiteral("BisMEdit"));
    zeit->addItem(VonEdit, QStringLiteral("        von "));
    zeit->addItem(BisEdit, QStringLiteral(" bis "));

    RibbonGroup* position = Ribbon->addGroup(tab, QStringLiteral("Rücklagenposition"));
    PositionCombo = new QComboBox(this);
    PositionCombo->setObjectName(QStringLiteral("PositionCBox"));
    PositionCombo->setMinimumWidth(200);
    position->addItem(PositionCombo);
    WDatumCheck = new QCheckBox(this);
    WDatumCheck->setObjectName(QStringLiteral("WDatumCheck"));
    position->addItem(WDatumCheck, QStringLiteral("W-Datum auswerten:"));
    // Has no connection to ComputeBalances: the flag changes what is printed, not the amounts. It
    // is read by the report callback and saved on closing.
    NullWertCheck = new QCheckBox(this);
    NullWertCheck->setObjectName(QStringLiteral("NullWertCheck"));
    NullWertCheck->setToolTip(QStringLiteral("Nullwerte nicht drucken (Zuführungen und Entnahmen)"));
    position->addItem(NullWertCheck, QStringLiteral("Nullw. nicht drucken:"));

    RibbonGroup* hilfe = Ribbon->addGroup(tab, QStringLiteral("Hilfe"));
    QAction* h = RibbonBefehl(this, QStringLiteral("HilfeClick"), QStringLiteral("&Hilfe"), QStringLiteral("help-contents"),
                              QKeySequence(Qt::Key_F1));
    connect(h, &QAction::triggered, this, [] { showHelpTopic(58); });
    hilfe->addLargeButton(h);
    Ribbon->setCurrentTab(tab);

    // The guard matters because the combo also changes from code, for instance when Vorbereiten
    // restores the saved period or datumGeaendert switches the entry. Without it those changes
    // would recompute the period and overwrite the dates.
    connect(ZeitCombo, &QComboBox::currentIndexChanged, this, [this](int art) {
        if (!m_fuellen)
            zeitraumArtGewaehlt(art);
    });
    // Uses editingFinished, which comes when the field is left or Enter is pressed. The balances
    // are thus not recomputed and written for every half-typed date.
    for (QDateEdit* e : {VonEdit, BisEdit})
        connect(e, &QDateEdit::editingFinished, this, [this] {
            if (!m_fuellen)
                datumGeaendert();
        });
    connect(PositionCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_fuellen)
            SelectPosition(i);
    });
    connect(WDatumCheck, &QCheckBox::toggled, this, [this] {
        if (!m_fuellen)
            ComputeBalances();
    });
}

QWidget* TRueckLDlg::bauSeite()
{
    auto* seite = new QWidget(this);
    auto* haupt = new QHBoxLayout(seite);
    haupt->setContentsMargins(12, 8, 12, 0);

    auto* werte = new QGroupBox(QStringLiteral("Rücklagenentwicklung"), seite);
    auto* g = new QGridLayout(werte);
    g->setColumnStretch(1, 1);
    int zeile = 0;
    // The text spans columns 0 and 1 while the hint sits in column 1 as well. They share the space
    // because the text starts at the left and the hint is right-aligned. The row counter is
    // advanced here; code that adds rows by hand has to advance it itself.
    const auto zeileMit = [&](const QString& text, QLabel* wert, QLabel* hinweis = nullptr) {
        g->addWidget(new QLabel(text, werte), zeile, 0, 1, 2);
        if (hinweis)
            g->addWidget(hinweis, zeile, 1);
        g->addWidget(wert, zeile, 3);
        ++zeile;
    };
    AnfstandLabel = betragLabel(werte, QStringLiteral("AnfstandLabel"));
    AnfstandHinweis = new QLabel(werte);
    AnfstandHinweis->setObjectName(QStringLiteral("AnfstandHinweis"));
    AnfstandHinweis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zeileMit(QStringLiteral("Anfangsstand"), AnfstandLabel, AnfstandHinweis);
    auto* eb = new QLabel(QStringLiteral("Register Verwaltung - Konten - Anfangsbestand (EB-Wert)\nzzgl. Zuführungen vor dem "
                                         "Abrechnungszeitraum"),
                          werte);
    eb->setStyleSheet(QStringLiteral("color: #555555; font-size: 8pt"));
    g->addWidget(eb, zeile++, 0, 1, 4);
    ZufLabel = betragLabel(werte, QStringLiteral("ZufLabel"));
    zeileMit(QStringLiteral("Zuführungen"), ZufLabel);
    EntnLabel = betragLabel(werte, QStringLiteral("EntnLabel"));
    zeileMit(QStringLiteral("Entnahmen"), EntnLabel);
    auto* zinsHinweis = new QLabel(QStringLiteral("(Zinsen, ZASt.  etc. eingeben)"), werte);
    zinsHinweis->setStyleSheet(QStringLiteral("color: #555555; font-size: 8pt"));
    g->addWidget(zinsHinweis, zeile++, 0, 1, 4);
    // The arrays count from 0, while object names and the database functions count from 1: the
    // third row is PosCheck[2], "Pos3Check" and item 3.
    for (int i = 0; i < 6; ++i) {
        PosCheck[size_t(i)] = new QCheckBox(werte);
        PosCheck[size_t(i)]->setObjectName(QStringLiteral("Pos%1Check").arg(i + 1));
        PosNameLabel[size_t(i)] = new QLabel(werte);
        PosNameLabel[size_t(i)]->setObjectName(QStringLiteral("Pos%1Name").arg(i + 1));
        // QLabel has no double-click signal, so the dialog watches the label's events itself and
        // starts renaming in eventFilter.
        PosNameLabel[size_t(i)]->installEventFilter(this);
        PosNameLabel[size_t(i)]->setToolTip(kInfo.trimmed());
        PosLabel[size_t(i)] = betragLabel(werte, QStringLiteral("Pos%1Label").arg(i + 1));
        g->addWidget(PosCheck[size_t(i)], zeile, 0);
        g->addWidget(PosNameLabel[size_t(i)], zeile, 1, 1, 2);
        g->addWidget(PosLabel[size_t(i)], zeile, 3);
        ++zeile;
        // Stores the tick first and takes it into m_pos only after the commit, so the working copy
        // does not run ahead of the database. UpdateEndstand follows because the ticks are stored
        // data from which the closing balance is written. The check of m_fuellen keeps zeigen from
        // writing back what it has just read.
        connect(PosCheck[size_t(i)], &QCheckBox::toggled, this, [this, i](bool an) {
            if (m_fuellen || m_pos.nr == 0)
                return;
            try {
                db::Connection& conn = MainConnection();
                db::UnitOfWork einheit(conn);
                RueckLPostenZaehlt(conn, m_pos.nr, i + 1, an);
                einheit.commit();
                m_pos.posCheck[size_t(i)] = an;
                UpdateEndstand();
            } catch (const std::exception& e) {
                fehler(QStringLiteral("Die Auswahl konnte nicht gespeichert werden."), e);
            }
        });
    }
    auto* linie = new QFrame(werte);
    linie->setFrameShape(QFrame::HLine);
    g->addWidget(linie, zeile++, 0, 1, 4);
    EndstandLabel = betragLabel(werte, QStringLiteral("EndstandLabel"));
    auto* endText = new QLabel(QStringLiteral("Endstand"), werte);
    QFont fett = endText->font();
    fett.setBold(true);
    endText->setFont(fett);
    EndstandLabel->setFont(fett);
    g->addWidget(endText, zeile, 0, 1, 2);
    g->addWidget(EndstandLabel, zeile++, 3);
    auto* info = new QLabel(kInfo, werte);
    info->setWordWrap(true);
    info->setStyleSheet(QStringLiteral("color: #555555; font-size: 8pt"));
    g->addWidget(info, zeile++, 0, 1, 4);
    g->setRowStretch(zeile, 1);
    haupt->addWidget(werte, 3);

    auto* rechts = new QVBoxLayout;
    auto* konten = new QGroupBox(QStringLiteral("Konten"), seite);
    auto* kl = new QVBoxLayout(konten);
    KontoLabel = new QLabel(konten);
    KontoLabel->setObjectName(QStringLiteral("KontoLabel"));
    BankLabel = new QLabel(QStringLiteral("Konto:"), konten);
    BankLabel->setObjectName(QStringLiteral("BankLabel"));
    BankLabel->setWordWrap(true);
    kl->addWidget(KontoLabel);
    kl->addWidget(BankLabel);
    BestandskontenBtn = new QPushButton(QStringLiteral("&Rücklagen-Bestandskonten bearbeiten"), konten);
    BestandskontenBtn->setObjectName(QStringLiteral("BestandskontenBtn"));
    connect(BestandskontenBtn, &QPushButton::clicked, this, &TRueckLDlg::BestandskontenClick);
    kl->addWidget(BestandskontenBtn, 0, Qt::AlignLeft);
    rechts->addWidget(konten);

    auto* druck = new QGroupBox(QStringLiteral("Ausdruck"), seite);
    auto* dl = new QGridLayout(druck);
    dl->addWidget(new QLabel(QStringLiteral("Umlageschlüssel für Rücklagenabrechnung:"), druck), 0, 0, 1, 2);
    SchluesselCombo = new QComboBox(druck);
    SchluesselCombo->setObjectName(QStringLiteral("SchluesselCBox"));
    dl->addWidget(SchluesselCombo, 1, 0, 1, 2);
    dl->addWidget(new QLabel(QStringLiteral("Abrechnungsdatum:"), druck), 2, 0);
    AbrDatumEdit = NeuesDatumsfeld(druck, QStringLiteral("AbrDatumEdit"));
    dl->addWidget(AbrDatumEdit, 2, 1, Qt::AlignLeft);
    JahresRadio = new QRadioButton(QStringLiteral("&Rücklagenabrechnung (Teil der Jahresabrechnung)"), druck);
    EinzelRadio = new QRadioButton(QStringLiteral("&Einzel-Abrechnung pro Eigentümer"), druck);
    BescheinigungRadio = new QRadioButton(QStringLiteral("Bescheinigung für die Einkommensteuer pro Eigentümer"), druck);
    // The three radio buttons share one parent and so exclude each other without a button group.
    // One is preset so that a choice exists from the start.
    JahresRadio->setChecked(true);
    dl->addWidget(EinzelRadio, 3, 0, 1, 2);
    dl->addWidget(JahresRadio, 4, 0, 1, 2);
    dl->addWidget(BescheinigungRadio, 5, 0, 1, 2);
    EinzelnNullCheck = new QCheckBox(QStringLiteral("Nur dann drucken wenn Anteil am Umlageschlüssel größer Null"), druck);
    EinzelnNullCheck->setObjectName(QStringLiteral("EinzelnNullCheck"));
    dl->addWidget(EinzelnNullCheck, 6, 0, 1, 2);
    rechts->addWidget(druck);
    rechts->addStretch(1);
    haupt->addLayout(rechts, 2);

    // A change made by the user is stored at once; a selection made by code while a position is
    // loaded is not.
    connect(SchluesselCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            schluesselGewaehlt();
    });
    return seite;
}

// --- Preparing and closing ----------------------------------------------------------------------------

bool TRueckLDlg::Vorbereiten()
{
    // Returns false without Vars, when the positions cannot be read and when the house has none;
    // in these cases m_vorbereitet is not set by this call. Only a full run sets it, and done
    // depends on it.
    if (!Vars)
        return false;
    m_onr = Vars ? Vars->AktObjekt : 0;
    if (Vars)
        setWindowTitle(QStringLiteral("Rücklagen Haus ") + Vars->AktHausText);
    // Clearing and filling the combos and restoring the checkboxes would each fire signals. They
    // stay muted until the period is complete, since a handler running earlier would compute with
    // half-set dates.
    m_fuellen = true;
    SchluesselCombo->clear();
    // Keys 50 to 99 are offered in unbroken order, so index and key differ by exactly 50: key 57
    // stands at index 7. Leaving out a key here would break schluessel and the selection in
    // SelectPosition.
    for (int k = 50; k <= 99; ++k) {
        const AllocationKeySlot& s = Vars->Schluessel[size_t(k)];
        const QString nr = k < 10 ? u' ' + QString::number(k) : QString::number(k);
        SchluesselCombo->addItem(nr + QStringLiteral(" - ") + s.Bez.trimmed() + QStringLiteral(" (") + s.Einheit.trimmed() + QStringLiteral(") "));
    }
    m_einst = RueckLEinstellungen::Lesen(IniFile(iniPath(ini::KovaIni)), m_onr);
    WDatumCheck->setChecked(m_einst.wDatum);
    NullWertCheck->setChecked(m_einst.nullWert);
    EinzelnNullCheck->setChecked(m_einst.einzelnNull);
    ZeitCombo->setCurrentIndex(m_einst.zeitraum);
    // Entry 8, the whole period, takes its dates from the saved settings and passes them to Vars
    // by hand. The other entries have their dates set by SetZeitraumBarEdit.
    if (m_einst.zeitraum == 8) {
        VonEdit->setDate(m_einst.von);
        BisEdit->setDate(m_einst.bis);
        // Given a valid date and an invalid QTime, QDateTime uses the start of the day, so both
        // period limits stand at midnight.
        Vars->ZeitraumVon = QDateTime(m_einst.von, QTime());
        Vars->ZeitraumBis = QDateTime(m_einst.bis, QTime());
    } else {
        SetZeitraumBarEdit(*Vars, m_einst.zeitraum, m_onr, 8, BisEdit, VonEdit);
    }
    ShowZeitraumBarEdits(m_einst.zeitraum, VonEdit, BisEdit);
    m_fuellen = false;

    try {
        m_positionen = RuecklagenPositionen(MainConnection(), m_onr);
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Die Rücklagenpositionen konnten nicht gelesen werden."), e);
        return false;
    }
    if (m_positionen.isEmpty()) {
        MsgDlg(QStringLiteral("Keine Rücklagenabrechnung möglich. Bitte legen Sie unter Register Verwaltung -> Gruppe Haus -> "
                              "Schalter Konten -> Rücklagekonten mindestens eine Rücklagenposition an."),
               mtInformation, 0, mbOK);
        return false;
    }
    // The first item added makes the combo select index 0 by itself. With the signals muted, the
    // position is loaded just once, by the explicit SelectPosition below.
    m_fuellen = true;
    PositionCombo->clear();
    for (const RueckPosEintrag& p : m_positionen)
        PositionCombo->addItem(p.name);
    PositionCombo->setCurrentIndex(0);
    m_fuellen = false;
    SelectPosition(0);
    // Has to follow the setting of the period, because the statement date is derived from the
    // saved date together with both period limits.
    AbrDatumEdit->setDate(RueckLAbrechnungsdatum(m_einst.abrDatum, Von(), Bis()));
    m_vorbereitet = true;
    return true;
}

// Nothing is shown when preparation fails. Vorbereiten has already told the user about a read
// error or missing positions.
void TRueckLDlg::Execute()
{
    if (!Vorbereiten())
        return;
    exec();
}

// The size is fixed only here, after the base class has handled the event, when the layout has
// given the dialog its size. UpdateEndstand then stores and shows the closing balance of the
// position loaded beforehand.
void TRueckLDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFixedSize(size());
    UpdateEndstand();
}

// Qt routes accepting, rejecting and closing the window through done, so this one place covers all
// of them. Clearing m_vorbereitet keeps a second call from writing again, and a dialog that was
// never prepared writes nothing.
void TRueckLDlg::done(int result)
{
    if (m_vorbereitet)
        schliessen();
    m_vorbereitet = false;
    QDialog::done(result);
}

// The two parts are independent: if the key cannot be stored, the error is shown and the settings
// of the house are still written. The current index of the period combo is saved, so the order of
// its entries is part of the stored format.
void TRueckLDlg::schliessen()
{
    try {
        if (m_pos.nr) {
            db::Connection& conn = MainConnection();
            db::UnitOfWork einheit(conn);
            RueckLSchluesselSchreiben(conn, m_pos.nr, schluessel());
            einheit.commit();
        }
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Die Rücklagenposition konnte nicht gespeichert werden."), e);
    }
    m_einst.zeitraum = ZeitCombo->currentIndex();
    m_einst.von = VonEdit->date();
    m_einst.bis = BisEdit->date();
    m_einst.wDatum = WDatumCheck->isChecked();
    m_einst.nullWert = NullWertCheck->isChecked();
    m_einst.einzelnNull = EinzelnNullCheck->isChecked();
    m_einst.abrDatum = AbrDatumEdit->date();
    IniFile ini(iniPath(ini::KovaIni));
    m_einst.Schreiben(ini, m_onr);
}

// --- Position and balances ----------------------------------------------------------------------------

QDate TRueckLDlg::Von() const
{
    return VonEdit->date();
}

QDate TRueckLDlg::Bis() const
{
    return BisEdit->date();
}

// Reverses the numbering set up in Vorbereiten: index 0 is key 50, index 49 is key 99. An empty
// combo has index -1 and would give 49, so this is meaningful only once the combo has been filled.
int TRueckLDlg::schluessel() const
{
    return SchluesselCombo->currentIndex() + 50;
}

// The annual statement is the fallback when neither of the other two buttons is checked.
RueckLDruckArt TRueckLDlg::DruckArt() const
{
    if (EinzelRadio->isChecked())
        return RueckLDruckArt::Einzel;
    return BescheinigungRadio->isChecked() ? RueckLDruckArt::Bescheinigung : RueckLDruckArt::Jahresabrechnung;
}

// Switches in a fixed order: store the key of the position being left, read the new one, set its
// key in the combo, then compute. An index outside the list is ignored, which covers the -1 of an
// empty combo.
void TRueckLDlg::SelectPosition(int index)
{
    if (index < 0 || index >= m_positionen.size())
        return;
    db::Connection& conn = MainConnection();
    try {
        // The combo still shows the key of the old position here, so this has to run before m_pos
        // is replaced. Later, the old position would receive the new one's key. On the first call
        // m_pos.nr is 0 and nothing is written.
        if (m_pos.nr) {
            db::UnitOfWork einheit(conn);
            RueckLSchluesselSchreiben(conn, m_pos.nr, schluessel());
            einheit.commit();
        }
        const std::optional<RueckLPosition> p = RueckLPosition::Lesen(conn, m_positionen[index].nr);
        if (!p)
            return;
        // From here on m_pos.nr names the new position, and later writes go to it. When the
        // position was not found, the previous one stays loaded.
        m_pos = *p;
        m_fuellen = true;
        if (m_pos.uschl < 50 || m_pos.uschl > 99) {
            // A position without a valid key opens on the key that computes its shares.
            const int uschl = RueckLSchluessel(conn, m_pos, schluessel());
            db::UnitOfWork einheit(conn);
            RueckLSchluesselSchreiben(conn, m_pos.nr, uschl);
            einheit.commit();
            m_pos.uschl = uschl;
        }
        // Key 63 selects index 13. The signal is muted, otherwise schluesselGewaehlt would write
        // back the key that was just read.
        SchluesselCombo->setCurrentIndex(m_pos.uschl - 50);
        m_fuellen = false;
    } catch (const std::exception& e) {
        // An exception may arrive while the signals are muted. Without this reset the controls
        // would no longer react for the rest of the dialog's life.
        m_fuellen = false;
        fehler(QStringLiteral("Die Rücklagenposition konnte nicht gelesen werden."), e);
        return;
    }
    ComputeBalances();
}

// Computes and stores in one unit of work and replaces m_pos only after the commit. If anything
// fails, the old values stay in m_pos and on screen, and zeigen is not reached. Without a loaded
// position or the bookkeeping module it does nothing.
void TRueckLDlg::ComputeBalances()
{
    if (!m_pos.nr || !DM_2)
        return;
    try {
        db::Connection& conn = MainConnection();
        db::UnitOfWork einheit(conn);
        RueckLPosition berechnet = RueckLBerechnen(conn, *DM_2, m_pos.nr, Von(), Bis(), WDatumCheck->isChecked());
        einheit.commit();
        m_pos = std::move(berechnet);
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Die Rücklagen konnten nicht berechnet werden."), e);
        return;
    }
    zeigen();
}

// Repaints from m_pos and writes nothing. The muting is essential: setting the six checkboxes
// would otherwise fire their handlers, and each change would be stored and the closing balance
// rewritten in the middle of the repaint.
void TRueckLDlg::zeigen()
{
    m_fuellen = true;
    AnfstandLabel->setText(betrag(m_pos.anfstand));
    // For the whole period, entry 8, no opening date is named; for the others the start of the
    // period is shown.
    AnfstandHinweis->setText(ZeitCombo->currentIndex() == 8 ? QString() : QStringLiteral("am ") + DateToText(Von()));
    ZufLabel->setText(betrag(m_pos.zuf));
    EntnLabel->setText(betrag(m_pos.entn));
    for (size_t i = 0; i < 6; ++i) {
        PosNameLabel[i]->setText(m_pos.posName[i]);
        PosCheck[i]->setChecked(m_pos.posCheck[i]);
        PosLabel[i]->setText(betrag(m_pos.pos[i]));
    }
    EndstandLabel->setText(betrag(m_pos.Endstand()));
    QString kbez;
    if (Vars && m_pos.knrp)
        Vars->GetKontoBez(m_onr, m_pos.knrp, kbez);
    KontoLabel->setText(m_pos.knrp ? QStringLiteral("Kto. ") + QString::number(m_pos.knrp) + u' ' + kbez.trimmed() : QString());
    QStringList banken;
    // The bank accounts are just additional text here. If they cannot be read, the list stays
    // empty and the label falls back to "Konto:", while the balances remain visible.
    try {
        banken = RueckLBestandskontenTexte(MainConnection(), m_onr, m_pos.nr);
    } catch (const std::exception&) {
    }
    BankLabel->setText(banken.isEmpty() ? QStringLiteral("Konto:") : banken.join(u'\n'));
    m_fuellen = false;
}

// The closing balance comes from RueckLEndstandSchreiben, which works on the stored position.
// Ticks therefore have to be committed before this is called, as their handler does. The returned
// value goes into m_pos and the label; the other amounts are left alone.
void TRueckLDlg::UpdateEndstand()
{
    if (!m_pos.nr)
        return;
    try {
        db::Connection& conn = MainConnection();
        db::UnitOfWork einheit(conn);
        const Money endstand = RueckLEndstandSchreiben(conn, m_pos.nr);
        einheit.commit();
        m_pos.endstand = endstand;
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Der Endstand konnte nicht gespeichert werden."), e);
        return;
    }
    EndstandLabel->setText(betrag(m_pos.endstand));
}

// Sets both date fields from the chosen period while their handlers are muted, then computes once
// for the finished pair of dates.
void TRueckLDlg::zeitraumArtGewaehlt(int art)
{
    if (!Vars)
        return;
    m_fuellen = true;
    SetZeitraumBarEdit(*Vars, art, m_onr, 8, BisEdit, VonEdit);
    ShowZeitraumBarEdits(art, VonEdit, BisEdit);
    m_fuellen = false;
    ComputeBalances();
}

// Dates typed by hand switch the combo to entry 7. This has to be muted, because
// zeitraumArtGewaehlt would otherwise replace the dates the user has just entered. That function
// is also what normally sets the period, so Vars is updated here directly.
void TRueckLDlg::datumGeaendert()
{
    m_fuellen = true;
    ZeitCombo->setCurrentIndex(7);
    m_fuellen = false;
    if (Vars) {
        Vars->ZeitraumVon = QDateTime(VonEdit->date(), QTime());
        Vars->ZeitraumBis = QDateTime(BisEdit->date(), QTime());
    }
    ComputeBalances();
}

// The balances are not recomputed: this step only stores the key, which is needed for the shares
// on the printout. m_pos.uschl follows after the commit.
void TRueckLDlg::schluesselGewaehlt()
{
    if (!m_pos.nr)
        return;
    try {
        db::Connection& conn = MainConnection();
        db::UnitOfWork einheit(conn);
        RueckLSchluesselSchreiben(conn, m_pos.nr, schluessel());
        einheit.commit();
        m_pos.uschl = schluessel();
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Der Umlageschlüssel konnte nicht gespeichert werden."), e);
    }
}

// Returning true ends the handling of a double-click on one of the six names. Everything else goes
// on to the base class, including double-clicks on other objects.
bool TRueckLDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 6; ++i)
            if (watched == PosNameLabel[size_t(i)]) {
                RenamePosition(i + 1);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Takes the item number from 1 to 6 and reaches the arrays with item - 1, so item 3 changes
// posName[2]. Other numbers are ignored, and cancelling the input changes nothing.
void TRueckLDlg::RenamePosition(int item)
{
    if (!m_pos.nr || item < 1 || item > 6)
        return;
    TFreiEinDlg dlg(this);
    dlg.setWindowTitle(QStringLiteral("Name des Feldes ändern"));
    dlg.EnterEdit1->setMaxLength(30);
    dlg.EnterEdit1->setText(m_pos.posName[size_t(item - 1)]);
    if (dlg.exec() != QDialog::Accepted)
        return;
    try {
        db::Connection& conn = MainConnection();
        {
            db::UnitOfWork einheit(conn);
            RueckLPostenUmbenennen(conn, m_pos.nr, item, dlg.EnterEdit1->text());
            einheit.commit();
        }
        // Reads the names back instead of using the typed text, so the label shows what was really
        // stored. Just the names are taken over; the computed amounts and the key in m_pos stay as
        // they are.
        const std::optional<RueckLPosition> p = RueckLPosition::Lesen(conn, m_pos.nr);
        if (p)
            m_pos.posName = p->posName;
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Der Name konnte nicht gespeichert werden."), e);
        return;
    }
    PosNameLabel[size_t(item - 1)]->setText(m_pos.posName[size_t(item - 1)]);
}

// Stores the key first and does not open the account list if that fails. The list gets the house,
// the position, the value-date flag and the period as shown here, with AbrechnenModus switched on.
void TRueckLDlg::BestandskontenClick()
{
    if (!m_pos.nr)
        return;
    try {
        db::Connection& conn = MainConnection();
        db::UnitOfWork einheit(conn);
        RueckLSchluesselSchreiben(conn, m_pos.nr, schluessel());
        einheit.commit();
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Die Rücklagenposition konnte nicht gespeichert werden."), e);
        return;
    }
    const QString vonText = Von().toString(QStringLiteral("dd.MM.yy"));
    const QString bisText = Bis().toString(QStringLiteral("dd.MM.yy"));
    QString hausText;
    if (Vars)
        Vars->HausCaption(m_onr, false, hausText);
    TRueckBKtoDlg dlg(this);
    dlg.Haus = m_onr;
    dlg.RueckPos = m_pos.nr;
    dlg.AbrechnenModus = true;
    dlg.WertDatum = WDatumCheck->isChecked();
    dlg.BerichtErg2 = QStringLiteral("Gedruckt am ") + DateToText(AbrDatumEdit->date());
    dlg.Zeitraum = ZeitCombo->currentIndex() == 8 ? QStringLiteral("Gesamter Zeitraum")
                                                  : DateToText(Von()) + QStringLiteral(" bis ") + DateToText(Bis());
    dlg.setWindowTitle(QStringLiteral("Rücklagen-Bestandskonten Haus ") + HausNrText(m_onr) + QStringLiteral(" (") + m_pos.name +
                       QStringLiteral(") ") + vonText + QStringLiteral(" bis ") + bisText);
    if (Vars) {
        Vars->ZeitraumVon = QDateTime(Von(), QTime());
        Vars->ZeitraumBis = QDateTime(Bis(), QTime());
    }
    // The account texts before and after the dialog are compared to detect a change. Only what
    // appears in these texts counts: if a label reads differently afterwards, the stored period is
    // cleared; if both are equal, it stays.
    const QString vorher = RueckLBestandskontenTexte(MainConnection(), m_onr, m_pos.nr).join(u'\n');
    dlg.exec();
    if (RueckLBestandskontenTexte(MainConnection(), m_onr, m_pos.nr).join(u'\n') != vorher) {
        // The stored period no longer fits the accounts; it stays cleared even when the balances
        // below cannot be computed.
        try {
            db::UnitOfWork einheit(MainConnection());
            RueckLZeitraumLoeschen(MainConnection(), m_pos.nr);
            einheit.commit();
        } catch (const std::exception&) {
        }
    }
    // The editor may have changed interest postings of the accounts: the balances are computed anew.
    ComputeBalances();
}

// --- Printing -----------------------------------------------------------------------------------------

void TRueckLDlg::PrintRuecklagen()
{
    // Collects captions, data and owners in the numbered order below and then starts the output.
    // Position, Vars and the report module are checked first, because the datasets used here
    // belong to U1_DM and are shared with other reports.
    if (!m_pos.nr || !Vars || !U1_DM)
        return;
    const RueckLDruckArt art = DruckArt();
    const bool deutschland = Vars->Land == 1;
    const bool gesamt = ZeitCombo->currentIndex() == 8;
    const QDate von = Von();
    const QDate bis = Bis();
    const QString hausText = Vars->AktHausText;

    // The certificate's sum and share formulas are built from the ticked rows, so at least one
    // tick is needed. The check comes before any dataset is touched, and so no cleanup is
    // necessary on this exit.
    if (art == RueckLDruckArt::Bescheinigung &&
        std::none_of(m_pos.posCheck.begin(), m_pos.posCheck.end(), [](bool b) { return b; })) {
        MsgDlg(QStringLiteral("Wählen Sie mindestens eine Rücklagenposition aus um die Bescheinigung auszudrucken."), mtInformation,
               0, mbOK);
        return;
    }

    // 1. Captions.
    reports::BerichtKopf kopf;
    // General captions for the three kinds of printout. The certificate replaces some of them just
    // before its output.
    kopf.erg[1] = QStringLiteral("Abrechnung per ") + DateToText(AbrDatumEdit->date());
    kopf.erg[0] = m_pos.name + u' ' + hausText;
    kopf.zeitraum = gesamt ? QStringLiteral("Gesamter Zeitraum")
                           : QStringLiteral("Abrechnungszeitraum ") + DateToText(von) + QStringLiteral(" bis ") + DateToText(bis);
    if (WDatumCheck->isChecked())
        kopf.zeitraum += QStringLiteral(" (W-Datum)");
    if (art != RueckLDruckArt::Einzel)
        kopf.titel = QStringLiteral("Rücklagen ") + hausText;
    kopf.haus = hausText;

    db::Connection& conn = MainConnection();
    QueryDataset& eigentuemer = U1_DM->ListenIBQuery;
    QueryDataset& buchungen = U1_DM->RLBuchIBQuery;
    // Gives the shared datasets back: closed, without the address setup and with no share rows
    // left over. Each exit from here on has to call it, as the next printout would otherwise start
    // with open queries or the shares of another position.
    const auto aufraeumen = [&] {
        eigentuemer.close();
        RueckLAnschriftAbbauen(eigentuemer);
        buchungen.close();
        m_posDaten.close();
        dxMemDataRL().clearRows();
    };
    try {
        // 2. The key, the position and its postings.
        {
            // The key goes to the database before the report data is read, because the position
            // query and the share check work from the stored position, not from the combo.
            db::UnitOfWork einheit(conn);
            RueckLSchluesselSchreiben(conn, m_pos.nr, schluessel());
            einheit.commit();
        }
        m_pos.uschl = schluessel();
        // Only prepared here and opened in step 4, after the share check, so that the report reads
        // the position as it is stored then. The postings are opened right away.
        m_posDaten.close();
        m_posDaten.setSql(RueckLPositionSql());
        m_posDaten.setParam(QStringLiteral("INR"), db::DbValue(int64_t(m_pos.nr)));
        buchungen.close();
        buchungen.setSql(RueckLBuchungenSql());
        buchungen.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(m_onr)));
        buchungen.setParam(QStringLiteral("IKNR"), db::DbValue(int64_t(m_pos.knrp)));
        buchungen.setParam(QStringLiteral("DVON"), db::DbValue(von));
        buchungen.setParam(QStringLiteral("DBIS"), db::DbValue(bis));
        buchungen.setParam(QStringLiteral("ISWDATUM"), db::DbValue(int64_t(WDatumCheck->isChecked() ? 1 : 0)));
        buchungen.open();

        // 3. The owners.
        RueckLEigentuemerWahl wahl;
        wahl.schluessel = schluessel();
        wahl.nurMitAnteil = EinzelnNullCheck->isChecked();
        bool nachweis = false;
        // The member outlives a printout. Clearing it keeps an earlier choice of owners from
        // reaching this statement or its evidence files.
        GewaehlteKonten.clear();
        if (art == RueckLDruckArt::Einzel) {
            QStringList auswahl;
            // A missing picker, a cancelled picker and a choice without usable accounts all end
            // the printout quietly; the user is not shown an error for them.
            if (!EigentuemerWahl || !EigentuemerWahl(bis, auswahl, nachweis)) {
                aufraeumen();
                return;
            }
            GewaehlteKonten = KontenAusAuswahl(auswahl);
            if (GewaehlteKonten.isEmpty()) {
                aufraeumen();
                return;
            }
        }
        // Land 1 marks the owners for the period and lets the query select by that mark. For other
        // countries the annual statement and the certificate take current owners only, while the
        // single statement relies on the chosen accounts alone.
        if (deutschland) {
            RuecklagenEigentuemerMarkieren(conn, m_onr, von, bis, art == RueckLDruckArt::Bescheinigung);
            wahl.markiert = true;
        } else if (art != RueckLDruckArt::Einzel) {
            wahl.nurAktuelle = true;
        }

        // 4. The shares and the reserve check.
        if (deutschland && art != RueckLDruckArt::Bescheinigung) {
            if (!RuecklagenAnteilePruefen(conn, m_onr, m_pos.nr, von, bis, dxMemDataRL(), Hinweis)) {
                aufraeumen();
                return;
            }
        }
        if (art == RueckLDruckArt::Einzel)
            wahl.konten = GewaehlteKonten;
        // The selection has to be complete by now, because the SQL text is built from it. The
        // address setup takes place while the owner query is closed, and aufraeumen removes it
        // again.
        m_posDaten.open();
        eigentuemer.close();
        RueckLAnschriftEinrichten(eigentuemer);
        eigentuemer.setSql(RueckLEigentuemerSql(wahl));
        eigentuemer.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(m_onr)));
        eigentuemer.open();

        // 5. Output.
        switch (art) {
        // Germany uses its own report type together with m_designer, so the zero-row and share
        // callbacks apply; the other countries use the plain type without this designer.
        case RueckLDruckArt::Jahresabrechnung:
            if (BerichtDrucken)
                BerichtDrucken(deutschland ? QStringLiteral("TRueckLBGHNEUDlg") : QStringLiteral("TRueckLDlg"), deutschland, kopf);
            break;
        case RueckLDruckArt::Einzel:
            if (BerichtDrucken)
                BerichtDrucken(deutschland ? QStringLiteral("TEinzRueckLBGHNEUDlg") : QStringLiteral("TEinzRueckLDlg"), deutschland,
                               kopf);
            // Comes after the printout because the layout of the files is the one chosen in the
            // print dialog. It also comes before the cleanup, since the files are made with the
            // same owner query.
            if (nachweis)
                nachweiseErstellen(kopf);
            break;
        case RueckLDruckArt::Bescheinigung: {
            kopf.erg[0] = QStringLiteral("Bescheinigung für die Einkommensteuerveranlagung");
            kopf.zeitraum = gesamt ? QStringLiteral("Gesamter Zeitraum")
                                   : QStringLiteral("Zeitraum ") + DateToText(von) + QStringLiteral(" bis ") + DateToText(bis);
            // Turns the six ticks into two report expressions, one for the sum and one for the
            // owner's share, so the printed figures cover the ticked rows only.
            const RueckLFormeln f = RueckLBescheinigungFormeln(m_pos.posCheck);
            kopf.expr[0] = f.summe;
            kopf.expr[1] = f.anteil;
            if (BerichtDrucken)
                BerichtDrucken(QStringLiteral("TEinzRueckLBeschDlg"), false, kopf);
            break;
        }
        }
    } catch (const std::exception& e) {
        // Cleans up before the message is shown, so the shared queries are not left open while the
        // user reads it.
        aufraeumen();
        fehler(QStringLiteral("Die Rücklagenabrechnung konnte nicht gedruckt werden."), e);
        return;
    }
    aufraeumen();
}

// Creates one job for the owners chosen in the preceding printout, using the key and the share
// filter still set in the dialog. Cancelling the settings dialog creates nothing; the printout
// already made is not affected.
void TRueckLDlg::nachweiseErstellen(const reports::BerichtKopf& kopf)
{
    if (!NachweisDialog)
        return;
    const std::optional<NachweisWahl> wahl = NachweisDialog(int(GewaehlteKonten.size()));
    if (!wahl)
        return;
    RueckLNachweisAuftrag a;
    a.onr = m_onr;
    a.schluessel = schluessel();
    a.konten = GewaehlteKonten;
    a.nurMitAnteil = EinzelnNullCheck->isChecked();
    a.ordner = NachweisPfad;
    a.layout = NachweisLayout ? NachweisLayout() : QString();
    a.jetzt = Jetzt ? Jetzt() : QDateTime::currentDateTime();
    a.datum = wahl->datum;
    a.archivOrdner = wahl->ordner;
    a.portal = wahl->portal;
    // Checked before owners are marked and the progress window opens, so without a layout the
    // method leaves no trace.
    if (a.layout.isEmpty()) {
        MsgDlg(QStringLiteral("Es ist kein Bericht für die Einzel-Rücklagenabrechnung ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    // Needed even after a printout: outside Germany the report ran without this designer, and its
    // captions would be empty or those of an earlier run.
    m_designer.kopf = kopf;
    RueckLNachweisErgebnis e;
    try {
        // The evidence takes the owners marked for the period; outside Germany the printout did not
        // mark them, so that every chosen owner of the period gets a file and not none.
        if (Vars && Vars->Land != 1)
            RuecklagenEigentuemerMarkieren(MainConnection(), m_onr, Von(), Bis(), false);
    } catch (const std::exception& ex) {
        fehler(QStringLiteral("Die Eigentümer konnten nicht markiert werden."), ex);
        return;
    }
    {
        // The inner block limits the life of the progress window: it is destroyed before a
        // possible error message appears and does not cover it. Without a progress hook the
        // pointer is null and null is passed on.
        std::unique_ptr<SerienbriefFortschritt> fortschritt = Fortschritt ? Fortschritt(int(a.konten.size())) : nullptr;
        e = RueckLNachweiseErstellen(MainConnection(), a, m_designer, U1_DM->ListenIBQuery, fortschritt.get());
    }
    if (!e.fehler.isEmpty())
        MsgDlg(e.fehler, mtError, 0, mbOK);
}

// The one way database errors reach the user in this dialog. It only reports; the caller decides
// whether to go on or return. Without Vars there is no place to show the text, and the call does
// nothing.
void TRueckLDlg::fehler(const QString& text, const std::exception& e)
{
    if (Vars)
        Vars->ShowDbError(text, e);
}

} // namespace kovaro
