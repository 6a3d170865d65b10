/*
 * Lets the user divide postings between two lists, of which the lower one is the batch, and then
 * book, delete or print that batch. Setup hands over the entries and FillLists distributes them by
 * the date and account filters; moving entries by hand changes the lists but not m_posten. Each
 * item carries its full text, key and amount as data, from which the totals, StapelBnrs and the
 * print are made. Booking and deleting are not carried out here: the dialog closes with the choice
 * in Ergebnis.
 */
#include "bookkeeping/ui/stap_bu_dlg.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/soll_liste.h"
#include "bookkeeping/ui/stap_ausw_dlg.h"
#include "foundation/date_routines.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "reports/report_captions.h"
#include "reports/report_layout.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Qt::UserRole itself holds the full entry text, so key and amount take the two roles after it.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kBetragRole = Qt::UserRole + 2;
const QString kStapBuLeer = QStringLiteral("Der Buchungsstapel ist leer. Bitte Einträge einfügen.");
const QString kAbschnitt = QStringLiteral("StapBuDlg");

// Land 1 and 2 get the euro sign, and so does a missing Vars; otherwise the symbol comes from the
// settings in Vars. The blank at the end of the mask parts number and symbol.
QString stapelGeld(const Money& m)
{
    const bool euro = !Vars || Vars->Land == 1 || Vars->Land == 2;
    return FormatFloat(QStringLiteral("#,##0.00 "), m.toDecimal()) + (euro ? QStringLiteral("€") : Vars->GeldSymbol);
}

QString kopfZeile(bool stapel)
{
    // The tab stops of the entries: the batch list is a little narrower.
    return stapel ? QStringLiteral("Haus    Konto          Datum        Text                                              Betrag")
                  : QStringLiteral("Haus    Konto          Datum        Text                                                Betrag");
}

QListWidget* liste(QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The columns are made by padding with blanks, so they line up only in a fixed-pitch font. The
    // style hint makes Qt look for another one if this family is not installed.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(9);
    l->setFont(f);
    return l;
}

/// An entry shows house, account, date, text and amount; the BNR padding at its end stays in the
/// text the print reads but out of sight.
QString sichtbar(const QString& eintrag)
{
    const QStringList t = eintrag.split(u'\t');
    // The columns start at 0, 6, 16, 28 and 79. value() gives an empty string for a missing field,
    // so a short entry is padded instead of failing. leftJustified does not cut, so a text over 51
    // characters pushes the amount to the right; left(15) drops what follows the amount.
    return t.value(0).leftJustified(6) + t.value(1).leftJustified(10) + t.value(2).leftJustified(12) + t.value(3).leftJustified(51)
         + t.value(4).left(15);
}

} // namespace

TStapBuDlg::TStapBuDlg(QWidget* parent) : QDialog(parent), m_designer(dataModuleDatasets())
{
    setObjectName(QStringLiteral("TStapBuDlg"));
    setWindowTitle(QStringLiteral("Stapel buchen"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(filterBereich());
    v->addWidget(listenBereich(), 1);
    v->addWidget(summenBereich());
    v->addWidget(knopfLeiste());
    setMinimumSize(770, 558);
    setMaximumSize(2048, 2048);
    resize(900, 640);
    // Comes after resize() so that stored bounds win over the default size.
    RestoreFormBounds(QStringLiteral("TStapBuDlg"), this);

    IniFile ini(iniPath(ini::KovaIni));
    // FillLists returns at once while this is set, so restoring the filter cannot start a fill;
    // the first one comes from Setup.
    m_setzen = true;
    VorDatumCheck->setChecked(ini.ReadBool(kAbschnitt, QStringLiteral("VorDatum"), false));
    const QString datum = ini.ReadString(kAbschnitt, QStringLiteral("Datum"), QString());
    // A stored date that cannot be read is replaced by today's.
    DatumEdit->setText(TextToDate(datum).value_or(QDate::currentDate()).toString(QStringLiteral("dd.MM.yyyy")));
    m_setzen = false;

    reports::SetUpReportComponent(m_designer, [this](reports::ReportLayout& layout) { BerichtAnpassen(layout); });
    connect(VorDatumCheck, &QCheckBox::toggled, this, &TStapBuDlg::FillLists);
    connect(DatumEdit, &QLineEdit::editingFinished, this, &TStapBuDlg::FillLists);
    connect(DatumEdit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // clicked reports only the user's action, unlike toggled, so the setChecked calls in the
    // handlers below do not start another fill.
    connect(AlleKontenRB, &QRadioButton::clicked, this, &TStapBuDlg::FillLists);
    connect(EinKontoRB, &QRadioButton::clicked, this, [this] {
        // Cancelling with a negative m_knr leaves no account to filter by, so the choice returns
        // to all accounts and the lists stay as they are. After an earlier pick, cancelling keeps
        // that account and filters by it.
        if (!ChooseKonto() && m_knr < 0) {
            AlleKontenRB->setChecked(true);
            return;
        }
        FillLists();
    });
    connect(KontoBtn, &QToolButton::clicked, this, [this] {
        if (!ChooseKonto())
            return;
        EinKontoRB->setChecked(true);
        FillLists();
    });
    connect(ObenMarkiertBtn, &QPushButton::clicked, this, [this] { MoveSelected(ObenListe, StapelListe); });
    connect(ObenAlleBtn, &QPushButton::clicked, this, [this] { MoveAll(ObenListe, StapelListe); });
    connect(StapelMarkiertBtn, &QPushButton::clicked, this, [this] { MoveSelected(StapelListe, ObenListe); });
    connect(StapelAlleBtn, &QPushButton::clicked, this, [this] { MoveAll(StapelListe, ObenListe); });
    connect(BuchenBtn, &QPushButton::clicked, this, &TStapBuDlg::StapelBuchenClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TStapBuDlg::StapelLoeschenClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, [this] {
        Ergebnis = Abbruch;
        reject();
    });
    connect(PrintBtn, &QPushButton::clicked, this, &TStapBuDlg::PrintBitBtnClick);
}

TStapBuDlg::~TStapBuDlg() = default;

QWidget* TStapBuDlg::filterBereich()
{
    auto* box = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* h = new QHBoxLayout(box);
    VorDatumCheck = new QCheckBox(QStringLiteral("Sollstellungen nach dem"), box);
    DatumEdit = new QLineEdit(box);
    SetEditMask(DatumEdit, QStringLiteral("99.99.9999;_"));
    DatumEdit->setFixedWidth(90);
    h->addWidget(VorDatumCheck);
    h->addWidget(DatumEdit);
    h->addWidget(new QLabel(QStringLiteral("in den Buchungsstapel"), box));
    h->addSpacing(24);
    // The two buttons exclude each other because they share the group box as parent; a button
    // group is not needed.
    AlleKontenRB = new QRadioButton(QStringLiteral("Al&le Konten"), box);
    EinKontoRB = new QRadioButton(QStringLiteral("&Ein Konto"), box);
    AlleKontenRB->setChecked(true);
    KontoBtn = new QToolButton(box);
    KontoBtn->setText(QStringLiteral("&K"));
    KontoBtn->setToolTip(QStringLiteral("Ein bestimmtes Konto auswählen"));
    h->addWidget(AlleKontenRB);
    h->addWidget(EinKontoRB);
    h->addWidget(KontoBtn);
    h->addStretch();
    return box;
}

QWidget* TStapBuDlg::listenBereich()
{
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto* obenKopf = new QHBoxLayout;
    obenKopf->addWidget(new QLabel(QStringLiteral("(Stapel oben wird\nnicht gebucht)"), w));
    obenKopf->addStretch();
    v->addLayout(obenKopf);
    auto* kopf1 = new QLabel(kopfZeile(false), w);
    // Must match the font and size set in liste(), as the headings are spaced with blanks like the
    // entries.
    kopf1->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    v->addWidget(kopf1);
    ObenListe = liste(w);
    v->addWidget(ObenListe, 1);
    auto* mitte = new QHBoxLayout;
    ObenMarkiertBtn = new QPushButton(QStringLiteral("Markierte"), w);
    ObenAlleBtn = new QPushButton(QStringLiteral("Alle"), w);
    ObenMarkiertBtn->setToolTip(QStringLiteral("Markierte Einträge in den Stapel"));
    ObenAlleBtn->setToolTip(QStringLiteral("Alle Einträge in den Stapel"));
    StapelMarkiertBtn = new QPushButton(QStringLiteral("Markierte"), w);
    StapelAlleBtn = new QPushButton(QStringLiteral("Alle"), w);
    StapelMarkiertBtn->setToolTip(QStringLiteral("Markierte Einträge aus dem Stapel"));
    StapelAlleBtn->setToolTip(QStringLiteral("Alle Einträge aus dem Stapel"));
    mitte->addWidget(new QLabel(QStringLiteral("In den Stapel:"), w));
    mitte->addWidget(ObenMarkiertBtn);
    mitte->addWidget(ObenAlleBtn);
    mitte->addStretch();
    mitte->addWidget(new QLabel(QStringLiteral("Aus dem Stapel:"), w));
    mitte->addWidget(StapelMarkiertBtn);
    mitte->addWidget(StapelAlleBtn);
    v->addLayout(mitte);
    StapelLabel = new QLabel(w);
    StapelLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(StapelLabel);
    auto* kopf2 = new QLabel(kopfZeile(true), w);
    kopf2->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    v->addWidget(kopf2);
    StapelListe = liste(w);
    v->addWidget(StapelListe, 1);
    return w;
}

QWidget* TStapBuDlg::summenBereich()
{
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    SummeLabel = new QLabel(w);
    KontostandLabel = new QLabel(w);
    NeuKontostandLabel = new QLabel(w);
    const std::pair<const char*, QLabel*> zeilen[] = {{"Summe Stapel:", SummeLabel},
                                                      {"Aktueller Kontostand:", KontostandLabel},
                                                      {"Neuer Kontostand nach Stapelbuchung:", NeuKontostandLabel}};
    int r = 0;
    for (const auto& [text, l] : zeilen) {
        g->addWidget(new QLabel(QString::fromUtf8(text), w), r, 1);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(120);
        g->addWidget(l, r++, 2);
    }
    // A panel of its own, so that FillLists can hide caption, field and arrows together. It spans
    // the three rows of totals in the column that takes the spare width.
    BelegNrPanel = new QWidget(w);
    auto* h = new QHBoxLayout(BelegNrPanel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Bel.-Nr."), BelegNrPanel));
    BelegNrEdit = new QLineEdit(BelegNrPanel);
    BelegNrEdit->setFixedWidth(70);
    h->addWidget(BelegNrEdit);
    auto* hoch = new QToolButton(BelegNrPanel);
    hoch->setArrowType(Qt::UpArrow);
    auto* runter = new QToolButton(BelegNrPanel);
    runter->setArrowType(Qt::DownArrow);
    h->addWidget(hoch);
    h->addWidget(runter);
    h->addStretch();
    connect(hoch, &QToolButton::clicked, this, [this] { belegNrStep(1); });
    connect(runter, &QToolButton::clicked, this, [this] { belegNrStep(-1); });
    g->addWidget(BelegNrPanel, 0, 0, 3, 1, Qt::AlignLeft | Qt::AlignTop);
    g->setColumnStretch(0, 1);
    return w;
}

QWidget* TStapBuDlg::knopfLeiste()
{
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    PrintBtn = new QPushButton(QStringLiteral("&Drucken"), w);
    h->addWidget(PrintBtn);
    h->addStretch();
    BuchenBtn = new QPushButton(QStringLiteral("&Stapel buchen"), w);
    LoeschenBtn = new QPushButton(QStringLiteral("Stapel &löschen"), w);
    AbbruchBtn = new QPushButton(QStringLiteral("&Abbruch"), w);
    for (QPushButton* b : {BuchenBtn, LoeschenBtn, AbbruchBtn})
        h->addWidget(b);
    return w;
}

// Supplies the data the other methods work on, so it has to run before the dialog is of use. The
// balance comes twice, as finished text for display and as an amount for calculating the new
// balance; both must stand for the same value.
void TStapBuDlg::Setup(const QList<StapelPosten>& posten, const QString& stapelText, const QString& saldoText, Money saldo)
{
    m_posten = posten;
    StapelLabel->setText(stapelText);
    m_saldoText = saldoText;
    m_saldo = saldo;
    KontostandLabel->setText(saldoText);
    FillLists();
}

// Rebuilds both lists from m_posten, so entries moved by hand return to where the filter puts
// them.
void TStapBuDlg::FillLists()
{
    if (m_setzen)
        return;
    const std::optional<QDate> datum = TextToDate(DatumEdit->text());
    // The date matters only while its filter is on. The check comes before the lists are cleared,
    // so an invalid date leaves them and the totals unchanged.
    if (VorDatumCheck->isChecked() && !datum) {
        showInformation(QStringLiteral("Geben Sie bitte ein gültiges Datum ein."));
        DatumEdit->setFocus();
        return;
    }
    StapelFilter f;
    f.vorDatum = VorDatumCheck->isChecked();
    f.datum = datum.value_or(QDate());
    f.einKonto = EinKontoRB->isChecked();
    f.onr = m_onr;
    f.knr = m_knr;
    ObenListe->clear();
    StapelListe->clear();
    for (const StapelPosten& p : m_posten) {
        const QString text = StapelEintragText(p.row);
        auto* item = new QListWidgetItem(sichtbar(text));
        item->setData(Qt::UserRole, text);
        item->setData(kKeyRole, StapelSchluessel(p.row));
        // Kept as whole cents, so UpdateSums can add the amounts without rounding.
        item->setData(kBetragRole, QVariant::fromValue(StapelBetrag(p.row).cents()));
        (StartetImStapel(p.row, f) ? StapelListe : ObenListe)->addItem(item);
        // One entry from another house than the first is enough to hide the voucher number, which
        // is read for a single house: houses 3, 3, 7 hide it, 3, 3, 3 do not. Once set, the flag
        // stays set on later fills.
        if (!m_posten.isEmpty() && p.row.ONR != m_posten.first().row.ONR)
            m_belegVersteckt = true;
    }
    BelegNrPanel->setVisible(!m_belegVersteckt);
    // Read only while the field is blank, so a number the user typed survives a change of filter.
    if (!m_belegVersteckt && !m_posten.isEmpty() && BelegNrEdit->text().isEmpty() && BelegNrLesen)
        BelegNrEdit->setText(QString::number(BelegNrLesen(m_posten.first().row.ONR)));
    SetButtons();
    UpdateSums();
}

// Counts the batch list alone, from the cents stored with each item. With a balance of 500.00 and
// entries of 120.00 and -20.00 the sum is 100.00 and the new balance 600.00. Has to run after each
// change to the batch list, or the labels and the print show old totals.
void TStapBuDlg::UpdateSums()
{
    m_summe = Money();
    for (int i = 0; i < StapelListe->count(); ++i)
        m_summe += Money::fromCents(StapelListe->item(i)->data(kBetragRole).toLongLong());
    SummeLabel->setText(stapelGeld(m_summe));
    NeuKontostandLabel->setText(stapelGeld(m_saldo + m_summe));
}

void TStapBuDlg::SetButtons()
{
    ObenMarkiertBtn->setEnabled(ObenListe->count() > 0);
    ObenAlleBtn->setEnabled(ObenListe->count() > 0);
    StapelMarkiertBtn->setEnabled(StapelListe->count() > 0);
    StapelAlleBtn->setEnabled(StapelListe->count() > 0);
}

void TStapBuDlg::MoveSelected(QListWidget* von, QListWidget* nach)
{
    // Goes backwards because takeItem moves the later rows up; going forwards would skip the row
    // after each one taken. The entries are therefore appended in reverse: selected rows 1 and 3
    // arrive as 3, 1.
    for (int i = von->count() - 1; i >= 0; --i)
        if (von->item(i)->isSelected())
            nach->addItem(von->takeItem(i));
    von->setFocus();
    SetButtons();
    UpdateSums();
}

void TStapBuDlg::MoveAll(QListWidget* von, QListWidget* nach)
{
    // Taking the first row each time keeps the order. takeItem gives up ownership and addItem
    // passes it to the other list, so the item moves with its stored data and is not copied.
    while (von->count() > 0)
        nach->addItem(von->takeItem(0));
    von->setFocus();
    SetButtons();
    UpdateSums();
}

// Returns true only when a line was chosen, and only then changes m_onr and m_knr; a cancel leaves
// the former account in place. The picker is built from m_posten on first use and then kept until
// done(), so it remembers its last selection.
bool TStapBuDlg::ChooseKonto()
{
    if (!m_auswahl) {
        m_auswahl = new TStapAuswDlg(this);
        QSet<QPair<int, int>> gesehen;
        for (const StapelPosten& p : m_posten) {
            // Offers each pair of house and account once: postings for 3/101200, 3/101200 and
            // 3/101300 give two lines. Entries without a positive house and account number are
            // left out.
            if (p.row.ONR <= 0 || p.row.KNR <= 0 || gesehen.contains({p.row.ONR, p.row.KNR}))
                continue;
            gesehen.insert({p.row.ONR, p.row.KNR});
            const QString bez = KontoBezeichnung(MainConnection(), p.row.ONR, p.row.KNR);
            m_auswahl->KontoListe->addItem(StapelKontoEintrag(p.row.ONR, p.row.KNRSTR.left(8), bez));
        }
    }
    // KontoDialog, when set, runs instead of the picker's own exec() and must return
    // QDialog::Accepted for the choice to count.
    const int r = KontoDialog ? KontoDialog(*m_auswahl) : m_auswahl->exec();
    if (r != QDialog::Accepted || m_auswahl->Auswahl().isEmpty())
        return false;
    // The picker hands back only text, so the numbers are parsed from it; this must fit the format
    // that StapelKontoEintrag wrote.
    const auto [onr, knr] = StapelKontoAusEintrag(m_auswahl->Auswahl());
    m_onr = onr;
    m_knr = knr;
    return true;
}

QSet<int> TStapBuDlg::StapelBnrs() const
{
    QSet<int> s;
    // Reads the keys stored by FillLists. Entries that share a key count once in the set.
    for (int i = 0; i < StapelListe->count(); ++i)
        s.insert(StapelListe->item(i)->data(kKeyRole).toInt());
    return s;
}

bool TStapBuDlg::BelegNrSichtbar() const
{
    return !m_belegVersteckt;
}

int TStapBuDlg::BelegNr() const
{
    // toInt gives 0 for a blank or non-numeric field.
    return BelegNrEdit->text().toInt();
}

void TStapBuDlg::belegNrStep(int delta)
{
    int n = BelegNr() + delta;
    // Zero is never written: a step down from 1 comes back to 1. A blank field counts as 0, so its
    // first step up gives 1.
    if (n == 0)
        n = 1;
    BelegNrEdit->setText(QString::number(n));
}

// Shared guard for booking, deleting and printing. It also shows the message, so the callers just
// return on true.
bool TStapBuDlg::leer()
{
    if (StapelListe->count() > 0)
        return false;
    showInformation(kStapBuLeer);
    return true;
}

void TStapBuDlg::StapelBuchenClick()
{
    if (leer())
        return;
    // Booking and deleting both close with accept(), so only Ergebnis tells them apart. It is set
    // first because accept() ends the dialog.
    Ergebnis = Buchen;
    accept();
}

void TStapBuDlg::StapelLoeschenClick()
{
    if (leer())
        return;
    if (MsgDlg(QStringLiteral("Wollen Sie den Stapel wirklich löschen?"), mtConfirmation, 0, mbYes | mbNo) != mrYes)
        return;
    Ergebnis = Loeschen;
    accept();
}

// Fits the report to the batch in two ways: BAND2 gets a check for each row, and the caption
// "Daten" gets the batch entries, one per line in list order.
void TStapBuDlg::BerichtAnpassen(reports::ReportLayout& layout) const
{
    const QSet<int> stapel = StapelBnrs();
    // The handler holds its own copy of the keys and so keeps to the batch as it was at this call.
    // It compares the query's current row by the same key as the lists. Without DM_2, drucken
    // keeps the value it came with.
    layout.setBeforePrint(QStringLiteral("BAND2"), [stapel](reports::ReportBand&, bool& drucken) {
        if (!DM_2)
            return;
        OffenerPosten r = SollListeZeile(DM_2->SollBuchIBQuery);
        drucken = stapel.contains(StapelSchluessel(r));
    });
    QStringList zeilen;
    // Uses the full text under Qt::UserRole, not the item's visible text, which has lost its tabs
    // and the part behind the amount.
    for (int i = 0; i < StapelListe->count(); ++i)
        zeilen << StapelDatenZeile(StapelListe->item(i)->data(Qt::UserRole).toString());
    layout.setCaption(QStringLiteral("Daten"), zeilen.join(u'\n'));
}

void TStapBuDlg::PrintBitBtnClick()
{
    if (leer())
        return;
    reports::BerichtKopf kopf;
    kopf.haus = StapelLabel->text() + QStringLiteral(" am ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Taken from the labels, so the print shows the same sum, balance and new balance as the
    // screen.
    kopf.erg[0] = SummeLabel->text();
    kopf.erg[1] = KontostandLabel->text();
    kopf.erg[2] = NeuKontostandLabel->text();
    m_designer.kopf = kopf;
    // Drucken, when set, replaces the print dialog. With neither present nothing is printed.
    if (Drucken)
        Drucken(QStringLiteral("TStapBuDlg"), m_designer);
    else if (QRDPrWasDlg)
        QRDPrWasDlg()->RunBericht(QStringLiteral("TStapBuDlg"), &m_designer, kopf);
}

// Runs for accept() and reject() alike, so filter and window bounds are stored even after a
// cancel. The date is saved as typed; the constructor deals with one it cannot read.
void TStapBuDlg::done(int result)
{
    IniFile ini(iniPath(ini::KovaIni));
    ini.WriteBool(kAbschnitt, QStringLiteral("VorDatum"), VorDatumCheck->isChecked());
    ini.WriteString(kAbschnitt, QStringLiteral("Datum"), DatumEdit->text());
    SaveFormBounds(QStringLiteral("TStapBuDlg"), this);
    delete m_auswahl;
    // Cleared so that ChooseKonto builds a new picker from the current entries if the dialog is
    // used again.
    m_auswahl = nullptr;
    QDialog::done(result);
}

} // namespace kovaro
