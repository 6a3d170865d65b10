/*
 * Assigns a bank statement line to an account through one dialog with four stacked pages: choosing
 * an account, learning a search text, picking among accounts found by the payer's bank details,
 * and picking a collective transfer. The caller fills Umsatz and BankNr, then calls Zuordnen,
 * Lernen, Mehrere or Sammler, which prepare their page and run Anzeigen. primaerKnopf sends the
 * main button to the page's click method, which accepts, or reports a problem and keeps the dialog
 * open. Choices are returned in m_erg, while learning writes to the database. Helper dialogs are
 * called through function members that can be replaced, and m_vorbereiten mutes handlers while
 * code fills the widgets.
 */
#include "payments/ui/onl_bonrknr_zu_dlg.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/help.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "payments/mt940_suchlauf.h"
#include "payments/ui/onl_lern_list_dlg.h"
#include "payments/ui/onl_lief_knr_dlg.h"
#include "payments/ui/onlb_kb_speichern_dlg.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kZuKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
const QString kZuKontonummerFehlt = QStringLiteral("Geben Sie bitte eine Kontonummer ein.");

/// Copies the memo's selection into the learn field when the mouse is released over it.
class ZuMemoFilter : public QObject
{
public:
    // The dialog becomes the filter's parent and deletes it, so m_dlg stays valid for as long as
    // the filter exists.
    ZuMemoFilter(TOnlBONRKNRZuDlg* dlg) : QObject(dlg), m_dlg(dlg) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter runs before the memo handles the release, but dragging has already built the
        // selection by then. The event is passed on afterwards, so the memo behaves as usual.
        if (e->type() == QEvent::MouseButtonRelease)
            m_dlg->ZweckAuswahlUebernehmen();
        return QObject::eventFilter(o, e);
    }

private:
    TOnlBONRKNRZuDlg* m_dlg;
};

// Builds a read-only table with single row selection and sorting left off. The click methods rely
// on that: they use the current row directly as the index into the list the table was filled from.
QTableWidget* zuTabelle(QWidget* parent, const QStringList& koepfe, const QString& name)
{
    auto* t = new QTableWidget(0, int(koepfe.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(koepfe);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

/// Appends a row; the amount column `betragSpalte` (if any) is aligned right.
void zuZeile(QTableWidget* t, const QStringList& werte, int betragSpalte = -1)
{
    const int r = t->rowCount();
    t->insertRow(r);
    for (int c = 0; c < werte.size(); ++c) {
        auto* item = new QTableWidgetItem(werte[c]);
        // The default of -1 matches no column, so such a table has no right-aligned one.
        if (c == betragSpalte)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, c, item);
    }
}

} // namespace

TOnlBONRKNRZuDlg::TOnlBONRKNRZuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OnlBONRKNRZuDlg"));
    setWindowTitle(QStringLiteral("Zuordnung"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildKopf());
    Seiten = new QStackedWidget(this);
    // The order of these four calls must match the values of Seite, because seiteZeigen uses the
    // page value as the stack index and as the index into its own tables.
    Seiten->addWidget(buildZuordnen());
    Seiten->addWidget(buildLernen());
    Seiten->addWidget(buildMehrere());
    Seiten->addWidget(buildSammler());
    root->addWidget(Seiten, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    WeiterBtn = new QPushButton(QStringLiteral("&Weiter"), this);
    WeiterBtn->setObjectName(QStringLiteral("WeiterBtn"));
    AbbruchBtn = new QPushButton(QStringLiteral("&Abbruch"), this);
    AbbruchBtn->setObjectName(QStringLiteral("AbbruchBtn"));
    row->addWidget(WeiterBtn);
    row->addWidget(AbbruchBtn);
    HilfeBtn = makeDialogButton(this, QStringLiteral("&Hilfe"), QKeySequence(Qt::Key_F1));
    HilfeBtn->setObjectName(QStringLiteral("HelpBtn"));
    row->addWidget(HilfeBtn);
    // The topic is read from the button at the moment of the click, since seiteZeigen changes it
    // with the page.
    connect(HilfeBtn, &QPushButton::clicked, this, [this] { showHelpTopic(HilfeBtn->property("helpContext").toInt()); });
    root->addLayout(row);
    connect(WeiterBtn, &QPushButton::clicked, this, &TOnlBONRKNRZuDlg::primaerKnopf);
    connect(AbbruchBtn, &QPushButton::clicked, this, &TOnlBONRKNRZuDlg::abbrechen);

    // Hands back the result code of the sub-dialog unchanged; bankdatenAnbieten gives the codes 2
    // and 6 their effect.
    BankdatenSpeichern = [this](QChar art, int onr, int knr, const QString& konto, const QString& blz) {
        TOnlbKBSpeichernDlg d(this);
        d.Art = art;
        d.Onr = onr;
        d.Knr = knr;
        d.NeuKonto = konto;
        d.NeuBlz = blz;
        return d.Execute();
    };
    // Cancelling yields an empty result, on which proposeLiefKonto stops without touching the
    // account field.
    VerknuepftesKontoWaehlen = [this](const QString& kontakt, int onr, const QList<int>& konten) -> std::optional<int> {
        TOnlLiefKNRDlg d(this);
        d.Setzen(kontakt, onr, konten);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return d.Auswahl.toInt();
    };
    KontaktBearbeiten = [this](LiefSatz& satz) {
        // OnlineBankingAktiv is shared state outside this dialog. It is switched on just while the
        // contact editor runs and then gets its former value back, which need not have been false.
        const bool vorher = OnlineBankingAktiv;
        OnlineBankingAktiv = true;
        TLiefEdDlg d(this);
        d.Lieferant = true;
        // This extra first entry shifts the houses by one: the house at index 0 of HausCBox stands
        // at index 1 in the contact editor.
        d.HausCBox->addItem(QStringLiteral("Alle Häuser"));
        for (int i = 0; i < HausCBox->count(); ++i)
            d.HausCBox->addItem(HausCBox->itemText(i));
        d.Laden(satz, true);
        // Bank code and account number come from the statement line and are shown without being
        // editable. A field the editor does not have is skipped.
        for (const char* feld : {"BLZ", "KONTO"})
            if (QLineEdit* e = d.edit(QString::fromLatin1(feld)))
                e->setReadOnly(true);
        if (auto* liste = d.findChild<QPushButton*>(QStringLiteral("ListeBtn")))
            liste->hide();
        const bool ok = d.exec() == QDialog::Accepted;
        // The caller's record is replaced only on acceptance; after a cancel it still holds the
        // prefilled values.
        if (ok)
            satz = d.Satz();
        OnlineBankingAktiv = vorher;
        return ok;
    };
    KontoWaehlen = [](int onr, int auswahlArt) -> std::optional<KontoDaten> {
        // The account picker is one shared dialog object, not created here. Without it the result
        // is empty, the same as after a cancel, so callers need just one check.
        if (!KtoAuswDlg)
            return std::nullopt;
        KtoAuswDlg->Haus = onr;
        KtoAuswDlg->AuswahlArt = auswahlArt;
        if (!KtoAuswDlg->ShowKontenAuswahl(Vars ? Vars->GetHausArt(onr) : 2))
            return std::nullopt;
        const TKtoAuswDlg::TErgebnis& e = KtoAuswDlg->Ergebnis;
        // Positional initialisation: the order number, number as text, name, class has to follow
        // the members of KontoDaten.
        return KontoDaten{e.KontoNr, e.KontoNrStr, e.KontoBez, e.Klasse};
    };
    Anzeigen = [](TOnlBONRKNRZuDlg& d) { return d.exec(); };

    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    resize(720, 560);
}

TOnlBONRKNRZuDlg::~TOnlBONRKNRZuDlg() = default;

// --- Building ---------------------------------------------------------------------------------------

QWidget* TOnlBONRKNRZuDlg::buildKopf()
{
    auto* box = new QGroupBox(QStringLiteral("Online-Umsatz"), this);
    auto* l = new QVBoxLayout(box);
    KopfLabel = new QLabel(box);
    KopfLabel->setObjectName(QStringLiteral("KopfLabel"));
    ZweckLabel = new QLabel(box);
    ZweckLabel->setObjectName(QStringLiteral("ZweckLabel"));
    ZweckLabel->setWordWrap(true);
    l->addWidget(KopfLabel);
    l->addWidget(ZweckLabel);
    return box;
}

QWidget* TOnlBONRKNRZuDlg::buildZuordnen()
{
    auto* seite = new QGroupBox(QStringLiteral("Umsatz buchen auf:"), this);
    auto* g = new QGridLayout(seite);
    g->addWidget(new QLabel(QStringLiteral("Haus:"), seite), 0, 0);
    HausCBox = new QComboBox(seite);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    g->addWidget(HausCBox, 0, 1, 1, 3);

    auto* gruppe = new QButtonGroup(seite);
    BERadio = new QRadioButton(QStringLiteral("Bewohner/Eigentümer Konto:"), seite);
    BEEdit = new QLineEdit(seite);
    BEEdit->setObjectName(QStringLiteral("BEEdit"));
    BEEdit->setMaximumWidth(110);
    BEKBtn = new QPushButton(QStringLiteral("&K"), seite);
    BEKBtn->setMaximumWidth(36);
    BENameLabel = new QLabel(seite);
    BENameLabel->setMinimumWidth(220);
    g->addWidget(BERadio, 1, 0);
    g->addWidget(BEEdit, 1, 1);
    g->addWidget(BEKBtn, 1, 2);
    g->addWidget(BENameLabel, 1, 3);

    SachRadio = new QRadioButton(QStringLiteral("Sachkonto/Lieferantenkonto"), seite);
    SachEdit = new QLineEdit(seite);
    SachEdit->setObjectName(QStringLiteral("SachEdit"));
    SachEdit->setMaximumWidth(110);
    SachKBtn = new QPushButton(QStringLiteral("&K"), seite);
    SachKBtn->setMaximumWidth(36);
    SachNameLabel = new QLabel(seite);
    g->addWidget(SachRadio, 2, 0);
    g->addWidget(SachEdit, 2, 1);
    g->addWidget(SachKBtn, 2, 2);
    g->addWidget(SachNameLabel, 2, 3);

    KontaktGroup = new QGroupBox(QStringLiteral(" Lernen: "), seite);
    auto* kg = new QGridLayout(KontaktGroup);
    ZuordnenCheck = new QCheckBox(QStringLiteral(" Zuordnen zu"), KontaktGroup);
    KontaktCBox = new QComboBox(KontaktGroup);
    KontaktCBox->setObjectName(QStringLiteral("KontaktCBox"));
    KontaktCBox->setMinimumWidth(360);
    NeuBtn = new QPushButton(QStringLiteral("&Neu anlegen"), KontaktGroup);
    NeuBtn->setToolTip(QStringLiteral(
        "Kontakt/Lieferant neu anlegen und zuordnen, damit zukünftige Umsätze automatisch zugeordnet werden"));
    kg->addWidget(ZuordnenCheck, 0, 0);
    kg->addWidget(KontaktCBox, 0, 1);
    kg->addWidget(NeuBtn, 1, 1, Qt::AlignLeft);
    kg->setColumnStretch(1, 1);
    g->addWidget(KontaktGroup, 3, 0, 1, 4);

    RueckRadio = new QRadioButton(QStringLiteral("Rücklagenkonto"), seite);
    RueckCBox = new QComboBox(seite);
    RueckCBox->setObjectName(QStringLiteral("RueckCBox"));
    g->addWidget(RueckRadio, 4, 0);
    g->addWidget(RueckCBox, 4, 1, 1, 3);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);
    for (QRadioButton* r : {BERadio, SachRadio, RueckRadio})
        gruppe->addButton(r);

    // editingFinished comes with Enter as well as with the loss of focus. The flag passed on
    // selects the field: false for the resident/owner account, true for the ledger account.
    connect(BEEdit, &QLineEdit::editingFinished, this, [this] { kontoFeldVerlassen(false); });
    connect(SachEdit, &QLineEdit::editingFinished, this, [this] { kontoFeldVerlassen(true); });
    connect(BEKBtn, &QPushButton::clicked, this, [this] { kontoWaehlen(false); });
    connect(SachKBtn, &QPushButton::clicked, this, [this] { kontoWaehlen(true); });
    connect(ZuordnenCheck, &QCheckBox::toggled, this, &TOnlBONRKNRZuDlg::ZuordnenZuClick);
    connect(KontaktCBox, &QComboBox::currentIndexChanged, this, &TOnlBONRKNRZuDlg::KontaktGewechselt);
    connect(NeuBtn, &QPushButton::clicked, this, &TOnlBONRKNRZuDlg::NeuAnlegenClick);
    // While the page is being prepared the house list changes several times; ZuordnenVorbereiten
    // therefore loads the reserve accounts itself, once, after the list is complete.
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_vorbereiten)
            ruecklagenLaden();
    });
    // activated is sent for a choice by the user and not for setCurrentIndex, so refilling the
    // list in ruecklagenLaden does not switch the way of booking.
    connect(RueckCBox, &QComboBox::activated, this, [this] { RueckRadio->setChecked(true); });
    return seite;
}

QWidget* TOnlBONRKNRZuDlg::buildLernen()
{
    auto* seite = new QGroupBox(QStringLiteral("Lernen"), this);
    auto* l = new QVBoxLayout(seite);
    l->addWidget(new QLabel(QStringLiteral("Verwendungszweck Umsatz (Lerntext mit der Maus markieren):"), seite));
    ZweckMemo = new QPlainTextEdit(seite);
    ZweckMemo->setObjectName(QStringLiteral("ZweckMemo"));
    ZweckMemo->setReadOnly(true);
    // Mouse events of a text area arrive at its viewport, so a filter on the memo itself would not
    // see the release.
    ZweckMemo->viewport()->installEventFilter(new ZuMemoFilter(this));
    l->addWidget(ZweckMemo, 1);
    auto* f = new QGridLayout;
    f->addWidget(new QLabel(QStringLiteral("Lerntext:"), seite), 0, 0);
    LernEdit = new QLineEdit(seite);
    LernEdit->setObjectName(QStringLiteral("LernEdit"));
    f->addWidget(LernEdit, 0, 1);
    NameCheck = new QCheckBox(QStringLiteral("Name bei der Suche mit einbeziehen:"), seite);
    f->addWidget(NameCheck, 1, 0, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Konto:"), seite), 2, 0);
    LernKontoLabel = new QLabel(seite);
    LernKontoLabel->setObjectName(QStringLiteral("LernKontoLabel"));
    f->addWidget(LernKontoLabel, 2, 1);
    l->addLayout(f);
    return seite;
}

QWidget* TOnlBONRKNRZuDlg::buildMehrere()
{
    auto* seite = new QGroupBox(QStringLiteral("Umsatz buchen auf:"), this);
    auto* l = new QVBoxLayout(seite);
    // The two radio buttons sit in different group boxes, and Qt makes radio buttons exclusive by
    // themselves only within one parent. The button group is what lets one switch the other off.
    auto* gruppe = new QButtonGroup(seite);
    KandidatenGroup = new QGroupBox(seite);
    auto* kl = new QVBoxLayout(KandidatenGroup);
    KandidatRadio = new QRadioButton(QStringLiteral("Bewohner/Eigentümerkonto:"), KandidatenGroup);
    KandidatenGrid = zuTabelle(KandidatenGroup, {QStringLiteral("Haus"), QStringLiteral("Konto"), QStringLiteral("Name")},
                               QStringLiteral("KandidatenGrid"));
    kl->addWidget(KandidatRadio);
    KandidatenGrid->setColumnWidth(0, 60);
    KandidatenGrid->setColumnWidth(1, 100);
    kl->addWidget(KandidatenGrid, 1);
    l->addWidget(KandidatenGroup, 1);

    LieferantGroup = new QGroupBox(seite);
    auto* lg = new QGridLayout(LieferantGroup);
    LieferantRadio = new QRadioButton(QStringLiteral("Lieferant"), LieferantGroup);
    lg->addWidget(LieferantRadio, 0, 0, 1, 3);
    lg->addWidget(new QLabel(QStringLiteral("Haus:"), LieferantGroup), 1, 0);
    MHausCBox = new QComboBox(LieferantGroup);
    MHausCBox->setObjectName(QStringLiteral("MHausCBox"));
    lg->addWidget(MHausCBox, 1, 1, 1, 2);
    lg->addWidget(new QLabel(QStringLiteral("Kontakt:"), LieferantGroup), 2, 0);
    MKontaktCBox = new QComboBox(LieferantGroup);
    MKontaktCBox->setObjectName(QStringLiteral("MKontaktCBox"));
    lg->addWidget(MKontaktCBox, 2, 1, 1, 2);
    lg->addWidget(new QLabel(QStringLiteral("Konto:"), LieferantGroup), 3, 0);
    MKontoCBox = new QComboBox(LieferantGroup);
    MKontoCBox->setObjectName(QStringLiteral("MKontoCBox"));
    MKontoCBox->setMinimumWidth(110);
    MKBtn = new QPushButton(QStringLiteral("&K"), LieferantGroup);
    MKBtn->setMaximumWidth(36);
    MKontoNameLabel = new QLabel(LieferantGroup);
    auto* kontoZeile = new QHBoxLayout;
    kontoZeile->addWidget(MKontoCBox);
    kontoZeile->addWidget(MKBtn);
    kontoZeile->addWidget(MKontoNameLabel, 1);
    lg->addLayout(kontoZeile, 3, 1, 1, 2);
    lg->setColumnStretch(2, 1);
    l->addWidget(LieferantGroup);
    gruppe->addButton(KandidatRadio);
    gruppe->addButton(LieferantRadio);

    // House and contact both decide which accounts are linked, so a change of either reloads the
    // list. PrepareMehrere fills both boxes with the handlers muted and loads once at its end.
    connect(MHausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_vorbereiten)
            mehrereKontenLaden();
    });
    connect(MKontaktCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_vorbereiten)
            mehrereKontenLaden();
    });
    // Needs no mute: mehrereKontoName checks the index against m_mKonten and clears the label when
    // there is no match.
    connect(MKontoCBox, &QComboBox::currentIndexChanged, this, [this] { mehrereKontoName(); });
    connect(MKBtn, &QPushButton::clicked, this, &TOnlBONRKNRZuDlg::MehrereKontoHinzu);
    return seite;
}

QWidget* TOnlBONRKNRZuDlg::buildSammler()
{
    auto* seite = new QGroupBox(QStringLiteral("Sammel-Überweisung auswählen:"), this);
    auto* l = new QVBoxLayout(seite);
    SammlerGrid = zuTabelle(seite, {QStringLiteral("Text"), QStringLiteral("Betrag")}, QStringLiteral("SammlerGrid"));
    l->addWidget(SammlerGrid, 1);
    SevCheck = new QCheckBox(QStringLiteral("Sammler aus der Sondereigentumsverwaltung Buchhaltung auswählen"), seite);
    l->addWidget(SevCheck);
    SevGrid = zuTabelle(seite, {QStringLiteral("Datum"), QStringLiteral("Text"), QStringLiteral("Betrag")},
                        QStringLiteral("SevGrid"));
    l->addWidget(SevGrid, 1);
    SammlerGrid->setColumnWidth(0, 480);
    SevGrid->setColumnWidth(0, 100);
    SevGrid->setColumnWidth(1, 380);
    return seite;
}

// --- Openings ---------------------------------------------------------------------------------------

void TOnlBONRKNRZuDlg::neuBeginnen()
{
    // Each of the four preparations passes through here, so the result, accepted accounts,
    // new-contact mark and remembered refusals of the previous statement line do not reach the
    // next one. Umsatz must be filled before, because the heading is built from it.
    m_erg = Ergebnis();
    m_neuerKontakt = false;
    m_beKonto.reset();
    m_sachKonto.reset();
    m_abgelehntGesagt = {};
    KopfLabel->setText(DateToText(Umsatz.Datum) + QStringLiteral("   ") + Umsatz.Betrag.toString() + u' ' + Umsatz.SH
                       + QStringLiteral("   ") + Umsatz.NameKunde + QStringLiteral("   ") + Umsatz.UmsInfo);
    ZweckLabel->setText(Umsatz.VZweck1);
}

// Switches the page together with its button texts and help topic. The three tables are indexed by
// the page value: SeiteLernen, as the second page, takes "&Lernen", "&Nicht lernen" and 360. A
// further page needs an entry in each table and a widget at the same position in the stack.
void TOnlBONRKNRZuDlg::seiteZeigen(Seite seite)
{
    m_seite = seite;
    Seiten->setCurrentIndex(seite);
    static const char* const weiter[] = {"&Weiter", "&Lernen", "&Weiter", "A&uswahl"};
    static const char* const abbruch[] = {"&Abbruch", "&Nicht lernen", "&Abbruch", "&Abbruch"};
    static const int hilfe[] = {360, 360, 365, 367};
    WeiterBtn->setText(QString::fromUtf8(weiter[seite]));
    AbbruchBtn->setText(QString::fromUtf8(abbruch[seite]));
    HilfeBtn->setProperty("helpContext", hilfe[seite]);
}

int TOnlBONRKNRZuDlg::seite() const
{
    return m_seite;
}

// Turns the selected row into a house number through m_hausNummern, which haeuserFuellen fills in
// the same order as the box. No selection, or a row beyond the list, gives 0.
int TOnlBONRKNRZuDlg::hausNr(const QComboBox* box) const
{
    const int i = box->currentIndex();
    return i >= 0 && i < m_hausNummern.size() ? m_hausNummern[i].toInt() : 0;
}

// Both house boxes share the single list m_hausNummern, and each call replaces it. hausNr is
// therefore right only for the box filled last, which is the one on the page just prepared.
void TOnlBONRKNRZuDlg::haeuserFuellen(QComboBox* box)
{
    box->clear();
    m_hausNummern.clear();
    if (!DM_2)
        return;
    QStringList items;
    int akt = Vars ? Vars->AktObjekt : -1;
    const int index = DM_2->FillHausCombo(BankNr, akt, &items, &m_hausNummern);
    box->addItems(items);
    box->setCurrentIndex(index);
}

// Refills the reserve accounts for the selected house. m_ruecklagen and the combo box are filled
// in the same order, because WeiterClick uses the row of one as the index into the other.
void TOnlBONRKNRZuDlg::ruecklagenLaden()
{
    const int onr = hausNr(HausCBox);
    RueckCBox->clear();
    m_ruecklagen.clear();
    const int art = Vars ? Vars->GetHausArt(onr) : 0;
    RueckRadio->setEnabled(art != 0);
    RueckCBox->setEnabled(art != 0);
    // House type 0, which also stands in when Vars is missing, offers no reserve accounts. The
    // choice moves to the ledger account, as the disabled reserve button could otherwise stay
    // checked and decide the way of booking in WeiterClick.
    if (art == 0) {
        SachRadio->setChecked(true);
        return;
    }
    try {
        m_ruecklagen = RuecklagenKonten(MainConnection(), onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Rücklagenkonten konnten nicht gelesen werden."), e);
    }
    for (const RuecklagenEintrag& r : m_ruecklagen)
        RueckCBox->addItem(r.text);
    // Adding to an empty box selects its first entry. Taking that back forces a deliberate choice,
    // and WeiterClick asks for one while the index is -1.
    RueckCBox->setCurrentIndex(-1);
}

// Contacts are read once per dialog object and reused at later openings; NeuAnlegenClick appends
// new ones itself. List and combo box must keep the same order, since the row serves as the index
// into m_kontakte.
void TOnlBONRKNRZuDlg::kontakteFuellen()
{
    if (m_kontakteGefuellt)
        return;
    try {
        m_kontakte = KontakteMitKreditor(MainConnection());
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Kontakte konnten nicht gelesen werden."), e);
    }
    KontaktCBox->clear();
    for (const KontaktEintrag& k : m_kontakte)
        KontaktCBox->addItem(k.text);
    m_kontakteGefuellt = true;
}

void TOnlBONRKNRZuDlg::ZuordnenVorbereiten()
{
    m_vorbereiten = true;
    neuBeginnen();
    seiteZeigen(SeiteZuordnen);
    haeuserFuellen(HausCBox);
    SachRadio->setChecked(true);
    // The handler of HausCBox is muted at this point, so the reserve accounts for the preselected
    // house have to be loaded directly.
    ruecklagenLaden();
    BEEdit->clear();
    SachEdit->clear();
    BENameLabel->clear();
    SachNameLabel->clear();
    kontakteFuellen();
    ZuordnenCheck->setChecked(false);
    KontaktCBox->setCurrentIndex(KontaktCBox->count() > 0 ? 0 : -1);
    // Set explicitly, because unticking a box that is already unticked sends no toggled signal and
    // ZuordnenZuClick would not run.
    KontaktCBox->setEnabled(false);
    NeuBtn->setEnabled(false);
    KontaktGroup->setVisible(true);
    m_vorbereiten = false;
}

int TOnlBONRKNRZuDlg::Zuordnen()
{
    ZuordnenVorbereiten();
    return Anzeigen(*this);
}

// --- Page 0: accounts ----------------------------------------------------------------------------------

void TOnlBONRKNRZuDlg::kontoLeeren(bool sachkonto)
{
    (sachkonto ? SachNameLabel : BENameLabel)->clear();
    (sachkonto ? m_sachKonto : m_beKonto).reset();
}

// Takes over a valid account from typing or from the picker: name, number text, radio button and
// stored account change together, so WeiterClick can rely on the stored one. The number is
// formatted here only when the account brings no text of its own.
void TOnlBONRKNRZuDlg::kontoUebernehmen(bool sachkonto, const KontoDaten& k)
{
    (sachkonto ? SachNameLabel : BENameLabel)->setText(k.kbez);
    (sachkonto ? SachEdit : BEEdit)->setText(k.knrStr.isEmpty() ? KontoNrToText(k.knr) : k.knrStr);
    (sachkonto ? SachRadio : BERadio)->setChecked(true);
    (sachkonto ? m_sachKonto : m_beKonto) = k;
    // A new ledger account drops the tick for assigning a contact, so that a contact chosen for an
    // earlier account is not linked to this one unnoticed. For class 71 the learning group is
    // hidden, since WeiterClick finds the contact from the account number instead.
    if (sachkonto) {
        KontaktGroup->setVisible(k.klasse != 71);
        m_vorbereiten = true;
        ZuordnenCheck->setChecked(false);
        KontaktCBox->setEnabled(false);
        NeuBtn->setEnabled(false);
        m_vorbereiten = false;
    }
    WeiterBtn->setFocus();
}

void TOnlBONRKNRZuDlg::kontoFeldVerlassen(bool sachkonto)
{
    // Cancelling checks nothing. On the way to a picker button (Tab lands there) a typed account is
    // taken all the same, only without a word when it does not convert: the picker or "&Weiter" follow.
    QWidget* ziel = QApplication::focusWidget();
    if (ziel == AbbruchBtn)
        return;
    kontoPruefen(sachkonto, ziel == BEKBtn || ziel == SachKBtn);
}

// Checks the typed text and ends in one of three states. An empty field clears the account and
// moves on to the picker button, a refused entry clears it and returns to the field with a
// message, and a valid one goes to kontoUebernehmen. With leise set, an empty or refused entry
// still clears the account but shows no message and leaves the focus alone.
void TOnlBONRKNRZuDlg::kontoPruefen(bool sachkonto, bool leise)
{
    QLineEdit* feld = sachkonto ? SachEdit : BEEdit;
    if (feld->text().trimmed().isEmpty()) {
        kontoLeeren(sachkonto);
        if (!leise)
            (sachkonto ? SachKBtn : BEKBtn)->setFocus();
        return;
    }
    KontoPruefung p;
    try {
        p = CheckKontoEingabe(MainConnection(), hausNr(HausCBox), feld->text(),
                              sachkonto ? KontoFeld::Sachkonto : KontoFeld::BewohnerEigentuemer);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelesen werden."), e);
        return;
    }
    // A quiet refusal returns before the text is remembered, so offeneKontenPruefen will check the
    // same entry again and then report it.
    if (!p.konto) {
        kontoLeeren(sachkonto);
        if (leise)
            return;
        // Index 0 holds the refused text of the resident/owner field and index 1 that of the
        // ledger field, through the conversion of bool to int.
        m_abgelehntGesagt[sachkonto] = feld->text();
        showInformation(p.meldung);
        feld->setFocus();
        return;
    }
    kontoUebernehmen(sachkonto, *p.konto);
}

bool TOnlBONRKNRZuDlg::offeneKontenPruefen()
{
    // An account typed and not taken yet (its field was left towards a picker button) is checked
    // now, whichever way of booking is chosen; a refusal said already is not said again.
    for (const bool sachkonto : {false, true}) {
        const QString text = (sachkonto ? SachEdit : BEEdit)->text();
        // A reference, not a copy: kontoPruefen stores its outcome in the same member, so the test
        // after the call sees the new state.
        const std::optional<KontoDaten>& konto = sachkonto ? m_sachKonto : m_beKonto;
        // A text already refused is passed over and does not stop the loop. If its field is the
        // chosen way of booking, WeiterClick still finds no account and asks for a number; if not,
        // the booking can go on.
        if (konto || text.trimmed().isEmpty() || text == m_abgelehntGesagt[sachkonto])
            continue;
        kontoPruefen(sachkonto);
        if (!konto)
            return false;
    }
    return true;
}

void TOnlBONRKNRZuDlg::BEKontoVerlassen()
{
    kontoPruefen(false);
}

void TOnlBONRKNRZuDlg::SachKontoVerlassen()
{
    kontoPruefen(true);
}

void TOnlBONRKNRZuDlg::kontoWaehlen(bool sachkonto)
{
    if (!KontoWaehlen)
        return;
    // The selection kind 24 or 6 goes to the picker along with the house. Cancelling it leaves the
    // field and any account taken before as they were.
    if (const std::optional<KontoDaten> k = KontoWaehlen(hausNr(HausCBox), sachkonto ? 24 : 6))
        kontoUebernehmen(sachkonto, *k);
}

void TOnlBONRKNRZuDlg::ZuordnenZuClick()
{
    const bool an = ZuordnenCheck->isChecked();
    KontaktCBox->setEnabled(an);
    NeuBtn->setEnabled(an);
    // Ticking the box proposes an account for the contact already selected, without waiting for a
    // change in the list.
    if (an && !m_vorbereiten)
        proposeLiefKonto();
}

void TOnlBONRKNRZuDlg::KontaktGewechselt()
{
    if (!m_vorbereiten && ZuordnenCheck->isChecked())
        proposeLiefKonto();
}

// Fills the ledger account from the accounts linked to the chosen contact in this house. It works
// only on an empty field, so neither a typed account nor an earlier proposal is overwritten.
void TOnlBONRKNRZuDlg::proposeLiefKonto()
{
    const int i = KontaktCBox->currentIndex();
    if (!SachEdit->text().trimmed().isEmpty() || i < 0 || i >= m_kontakte.size())
        return;
    const int onr = hausNr(HausCBox);
    QList<int> konten;
    try {
        konten = LiefVerknuepfungen(MainConnection(), m_kontakte[i].knr, onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Zuordnungen konnten nicht gelesen werden."), e);
        return;
    }
    std::optional<int> knr;
    // One linked account is taken at once and several are offered for choice. With none, or after
    // a cancel, the field stays empty and the method ends.
    if (konten.size() == 1)
        knr = konten.first();
    else if (konten.size() > 1 && VerknuepftesKontoWaehlen)
        knr = VerknuepftesKontoWaehlen(m_kontakte[i].text, onr, konten);
    if (!knr)
        return;
    // Setting the text from code does not send editingFinished, so the account is checked in the
    // following step instead of by the field's handler.
    SachEdit->setText(QString::number(*knr));
    // The proposal keeps the contact chosen: only the name and the account are taken over.
    KontoPruefung p;
    try {
        p = CheckKontoEingabe(MainConnection(), onr, SachEdit->text(), KontoFeld::Sachkonto);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelesen werden."), e);
        return;
    }
    // The link may name an account that does not pass the check for this house. The stored account
    // is cleared then, so WeiterClick cannot book on it.
    if (!p.konto) {
        kontoLeeren(true);
        showInformation(p.meldung);
        return;
    }
    SachNameLabel->setText(p.konto->kbez);
    SachRadio->setChecked(true);
    m_sachKonto = p.konto;
}

// Creates a contact from the payer's data and links it to the ledger account already taken. The
// order matters: the account must exist first, the number is assigned next, the editor may cancel,
// and only then is the link written.
void TOnlBONRKNRZuDlg::NeuAnlegenClick()
{
    if (!m_sachKonto) {
        showInformation(QStringLiteral(
            "Geben Sie bitte zuerst die Kontonummer ein, die dem neuen Kontakt/Lieferant zugeordnet werden soll."));
        SachEdit->setFocus();
        return;
    }
    const int onr = hausNr(HausCBox);
    // Holds number 0 only until the real one has been read; when that fails, the method ends
    // before the record is used.
    LiefSatz satz = LiefSatz::Neu(0);
    try {
        satz = LiefSatz::Neu(NeueKontaktNummer(MainConnection()));
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Kontakt-Nr. konnte nicht vergeben werden."), e);
        return;
    }
    satz.setText(QStringLiteral("KONTO"), Umsatz.KundeKonto);
    satz.setText(QStringLiteral("BLZ"), BlzGruppiert(Umsatz.KundeBlz));
    satz.setText(QStringLiteral("NAME"), Umsatz.NameKunde);
    satz.setText(QStringLiteral("KONTOINH"), Umsatz.NameKunde);
    satz.setText(QStringLiteral("BANK"), U1_DM ? U1_DM->GetBankNameByBLZ(Umsatz.KundeBlz) : QString());
    // The editor writes its accepted record back into satz, so the link and the messages below use
    // the data as the user left it.
    if (!KontaktBearbeiten || !KontaktBearbeiten(satz))
        return;
    try {
        db::UnitOfWork einheit(MainConnection());
        AddLiefZuordnung(MainConnection(), satz.knr(), onr, m_sachKonto->knr);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Zuordnung konnte nicht gespeichert werden."), e);
        return;
    }
    // From here on WeiterClick neither writes a link for the selected contact again nor offers
    // learning for this line.
    m_neuerKontakt = true;
    std::optional<KontaktEintrag> k;
    try {
        // The link is already stored, so a failed read is not treated as an error: the contact is
        // just not added to the list here.
        k = KontaktLesen(MainConnection(), satz.knr());
    } catch (const db::DbError&) {
    }
    if (k) {
        m_kontakte << *k;
        // Muted so that selecting the new entry does not start a proposal. The contact was
        // appended to m_kontakte first, which keeps row and index equal.
        m_vorbereiten = true;
        KontaktCBox->addItem(k->text);
        KontaktCBox->setCurrentIndex(KontaktCBox->count() - 1);
        m_vorbereiten = false;
    }
    showInformation(KontaktAngelegtMeldung(satz.text(QStringLiteral("NAME"))));
    WeiterBtn->setFocus();
}

// Offers to save the payer's bank details for a contact or an account and returns whether
// WeiterClick may go on. Code 2 keeps the page open, 6 withdraws the learning offer and reloads
// the bank details of the running search, and other codes simply continue. Without a function to
// call, the offer is skipped.
bool TOnlBONRKNRZuDlg::bankdatenAnbieten(QChar art, int onr, int knr)
{
    if (!BankdatenSpeichern)
        return true;
    const int r = BankdatenSpeichern(art, onr, knr, Umsatz.KundeKonto, Umsatz.KundeBlz);
    if (r == 2)
        return false;
    if (r == 6) {
        m_erg.lernAngebot = false;
        if (Suchlauf) {
            try {
                Suchlauf->LoadBankverbindungen(MainConnection(), Vars ? Vars->Land : 1);
            } catch (const db::DbError& e) {
                // The reload serves the search for further lines, so its failure is reported but
                // does not hold up this assignment.
                Vars->ShowDbError(QStringLiteral("Die Bankverbindungen konnten nicht gelesen werden."), e);
            }
        }
    }
    return true;
}

// Completes page 0: it settles typed accounts, then fills m_erg according to the checked radio
// button and accepts. Problems return early with the dialog open, and links or bank details saved
// up to then stay saved.
void TOnlBONRKNRZuDlg::WeiterClick()
{
    const int onr = hausNr(HausCBox);
    m_erg.onr = onr;
    // Set anew at each click, because an earlier attempt may have switched the offer off before it
    // was stopped.
    m_erg.lernAngebot = !m_neuerKontakt;
    if (!offeneKontenPruefen())
        return;
    if (SachRadio->isChecked()) {
        if (!m_sachKonto) {
            showInformation(kZuKontonummerFehlt);
            return;
        }
        const KontoDaten& k = *m_sachKonto;
        // Accounts of class 71 are returned with house 0 and without a learning offer. The contact
        // is looked up from the account number; if there is none, the bank details are not offered
        // and the booking goes on.
        if (k.klasse == 71) {
            m_erg.onr = 0;
            std::optional<int> kontakt;
            try {
                kontakt = LiefKnrZuKontakt(MainConnection(), k.knr);
            } catch (const db::DbError& e) {
                Vars->ShowDbError(QStringLiteral("Der Kontakt konnte nicht gelesen werden."), e);
                return;
            }
            if (kontakt && !bankdatenAnbieten(u'L', 0, *kontakt))
                return;
            m_erg.lernAngebot = false;
        } else if (!m_neuerKontakt && ZuordnenCheck->isChecked() && KontaktCBox->currentIndex() >= 0
                   && KontaktCBox->currentIndex() < m_kontakte.size()) {
            const int lnr = m_kontakte[KontaktCBox->currentIndex()].knr;
            // Bank details are offered only when the line carries a payer account. A stop there
            // comes before the link is written, so the next click starts with nothing half done.
            if (!Umsatz.KundeKonto.isEmpty() && !bankdatenAnbieten(u'L', 0, lnr))
                return;
            try {
                db::UnitOfWork einheit(MainConnection());
                AddLiefZuordnung(MainConnection(), lnr, onr, k.knr);
                einheit.commit();
            } catch (const db::DbError& e) {
                Vars->ShowDbError(QStringLiteral("Die Zuordnung konnte nicht gespeichert werden."), e);
                return;
            }
        }
        m_erg.knr = k.knr;
        m_erg.klasse = k.klasse;
        m_erg.kbez = k.kbez;
        m_erg.knrStr = k.knrStr;
    } else if (BERadio->isChecked()) {
        if (!m_beKonto) {
            showInformation(kZuKontonummerFehlt);
            return;
        }
        const KontoDaten& k = *m_beKonto;
        // Only accounts from 100001 to 299999, both included, get the offer: 100001 does, 300000
        // does not. They are saved with the house number, while contacts are passed with house 0.
        if (k.knr >= 100001 && k.knr <= 299999 && !Umsatz.KundeKonto.isEmpty() && !bankdatenAnbieten(u'B', onr, k.knr))
            return;
        m_erg.knr = k.knr;
        m_erg.klasse = k.klasse;
        m_erg.kbez = k.kbez;
        m_erg.knrStr = k.knrStr;
    } else if (RueckRadio->isChecked()) {
        const int i = RueckCBox->currentIndex();
        if (i < 0 || i >= m_ruecklagen.size()) {
            showInformation(RueckCBox->count() > 0
                                ? QStringLiteral("Bitte wählen Sie ein Konto aus.")
                                : QStringLiteral("Rücklage kann nicht gebucht werden. Gehen Sie in Register Verwaltung -> "
                                                 "Gruppe Haus -> Schalter Konten -> Rücklagekonten und wählen Sie "
                                                 "Rücklagekonten aus."));
            return;
        }
        QString kontoText, name;
        // The account number is parsed from the visible entry. The number in m_ruecklagen at the
        // same row is a separate value and goes into rueckBkt.
        const int knr = ParseKontoItem(RueckCBox->currentText(), kontoText, name);
        std::optional<KontoDaten> k;
        try {
            k = GetKontoDaten(MainConnection(), onr, knr);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelesen werden."), e);
            return;
        }
        m_erg.knr = knr;
        m_erg.rueckBkt = m_ruecklagen[i].nr;
        // If the account has no record, the number is returned all the same, and class, name and
        // number text keep what m_erg held before.
        if (k) {
            m_erg.klasse = k->klasse;
            m_erg.kbez = k->kbez;
            m_erg.knrStr = k->knrStr;
        }
    } else {
        return;
    }
    accept();
}

// --- Page 1: learning ----------------------------------------------------------------------------------

void TOnlBONRKNRZuDlg::LernenVorbereiten(int onr, int knr)
{
    m_vorbereiten = true;
    neuBeginnen();
    seiteZeigen(SeiteLernen);
    // LernenClick takes house and account from Umsatz, so the target of the learning is stored
    // there and not in m_erg.
    Umsatz.Onr = onr;
    Umsatz.Knr = knr;
    ZweckMemo->setPlainText(Umsatz.VZweck1);
    LernEdit->clear();
    // An account name supplied by the caller is kept and saves the read. Otherwise the account is
    // looked up, and the option to include the payer's name is enabled or not in the same step.
    if (Umsatz.KBez.isEmpty()) {
        NameCheck->setEnabled(!Umsatz.NameKunde.isEmpty());
        // Without a payer name there is nothing to include. A tick left from an earlier line has
        // to go, because LernenClick reads the state even of a disabled box.
        if (!NameCheck->isEnabled())
            NameCheck->setChecked(false);
        try {
            if (const std::optional<KontoDaten> k = GetKontoDaten(MainConnection(), onr, knr)) {
                Umsatz.KnrStr = k->knrStr;
                Umsatz.KBez = k->kbez;
            }
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelesen werden."), e);
        }
    }
    // Both texts go into one call of arg, which replaces them together; a percent sign followed by
    // a digit in the first text is then not taken for a placeholder of the second.
    LernKontoLabel->setText(QStringLiteral("Haus %1, %2 %3").arg(onr).arg(Umsatz.KnrStr, Umsatz.KBez));
    m_vorbereiten = false;
}

int TOnlBONRKNRZuDlg::Lernen(int onr, int knr)
{
    LernenVorbereiten(onr, knr);
    return Anzeigen(*this);
}

void TOnlBONRKNRZuDlg::ZweckAuswahlUebernehmen()
{
    const QString markiert = ZweckMemo->textCursor().selectedText();
    // A plain click in the memo selects nothing and must not erase a text that was marked or typed
    // before.
    if (!markiert.isEmpty())
        LernEdit->setText(markiert);
}

// Stores the search text for the house and account in Umsatz. The minimum length applies to the
// text as entered, before LerntextAufbereiten works on it with the payer's name. The search in the
// database uses the prepared text, the same form that is written.
void TOnlBONRKNRZuDlg::LernenClick()
{
    if (LernEdit->text().size() < kLerntextMinLaenge) {
        showInformation(QStringLiteral("Markieren Sie zuerst mit der Maus einen Lerntext im Feld Verwendungszweck Umsatz "
                                       "(mindestens 5 Zeichen)."));
        return;
    }
    const QString text = LerntextAufbereiten(LernEdit->text(), NameCheck->isChecked(), Umsatz.NameKunde);
    try {
        const std::optional<LerntextZeile> vorhanden = LerntextSuchen(MainConnection(), text);
        // The text already leads to this very house and account, so there is nothing to write and
        // the dialog ends as a success.
        if (vorhanden && vorhanden->onr == Umsatz.Onr && vorhanden->knr == Umsatz.Knr) {
            accept();
            return;
        }
        // The text exists for another target and is moved only after a yes; any other answer
        // leaves the page open. The unit of work is opened after the question, so it is not held
        // while the user decides.
        if (vorhanden && MsgDlg(LerntextUmhaengenFrage(text, *vorhanden, Umsatz.Onr, Umsatz.Knr), mtConfirmation, 0,
                                mbYesNo) != mrYes)
            return;
        db::UnitOfWork einheit(MainConnection());
        // An existing row is passed on by its number, so that row is rewritten for the new target;
        // without one an empty value is passed.
        LerntextSchreiben(MainConnection(), vorhanden ? std::optional(vorhanden->nr) : std::nullopt, Umsatz.Onr, Umsatz.Knr,
                          text);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Lerntext konnte nicht gespeichert werden."), e);
        return;
    }
    // Follows the commit, so the running search does not learn a text that failed to be stored.
    // Further lines can use it without reloading.
    if (Suchlauf)
        Suchlauf->LerntextAnfuegen(Umsatz.Onr, Umsatz.Knr, text);
    accept();
}

// --- Page 2: candidates --------------------------------------------------------------------------------

bool TOnlBONRKNRZuDlg::PrepareMehrere()
{
    m_vorbereiten = true;
    neuBeginnen();
    seiteZeigen(SeiteMehrere);
    // Has to come before the candidates are read: it fills m_hausNummern, from which the list of
    // houses for KandidatenLesen is made.
    haeuserFuellen(MHausCBox);
    m_mHinzu.clear();
    QList<int> haeuser;
    for (const QString& n : m_hausNummern)
        haeuser << n.toInt();
    QList<OnlineSuchlauf::Bankverbindung> treffer;
    // A running search already has the bank details loaded and is used as it is. Without one, a
    // temporary search loads them just for this lookup.
    if (Suchlauf) {
        treffer = Suchlauf->FindBankLookup(Umsatz.KundeBlz, Umsatz.KundeKonto);
    } else {
        OnlineSuchlauf lauf;
        try {
            lauf.LoadBankverbindungen(MainConnection(), Vars ? Vars->Land : 1);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Bankverbindungen konnten nicht gelesen werden."), e);
        }
        treffer = lauf.FindBankLookup(Umsatz.KundeBlz, Umsatz.KundeKonto);
    }
    try {
        m_kandidaten = KandidatenLesen(MainConnection(), treffer, haeuser);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Konten konnten nicht gelesen werden."), e);
        // With the candidates emptied the method returns false, and Mehrere ends without showing a
        // page that has nothing to choose.
        m_kandidaten = {};
    }
    m_erg.kandidaten = m_kandidaten.texte;
    m_erg.alleEigentuemer = m_kandidaten.alleEigentuemer();

    KandidatenGrid->setRowCount(0);
    // Table row, account and house share the index i, and MehrereWeiterClick reads both lists by
    // the selected row.
    for (int i = 0; i < m_kandidaten.konten.size(); ++i) {
        const KontoDaten& k = m_kandidaten.konten[i];
        zuZeile(KandidatenGrid, {QString::number(m_kandidaten.kontenHaeuser[i]), k.knrStr, k.kbez});
    }
    if (KandidatenGrid->rowCount() > 0)
        KandidatenGrid->selectRow(0);
    MKontaktCBox->clear();
    for (const KontaktEintrag& k : m_kandidaten.kontakte)
        MKontaktCBox->addItem(k.text);
    MKontaktCBox->setCurrentIndex(m_kandidaten.kontakte.isEmpty() ? -1 : 0);

    const bool konten = !m_kandidaten.konten.isEmpty();
    const bool kontakte = !m_kandidaten.kontakte.isEmpty();
    KandidatenGroup->setVisible(konten);
    LieferantGroup->setVisible(kontakte);
    // With both groups visible the upper one gets a fixed height to leave room for the lower. A
    // fixed height sets minimum and maximum alike, so the other branch has to reset both in case
    // an earlier line had fixed them.
    if (konten && kontakte) {
        KandidatenGroup->setFixedHeight(133);
        KandidatenGrid->setFixedHeight(89);
    } else {
        KandidatenGroup->setMinimumHeight(0);
        KandidatenGroup->setMaximumHeight(300);
        KandidatenGrid->setMinimumHeight(0);
        KandidatenGrid->setMaximumHeight(250);
    }
    // When accounts and contacts were both found, the contact is preselected.
    if (kontakte)
        LieferantRadio->setChecked(true);
    else if (konten)
        KandidatRadio->setChecked(true);
    m_vorbereiten = false;
    // The handlers were muted during the filling, so the accounts linked to the first contact are
    // loaded here.
    if (kontakte)
        mehrereKontenLaden();
    return !m_kandidaten.leer();
}

int TOnlBONRKNRZuDlg::Mehrere()
{
    // Without candidates the caller gets the same code as after a cancel, and the dialog does not
    // appear.
    if (!PrepareMehrere())
        return QDialog::Rejected;
    return Anzeigen(*this);
}

// Loads the accounts linked to the selected contact in the selected house. Accounts added by hand
// are forgotten with every reload, as they were picked for the previous combination of contact and
// house.
void TOnlBONRKNRZuDlg::mehrereKontenLaden()
{
    MKontoCBox->clear();
    m_mKonten.clear();
    m_mHinzu.clear();
    const int i = MKontaktCBox->currentIndex();
    if (i < 0 || i >= m_kandidaten.kontakte.size())
        return;
    try {
        m_mKonten = LiefVerknuepfungen(MainConnection(), m_kandidaten.kontakte[i].knr, hausNr(MHausCBox));
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Zuordnungen konnten nicht gelesen werden."), e);
    }
    for (int knr : m_mKonten)
        MKontoCBox->addItem(QString::number(knr));
    MKontoCBox->setCurrentIndex(m_mKonten.isEmpty() ? -1 : 0);
    // Called directly so that the label is right even when setting the index brought no change and
    // therefore no signal.
    mehrereKontoName();
}

void TOnlBONRKNRZuDlg::mehrereKontoName()
{
    const int i = MKontoCBox->currentIndex();
    if (i < 0 || i >= m_mKonten.size()) {
        MKontoNameLabel->clear();
        return;
    }
    try {
        const std::optional<KontoDaten> k = GetKontoDaten(MainConnection(), hausNr(MHausCBox), m_mKonten[i]);
        MKontoNameLabel->setText(k ? k->kbez : QString());
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelesen werden."), e);
    }
}

void TOnlBONRKNRZuDlg::MehrereKontoHinzu()
{
    if (!KontoWaehlen)
        return;
    const std::optional<KontoDaten> k = KontoWaehlen(hausNr(MHausCBox), 1);
    if (!k)
        return;
    // An account that is already listed is only selected, so it neither appears twice nor counts
    // as added. A new one goes into m_mKonten before the combo box, because the first entry in an
    // empty box triggers mehrereKontoName, which reads that list.
    if (!m_mKonten.contains(k->knr)) {
        m_mKonten << k->knr;
        m_mHinzu << k->knr;
        MKontoCBox->addItem(QString::number(k->knr));
    }
    MKontoCBox->setCurrentIndex(int(m_mKonten.indexOf(k->knr)));
    mehrereKontoName();
}

// Completes page 2 by one of two ways: a found account is taken with its own house from the table,
// while a contact's account is taken with the house chosen in MHausCBox.
void TOnlBONRKNRZuDlg::MehrereWeiterClick()
{
    // isVisibleTo asks whether the group would show inside the dialog, so the answer does not
    // depend on the dialog itself being on screen.
    if (KandidatRadio->isChecked() && KandidatenGroup->isVisibleTo(this)) {
        const int r = KandidatenGrid->currentRow();
        if (r < 0 || r >= m_kandidaten.konten.size()) {
            showInformation(kZuKeinEintrag);
            return;
        }
        const KontoDaten& k = m_kandidaten.konten[r];
        m_erg.onr = m_kandidaten.kontenHaeuser[r];
        m_erg.knr = k.knr;
        m_erg.klasse = k.klasse;
        m_erg.kbez = k.kbez;
        m_erg.knrStr = k.knrStr;
        accept();
        return;
    }
    const int i = MKontoCBox->currentIndex();
    if (i < 0 || i >= m_mKonten.size()) {
        showInformation(QStringLiteral("Wählen Sie bitte ein Konto aus."));
        return;
    }
    const int onr = hausNr(MHausCBox);
    const int kontakt = MKontaktCBox->currentIndex();
    // Links are written only if an account was added by hand; merely choosing a listed one changes
    // nothing in the database. The loop then passes the complete list, and a failure leaves the
    // dialog open.
    if (!m_mHinzu.isEmpty() && kontakt >= 0 && kontakt < m_kandidaten.kontakte.size()) {
        try {
            db::UnitOfWork einheit(MainConnection());
            for (int knr : m_mKonten)
                AddLiefZuordnung(MainConnection(), m_kandidaten.kontakte[kontakt].knr, onr, knr);
            einheit.commit();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Zuordnung konnte nicht gespeichert werden."), e);
            return;
        }
    }
    m_erg.onr = onr;
    m_erg.knr = m_mKonten[i];
    // This way returns class 71 as a fixed value; the account record read next supplies only the
    // name and number text.
    m_erg.klasse = 71;
    try {
        if (const std::optional<KontoDaten> k = GetKontoDaten(MainConnection(), onr, m_mKonten[i])) {
            m_erg.kbez = k->kbez;
            m_erg.knrStr = k->knrStr;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelesen werden."), e);
        return;
    }
    accept();
}

// --- Page 3: batches ------------------------------------------------------------------------------------

void TOnlBONRKNRZuDlg::SammlerVorbereiten()
{
    m_vorbereiten = true;
    neuBeginnen();
    seiteZeigen(SeiteSammler);
    SevCheck->setChecked(false);
    SammlerGrid->setRowCount(0);
    SevGrid->setRowCount(0);
    try {
        // Both searches receive the amount of the statement line, so the two lists depend on
        // Umsatz.Betrag being set before.
        m_sammler = UeberweisungsSammler(MainConnection(), Umsatz.Betrag);
        m_sev = SevSammler(MainConnection(), Umsatz.Betrag);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Sammler konnten nicht gelesen werden."), e);
    }
    // The last argument is the amount column, counted from 0: 1 in this table and 2 in the next,
    // which has the date in front. Rows keep the order of the lists.
    for (const SammlerZeile& s : m_sammler)
        zuZeile(SammlerGrid, {s.text, s.betrag.toString()}, 1);
    for (const SammlerZeile& s : m_sev)
        zuZeile(SevGrid, {DateToText(s.datum), s.text, s.betrag.toString()}, 2);
    // The first row is preselected in each table, so a single hit can be confirmed at once and
    // currentRow has a valid index.
    if (SammlerGrid->rowCount() > 0)
        SammlerGrid->selectRow(0);
    if (SevGrid->rowCount() > 0)
        SevGrid->selectRow(0);
    m_vorbereiten = false;
}

int TOnlBONRKNRZuDlg::Sammler()
{
    SammlerVorbereiten();
    return Anzeigen(*this);
}

void TOnlBONRKNRZuDlg::SammlerAuswahlClick()
{
    // The check box alone decides which list counts, whatever is selected in the other table. List
    // and table are chosen by the same flag, so the row always refers to its own list.
    const bool sev = SevCheck->isChecked();
    const QList<SammlerZeile>& liste = sev ? m_sev : m_sammler;
    const int r = (sev ? SevGrid : SammlerGrid)->currentRow();
    if (liste.isEmpty() || r < 0 || r >= liste.size()) {
        showInformation(kZuKeinEintrag);
        return;
    }
    // lbnr is the sole value this page returns; house and account in m_erg stay as neuBeginnen
    // left them.
    m_erg.lbnr = liste[r].lbnr;
    accept();
}

// --- Buttons ----------------------------------------------------------------------------------------

void TOnlBONRKNRZuDlg::primaerKnopf()
{
    // One button serves the four pages, and m_seite, set by seiteZeigen, tells which action it
    // stands for at the moment.
    switch (m_seite) {
    case SeiteZuordnen:
        WeiterClick();
        break;
    case SeiteLernen:
        LernenClick();
        break;
    case SeiteMehrere:
        MehrereWeiterClick();
        break;
    case SeiteSammler:
        SammlerAuswahlClick();
        break;
    }
}

void TOnlBONRKNRZuDlg::abbrechen()
{
    reject();
}

} // namespace kovaro

namespace kovaro {

// Connects the learning page and the list of learned texts to a posting dialog. suchlauf is kept
// as a plain pointer inside the stored function, so it must outlive the use of that function; it
// may be null, and a learned text is then only stored in the database.
void OnlineLernenEinrichten(TBuchenDlg& buchen, OnlineSuchlauf* suchlauf)
{
    buchen.LernDialog = [suchlauf](TBuchenDlg& b, int onr, int knr) {
        // Each call builds a fresh dialog on the stack with the posting dialog as parent, so no
        // state is carried from one learned line to the next.
        TOnlBONRKNRZuDlg d(&b);
        d.Umsatz = b.OnlineZeile();
        d.Suchlauf = suchlauf;
        d.BankNr = b.OnlineBankNr;
        // True means that the text was stored or was already assigned to this account; declining
        // to learn gives false.
        return d.Lernen(onr, knr) == QDialog::Accepted;
    };
    buchen.LernListe = [](TBuchenDlg& b) {
        TOnlLernListDlg d(&b);
        (void)d.exec();
    };
}

} // namespace kovaro
