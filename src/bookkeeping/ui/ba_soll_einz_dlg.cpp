/*
 * Edits a PaymentReceipt and its table of parts, both owned by the caller, so that an incoming
 * payment can be booked or a credit offset. The constructor builds the widgets once; Ausfuehren
 * then binds the two objects, lets Zeigen fill everything from them, runs the dialog and unbinds
 * them again. In between, handlers write the user's input into the receipt, let it recalculate and
 * redraw the labels from its results. m_events is off while code fills widgets, so that the
 * signals this causes do not write back. OkClick takes over pending input, has the receipt check
 * it and stores the shared numbers last.
 */
#include "bookkeeping/ui/ba_soll_einz_dlg.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/pay_open_item.h"
#include "bookkeeping/ui/number_commit.h"
#include "bookkeeping/ui/z_prior_dlg.h"
#include "foundation/beleg_zaehler.h"
#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kSollbu = QStringLiteral("SOLLBU");

/// A number edit with an up and a down arrow that add or subtract 1 (a result of -1 shows as 0).
QWidget* zahlFeld(QWidget* parent, QLineEdit*& edit, const QString& name)
{
    auto* feld = new QWidget(parent);
    auto* row = new QHBoxLayout(feld);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    edit = new QLineEdit(feld);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    row->addWidget(edit);
    QLineEdit* e = edit;
    for (auto [pfeil, schritt] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(feld);
        b->setArrowType(pfeil);
        b->setAutoRaise(true);
        // The lambda captures this copy because a structured binding such as schritt cannot be
        // captured before C++20.
        const int s = schritt;
        QObject::connect(b, &QToolButton::clicked, feld, [e, s] {
            // Text that is empty or no number counts as 0, so the first click up gives 1, and a
            // click down gives -1, which is shown as 0.
            const int wert = e->text().trimmed().toInt() + s;
            e->setText(QString::number(wert == -1 ? 0 : wert));
        });
        row->addWidget(b);
    }
    row->addStretch();
    return feld;
}

QLabel* sollBetragLabel(QWidget* parent, const QString& name = QString())
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(100);
    return l;
}

QTableWidget* listenGrid(QWidget* parent, const QString& name)
{
    auto* g = new QTableWidget(0, 5, parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels({QStringLiteral("Haus"), QStringLiteral("Datum"), QStringLiteral("Konto"), QStringLiteral("Text"),
                                  QStringLiteral("Soll")});
    // Whole rows are selected, several at a time with Ctrl or Shift, because a row stands for one
    // item that is either chosen or not. The text column takes the spare width.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    g->setColumnWidth(0, 50);
    g->setColumnWidth(1, 90);
    g->setColumnWidth(2, 200);
    g->setColumnWidth(4, 100);
    return g;
}

QString geldOhneSymbol(Money m)
{
    return m.toString();
}

} // namespace

TBASollEinzDlg::TBASollEinzDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BASollEinzDlg"));
    setWindowTitle(QStringLiteral("Zahlungseingang buchen"));
    auto* root = new QVBoxLayout(this);
    TitelLabel = new QLabel(this);
    TitelLabel->setObjectName(QStringLiteral("TitelLabel"));
    QFont f = TitelLabel->font();
    f.setBold(true);
    TitelLabel->setFont(f);
    root->addWidget(TitelLabel);
    root->addWidget(buildKopf());
    OnlineLabel = new QLabel(this);
    OnlineLabel->setObjectName(QStringLiteral("OnlineLabel"));
    OnlineLabel->hide();
    root->addWidget(OnlineLabel);

    Seiten = new QTabWidget(this);
    Seiten->setObjectName(QStringLiteral("Seiten"));
    Seiten->addTab(buildEinzeln(), QStringLiteral("Einzelne Sollstellung (OP)"));
    Seiten->addTab(buildMehrere(), QStringLiteral("Mehrere Sollstellungen (OP)"));
    Seiten->addTab(buildVerrechnen(), QStringLiteral("Guthaben verrechnen"));
    root->addWidget(Seiten, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = AddDialogButton(this, buttons, QStringLiteral("&Buchen"), QStringLiteral("OkBtn"));
    AbbruchBtn = AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, &TBASollEinzDlg::OkClick);

    // Read after the pages are built, because the check box set below is created in buildMehrere.
    // The page index is only kept here; seitenZeigen applies it once a receipt offers both pages.
    const IniFile ini = kovaIni();
    m_keigAlle = ini.ReadBool(kSollbu, QStringLiteral("KEIGALLE"), false);
    m_pageIndex = ini.ReadInteger(kSollbu, QStringLiteral("PAGEINDEX"), 1);
    if (!BankingModus)
        AlleWohnungenCheck->setChecked(m_keigAlle);
    resize(720, 560);
    ApplyLookAndFeel(this);
}

// Saves the user's choices when the last receipt had Aktion 0 or 1; after an offset (Aktion 2) the
// stored settings stay untouched. The widgets can still be read here, since QObject deletes the
// children only after this body has run.
TBASollEinzDlg::~TBASollEinzDlg()
{
    if (m_letzteAktion != 0 && m_letzteAktion != 1)
        return;
    IniFile ini = kovaIni();
    ini.WriteBool(kSollbu, QStringLiteral("KEIGALLE"), AlleWohnungenCheck->isChecked());
    // Stored as 0 for the single-item page and 1 for any other page, the same coding that
    // seitenZeigen reads.
    ini.WriteInteger(kSollbu, QStringLiteral("PAGEINDEX"), Seiten->currentIndex() == PaymentReceipt::Einzeln ? 0 : 1);
}

QWidget* TBASollEinzDlg::buildKopf()
{
    Kopf = new QTabWidget(this);
    Kopf->setObjectName(QStringLiteral("Kopf"));
    auto* vorgabe = new QWidget(Kopf);
    auto* g = new QGridLayout(vorgabe);
    BankCBox = new QComboBox(vorgabe);
    BankCBox->setObjectName(QStringLiteral("BankCBox"));
    BankCBox->setMinimumWidth(300);
    // The signal also fires when Zeigen clears and refills the list; bankGewechselt ignores it
    // then because m_events is off.
    connect(BankCBox, &QComboBox::currentIndexChanged, this, &TBASollEinzDlg::bankGewechselt);
    g->addWidget(new QLabel(QStringLiteral("Eingang auf:"), vorgabe), 0, 0);
    g->addWidget(BankCBox, 0, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Beleg-Nr.:"), vorgabe), 1, 0);
    g->addWidget(zahlFeld(vorgabe, BelegNrEdit, QStringLiteral("BelegNrEdit")), 1, 1);
    auto* kauszugCaption = new QLabel(QStringLiteral("K-Auszugs-Nr.:"), vorgabe);
    kauszugCaption->setObjectName(QStringLiteral("KAuszugNrCaption"));
    g->addWidget(kauszugCaption, 1, 2);
    g->addWidget(zahlFeld(vorgabe, KAuszugNrEdit, QStringLiteral("KAuszugNrEdit")), 1, 3);
    auto* blattCaption = new QLabel(QStringLiteral("Blatt:"), vorgabe);
    blattCaption->setObjectName(QStringLiteral("BlattCaption"));
    g->addWidget(blattCaption, 1, 4);
    g->addWidget(zahlFeld(vorgabe, BlattEdit, QStringLiteral("BlattEdit")), 1, 5);
    g->setColumnStretch(6, 1);
    Kopf->addTab(vorgabe, QStringLiteral("Vorgabe"));

    // Second page of the header, at tab index 1. Zeigen shows and selects it for Aktion 2 only, in
    // place of the bank and voucher fields.
    auto* gn = new QWidget(Kopf);
    auto* v = new QVBoxLayout(gn);
    v->addWidget(new QLabel(QStringLiteral("Guthaben (-) mit einer oder mehreren Sollstellungen verrechnen"), gn));
    GnLabel = new QLabel(gn);
    GnLabel->setObjectName(QStringLiteral("GnLabel"));
    v->addWidget(GnLabel);
    v->addStretch();
    Kopf->addTab(gn, QStringLiteral("GN"));
    Kopf->setMaximumHeight(130);
    return Kopf;
}

QWidget* TBASollEinzDlg::buildEinzeln()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("OP"), seite), 0, 1, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("Neue Zahlung"), seite), 0, 2, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("Rest-OP"), seite), 0, 3, Qt::AlignRight);
    // Slots count from 1, so slot n uses array element n, table entry n and grid row n. Row 0
    // holds the headings and row 9 the sums, and element 0 of the arrays stays unused here.
    for (int n = 1; n <= 8; ++n) {
        const size_t i = size_t(n);
        ArtLabel[i] = new QLabel(seite);
        ArtLabel[i]->setMinimumWidth(220);
        OPLabel[i] = sollBetragLabel(seite);
        SlotEdit[i] = new TNumberEdit(seite);
        SlotEdit[i]->setObjectName(QStringLiteral("SlotEdit%1").arg(n));
        SlotEdit[i]->SetEntryRequired(floatingpointvalue);
        SlotEdit[i]->SetDisplayFormat(QStringLiteral(",0.00"));
        SlotEdit[i]->setMaximumWidth(120);
        // One handler serves all slots: it reads every shown field again, so it does not need to
        // know which one was left.
        connect(SlotEdit[i], &QLineEdit::editingFinished, this, &TBASollEinzDlg::SlotVerlassen);
        RestLabel[i] = sollBetragLabel(seite);
        g->addWidget(ArtLabel[i], n, 0);
        g->addWidget(OPLabel[i], n, 1);
        g->addWidget(SlotEdit[i], n, 2);
        g->addWidget(RestLabel[i], n, 3);
    }
    OPSummeLabel = sollBetragLabel(seite, QStringLiteral("OPSummeLabel"));
    QPalette rot = OPSummeLabel->palette();
    rot.setColor(QPalette::WindowText, Qt::red);
    OPSummeLabel->setPalette(rot);
    ZahlungSummeLabel = sollBetragLabel(seite, QStringLiteral("ZahlungSummeLabel"));
    RestSummeLabel = sollBetragLabel(seite, QStringLiteral("RestSummeLabel"));
    g->addWidget(new QLabel(QStringLiteral("Summe:"), seite), 9, 0);
    g->addWidget(OPSummeLabel, 9, 1);
    g->addWidget(ZahlungSummeLabel, 9, 2);
    g->addWidget(RestSummeLabel, 9, 3);
    g->setColumnStretch(4, 1);
    v->addLayout(g);
    UeberzahlungLabel = new QLabel(QStringLiteral("OP Überzahlung"), seite);
    UeberzahlungLabel->setObjectName(QStringLiteral("UeberzahlungLabel"));
    UeberzahlungLabel->setPalette(rot);
    UeberzahlungLabel->hide();
    v->addWidget(UeberzahlungLabel);
    auto* text = new QHBoxLayout;
    TextCaption = new QLabel(QStringLiteral("Text:"), seite);
    TextEdit = new QLineEdit(seite);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    TextEdit->setMaxLength(70);
    text->addWidget(TextCaption);
    text->addWidget(TextEdit, 1);
    v->addLayout(text);
    PrioritaetBtn = new QPushButton(QStringLiteral("&Unter-/Überzahlung automatisch lt. Priorität aufteilen"), seite);
    PrioritaetBtn->setObjectName(QStringLiteral("PrioritaetBtn"));
    connect(PrioritaetBtn, &QPushButton::clicked, this, &TBASollEinzDlg::PrioritaetClick);
    auto* knopf = new QHBoxLayout;
    knopf->addWidget(PrioritaetBtn);
    knopf->addStretch();
    v->addLayout(knopf);
    v->addStretch();
    return seite;
}

QWidget* TBASollEinzDlg::buildMehrere()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* g = new QGridLayout;
    ZahlungEdit = new TNumberEdit(seite);
    ZahlungEdit->setObjectName(QStringLiteral("ZahlungEdit"));
    ZahlungEdit->SetEntryRequired(floatingpointvalue);
    ZahlungEdit->SetDisplayFormat(QStringLiteral(",0.00"));
    ZahlungEdit->setMaximumWidth(120);
    connect(ZahlungEdit, &QLineEdit::editingFinished, this, &TBASollEinzDlg::ZahlungVerlassen);
    ListeOPLabel = sollBetragLabel(seite, QStringLiteral("ListeOPLabel"));
    VerbleibenCaption = new QLabel(QStringLiteral("Verbleiben:"), seite);
    VerbleibenCaption->setObjectName(QStringLiteral("VerbleibenCaption"));
    VerbleibenLabel = sollBetragLabel(seite, QStringLiteral("VerbleibenLabel"));
    g->addWidget(new QLabel(QStringLiteral("Zahlung:"), seite), 0, 0);
    g->addWidget(ZahlungEdit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("OP:"), seite), 1, 0);
    g->addWidget(ListeOPLabel, 1, 1);
    g->addWidget(VerbleibenCaption, 2, 0);
    g->addWidget(VerbleibenLabel, 2, 1);
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    ListeGrid = listenGrid(seite, QStringLiteral("ListeGrid"));
    // Both grids share one handler and pass themselves along, because it has to read the selection
    // of the grid that changed.
    connect(ListeGrid, &QTableWidget::itemSelectionChanged, this, [this] { auswahlGeaendert(ListeGrid); });
    v->addWidget(ListeGrid, 1);
    v->addWidget(new QLabel(QStringLiteral("Hinweis: Strg-Click in der ersten Spalte markiert mehrere Sollstellungen"), seite));
    AlleWohnungenCheck = new QCheckBox(QStringLiteral("Sollstellungen für alle Wohnungen dieses Eigentümers anzeigen"), seite);
    AlleWohnungenCheck->setObjectName(QStringLiteral("AlleWohnungenCheck"));
    connect(AlleWohnungenCheck, &QCheckBox::toggled, this, &TBASollEinzDlg::alleWohnungenGeaendert);
    v->addWidget(AlleWohnungenCheck);
    return seite;
}

QWidget* TBASollEinzDlg::buildVerrechnen()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* g = new QGridLayout;
    GuthabenLabel = sollBetragLabel(seite, QStringLiteral("GuthabenLabel"));
    SollstellungenLabel = sollBetragLabel(seite, QStringLiteral("SollstellungenLabel"));
    VerrechnenRestLabel = sollBetragLabel(seite, QStringLiteral("VerrechnenRestLabel"));
    g->addWidget(new QLabel(QStringLiteral("Guthaben:"), seite), 0, 0);
    g->addWidget(GuthabenLabel, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Sollstellungen:"), seite), 1, 0);
    g->addWidget(SollstellungenLabel, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Verbleiben:"), seite), 2, 0);
    g->addWidget(VerrechnenRestLabel, 2, 1);
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    VerrechnenGrid = listenGrid(seite, QStringLiteral("VerrechnenGrid"));
    connect(VerrechnenGrid, &QTableWidget::itemSelectionChanged, this, [this] { auswahlGeaendert(VerrechnenGrid); });
    v->addWidget(VerrechnenGrid, 1);
    return seite;
}

// Pads the number to three digits, so house 7 reads "Haus 007"; a longer number is not cut.
// Without a bound receipt the text is empty.
QString TBASollEinzDlg::HausText() const
{
    if (!m_pr)
        return QString();
    return QStringLiteral("Haus ") + QString::number(m_pr->Onr).rightJustified(3, u'0');
}

// Both arguments must outlive the call, as the dialog works on them directly. Cancel clears
// Verbleiben only: payments, selection and bank that the handlers already took over stay changed
// in the caller's objects.
bool TBASollEinzDlg::Ausfuehren(PaymentReceipt& pr, OPTeileTabelle& teile)
{
    Zeigen(pr, teile);
    const bool ok = exec() == QDialog::Accepted;
    if (!ok)
        pr.Verbleiben = Money();
    // The dialog object can be used for further receipts, so it must not keep pointers to objects
    // of a finished call. The handlers test m_pr and do nothing while it is null.
    m_events = false;
    m_pr = nullptr;
    m_teile = nullptr;
    return ok;
}

// Fills the whole dialog from the receipt. The pointers are bound first because the helpers below
// read them, and events stay off until everything stands.
void TBASollEinzDlg::Zeigen(PaymentReceipt& pr, OPTeileTabelle& teile)
{
    m_events = false;
    m_pr = &pr;
    m_teile = &teile;
    m_letzteAktion = pr.Aktion;

    // The owner's other units: the remembered choice, unless a turnover is being posted.
    const bool alle = !pr.Online && pr.Knr > 199999 && AlleWohnungenCheck->isChecked();
    // The list is loaded again only if the remembered choice differs from what the receipt was
    // prepared with, and only for Aktion 1. This has to happen before listeFuellen copies the list
    // into the grids.
    if (alle != pr.AlleWohnungen) {
        pr.AlleWohnungen = alle;
        if (pr.Aktion == 1)
            pr.ListeLaden();
    }
    AlleWohnungenCheck->setVisible(pr.Knr > 199999 && !pr.Online);

    // Banks: the turnover's bank in online-banking mode, else the house's asset accounts.
    QStringList liste;
    int bank = pr.Bank;
    if (DM_2)
        DM_2->FillBankList(liste, pr.Onr, -1, false, m_banken, bank);
    BankCBox->clear();
    BankCBox->addItems(liste);
    // m_banken holds the numbers in the order of the combo texts. A bank that is not in the list
    // gives -1, which leaves the combo without a selection.
    BankCBox->setCurrentIndex(m_banken.indexOf(pr.Bank));
    BankCBox->setEnabled(!pr.Online);

    TextEdit->setText(pr.Text.trimmed());
    TextCaption->setVisible(pr.TextSichtbar);
    TextEdit->setVisible(pr.TextSichtbar);
    OkBtn->setText(pr.OkText());
    setWindowTitle(pr.Titel());
    // The description starts with its own separator (", Konto ..."), or with a word.
    TitelLabel->setText(HausText() + (pr.Beschreibung.startsWith(u',') ? QString() : QStringLiteral(" ")) + pr.Beschreibung);
    Kopf->setVisible(pr.Aktion != 0);
    Kopf->setTabVisible(1, pr.Aktion == 2);
    Kopf->setCurrentIndex(pr.Aktion == 2 ? 1 : 0);
    if (pr.Aktion == 2) {
        // House, date, account and text of the credit are read from its stored item, while the
        // amount shown comes from the receipt.
        const std::optional<OffenerPosten> gn = LeseOffenenPosten(MainConnection(), pr.OffenerPostenBnr);
        if (gn) {
            QString bez;
            if (Vars)
                Vars->GetKontoBez(gn->ONR, gn->KNR, bez);
            GnLabel->setText(QString::number(gn->ONR).rightJustified(3, u'0') + QStringLiteral("   ") +
                             gn->DATUM.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("   ") + gn->KNRSTR.trimmed() + u' ' +
                             bez.trimmed() + QStringLiteral("   ") + gn->TEXT.trimmed() + QStringLiteral("   ") + geldOhneSymbol(pr.OPBetrag));
        }
    }
    OnlineLabel->setVisible(pr.Online);
    OnlineLabel->setText(QStringLiteral("Online: ") + geldOhneSymbol(pr.OnlineBetrag));
    // The amount of a bank turnover is fixed, so the field only displays it; ZahlungVerlassen
    // skips online receipts for the same reason.
    ZahlungEdit->setReadOnly(pr.Online);

    // Statement number and sheet of a bank not read before; then the shared numbers.
    if (pr.Bank != m_gelesenBank) {
        // Reading only when the bank differs from the last one read keeps the numbers confirmed
        // with OK on the previous receipt, instead of replacing them with the stored ones at each
        // opening.
        pr.BankLesen(pr.Bank, AktKAuszugNr, AktKAuszugBlatt);
        m_gelesenBank = pr.Bank;
    }
    const bool mitKAuszug = DM_2 && DM_2->MitKAuszugNr;
    // The captions are found by object name because buildKopf keeps no member for them. A renamed
    // caption would simply no longer be hidden.
    for (const char* name : {"KAuszugNrCaption", "BlattCaption"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->setVisible(mitKAuszug);
    // The parent is the small container from zahlFeld that also holds the two arrows; hiding the
    // edit alone would leave the arrows standing.
    KAuszugNrEdit->parentWidget()->setVisible(mitKAuszug);
    BlattEdit->parentWidget()->setVisible(mitKAuszug);
    BelegNrEdit->setText(QString::number(pr.Beleg ? pr.Beleg->wert() : 0));
    KAuszugNrEdit->setText(QString::number(AktKAuszugNr));
    BlattEdit->setText(QString::number(AktKAuszugBlatt));

    // The page choice comes first because it settles pr.AktiveSeite, and the slots follow because
    // filling them triggers the recalculation. The list totals come after the grids and the
    // payment field.
    seitenZeigen();
    slotsZeigen();
    listeFuellen(ListeGrid);
    listeFuellen(VerrechnenGrid);
    ZahlungEdit->SetValue(pr.ListeZahlung.toDouble());
    listeSummen();
    if (pr.Aktion == 0)
        resize(width(), 444);
    // From here on, selections, check box and bank changes are taken as input from the user.
    m_events = true;
}

void TBASollEinzDlg::seitenZeigen()
{
    PaymentReceipt& pr = *m_pr;
    Seiten->setTabVisible(PaymentReceipt::Einzeln, pr.SeiteEinzeln);
    Seiten->setTabVisible(PaymentReceipt::Mehrere, pr.SeiteMehrere);
    Seiten->setTabVisible(PaymentReceipt::Verrechnen, pr.SeiteVerrechnen);
    Seiten->setTabText(PaymentReceipt::Mehrere, pr.Aktion == 1 ? pr.ListenCaption() : QStringLiteral("Mehrere Sollstellungen (OP)"));
    int seite = pr.AktiveSeite;
    // A choice exists only when both pages are offered; otherwise the receipt's own AktiveSeite
    // holds. The flag below is set inside this branch, so a first receipt with a single page does
    // not use up the remembered setting.
    if (pr.SeiteEinzeln && pr.SeiteMehrere) {
        // The remembered page once per dialog; after that the page the user left open.
        if (!m_pageIndexGelesen)
            seite = m_pageIndex == 0 ? PaymentReceipt::Einzeln : PaymentReceipt::Mehrere;
        else if (Seiten->currentIndex() == PaymentReceipt::Einzeln || Seiten->currentIndex() == PaymentReceipt::Mehrere)
            seite = Seiten->currentIndex();
        m_pageIndexGelesen = true;
    }
    pr.AktiveSeite = seite;
    Seiten->setCurrentIndex(seite);
}

// Hides all eight rows and shows those the receipt lists. The hidden state is more than
// appearance: SlotVerlassen uses it to decide which fields count as input.
void TBASollEinzDlg::slotsZeigen()
{
    PaymentReceipt& pr = *m_pr;
    for (int n = 1; n <= 8; ++n) {
        const size_t i = size_t(n);
        ArtLabel[i]->hide();
        OPLabel[i]->hide();
        SlotEdit[i]->hide();
        RestLabel[i]->hide();
    }
    for (const PaymentReceipt::SlotZeile& z : pr.SlotZeilen()) {
        const size_t i = size_t(z.slot);
        ArtLabel[i]->setText(z.art);
        OPLabel[i]->setText(geldOhneSymbol(z.op));
        SlotEdit[i]->SetValue(z.zahlung.toDouble());
        // Set after SetValue, so that the field ends up with the same money text as the labels
        // beside it.
        SlotEdit[i]->setText(geldOhneSymbol(z.zahlung));
        for (QWidget* w : {static_cast<QWidget*>(ArtLabel[i]), static_cast<QWidget*>(OPLabel[i]), static_cast<QWidget*>(SlotEdit[i]),
                           static_cast<QWidget*>(RestLabel[i])})
            w->show();
    }
    // Kept before einzelnNeu runs, because that recalculates and sets the button from the flag as
    // it stands afterwards.
    const bool sichtbar = pr.PrioritaetSichtbar;
    einzelnNeu();
    // The opening hides the button for owners and other items; a recalculation may show it later.
    PrioritaetBtn->setVisible(sichtbar);
}

// Lets the receipt recalculate from the table of parts and redraws the figures of the single-item
// page. It does not read the input fields, so their values must already be in the table;
// SlotVerlassen sees to that.
void TBASollEinzDlg::einzelnNeu()
{
    PaymentReceipt& pr = *m_pr;
    const PaymentReceipt::Stand s = pr.Neuberechnen();
    OPSummeLabel->setText(geldOhneSymbol(pr.OPBetrag));
    ZahlungSummeLabel->setText(geldOhneSymbol(s.summe));
    RestSummeLabel->setText(geldOhneSymbol(s.rest));
    QPalette p = RestSummeLabel->palette();
    // Only an amount still open is red. A rest of zero or below is black, and an overpayment is
    // reported by its own label.
    p.setColor(QPalette::WindowText, s.rest > Money() ? Qt::red : Qt::black);
    RestSummeLabel->setPalette(p);
    UeberzahlungLabel->setVisible(s.ueberzahlung);
    for (int n = 1; n <= 8; ++n) {
        const OPTeil& t = (*m_teile)[n];
        // An item of 500.00 with a payment of 450.00 leaves 50.00; a payment of 520.00 gives
        // -20.00. Hidden rows are updated too, which does no harm as they are not seen.
        RestLabel[size_t(n)]->setText(geldOhneSymbol(t.OPBetrag - t.Zahlung));
    }
    PrioritaetBtn->setVisible(pr.PrioritaetSichtbar);
}

void TBASollEinzDlg::SlotVerlassen()
{
    if (!m_pr)
        return;
    // isHidden is true only for a field that was hidden itself. isVisible would also be false
    // while another tab is in front or the dialog is not yet shown, and payments would then be
    // skipped. Hidden slots keep the payment already in the table.
    for (int n = 1; n <= 8; ++n)
        if (!SlotEdit[size_t(n)]->isHidden())
            (*m_teile)[n].Zahlung = Money::fromDouble(TakeNumber(SlotEdit[size_t(n)]));
    einzelnNeu();
}

void TBASollEinzDlg::PrioritaetClick()
{
    if (!m_pr)
        return;
    // Takes over what was typed last, so that the split starts from the current payments and
    // OPSummeLabel, which the question quotes, is up to date.
    SlotVerlassen();
    // The receipt decides whether and with which amount to ask, and calls back for the answer.
    // This keeps the dialog class out of the booking logic. On false the input fields are left as
    // they are.
    const bool ok = m_pr->PrioritaetKnopf([this](Money s) {
        TZPriorDlg dlg(this);
        return dlg.Frage(HausText(), OPSummeLabel->text(), s);
    });
    if (!ok)
        return;
    // The split was made in the table, so all eight fields are refilled from it before the sums
    // are drawn again. Without this the next SlotVerlassen would read the old numbers back in.
    for (int n = 1; n <= 8; ++n) {
        const Money z = (*m_teile)[n].Zahlung;
        SlotEdit[size_t(n)]->SetValue(z.toDouble());
        SlotEdit[size_t(n)]->setText(geldOhneSymbol(z));
    }
    einzelnNeu();
}

void TBASollEinzDlg::ZahlungVerlassen()
{
    if (!m_pr || m_pr->Online)
        return;
    // The payment must be stored before AuswahlGeaendert, which works out the totals that
    // listeSummen then shows.
    m_pr->ListeZahlung = Money::fromDouble(TakeNumber(ZahlungEdit));
    m_pr->AuswahlGeaendert();
    listeSummen();
}

void TBASollEinzDlg::listeFuellen(QTableWidget* grid)
{
    const bool anzeigen = grid == ListeGrid ? m_pr->SeiteMehrere : m_pr->SeiteVerrechnen;
    // The earlier state is restored at the end instead of being set to true: Zeigen calls this
    // with events off and must stay that way until it is done. Without the block, clearing the
    // grid would reach auswahlGeaendert and could wipe the gewaehlt marks before they are read
    // below.
    const bool alt = m_events;
    m_events = false;
    grid->clearContents();
    // Both grids show the same Liste; the one whose page is not offered gets no rows.
    grid->setRowCount(anzeigen ? int(m_pr->Liste.size()) : 0);
    if (anzeigen) {
        for (int r = 0; r < m_pr->Liste.size(); ++r) {
            const PaymentReceipt::ListenZeile& z = m_pr->Liste.at(r);
            const QStringList zellen = {QString::number(z.onr).rightJustified(3, u'0'), z.datum.toString(QStringLiteral("dd.MM.yyyy")),
                                        z.konto, z.text, geldOhneSymbol(z.betrag)};
            for (int c = 0; c < zellen.size(); ++c) {
                auto* item = new QTableWidgetItem(zellen.at(c));
                if (c == 4)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->setItem(r, c, item);
            }
        }
        grid->clearSelection();
        // Select without Clear adds row after row, so several chosen items end up marked together.
        for (int r = 0; r < m_pr->Liste.size(); ++r)
            if (m_pr->Liste.at(r).gewaehlt)
                grid->selectionModel()->select(grid->model()->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    m_events = alt;
}

// Only displays what the receipt has worked out, on both list pages at once. AuswahlGeaendert or
// ListeLaden has to run first when the input has changed.
void TBASollEinzDlg::listeSummen()
{
    PaymentReceipt& pr = *m_pr;
    ListeOPLabel->setText(geldOhneSymbol(pr.ListeOP));
    VerbleibenCaption->setText(pr.VerbleibenCaption());
    VerbleibenLabel->setText(geldOhneSymbol(pr.Verbleiben));
    GuthabenLabel->setText(geldOhneSymbol(pr.OPBetrag));
    SollstellungenLabel->setText(geldOhneSymbol(pr.ListeOP));
    VerrechnenRestLabel->setText(geldOhneSymbol(pr.Verbleiben));
}

void TBASollEinzDlg::auswahlGeaendert(QTableWidget* grid)
{
    if (!m_events || !m_pr)
        return;
    // Grid row r belongs to list entry r, so the grid must not be sorted. The second bound covers
    // a grid left empty because its page is not offered.
    for (int r = 0; r < m_pr->Liste.size() && r < grid->rowCount(); ++r)
        m_pr->Liste[r].gewaehlt = grid->selectionModel()->isRowSelected(r, QModelIndex());
    m_pr->AuswahlGeaendert();
    listeSummen();
}

// Any page other than the offset page yields ListeGrid, the single-item page included.
QTableWidget* TBASollEinzDlg::aktivesGrid() const
{
    return Seiten->currentIndex() == PaymentReceipt::Verrechnen ? VerrechnenGrid : ListeGrid;
}

// Replaces the selection from code. Once the dialog is filled this runs through auswahlGeaendert
// just like a click, so marks and totals follow.
void TBASollEinzDlg::WaehleZeilen(const QList<int>& zeilen)
{
    QTableWidget* grid = aktivesGrid();
    grid->clearSelection();
    for (int r : zeilen)
        grid->selectionModel()->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TBASollEinzDlg::alleWohnungenGeaendert()
{
    // Also called when code sets the check box, which m_events filters out. Only a receipt with
    // Aktion 1 has its list reloaded.
    if (!m_events || !m_pr || m_pr->Aktion != 1)
        return;
    m_pr->AlleWohnungen = AlleWohnungenCheck->isChecked();
    m_pr->ListeLaden();
    // The tab text is fetched again after loading because the caption comes from the receipt,
    // whose AlleWohnungen has just changed.
    Seiten->setTabText(PaymentReceipt::Mehrere, m_pr->ListenCaption());
    listeFuellen(ListeGrid);
    listeSummen();
}

void TBASollEinzDlg::bankGewechselt(int index)
{
    if (!m_events || !m_pr || index < 0 || index >= m_banken.size())
        return;
    // The numbers typed so far go into BankWechseln together with the new bank, and whatever it
    // leaves in the two variables is shown. Text that is no number goes in as 0.
    int nr = KAuszugNrEdit->text().trimmed().toInt();
    int blatt = BlattEdit->text().trimmed().toInt();
    m_pr->BankWechseln(m_banken.at(index), nr, blatt);
    // Marks the new bank as read, so that the next Zeigen for it does not fetch the numbers again.
    m_gelesenBank = m_pr->Bank;
    KAuszugNrEdit->setText(QString::number(nr));
    BlattEdit->setText(QString::number(blatt));
}

void TBASollEinzDlg::OkClick()
{
    if (!m_pr)
        return;
    PaymentReceipt& pr = *m_pr;
    m_letzteAktion = pr.Aktion;
    // The page in front decides which input is taken over below and, after a failed check, which
    // field gets the focus.
    pr.AktiveSeite = Seiten->currentIndex();
    // Pressing the button by keyboard need not make the current field lose the focus first, so the
    // handler is called directly and the last entry is not lost.
    if (pr.AktiveSeite == PaymentReceipt::Einzeln)
        SlotVerlassen();
    else if (pr.AktiveSeite == PaymentReceipt::Mehrere)
        ZahlungVerlassen();
    if (pr.TextSichtbar)
        pr.Text = TextEdit->text();
    // The checked numbers go into local copies that start from the current values. A failed check
    // therefore leaves the voucher counter and the statement numbers unchanged.
    int beleg = pr.Beleg ? pr.Beleg->wert() : 0, nr = AktKAuszugNr, blatt = AktKAuszugBlatt;
    PaymentReceipt::Fehlerfeld feld = PaymentReceipt::Fehlerfeld::Keins;
    if (!pr.Pruefen(BelegNrEdit->text(), KAuszugNrEdit->text(), BlattEdit->text(), beleg, nr, blatt, &feld)) {
        // The check names the field it objects to; the dialog stays open with the focus there. A
        // payment error leads to the first slot on the single-item page and to the total payment
        // otherwise.
        switch (feld) {
        case PaymentReceipt::Fehlerfeld::Zahlung:
            (pr.AktiveSeite == PaymentReceipt::Einzeln ? static_cast<QWidget*>(SlotEdit[1]) : ZahlungEdit)->setFocus();
            break;
        case PaymentReceipt::Fehlerfeld::Liste:
            aktivesGrid()->setFocus();
            break;
        case PaymentReceipt::Fehlerfeld::BelegNr:
            BelegNrEdit->setFocus();
            break;
        case PaymentReceipt::Fehlerfeld::KAuszugNr:
            KAuszugNrEdit->setFocus();
            break;
        case PaymentReceipt::Fehlerfeld::Blatt:
            BlattEdit->setFocus();
            break;
        default:
            break;
        }
        return;
    }
    if (pr.Beleg)
        pr.Beleg->setzen(beleg);
    // Without statement numbers in use their fields are hidden, so the shared values are left
    // alone. Otherwise they become the preset for the next receipt on the same bank.
    if (DM_2 && DM_2->MitKAuszugNr) {
        AktKAuszugNr = nr;
        AktKAuszugBlatt = blatt;
    }
    accept();
}

} // namespace kovaro
