/*
 * Edits one account, new or existing, in a modal dialog that works on a copy of its row (m_zeile)
 * until saving. Vorbereiten fills the copy and zeigeFelder shows it, with m_bereit off so that the
 * change handlers ignore values set by code. Allocation keys enter the copy as soon as they are
 * picked; ValidateKonto and schreiben collect the other inputs. SpeichernClick runs
 * CheckDatevKonto, ValidateKonto and schreiben in this order and then has KontenPflege store the
 * row. Haus, HausArt, Klasse, Seite and the mode flags must be set before opening, because lists,
 * key ranges and visible panels derive from them.
 */
#include "bookkeeping/ui/kto_ed_form.h"

#include "bookkeeping/datev_konten.h"
#include "bookkeeping/konten_pflege.h"
#include "bookkeeping/ui/dkto_lis_dlg.h"
#include "bookkeeping/ui/uschlu_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kovaro {

using db::DbValue;

namespace {

// Each text list is paired by position with the number list below it; kostNr translates the picked
// position into the KKSTNR to store. Both lists of a pair must be changed together.
const QStringList kKostBewohner = {QStringLiteral("Betriebskostenabrechnung"), QStringLiteral("Heizkostenabrechnung"),
                                   QStringLiteral("Nicht umlagefähig")};
const QList<int> kKostBewohnerNr = {1, 2, 3};
const QStringList kKostEigentuemer = {QStringLiteral("Hausgeldabrechnung"), QStringLiteral("Nicht umlagefähig")};
// The owner list skips number 2: position 0 stands for 1 and position 1 for 3. Number 3 therefore
// means "Nicht umlagefähig" on both sides, which nichtUmlagefaehig relies on.
const QList<int> kKostEigentuemerNr = {1, 3};

// Here the position itself is the stored IHEIZK value, 0 to 4, so reordering the entries would
// change the meaning of saved accounts.
const QStringList kHeizIntern = {QStringLiteral("Nicht benötigt"), QStringLiteral("Heiznebenkosten"), QStringLiteral("Zusatzkosten Heizung"),
                                 QStringLiteral("Zusatzkosten Warmwasser"), QStringLiteral("Kaltwasserkosten")};
// This list has one entry more than the internal one, so the positions do not match. For IHEIZEXT
// they are converted by HeizExtEintrag when reading and HeizExtWert when writing, and a new entry
// here needs both to follow.
const QStringList kHeizExtern = {QStringLiteral("Nicht benötigt"),          QStringLiteral("Brennstoffkosten"),
                                 QStringLiteral("Heiznebenkosten"),         QStringLiteral("Zusatzkosten Heizung"),
                                 QStringLiteral("Zusatzkosten Warmwasser"), QStringLiteral("Kaltwasserkosten")};

// Suggestions for an editable box: BKART stores the text and not the position, so rewording an
// entry leaves the old wording in accounts already saved.
const QStringList kBkArtAktiv = {QStringLiteral("Umlaufvermögen"), QStringLiteral("Anlagevermögen"), QStringLiteral("Transitorische Aktiven")};
const QStringList kBkArtPassiv = {QStringLiteral("Eigenkapital"), QStringLiteral("Rückstellungen"), QStringLiteral("Fremdkapital"),
                                  QStringLiteral("kurzfr. Fremdkapital"), QStringLiteral("Transitorische Passiven")};
const QStringList kBemerkungen = {QStringLiteral("Mietzahlungen, die Folgemonat (Folgejahr) betreffen"),
                                  QStringLiteral("Eingetroffene, aber noch unbezahlte Fakturen"),
                                  QStringLiteral("Gegenkonto zu den Rückstellungen"),
                                  QStringLiteral("div. Aufwände, die bekannt, aber noch nicht eingetroffen sind")};

DbValue zahlWert(int64_t v)
{
    return DbValue(v);
}

DbValue jn(bool ja)
{
    return DbValue(ja ? QStringLiteral("J") : QStringLiteral("N"));
}

// Classes 1 and 19 are the ones with allocation, VAT and heating fields. The answer decides which
// panels show, which checks run and which columns get written.
bool istKostenOderErloes(int klasse)
{
    return klasse == 1 || klasse == 19;
}

} // namespace

// Builds the window once; what depends on house, class or side is filled per opening by
// Vorbereiten. The pages have to be built first, because the code below them uses the controls
// they create.
TKtoEdForm::TKtoEdForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KtoEdForm"));
    setWindowTitle(QStringLiteral("Kontendaten"));
    auto* root = new QVBoxLayout(this);
    Seiten = new QTabWidget(this);
    Seiten->addTab(baueKontoSeite(), QStringLiteral("Konto"));
    Seiten->addTab(baueTexteSeite(), QStringLiteral("Buchungstexte"));
    root->addWidget(Seiten);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    SpeichernBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(QStringLiteral("Ctrl+S")));
    QPushButton* abbruch = AddDialogButton(this, knoepfe, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"),
                                           QKeySequence(QStringLiteral("Ctrl+A")));
    knoepfe->addWidget(makeHelpButton(this, 99, QStringLiteral("Hilfe")));
    root->addLayout(knoepfe);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TKtoEdForm::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);

    // One key dialog serves all calls; SchluesselBearbeiten sets its fields again before each
    // showing, so nothing carries over from the previous house or side.
    m_uschlu = new TUschluDlg(this);
    // The modal call sits in a replaceable function, so the key dialog can be answered without a
    // window. A replacement must return a QDialog result code, since SchluesselBearbeiten compares
    // it with Accepted.
    SchluesselListeZeigen = [](TUschluDlg& dlg) { return dlg.exec(); };
    for (QComboBox* c : {KontoartCombo, UstCombo, KostCombo, SchlCombo[1], SchlCombo[2], HeizCombo, BkArtCombo, BemerkungCombo})
        InstallEnterToNextControl(c);
    ApplyLookAndFeel(this);
    // With a fixed size constraint the window follows its size hint, so it adapts when panels are
    // shown or hidden and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TKtoEdForm::~TKtoEdForm() = default;

// --- Building the window -------------------------------------------------------------------------------

QWidget* TKtoEdForm::baueKontoSeite()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* kopf = new QGridLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Konto-Nr.:"), seite), 0, 0);
    KnrEdit = new QLineEdit(seite);
    KnrEdit->setObjectName(QStringLiteral("KnrEdit"));
    KnrEdit->setMaxLength(5);
    // The validator only keeps the input numeric and within five digits; the lower limit of 100 is
    // checked in ValidateKonto, where a message can explain it.
    KnrEdit->setValidator(new QIntValidator(0, 99999, KnrEdit));
    KnrEdit->setFixedWidth(fontMetrics().averageCharWidth() * 10);
    kopf->addWidget(KnrEdit, 0, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Kontostand:"), seite), 0, 2, Qt::AlignRight);
    KontostandLabel = new QLabel(seite);
    kopf->addWidget(KontostandLabel, 0, 3);
    kopf->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), seite), 1, 0);
    BezEdit = new QLineEdit(seite);
    BezEdit->setObjectName(QStringLiteral("BezEdit"));
    BezEdit->setMaxLength(88);
    kopf->addWidget(BezEdit, 1, 1, 1, 3);
    kopf->addWidget(new QLabel(QStringLiteral("DATEV:"), seite), 2, 0);
    DatevEdit = new QLineEdit(seite);
    DatevEdit->setObjectName(QStringLiteral("DatevEdit"));
    DatevEdit->setMaxLength(5);
    DatevEdit->setValidator(new QIntValidator(0, 99999, DatevEdit));
    DatevEdit->setFixedWidth(fontMetrics().averageCharWidth() * 10);
    kopf->addWidget(DatevEdit, 2, 1);
    DatevBtn = makeDialogButton(seite, QStringLiteral("DATEV-Konto zuordnen"), QKeySequence());
    kopf->addWidget(DatevBtn, 2, 2, 1, 2, Qt::AlignLeft);
    connect(DatevBtn, &QPushButton::clicked, this, &TKtoEdForm::DatevClick);

    UstPanel = new QWidget(seite);
    auto* ust = new QGridLayout(UstPanel);
    ust->setContentsMargins(0, 0, 0, 0);
    ust->addWidget(new QLabel(QStringLiteral("Kontoart:"), UstPanel), 0, 0);
    KontoartCombo = new QComboBox(UstPanel);
    // The position is stored directly as IFREI1 (0 to 2), so the order of these entries is part of
    // the data.
    KontoartCombo->addItems({QStringLiteral("Nur privat (0% Ust.-Anteil)"), QStringLiteral("Nur gewerblich (100% Ust.-Anteil)"),
                             QStringLiteral("Gemischt (Ust.-Anteil lt. Haus-Stammdaten)")});
    ust->addWidget(KontoartCombo, 0, 1, 1, 2);
    ust->addWidget(new QLabel(QStringLiteral("Ust. vorbelegen:"), UstPanel), 1, 0);
    UstCombo = new QComboBox(UstPanel);
    ust->addWidget(UstCombo, 1, 1);
    ust->addWidget(new QLabel(QStringLiteral("%  (wenn Konto gebucht wird)"), UstPanel), 1, 2);
    ust->setColumnStretch(2, 1);
    kopf->addWidget(UstPanel, 3, 0, 1, 4);
    kopf->setColumnStretch(3, 1);
    v->addLayout(kopf);

    UmlagePanel = baueUmlagePanel(seite);
    v->addWidget(UmlagePanel);
    BrennstoffLabel = new QLabel(QStringLiteral("Konto für Brennstoffkosten. Siehe Register Abrechnung Heizkostenabrechnung"), seite);
    v->addWidget(BrennstoffLabel);
    // Allocation panel and balance panel share the page; zeigeFelder decides from class and mode
    // which of them is shown.
    BestandPanel = baueBestandPanel(seite);
    v->addWidget(BestandPanel);
    v->addStretch();
    return seite;
}

// Builds the controls for allocation key nr (1 or 2), which is also the index into the control
// arrays. It takes two grid rows, zeile and zeile + 1, so the calls use rows 1 and 3 and the next
// free row is 5.
void TKtoEdForm::baueSchluesselZeile(QGridLayout* raster, int zeile, int nr, QWidget* parent)
{
    raster->addWidget(new QLabel(nr == 1 ? QStringLiteral("Umlageschlüssel:") : QStringLiteral("2. Umlageschlüssel:"), parent), zeile, 0);
    SchlCombo[size_t(nr)] = new QComboBox(parent);
    SchlCombo[size_t(nr)]->setObjectName(QStringLiteral("SchlCombo%1").arg(nr));
    SchlCombo[size_t(nr)]->setMinimumContentsLength(34);
    raster->addWidget(SchlCombo[size_t(nr)], zeile, 1, 1, 3);
    SchlBtn[size_t(nr)] = makeDialogButton(parent, QStringLiteral("Umlageschlüssel bearbeiten"), QKeySequence());
    raster->addWidget(SchlBtn[size_t(nr)], zeile, 4);
    RueckgaengigBtn[size_t(nr)] = new QToolButton(parent);
    RueckgaengigBtn[size_t(nr)]->setText(QStringLiteral("x"));
    RueckgaengigBtn[size_t(nr)]->setToolTip(QStringLiteral("Auswahl rückgängig"));
    raster->addWidget(RueckgaengigBtn[size_t(nr)], zeile, 5);
    raster->addWidget(new QLabel(QStringLiteral("Verteilung:"), parent), zeile + 1, 0);
    ProzEdit[size_t(nr)] = new QLineEdit(parent);
    ProzEdit[size_t(nr)]->setObjectName(QStringLiteral("ProzEdit%1").arg(nr));
    ProzEdit[size_t(nr)]->setFixedWidth(fontMetrics().averageCharWidth() * 8);
    // The range is wider than 0 to 100 on purpose of the message: QLineEdit emits editingFinished
    // for acceptable input, so 150 has to pass here for ProzentVerlassen to see and reject it.
    ProzEdit[size_t(nr)]->setValidator(new QIntValidator(-999, 999, ProzEdit[size_t(nr)]));
    raster->addWidget(ProzEdit[size_t(nr)], zeile + 1, 1);
    ProzAuf[size_t(nr)] = new QToolButton(parent);
    ProzAuf[size_t(nr)]->setArrowType(Qt::UpArrow);
    ProzAb[size_t(nr)] = new QToolButton(parent);
    ProzAb[size_t(nr)]->setArrowType(Qt::DownArrow);
    auto* pfeile = new QHBoxLayout;
    pfeile->addWidget(ProzAuf[size_t(nr)]);
    pfeile->addWidget(ProzAb[size_t(nr)]);
    pfeile->addWidget(new QLabel(QStringLiteral("% der Kosten"), parent));
    pfeile->addStretch();
    raster->addLayout(pfeile, zeile + 1, 2, 1, 4);
    // activated fires on a pick by the user and not on setCurrentIndex, so filling the list does
    // not overwrite the key in the row. Code that changes the index must set the column itself.
    connect(SchlCombo[size_t(nr)], &QComboBox::activated, this, [this, nr] { schluesselGewaehlt(nr); });
    connect(SchlBtn[size_t(nr)], &QPushButton::clicked, this, [this, nr] { SchluesselBearbeiten(nr); });
    connect(RueckgaengigBtn[size_t(nr)], &QToolButton::clicked, this, [this, nr] { AuswahlRueckgaengig(nr); });
    // Focus can also leave the field while the form is being filled; without the check the other
    // share would be recalculated from half-loaded values.
    connect(ProzEdit[size_t(nr)], &QLineEdit::editingFinished, this, [this, nr] {
        if (m_bereit)
            ProzentVerlassen(nr);
    });
    connect(ProzAuf[size_t(nr)], &QToolButton::clicked, this, [this, nr] { ProzentPfeil(nr, 10); });
    connect(ProzAb[size_t(nr)], &QToolButton::clicked, this, [this, nr] { ProzentPfeil(nr, -10); });
}

QWidget* TKtoEdForm::baueUmlagePanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* raster = new QGridLayout(panel);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->addWidget(new QLabel(QStringLiteral("Umlagefähig:"), panel), 0, 0);
    KostCombo = new QComboBox(panel);
    KostCombo->setObjectName(QStringLiteral("KostCombo"));
    raster->addWidget(KostCombo, 0, 1, 1, 3);
    baueSchluesselZeile(raster, 1, 1, panel);
    baueSchluesselZeile(raster, 3, 2, panel);
    UmlageMieterCheck = new QCheckBox(QStringLiteral(" Umlage auf Mieter"), panel);
    raster->addWidget(UmlageMieterCheck, 5, 1, 1, 5);
    HeizLabel = new QLabel(QStringLiteral("Interne Heizkostenabrechnung:"), panel);
    raster->addWidget(HeizLabel, 6, 0, 1, 2);
    HeizCombo = new QComboBox(panel);
    HeizCombo->setObjectName(QStringLiteral("HeizCombo"));
    raster->addWidget(HeizCombo, 6, 2, 1, 2);
    HeizHinweis = new QLabel(QStringLiteral("Uml.-Schl. in Abrechnungen-Heizkosten einstellen"), panel);
    raster->addWidget(HeizHinweis, 7, 2, 1, 4);
    HeizkostenCheck = new QCheckBox(QStringLiteral("Heizkosten"), panel);
    raster->addWidget(HeizkostenCheck, 8, 1, 1, 5);
    Check35a = new QCheckBox(QStringLiteral("§35a Buchungen auf diesem Konto möglich"), panel);
    raster->addWidget(Check35a, 9, 1, 1, 5);
    raster->setColumnStretch(3, 1);
    connect(KostCombo, &QComboBox::activated, this, &TKtoEdForm::kostGewaehlt);
    connect(HeizCombo, &QComboBox::activated, this, &TKtoEdForm::heizGewaehlt);
    // Unlike activated, toggled also fires when code sets the box. That is why zeigeFelder blocks
    // its signals and the handler checks m_bereit.
    connect(UmlageMieterCheck, &QCheckBox::toggled, this, &TKtoEdForm::umlageMieterGeaendert);
    return panel;
}

QWidget* TKtoEdForm::baueBestandPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* raster = new QGridLayout(panel);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->addWidget(new QLabel(QStringLiteral("Bestandskonto:"), panel), 0, 0);
    AktivRadio = new QRadioButton(QStringLiteral("Aktiv"), panel);
    PassivRadio = new QRadioButton(QStringLiteral("Passiv"), panel);
    auto* gruppe = new QButtonGroup(panel);
    gruppe->addButton(AktivRadio);
    gruppe->addButton(PassivRadio);
    auto* radios = new QHBoxLayout;
    radios->addWidget(AktivRadio);
    radios->addWidget(PassivRadio);
    radios->addStretch();
    raster->addLayout(radios, 0, 1);
    BkArtLabel = new QLabel(QStringLiteral("Art:"), panel);
    raster->addWidget(BkArtLabel, 1, 0);
    BkArtCombo = new QComboBox(panel);
    BkArtCombo->setEditable(true);
    raster->addWidget(BkArtCombo, 1, 1);
    BemerkungLabel = new QLabel(QStringLiteral("Bemerkung:"), panel);
    raster->addWidget(BemerkungLabel, 2, 0);
    BemerkungCombo = new QComboBox(panel);
    BemerkungCombo->setEditable(true);
    BemerkungCombo->addItems(kBemerkungen);
    BemerkungCombo->setMinimumContentsLength(50);
    raster->addWidget(BemerkungCombo, 2, 1);
    raster->setColumnStretch(1, 1);
    // Watching one of the two exclusive buttons covers both directions. A switch by the user
    // selects the first entry of the new list, since the old kind belongs to the other side of the
    // balance sheet. While the form is being filled the text is kept instead, even if it is not in
    // the list, which the editable box allows.
    connect(AktivRadio, &QRadioButton::toggled, this, [this](bool aktiv) {
        const QString alt = BkArtCombo->currentText();
        BkArtCombo->clear();
        BkArtCombo->addItems(aktiv ? kBkArtAktiv : kBkArtPassiv);
        if (m_bereit)
            BkArtCombo->setCurrentIndex(0);
        else
            BkArtCombo->setCurrentText(alt);
    });
    return panel;
}

QWidget* TKtoEdForm::baueTexteSeite()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(new QLabel(QStringLiteral("Buchungstexte, die Sie für dieses Konto am häufigsten verwenden: "), seite));
    TexteKontoLabel = new QLabel(seite);
    v->addWidget(TexteKontoLabel);
    // Counted from 1 so that the index matches the columns BUTEXT1 to BUTEXT5; element 0 stays
    // unused.
    for (int i = 1; i <= 5; ++i) {
        TextEdit[size_t(i)] = new QLineEdit(seite);
        TextEdit[size_t(i)]->setMaxLength(70);
        v->addWidget(TextEdit[size_t(i)]);
    }
    v->addStretch();
    return seite;
}

// --- Row access ------------------------------------------------------------------------------------------

int TKtoEdForm::feld(const char* name, int ifNull) const
{
    // Null becomes ifNull, so the caller chooses what "not set" means: -1 for keys, which lies
    // outside both key ranges, or 0 for class and number.
    const DbValue v = m_zeile.value(QLatin1String(name));
    return db::isNull(v) ? ifNull : int(db::toInt(v));
}

// Trimmed so that comparisons such as with "J" also hold for values padded with blanks.
QString TKtoEdForm::text(const char* name) const
{
    return db::toString(m_zeile.value(QLatin1String(name))).trimmed();
}

// Changes the copy in memory; nothing reaches the database before KontoSchreiben, so cancelling
// needs no undo.
void TKtoEdForm::setze(const char* name, const DbValue& value)
{
    m_zeile.set(QLatin1String(name), value);
}

const QList<int>& TKtoEdForm::ReservierteNummern()
{
    return KontenPflege::ReservierteNummern();
}

// Builds the row a new account starts from, so that the same display and save code serves both
// cases. Every class gets owner number, class and zero amounts; the side (KBEW) is set for classes
// 1 and 19 alone.
DatensatzKopie TKtoEdForm::NeueZeile(int onr, int klasse, bool bewohner)
{
    DatensatzKopie z;
    z.set(QStringLiteral("ONR"), zahlWert(onr));
    z.set(QStringLiteral("KKLASSE"), zahlWert(klasse));
    z.set(QStringLiteral("BFREI1"), jn(false));
    if (istKostenOderErloes(klasse))
        z.set(QStringLiteral("KBEW"), jn(bewohner));
    if (klasse == 1) {
        z.set(QStringLiteral("EA"), zahlWert(1));
        z.set(QStringLiteral("KKSTNR"), zahlWert(1));
        // Shares are held in hundredths of a percent: 10000 is 100 %. A new cost account thus
        // starts with its whole amount on the first key, and the two shares add up to 10000.
        z.set(QStringLiteral("KUSCHLPROZ1"), zahlWert(10000));
        z.set(QStringLiteral("KUSCHLPROZ2"), zahlWert(0));
    } else if (klasse == 19) {
        z.set(QStringLiteral("EA"), zahlWert(2));
        z.set(QStringLiteral("KKSTNR"), zahlWert(3));
    } else {
        // A starting value: for classes 24 and 27 schreiben sets EA again from the Aktiv/Passiv
        // choice, which gives 3 for Passiv.
        z.set(QStringLiteral("EA"), zahlWert(4));
        z.set(QStringLiteral("BKART"), DbValue(klasse == 27 ? QStringLiteral("Eigenkapital") : QStringLiteral("Umlaufvermögen")));
    }
    // Amounts start as zero and not as null, with two decimals.
    for (const char* f : {"KBRUTTO", "OPBETRAG", "KWBRUTTO", "KWBRUTTOALT", "KBRUTTOWJ", "RFREI1"})
        z.set(QLatin1String(f), DbValue(db::Decimal{0, 2}));
    z.set(QStringLiteral("MAWAGNIS"), jn(false));
    return z;
}

// --- Opening -----------------------------------------------------------------------------------------------

bool TKtoEdForm::NewKonto()
{
    Vorbereiten(true);
    return exec() == QDialog::Accepted;
}

// Opens the account on which the accounts dataset stands; true when it was saved. The lock is
// taken before the row is read again, so no change by another workstation can slip in between.
// Without the lock, or when reading fails, the form does not open.
bool TKtoEdForm::EditKonto()
{
    // The account is held while it is edited here; what another saved before is read afresh.
    const int onr = int(db::toInt(DM_2->KontenIBDataSet.fieldValue(QStringLiteral("ONR"))));
    const int knr = int(db::toInt(DM_2->KontenIBDataSet.fieldValue(QStringLiteral("KNR"))));
    db::Connection& conn = MainConnection();
    // The lock object lives until this method returns and so covers exec, including the saving
    // done inside it. Moving it into a smaller scope would leave the account unprotected while it
    // is edited.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten([&] { return KontenPflege::KontoSperren(conn, VorlagenModus, onr, knr); },
                   QStringLiteral("Das Konto konnte nicht gelesen werden."));
    if (!sperre)
        return false;
    Vorbereiten(false);
    try {
        // Vorbereiten copied the row from the dataset, which may be older than the table. If the
        // fresh read succeeds the fields are filled once more, again with m_bereit off, as
        // otherwise the handlers would take the filling for user input.
        if (KontenPflege::KontoAuffrischen(conn, VorlagenModus, onr, knr, m_zeile)) {
            m_bereit = false;
            zeigeFelder();
            m_bereit = true;
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelesen werden."), e);
        return false;
    }
    return exec() == QDialog::Accepted;
}

// Resets the form for one opening. The row must be in place before zeigeFelder, which reads all
// its values from m_zeile, and m_bereit may go on only after it.
void TKtoEdForm::Vorbereiten(bool neu)
{
    setResult(0);
    m_bereit = false;
    m_neu = neu;
    if (neu) {
        m_zeile = NeueZeile(Haus, Klasse, Seite);
        // Without an old key KontoSchreiben receives an empty optional, which marks the account as
        // new. For an existing one it gets the house and account number as loaded.
        m_alterSchluessel.reset();
    } else {
        m_zeile = TDM_2::DuplicateRecord(DM_2->KontenIBDataSet);
        m_alterSchluessel = std::make_pair(feld("ONR", Haus), feld("KNR", 0));
        // A class given by the caller has priority; 0 means that the class of the row applies.
        if (Klasse == 0)
            Klasse = feld("KKLASSE", 0);
    }
    // The number can be entered for a new account only, so an edit keeps its key. It is shown with
    // five digits: 420 appears as 00420.
    KnrEdit->setEnabled(neu);
    KnrEdit->setText(neu ? QString() : QString::number(feld("KNR", 0)).rightJustified(5, u'0'));
    zeigeFelder();
    // Filling the lists must neither clear keys nor switch sides: the change events act from here.
    m_bereit = true;
    Seiten->setCurrentIndex(0);
    if (neu)
        KnrEdit->setFocus();
    else
        BezEdit->setFocus();
}

void TKtoEdForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        ApplyLookAndFeel(this);
    QDialog::showEvent(event);
}

// Shows m_zeile in the controls and sets which of them are visible. The order matters: the check
// box decides Seite in mixed houses, Seite decides the lists, and the heating controls come last
// because they may override the choice in KostCombo.
void TKtoEdForm::zeigeFelder()
{
    const bool ke = istKostenOderErloes(Klasse);
    KontostandLabel->setText(FormatFloat(QStringLiteral("#,##0.00 ") + (Vars ? Vars->GeldSymbol : QString()),
                                         db::toDecimal(m_zeile.value(QStringLiteral("KBRUTTOWJ")))));
    BezEdit->setText(text("KBEZ"));
    const int datev = feld("DATEVKNR", 0);
    DatevEdit->setText(datev > 0 ? QString::number(datev) : QString());
    DatevEdit->setVisible(!BilanzModus);
    DatevBtn->setVisible(!BilanzModus);
    UstPanel->setVisible(ke);
    UmlagePanel->setVisible(ke);
    BrennstoffLabel->setVisible(false);
    // In BilanzModus the balance panel shows for any class, but the side is locked and the DATEV
    // and booking text fields cannot be changed.
    const bool bestand = Klasse == 24 || Klasse == 27 || BilanzModus;
    BestandPanel->setVisible(bestand);
    const bool schweiz = Vars && Vars->Land == 3;
    // Kind and remark belong to the Swiss setting. Hidden, they also tell schreiben to leave BKART
    // and BKBEMERKUNG as they are.
    for (QWidget* w : std::initializer_list<QWidget*>{BkArtLabel, BkArtCombo, BemerkungLabel, BemerkungCombo})
        w->setVisible(schweiz);
    AktivRadio->setChecked(Klasse != 27);
    PassivRadio->setChecked(Klasse == 27);
    // setChecked fires toggled only when the state changes, so the list is filled here in any
    // case. The text is set afterwards because clear would remove it.
    BkArtCombo->clear();
    BkArtCombo->addItems(Klasse == 27 ? kBkArtPassiv : kBkArtAktiv);
    BkArtCombo->setCurrentText(text("BKART"));
    BemerkungCombo->setCurrentText(text("BKBEMERKUNG"));
    AktivRadio->setEnabled(!BilanzModus && !OhneAktiv);
    PassivRadio->setEnabled(!BilanzModus && !OhnePassiv);
    TexteKontoLabel->setText(QString::number(feld("KNR", 0)).rightJustified(5, u'0') + u' ' + text("KBEZ"));
    for (int i = 1; i <= 5; ++i) {
        TextEdit[size_t(i)]->setText(db::toString(m_zeile.value(QStringLiteral("BUTEXT%1").arg(i))).trimmed());
        TextEdit[size_t(i)]->setEnabled(!BilanzModus);
    }
    Check35a->setChecked(text("BFREI1") == u"J");
    // From here on the fields exist for classes 1 and 19; the controls of the hidden panels keep
    // what they had.
    if (!ke)
        return;

    // The row holds hundredths of a percent and the field whole percents, rounded: 6667 gives
    // 66.67 and is shown as 67.
    setzeProzent(1, int(std::lround(feld("KUSCHLPROZ1", 0) / 100.0)));
    setzeProzent(2, int(std::lround(feld("KUSCHLPROZ2", 0) / 100.0)));
    {
        const QSignalBlocker sperre(UmlageMieterCheck);
        // With HausArt 1 the box stands for KVERTEILUNG, otherwise for KBEW. For a new account in
        // a mixed house the box is hidden, but it still carries the side from NeueZeile through to
        // schreiben.
        UmlageMieterCheck->setChecked(HausArt == 1 ? text("KVERTEILUNG") == u"J" : text("KBEW") == u"J");
    }
    if (HausArt == 2)
        Seite = UmlageMieterCheck->isChecked();
    UstCombo->clear();
    const double ustVor = db::toDouble(m_zeile.value(QStringLiteral("USTVOR")));
    int ustIndex = 0;
    for (int i = 1; i <= 8; ++i) {
        // The rates are held as fractions and USTVOR as percent: 0.19 becomes 19 and is listed as
        // "19,00". The comparison uses a tolerance because of the floating-point product. If no
        // rate fits, the first entry is selected.
        const double satz = Vars ? Vars->MwstSatz[size_t(i)] * 100 : 0;
        UstCombo->addItem(QString::number(satz, 'f', 2).replace(u'.', u','));
        if (std::abs(satz - ustVor) < 0.0001 && ustIndex == 0)
            ustIndex = i - 1;
    }
    UstCombo->setCurrentIndex(ustIndex);
    KontoartCombo->setCurrentIndex(std::clamp(feld("IFREI1", 0), 0, 2));
    fuelleKostCombo();
    const int kst = feld("KKSTNR", 0);
    // Translates KKSTNR back into a position. Residents have 1 to 3 at positions 0 to 2, and
    // anything else selects nothing; for owners 1 is position 0 and every other value counts as
    // not allocable.
    if (Seite)
        KostCombo->setCurrentIndex(kst >= 1 && kst <= 3 ? kst - 1 : -1);
    else
        KostCombo->setCurrentIndex(kst == 1 ? 0 : 1);
    FillSchluesselCombos();
    UpdateUmlageControls();
    UpdateHeizkostenControls();
}

void TKtoEdForm::fuelleKostCombo()
{
    KostCombo->clear();
    KostCombo->addItems(Seite ? kKostBewohner : kKostEigentuemer);
}

// The number behind the picked entry, or nothing when no entry is selected. The empty case lets
// schreiben keep the KKSTNR already in the row.
std::optional<int> TKtoEdForm::kostNr() const
{
    const int i = KostCombo->currentIndex();
    const QList<int>& nr = Seite ? kKostBewohnerNr : kKostEigentuemerNr;
    if (i < 0 || i >= nr.size())
        return std::nullopt;
    return nr[i];
}

bool TKtoEdForm::nichtUmlagefaehig() const
{
    return kostNr() == 3;
}

// Lists the keys of the current side: 1 to 49 for residents, 50 to 99 for owners. The entries are
// gapless, so position = key - von; owner key 52 is at position 2. A key of the other side, null
// or -1 selects nothing. The selection comes from the row, so a pick must be stored there before
// this is called.
void TKtoEdForm::FillSchluesselCombos()
{
    if (Vars)
        Vars->LoadUmlageschluessel(Haus, VorlagenModus);
    const int von = Seite ? 1 : 50;
    const int bis = Seite ? 49 : 99;
    for (int nr : {1, 2}) {
        QComboBox* c = SchlCombo[size_t(nr)];
        c->clear();
        for (int k = von; k <= bis; ++k) {
            const AllocationKeySlot& s = Vars->Schluessel[size_t(k)];
            c->addItem(QString::number(k).rightJustified(2, u' ') + QStringLiteral(" - ") + s.Bez + QStringLiteral(" (") + s.Einheit +
                       QStringLiteral(") ") + (Seite ? QStringLiteral("Bew.") : QStringLiteral("Eig.")));
        }
        const int key = feld(nr == 1 ? "KUSCHLNR1" : "KUSCHLNR2", -1);
        c->setCurrentIndex(key >= von && key <= bis ? key - von : -1);
    }
}

bool TKtoEdForm::schluesselAktiv() const
{
    return !nichtUmlagefaehig();
}

void TKtoEdForm::UpdateUmlageControls()
{
    EnableSchluessel(schluesselAktiv());
}

// Switches both key rows together. The "Umlage auf Mieter" box is left out for HausArt 0, where
// there is no choice, and for a new account in a mixed house, whose side the caller has already
// set.
void TKtoEdForm::EnableSchluessel(bool an)
{
    for (int nr : {1, 2}) {
        for (QWidget* w : std::initializer_list<QWidget*>{SchlCombo[size_t(nr)], ProzEdit[size_t(nr)], ProzAuf[size_t(nr)], ProzAb[size_t(nr)]})
            w->setEnabled(an);
        SchlBtn[size_t(nr)]->setVisible(an);
        RueckgaengigBtn[size_t(nr)]->setVisible(an);
    }
    UmlageMieterCheck->setEnabled(an);
    UmlageMieterCheck->setVisible(an && HausArt != 0 && !(HausArt == 2 && m_neu));
    Check35a->setVisible(an && Vars && Vars->Land == 1);
}

bool TKtoEdForm::externeHeizung() const
{
    return m_heizExtern;
}

bool TKtoEdForm::heizungAngeboten() const
{
    // Heating entries are offered for class 1 in a real house; in a mixed house the account must
    // also be on the resident side. As this depends on the check box, umlageMieterGeaendert has to
    // refresh the heating controls.
    return Klasse == 1 && !VorlagenModus && (HausArt != 2 || UmlageMieterCheck->isChecked());
}

void TKtoEdForm::UpdateHeizkostenControls()
{
    // Read before the rest because the list, the labels and heizGewaehlt depend on it. Templates
    // have no house to ask, so they count as internal.
    m_heizExtern = false;
    if (!VorlagenModus)
        m_heizExtern = KontenPflege::HeizkostenExtern(MainConnection(), Haus);
    const bool oesterreich = Vars && Vars->Land == 2;
    const bool angeboten = heizungAngeboten();
    HeizLabel->setVisible(angeboten);
    HeizCombo->setVisible(angeboten);
    HeizkostenCheck->setVisible(false);
    HeizHinweis->setVisible(false);
    BrennstoffLabel->setVisible(false);
    UmlagePanel->setVisible(istKostenOderErloes(Klasse));
    // Without the offer the list is emptied and KostCombo released, since heizGewaehlt, which
    // otherwise controls the lock, is not reached on this path.
    if (!angeboten) {
        HeizCombo->clear();
        HeizkostenCheck->setVisible(oesterreich && !Seite && m_heizExtern);
        HeizkostenCheck->setChecked(feld("IHEIZEXT", -1) > 0);
        KostCombo->setEnabled(true);
        return;
    }
    HeizCombo->clear();
    if (m_heizExtern) {
        HeizLabel->setText(QStringLiteral("Externe Heizkostenabrechnung:"));
        HeizCombo->addItems(kHeizExtern);
        HeizCombo->setCurrentIndex(KontenPflege::HeizExtEintrag(feld("IHEIZEXT", -1)));
        HeizkostenCheck->setVisible(oesterreich);
        HeizkostenCheck->setChecked(feld("IHEIZEXT", -1) > 0);
    } else {
        HeizLabel->setText(QStringLiteral("Interne Heizkostenabrechnung:"));
        HeizCombo->addItems(kHeizIntern);
        const int ih = feld("IHEIZK", 0);
        // A value outside 1 to 4, such as the -1 stored when the list was hidden, shows as "Nicht
        // benötigt".
        HeizCombo->setCurrentIndex(ih >= 1 && ih <= 4 ? ih : 0);
        // A fuel account shows a note in place of the allocation panel. ValidateKonto recognises
        // this case by the visible label and then skips the key checks.
        if (text("BHEIZ") == u"J") {
            UmlagePanel->setVisible(false);
            BrennstoffLabel->setVisible(true);
        }
    }
    heizGewaehlt();
}

// --- Change events -------------------------------------------------------------------------------------------

void TKtoEdForm::kostGewaehlt()
{
    if (!m_bereit)
        return;
    // An account that is not allocable must not keep keys, so they are cleared in the row as well
    // as in the lists; changing the lists alone would not reach the row.
    if (nichtUmlagefaehig()) {
        setze("KUSCHLNR1", DbValue());
        setze("KUSCHLNR2", DbValue());
        SchlCombo[1]->setCurrentIndex(-1);
        SchlCombo[2]->setCurrentIndex(-1);
    }
    UpdateUmlageControls();
}

void TKtoEdForm::heizGewaehlt()
{
    // isHidden asks whether the control itself was hidden. isVisible would be false for every
    // control while the window is not yet shown, and this also runs during Vorbereiten.
    const bool posten = !HeizCombo->isHidden() && HeizCombo->currentIndex() > 0;
    if (posten) {
        // A heating item is settled through the heating bill, so the account is set to "Nicht
        // umlagefähig", position 2 for residents and 1 for owners. kostGewaehlt is called by hand
        // because setCurrentIndex does not emit activated.
        const int nicht = Seite ? 2 : 1;
        if (KostCombo->currentIndex() != nicht) {
            KostCombo->setCurrentIndex(nicht);
            kostGewaehlt();
        }
    }
    // Locked as long as a heating item is selected; choosing "Nicht benötigt" frees the list but
    // does not change its entry.
    KostCombo->setEnabled(!posten);
    HeizHinweis->setVisible(posten && !m_heizExtern);
}

void TKtoEdForm::umlageMieterGeaendert()
{
    // In a mixed house the box moves the account to the other side. Keys and cost type of the old
    // side do not apply there, so they are cleared before the lists are refilled, and Seite must
    // change first because the lists follow it.
    if (m_bereit && HausArt == 2) {
        setze("KUSCHLNR1", DbValue());
        setze("KUSCHLNR2", DbValue());
        setze("KKSTNR", DbValue());
        Seite = UmlageMieterCheck->isChecked();
        fuelleKostCombo();
        KostCombo->setCurrentIndex(0);
        FillSchluesselCombos();
        UpdateUmlageControls();
        MsgDlg(Seite ? QStringLiteral("Sie haben das Konto auf \"Umlage auf Mieter\" geändert. Bitte wählen Sie \"Umlagefähig\" und "
                                      "\"Umlageschlüssel\" für den Bewohner neu aus.")
                     : QStringLiteral("Sie haben \"Umlage auf Mieter\" deaktiviert. Bitte wählen Sie \"Umlagefähig\" und "
                                      "\"Umlageschlüssel\" für den Eigentümer neu aus."),
               mtInformation, 0, mbOK);
    }
    if (m_bereit)
        UpdateHeizkostenControls();
}

void TKtoEdForm::schluesselGewaehlt(int nr)
{
    const int i = SchlCombo[size_t(nr)]->currentIndex();
    // Turns the position back into a key: position 3 is key 4 for residents and 53 for owners. No
    // selection is stored as null.
    setze(nr == 1 ? "KUSCHLNR1" : "KUSCHLNR2", i < 0 ? DbValue() : zahlWert(i + (Seite ? 1 : 50)));
}

void TKtoEdForm::setzeProzent(int nr, int wert)
{
    ProzEdit[size_t(nr)]->setText(QString::number(wert));
}

int TKtoEdForm::prozent(int nr) const
{
    return ProzEdit[size_t(nr)]->text().trimmed().toInt();
}

// Keeps the sum at 100: 70 in one row sets 30 in the other, and 3 - nr names the other row (1
// gives 2, 2 gives 1). Out of range, the other share stays unchanged. 0 is accepted here; for the
// first key ValidateKonto refuses it.
void TKtoEdForm::ProzentVerlassen(int nr)
{
    const int wert = prozent(nr);
    if (wert < 0 || wert > 100) {
        MsgDlg(QStringLiteral("Bitte einen Wert zwischen 1 und 100 % eingeben."), mtInformation, 0, mbOK);
        ProzEdit[size_t(nr)]->setFocus();
        return;
    }
    setzeProzent(3 - nr, 100 - wert);
}

void TKtoEdForm::ProzentPfeil(int nr, int schritt)
{
    // Stops at the limits: 95 plus 10 becomes 100 and the other share 0. Both fields are therefore
    // valid after each step.
    const int wert = std::clamp(prozent(nr) + schritt, 0, 100);
    setzeProzent(nr, wert);
    setzeProzent(3 - nr, 100 - wert);
}

void TKtoEdForm::AuswahlRueckgaengig(int nr)
{
    if (nr == 1) {
        setze("KUSCHLNR1", DbValue());
        setze("KUSCHLPROZ1", DbValue());
        setzeProzent(2, 100);
    } else {
        setze("KUSCHLNR2", DbValue());
        setze("KUSCHLPROZ2", DbValue());
        setzeProzent(1, 100);
    }
    // Setting the index in code does not run schluesselGewaehlt, so the key had to be cleared in
    // the row above.
    SchlCombo[size_t(nr)]->setCurrentIndex(-1);
}

// Lets the user pick or edit keys in the key dialog, which starts at the current key or, if none
// is set, at the first one of the side.
void TKtoEdForm::SchluesselBearbeiten(int nr)
{
    const int key = feld(nr == 1 ? "KUSCHLNR1" : "KUSCHLNR2", -1);
    m_uschlu->Eigentuemer = !Seite;
    m_uschlu->Nr = Haus;
    m_uschlu->Vorlage = VorlagenModus;
    m_uschlu->Gemischt = false;
    m_uschlu->VomHauptfenster = false;
    m_uschlu->Auswahl = true;
    m_uschlu->VorNr = key > 0 ? key : (Seite ? 1 : 50);
    m_uschlu->Vorbereiten();
    const bool ok = SchluesselListeZeigen(*m_uschlu) == QDialog::Accepted;
    // Names or units may have changed in the dialog, so both lists are filled again. This comes
    // before the new selection is set, because filling selects the key still stored in the row.
    if (ok && m_uschlu->Geaendert())
        FillSchluesselCombos();
    if (!ok)
        return;
    const int gewaehlt = m_uschlu->AktNr();
    const int von = Seite ? 1 : 50;
    // Accepts keys of the current side: 1 + 48 = 49 for residents and 50 + 48 + 1 = 99 for owners.
    // Others would have no position in the list.
    if (gewaehlt < von || gewaehlt > von + 48 + (Seite ? 0 : 1))
        return;
    setze(nr == 1 ? "KUSCHLNR1" : "KUSCHLNR2", zahlWert(gewaehlt));
    SchlCombo[size_t(nr)]->setCurrentIndex(gewaehlt - von);
}

void TKtoEdForm::DatevClick()
{
    TDKtoLisDlg liste(this);
    liste.Klasse = Klasse;
    const QString t = DatevEdit->text().trimmed();
    // -1 tells the list that no number is preselected.
    liste.VorNr = t.isEmpty() ? -1 : t.toInt();
    liste.AuswahlBtn->setText(QStringLiteral("&Auswahl"));
    if (liste.Zeigen())
        DatevEdit->setText(QString::number(liste.Knr()));
    else if (t == u"0")
        DatevEdit->clear();
}

// --- Saving -----------------------------------------------------------------------------------------------------

bool TKtoEdForm::CheckDatevKonto()
{
    const QString t = DatevEdit->text().trimmed();
    // The DATEV number is optional, and when the field is hidden the user could not correct it, so
    // neither case blocks saving.
    if (t.isEmpty() || DatevEdit->isHidden())
        return true;
    if (DatevKonten::Vorhanden(MainConnection(), t.toInt()))
        return true;
    MsgDlg(QStringLiteral("Die eingegebene DATEV-Kontonummer ") + t +
               QStringLiteral(" ist im DATEV-Kontenrahmen nicht enthalten. Geben Sie  bitte ein anderes Konto ein."),
           mtInformation, 0, mbOK);
    DatevEdit->setFocus();
    return false;
}

// Checks the inputs in order, reports the first failure and puts the focus on a control. On the
// way it writes shares, number and VAT rate into m_zeile; after a failure this does no harm, as
// the next attempt writes them again.
bool TKtoEdForm::ValidateKonto()
{
    // Returns false so that a check can report and leave in one statement.
    const auto fehler = [](const QString& meldung, int art, QWidget* fokus) {
        MsgDlg(meldung, art, 0, mbOK);
        fokus->setFocus();
        return false;
    };
    if (istKostenOderErloes(Klasse) && !UmlagePanel->isHidden() && KostCombo->currentIndex() < 0)
        MsgDlg(QStringLiteral("Bitte \"Umlagefähig:\" auswählen."), mtInformation, 0, mbOK);
    // Whole percents go back to hundredths: 70 is stored as 7000.
    setze("KUSCHLPROZ1", zahlWert(prozent(1) * 100));
    setze("KUSCHLPROZ2", zahlWert(prozent(2) * 100));
    const QString knrText = KnrEdit->text().trimmed();
    setze("KNR", knrText.isEmpty() ? DbValue() : zahlWert(knrText.toInt()));
    if (knrText.isEmpty())
        return fehler(QStringLiteral("Keine Kontonummer eingegeben."), mtError, KnrEdit);
    const int knr = knrText.toInt();
    if (knr < 100 || knr > 99999)
        return fehler(QStringLiteral("Kontonummer muß im Bereich 100 bis 99999 liegen."), mtError, KnrEdit);
    if (m_neu && ReservierteNummern().contains(knr))
        return fehler(KontenPflege::ReserviertMeldung(), mtInformation, KnrEdit);
    // An early, friendly check for new accounts. It holds nothing, so another workstation can
    // still take the number before the write; SpeichernClick handles that case.
    if (m_neu && KontenPflege::NummerVorhanden(MainConnection(), VorlagenModus, Haus, knr))
        return fehler(QStringLiteral("Kontonummer %1 ist bereits im Kontenrahmen vorhanden. Bitte eine andere Kontonummer eingeben.").arg(knr),
                      mtWarning, KnrEdit);
    if (BezEdit->text().trimmed().isEmpty())
        return fehler(QStringLiteral("Keine Kontobezeichnung eingegeben."), mtError, BezEdit);
    if (istKostenOderErloes(Klasse)) {
        // Key rules apply neither to accounts that are not allocable nor to fuel accounts, whose
        // keys cannot be set here.
        const bool aktiv = schluesselAktiv() && BrennstoffLabel->isHidden();
        // Without a selection the number in the row counts, and if that is null too, 3, meaning
        // not allocable.
        const int kst = kostNr().value_or(feld("KKSTNR", 3));
        const int s1 = feld("KUSCHLNR1", -1);
        const int s2 = feld("KUSCHLNR2", -1);
        const bool mitS1 = s1 >= 1 && s1 <= 99;
        const bool mitS2 = s2 >= 1 && s2 <= 99;
        if (aktiv && kst < 3) {
            // With 70 / 30 and only the first key chosen, the 30 % would have no key, so the
            // second one is demanded. With 100 / 0 it may stay empty.
            if (prozent(2) > 0 && !mitS2)
                return fehler(QStringLiteral("Sie haben eine prozentuale Verteilung der Kosten auf einen 2. Umlageschlüssel eingegeben. "
                                             "Bitte wählen Sie den 2. Umlageschlüssel aus. "),
                              mtInformation, SchlCombo[2]);
            if (prozent(2) > 0 && s1 == s2)
                return fehler(QStringLiteral("Sie haben zwei gleiche Umlageschlüssel ausgewählt. Bitte ändern."), mtInformation, SchlCombo[2]);
        }
        if (aktiv && (!mitS1 || prozent(1) == 0))
            return fehler(QStringLiteral("Das Konto ist umlagefähig. Der erste Umlageschlüssel muss ausgewählt werden und die "
                                         "Verteilung darf nicht null sein."),
                          mtInformation, SchlCombo[1]);
        if (aktiv && mitS2 && prozent(2) == 0)
            return fehler(QStringLiteral("Die Verteilung der Kosten ist Null für Umlageschlüssel 2. Bitte geben Sie eine prozentuale "
                                         "Verteilung ein oder machen Sie die Zuordnung rückgängig (Schalter \"x\")."),
                          mtInformation, ProzEdit[1]);
        // Position 0 is rate 1. The clamp covers an empty selection: -1 + 1 = 0 becomes 1, which
        // stays inside the array. The fraction is stored as percent, 0.19 as 19.00.
        const int ust = UstCombo->currentIndex() + 1;
        setze("USTVOR", DbValue(db::Decimal::fromDouble(Vars ? Vars->MwstSatz[size_t(std::clamp(ust, 1, 8))] * 100 : 0, 2)));
    }
    return true;
}

// Moves the remaining inputs into the row; it expects ValidateKonto to have passed. Hidden DATEV,
// balance and check box controls are skipped, so their columns keep the loaded values.
void TKtoEdForm::schreiben()
{
    setze("KBEZ", DbValue(BezEdit->text().trimmed()));
    const QString datev = DatevEdit->text().trimmed();
    if (!DatevEdit->isHidden())
        setze("DATEVKNR", datev.isEmpty() || datev == u"0" ? DbValue() : zahlWert(datev.toInt()));
    for (int i = 1; i <= 5; ++i)
        m_zeile.set(QStringLiteral("BUTEXT%1").arg(i), DbValue(TextEdit[size_t(i)]->text()));
    const bool ke = istKostenOderErloes(Klasse);
    const bool mieter = UmlageMieterCheck->isChecked();
    // Fixes the side of a new account. With HausArt 1 this is the only place that writes KBEW, so
    // an existing account there keeps its side.
    if (m_neu && ke)
        setze("KBEW", jn(HausArt == 0 || (HausArt == 2 && mieter)));
    if (ke) {
        const bool heizSichtbar = !HeizCombo->isHidden();
        // -1 records that no heating choice was offered, as distinct from 0 for "Nicht benötigt".
        setze("IHEIZK", zahlWert(heizSichtbar ? HeizCombo->currentIndex() : -1));
        if (heizSichtbar && m_heizExtern)
            setze("IHEIZEXT", zahlWert(KontenPflege::HeizExtWert(HeizCombo->currentIndex())));
        // Any value above 0 is shown as ticked by UpdateHeizkostenControls, and -1 as not ticked.
        // The box is written after the list, so its value stands when both are shown.
        if (!HeizkostenCheck->isHidden())
            setze("IHEIZEXT", zahlWert(HeizkostenCheck->isChecked() ? 10 : -1));
        setze("IFREI1", zahlWert(KontoartCombo->currentIndex()));
        if (HausArt == 1) {
            // A heating item implies passing the cost on to tenants: with the box off and position
            // 2 in the heating list, "J" is stored all the same.
            setze("KVERTEILUNG", jn(mieter || (heizSichtbar && HeizCombo->currentIndex() > 0)));
        } else if (HausArt == 2) {
            setze("KBEW", jn(mieter));
            setze("KVERTEILUNG", jn(mieter));
        } else {
            setze("KBEW", jn(true));
        }
        if (const std::optional<int> kst = kostNr())
            setze("KKSTNR", zahlWert(*kst));
        // A second key without a share has no effect and is not kept.
        if (prozent(2) == 0)
            setze("KUSCHLNR2", DbValue());
        setze("BFREI1", jn(Check35a->isChecked()));
    }
    if (Klasse == 24 || Klasse == 27) {
        // The radio buttons can move the account to the other side of the balance sheet, so class
        // and EA are written as a pair: 24 with 4, 27 with 3.
        setze("KKLASSE", zahlWert(AktivRadio->isChecked() ? 24 : 27));
        setze("EA", zahlWert(AktivRadio->isChecked() ? 4 : 3));
    }
    if (!BkArtCombo->isHidden()) {
        // The boxes accept free text without a length limit, so it is cut here to 40 and 120
        // characters.
        setze("BKART", DbValue(BkArtCombo->currentText().left(40)));
        setze("BKBEMERKUNG", DbValue(BemerkungCombo->currentText().left(120)));
    }
    // Must come last, as it reads the KKSTNR set above and replaces the keys. Accounts that are
    // not allocable are stored with -1, which the key list and the checks read as "no key".
    if (feld("KKSTNR", 0) == 3) {
        setze("KUSCHLNR1", zahlWert(-1));
        setze("KUSCHLNR2", zahlWert(-1));
    }
}

void TKtoEdForm::SpeichernClick()
{
    // A share being typed is taken over as leaving its field would.
    for (int nr : {1, 2})
        if (ProzEdit[size_t(nr)]->hasFocus())
            SpeichernBtn->setFocus();
    // Each step shows its own message and leaves the form open, so the user can correct the entry
    // and save again.
    if (!CheckDatevKonto())
        return;
    if (!ValidateKonto())
        return;
    schreiben();
    try {
        KontenPflege::KontoSchreiben(MainConnection(), VorlagenModus, m_zeile, m_alterSchluessel);
    } catch (const db::DbError& e) {
        // For a new account both a duplicate key and a lock conflict mean that someone else has
        // taken the number, so the user is asked for another one. For an existing account the same
        // errors are reported as a general database error.
        if (m_neu && (e.isUniqueViolation() || e.isLockConflict())) {
            // Another workstation created the number since the check above.
            MsgDlg(QStringLiteral("Kontonummer %1 wurde inzwischen an einem anderen Arbeitsplatz angelegt. Bitte eine andere "
                                  "Kontonummer eingeben.")
                       .arg(KnrEdit->text().trimmed()),
                   mtWarning, 0, mbOK);
            KnrEdit->setFocus();
            return;
        }
        Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gespeichert werden."), e);
        return;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gespeichert werden."), e);
        return;
    }
    // Reached only after a successful write; after a failure the dialog stays open with all
    // entries.
    accept();
}

} // namespace kovaro
