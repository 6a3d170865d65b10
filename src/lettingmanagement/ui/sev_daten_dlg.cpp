/*
 * Edits one letting contract as a working record, m_satz, shown on seven stacked pages that a tree
 * selects. LoadVertrag writes the record into the controls and satzAusControls copies them back;
 * the pickers for house, unit, owner, manager and banks change keys in the record and refresh the
 * display lines. NeuerVertrag or EditVertrag prepares the state and then runs the dialog,
 * EditVertrag under a row lock. SaveVertrag checks and stores the record, and m_offen decides
 * whether closing asks about changes. The dialogs behind the pickers are replaceable callbacks.
 */
#include "lettingmanagement/ui/sev_daten_dlg.h"

#include "bookkeeping/ui/bank_ed_dlg.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/haus_kontext.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/ui/number_edit.h"
#include "foundation/ui/verw_list_dlg.h"
#include "lettingmanagement/sev_vertrag.h"
#include "masterdata/eig_adressen.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/eig_list_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"

#include <QAbstractButton>
#include <QScopeGuard>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Stands in a display line while its key is null, and also when the text for it came back empty.
const QString kSevBitteAuswaehlen = QStringLiteral("Bitte auswählen...");

/// The pages of the tree in their stack order; "Verarbeitung (mtl.)" shows the rent credit.
int sevSeitenIndex(sev::Knoten k)
{
    // The numbers must match the order of the Seiten->addWidget calls in the constructor; a page
    // inserted there shifts the numbers of the later ones here.
    switch (k) {
    case sev::Knoten::Vertrag: return 0;
    case sev::Knoten::Mietgutschrift: return 1;
    case sev::Knoten::Verwaltervergutung: return 2;
    case sev::Knoten::Hausgeld: return 3;
    case sev::Knoten::Sonderruecklage: return 4;
    case sev::Knoten::Konten: return 5;
    case sev::Knoten::Bankverbindungen: return 6;
    }
    // Reached for a value outside the cases above; the contract page is the fallback.
    return 0;
}

QLabel* sevZeilenLabel(QWidget* parent)
{
    auto* l = new QLabel(kSevBitteAuswaehlen, parent);
    // A QLabel otherwise guesses the format, and a name or address that looks like markup would be
    // rendered instead of shown as written.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumHeight(24);
    return l;
}

TNumberEdit* sevBetragEdit(QWidget* parent)
{
    auto* e = new TNumberEdit(parent);
    e->setMaximumWidth(130);
    return e;
}

// Where sev::anzeigeDatum gives an invalid date the text is empty, so the field stays blank.
QString sevDatumText(const QDate& d)
{
    const QDate anzeige = sev::anzeigeDatum(d);
    return anzeige.isValid() ? anzeige.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Trims the text and reads it as dd.MM.yyyy. Anything unreadable, and a date outside the two
// limits, gives an invalid date: " 01.05.2023 " is read as 1 May 2023, while 31.02.2024 is no
// calendar day and 03.01.2100 lies one day past the upper limit.
QDate sevDatumAusText(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() && d >= QDate(1882, 1, 2) && d <= QDate(2100, 1, 2) ? d : QDate();
}

db::DbValue sevBetragWert(const TNumberEdit* e)
{
    return db::DbValue(e->Value());
}

} // namespace

// Builds the tree, the pages and the buttons, fills the lists that do not depend on a contract and
// installs the default callbacks. No contract is loaded here; that is left to NeuerVertrag and
// EditVertrag.
TSEVDatenDlg::TSEVDatenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SEVDatenDlg"));
    setWindowTitle(QStringLiteral("SEV - Vertragsdaten"));
    setMinimumSize(900, 640);
    resize(960, 660);

    auto* root = new QVBoxLayout(this);
    UeberschriftLabel = new QLabel(QStringLiteral("Neuer Vertrag"), this);
    UeberschriftLabel->setTextFormat(Qt::PlainText);
    QFont f = UeberschriftLabel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    UeberschriftLabel->setFont(f);
    root->addWidget(UeberschriftLabel);

    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Vertragsdaten:"), this));
    Baum = new QTreeWidget(this);
    Baum->setHeaderHidden(true);
    Baum->setFixedWidth(200);
    auto* vertrag = new QTreeWidgetItem(Baum, {QStringLiteral("Vertrag")});
    auto* verarbeitung = new QTreeWidgetItem(Baum, {QStringLiteral("Verarbeitung (mtl.)")});
    const std::pair<const char*, sev::Knoten> kinder[] = {{"Mietgutschrift", sev::Knoten::Mietgutschrift},
                                                         {"Verwaltervergütung", sev::Knoten::Verwaltervergutung},
                                                         {"Hausgeld", sev::Knoten::Hausgeld},
                                                         {"Sonderrücklage", sev::Knoten::Sonderruecklage}};
    vertrag->setData(0, Qt::UserRole, int(sev::Knoten::Vertrag));
    // The parent carries the same key as its first child. Clicking it therefore opens the rent
    // credit page, and knoten() has to prefer the child when it looks the key up.
    verarbeitung->setData(0, Qt::UserRole, int(sev::Knoten::Mietgutschrift));
    for (const auto& [text, k] : kinder)
        (new QTreeWidgetItem(verarbeitung, {QString::fromUtf8(text)}))->setData(0, Qt::UserRole, int(k));
    (new QTreeWidgetItem(Baum, {QStringLiteral("Konten")}))->setData(0, Qt::UserRole, int(sev::Knoten::Konten));
    (new QTreeWidgetItem(Baum, {QStringLiteral("Bankverbindungen")}))->setData(0, Qt::UserRole, int(sev::Knoten::Bankverbindungen));
    Baum->expandAll();
    links->addWidget(Baum, 1);
    mitte->addLayout(links);

    Seiten = new QStackedWidget(this);
    // The pages create controls that the rest of this constructor fills, MwstCBox and KontenLabels
    // among them, so they have to be built first.
    Seiten->addWidget(buildVertragSeite());
    Seiten->addWidget(buildMietSeite());
    Seiten->addWidget(buildVerwSeite());
    Seiten->addWidget(buildHausgeldSeite());
    Seiten->addWidget(buildSrlSeite());
    Seiten->addWidget(buildKontenSeite());
    Seiten->addWidget(buildBankSeite());
    mitte->addWidget(Seiten, 1);
    root->addLayout(mitte, 1);

    auto* knoepfe = new QHBoxLayout;
    VorigerBtn = AddDialogButton(this, knoepfe, QStringLiteral("<"), QStringLiteral("VorigerBtn"));
    VorigerBtn->setToolTip(QStringLiteral("Voriger Vertrag"));
    NaechsterBtn = AddDialogButton(this, knoepfe, QStringLiteral(">"), QStringLiteral("NaechsterBtn"));
    NaechsterBtn->setToolTip(QStringLiteral("Nächster Vertrag"));
    knoepfe->addStretch();
    SpeichernBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"));
    // Enter saves. The small "..." buttons switch autoDefault off, because a focused auto-default
    // button would take over this role.
    SpeichernBtn->setDefault(true);
    AbbruchBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"));
    DruckenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"));
    AddHelpButton(this, knoepfe, 472);
    root->addLayout(knoepfe);

    connect(SpeichernBtn, &QPushButton::clicked, this, &TSEVDatenDlg::SpeichernClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &TSEVDatenDlg::AbbruchClick);
    connect(DruckenBtn, &QPushButton::clicked, this, &TSEVDatenDlg::DruckenClick);
    connect(VorigerBtn, &QPushButton::clicked, this, &TSEVDatenDlg::VorigerClick);
    connect(NaechsterBtn, &QPushButton::clicked, this, &TSEVDatenDlg::NaechsterClick);
    connect(Baum, &QTreeWidget::currentItemChanged, this, &TSEVDatenDlg::knotenGeaendert);

    // The VAT list: the eight rates in percent; 19 % is the default.
    for (int i = 1; i <= 8; ++i) {
        // The rate table is used from 1 to 8 and the list from 0, so rate i becomes item i - 1. A
        // rate of 0.07 reads "7,00". The rates are floating-point numbers, hence the tolerance
        // when looking for 0.19; if rate 2 matches, m_mwst19 becomes 1.
        const double satz = Vars ? Vars->MwstSatz[size_t(i)] : 0.0;
        MwstCBox->addItem(QLocale(QLocale::German).toString(satz * 100, 'f', 2));
        if (std::abs(satz - 0.19) < 0.0001)
            m_mwst19 = i - 1;
    }
    for (int knr : {60, 61, 62, 63, 64, 50, 51, 52, 53, 54}) {
        // Accounts 60 to 64 go to labels 0 to 4 and accounts 50 to 54 to labels 5 to 9: 62 gives
        // 62 - 60 = 2, and 52 gives 52 - 45 = 7. This puts the sixties under "Einnahmen" and the
        // fifties under "Ausgaben".
        const int i = knr >= 60 ? knr - 60 : knr - 45;
        KontenLabels[size_t(i)]->setText(QString::number(knr) + QStringLiteral("  ") + sev::unterkontoName(knr));
    }

    // What the dialog opens, unless the letting window or a test put something else in.
    HausWaehlen = [](int akt) -> std::optional<int> {
        if (!HausAuswDlg)
            return std::nullopt;
        // AktONR carries the preset in and the choice out, so it is read back only after the
        // dialog was accepted.
        HausAuswDlg()->AktONR = akt;
        HausAuswDlg()->NurWEG = false;
        if (HausAuswDlg()->exec() != QDialog::Accepted)
            return std::nullopt;
        return HausAuswDlg()->AktONR;
    };
    // The account dialog outlives this call, so selection kind, button caption and view are set
    // anew each time instead of relying on what the last use left. The flag bewohner picks
    // selection kind 7, otherwise 8; EinheitClick passes true for a rental house.
    KontoWaehlen = [](int onr, int hausArt, bool bewohner) -> std::optional<int> {
        if (!KtoAuswDlg)
            return std::nullopt;
        KtoAuswDlg->Haus = onr;
        KtoAuswDlg->KontoNr = 0;
        KtoAuswDlg->AuswahlArt = bewohner ? 7 : 8;
        KtoAuswDlg->AuswahlBtn->setText(QStringLiteral("&Auswahl"));
        KtoAuswDlg->SetBaumAnsicht(false);
        if (!KtoAuswDlg->ShowKontenAuswahl(hausArt))
            return std::nullopt;
        return KtoAuswDlg->Ergebnis.KontoNr;
    };
    EigentuemerWaehlen = [this](int eigNr) { return kovaro::EigentuemerWaehlen(this, eigNr); };
    // Returns false both when the owner number is not found and when editing was not confirmed.
    // The callers reread their display lines only on true.
    EigentuemerBearbeiten = [this](int eigNr, bool bank) {
        std::optional<EigAdresse> a = EigAdresse::Lesen(MainConnection(), eigNr);
        if (!a)
            return false;
        TEigEditDlg dlg(this);
        return dlg.Bearbeiten(*a, bank) == QDialog::Accepted;
    };
    // A choice counts only with an accepted dialog and a number above 0; otherwise the contract
    // keeps its manager.
    VerwalterWaehlen = [this](int verwNr) -> std::optional<int> {
        TVerwListDlg dlg(this);
        dlg.setSelectionMode(true);
        dlg.setPresetVerwalter(verwNr);
        if (dlg.Execute() != QDialog::Accepted || dlg.selectedVerwalter() <= 0)
            return std::nullopt;
        return dlg.selectedVerwalter();
    };
    // Here 0 is a valid number and only a negative one means that nothing was chosen, unlike for
    // the manager above. The callers pass -1 as the preset when the contract has no bank yet.
    BankWaehlen = [this](int bankNr) -> std::optional<int> {
        TBankListDlg dlg(this);
        dlg.BankNr = bankNr;
        dlg.AuswahlBtn->setText(QStringLiteral("&Auswahl"));
        if (dlg.exec() != QDialog::Accepted || dlg.BankNr < 0)
            return std::nullopt;
        return dlg.BankNr;
    };
    BankBearbeiten = [this](int bankNr) {
        TBankEdDlg dlg(this);
        dlg.EditBank(bankNr);
    };
    // KNR is both the preset and the result, so the fields of the list dialog are set before each
    // use. After an accepted dialog 0 or less still counts as no choice.
    GarantiegeberWaehlen = [](int onr, int knr) -> std::optional<int> {
        if (!LiefListDlg)
            return std::nullopt;
        LiefListDlg()->Lieferanten = false;
        LiefListDlg()->VorgabeHaus = onr;
        LiefListDlg()->KNR = knr;
        LiefListDlg()->LiefKNR = 0;
        LiefListDlg()->OKBtn->setText(QStringLiteral("&Auswahl"));
        if (LiefListDlg()->exec() != QDialog::Accepted || LiefListDlg()->KNR <= 0)
            return std::nullopt;
        return LiefListDlg()->KNR;
    };
    // The contract's house and unit are edited where they are; the current house stays as it is.
    HausBearbeiten = [this](int onr) {
        THStammDlg dlg(this);
        // EditHaus requires these output values, but nothing here uses them: HausClick rereads the
        // house line from the database afterwards.
        QString kurz, lang;
        bool artGeaendert = false, gespeichert = false;
        dlg.EditHaus(onr, kurz, lang, artGeaendert, gespeichert);
    };
    WohnungBearbeiten = [this](int onr, int hausArt, int eigKnr, int enr) {
        QString hausText;
        Vars->HausCaption(onr, false, hausText);
        TEStammDlg dlg(onr, hausText, this);
        dlg.HausArt = hausArt;
        // The two account numbers of a unit lie 100000 apart: an owner account 100012 gives 12
        // here.
        dlg.BewKNR = eigKnr - 100000;
        dlg.EigKNR = eigKnr;
        dlg.EinheitNr = enr;
        // The letting contract opens one unit only: no changes of persons, no correspondence.
        for (QAbstractButton* b : dlg.findChildren<QAbstractButton*>()) {
            // The buttons are found by their captions, ampersands included. The strings must
            // therefore equal those in TEStammDlg exactly; after a caption is changed there, the
            // button would show up again here.
            const QString t = b->text();
            for (const char* weg : {"Bewohn&erwechsel", "Eigentümerwechsel", "&M", "Adresse importieren aus...", "&Brief",
                                    "&Termine", "&Dokumente/Nachw.", "Letzte Erhöhung", "Letzte Mi&eterhöhung"})
                if (t == QString::fromUtf8(weg))
                    b->hide();
        }
        for (QGroupBox* g : dlg.findChildren<QGroupBox*>())
            if (g->title() == u"Navigation" || g->title() == u"Bei Verkauf:" || g->title() == u"Bei Auszug:")
                g->hide();
        dlg.setNavigationVisible(false);
        dlg.EditWohnung(hausText);
    };
    ApplyLookAndFeel(this);
}

TSEVDatenDlg::~TSEVDatenDlg() = default;

// --- Pages -------------------------------------------------------------------------------------------

QWidget* TSEVDatenDlg::buildVertragSeite()
{
    auto* tabs = new QTabWidget(this);
    auto* seite = new QWidget(tabs);
    auto* v = new QVBoxLayout(seite);
    auto* fuer = new QGroupBox(QStringLiteral("Abgeschlossen für: "), seite);
    auto* g = new QGridLayout(fuer);
    HausLabel = sevZeilenLabel(fuer);
    EinheitLabel = sevZeilenLabel(fuer);
    EigentuemerLabel = sevZeilenLabel(fuer);
    HausBtn = new QPushButton(QStringLiteral("..."), fuer);
    EinheitBtn = new QPushButton(QStringLiteral("..."), fuer);
    EigentuemerBtn = new QPushButton(QStringLiteral("..."), fuer);
    const std::pair<const char*, std::pair<QLabel*, QPushButton*>> zeilen[] = {
        {"Objekt:", {HausLabel, HausBtn}}, {"Wohnung:", {EinheitLabel, EinheitBtn}}, {"Eigentümer:", {EigentuemerLabel, EigentuemerBtn}}};
    int r = 0;
    for (const auto& [text, paar] : zeilen) {
        g->addWidget(new QLabel(QString::fromUtf8(text), fuer), r, 0);
        g->addWidget(paar.first, r, 1);
        paar.second->setAutoDefault(false);
        paar.second->setFixedWidth(36);
        g->addWidget(paar.second, r, 2);
        ++r;
    }
    g->setColumnStretch(1, 1);
    v->addWidget(fuer);
    auto* vertrag = new QGroupBox(QStringLiteral("Vertrag: "), seite);
    auto* form = new QFormLayout(vertrag);
    BeginnEdit = new QLineEdit(vertrag);
    EndeEdit = new QLineEdit(vertrag);
    BelegNrEdit = new QLineEdit(vertrag);
    for (QLineEdit* e : {BeginnEdit, EndeEdit}) {
        e->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        e->setMaximumWidth(130);
        // Lets eventFilter notice the focus entering one of the two date fields.
        e->installEventFilter(this);
        InstallEnterToNextControl(e);
    }
    BelegNrEdit->setMaximumWidth(130);
    // Nine digits fit into an int, so the toInt in satzAusControls cannot overflow. An empty field
    // reads as 0 there.
    BelegNrEdit->setValidator(new QIntValidator(0, 999999999, BelegNrEdit));
    form->addRow(QStringLiteral("Beginn:"), BeginnEdit);
    form->addRow(QStringLiteral("Ende:"), EndeEdit);
    form->addRow(QStringLiteral("Letzte Beleg-Nr.:"), BelegNrEdit);
    v->addWidget(vertrag);
    v->addStretch();
    tabs->addTab(seite, QStringLiteral("Vertrag"));

    auto* texte = new QWidget(tabs);
    auto* t = new QVBoxLayout(texte);
    t->addWidget(new QLabel(QStringLiteral("Einleitender Text für Abrechnung mit Eigentümer:"), texte));
    TextVorMemo = new QPlainTextEdit(texte);
    t->addWidget(TextVorMemo);
    t->addWidget(new QLabel(QStringLiteral("Abschliessender Text für Abrechnung mit Eigentümer:"), texte));
    TextNachMemo = new QPlainTextEdit(texte);
    t->addWidget(TextNachMemo);
    auto* std = new QPushButton(QStringLiteral("Als Standard speichern"), texte);
    std->setToolTip(QStringLiteral("Als Standard speichern. Bei Neuanlage eines SE-Vertrags werden die Standard-Daten vorbelegt."));
    std->setAutoDefault(false);
    // AlsStandardClick hands over the whole record, not just the two texts on this tab; the
    // buttons on the processing pages lead to the same method.
    connect(std, &QPushButton::clicked, this, &TSEVDatenDlg::AlsStandardClick);
    t->addWidget(std, 0, Qt::AlignRight);
    tabs->addTab(texte, QStringLiteral("Abrechnungstexte"));

    connect(HausBtn, &QPushButton::clicked, this, &TSEVDatenDlg::HausClick);
    connect(EinheitBtn, &QPushButton::clicked, this, &TSEVDatenDlg::EinheitClick);
    connect(EigentuemerBtn, &QPushButton::clicked, this, &TSEVDatenDlg::EigentuemerClick);
    return tabs;
}

namespace {

/// A page of "Verarbeitung (mtl.)": its content above, "Als Standard speichern" below.
QWidget* sevVerarbeitungsSeite(QWidget* parent, QWidget* inhalt, TSEVDatenDlg* dlg)
{
    auto* seite = new QWidget(parent);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(inhalt);
    v->addStretch();
    auto* std = new QPushButton(QStringLiteral("Als Standard speichern"), seite);
    std->setToolTip(QStringLiteral("Als Standard speichern. Bei Neuanlage eines SE-Vertrags werden die Standard-Daten vorbelegt."));
    std->setAutoDefault(false);
    QObject::connect(std, &QPushButton::clicked, dlg, &TSEVDatenDlg::AlsStandardClick);
    v->addWidget(std, 0, Qt::AlignRight);
    return seite;
}

// Creates the eight boxes without captions; LoadVertrag names them and hides the unused ones once
// the house is known. They fill the grid column by column, four to a column: index 5 lands in row
// 1, column 1.
QWidget* sevArtenPanel(QWidget* parent, const QString& titel, std::array<QCheckBox*, 8>& boxen)
{
    auto* panel = new QGroupBox(titel, parent);
    auto* g = new QGridLayout(panel);
    for (int i = 0; i < 8; ++i) {
        boxen[size_t(i)] = new QCheckBox(panel);
        g->addWidget(boxen[size_t(i)], i % 4, i / 4);
    }
    return panel;
}

} // namespace

QWidget* TSEVDatenDlg::buildMietSeite()
{
    auto* inhalt = new QWidget(this);
    auto* v = new QVBoxLayout(inhalt);
    v->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    MietgutschriftCBox = new QComboBox(inhalt);
    // The item positions are the stored codes of MIETBERECHNUNG. Inserting or reordering items
    // would change the meaning of contracts already saved; the same holds for the other fixed
    // selection lists on these pages.
    MietgutschriftCBox->addItems({QStringLiteral("Ist-Miete (bezahlte Miete)"), QStringLiteral("Soll-Miete (sollgestellte Miete)"),
                                  QStringLiteral("Festbetrag"), QStringLiteral("Keine Verarbeitung")});
    MietFestbetragEdit = sevBetragEdit(inhalt);
    form->addRow(QStringLiteral("Mietgutschrift:"), MietgutschriftCBox);
    auto* festLabel = new QLabel(QStringLiteral("Festbetrag:"), inhalt);
    // sichtbarkeit looks the label up by this name, because there is no member for it.
    festLabel->setObjectName(QStringLiteral("MietFestbetragLabel"));
    form->addRow(festLabel, MietFestbetragEdit);
    v->addLayout(form);
    MietArtenPanel = sevArtenPanel(inhalt, QStringLiteral("Mietgutschrift berechnen aus folgenden Zahlungsarten des Mieters:"), MietArten);
    v->addWidget(MietArtenPanel);
    auto* garantie = new QGroupBox(QStringLiteral("Garantiemiete:"), inhalt);
    auto* gv = new QFormLayout(garantie);
    GarantieCBox = new QComboBox(garantie);
    GarantieCBox->addItems({QStringLiteral("Keine Garantiemiete"), QStringLiteral("Garantiemiete"), QStringLiteral("Mindestmietgarantie")});
    gv->addRow(QStringLiteral("Art der Garantiemiete:"), GarantieCBox);
    GarantiePanel = new QWidget(garantie);
    auto* gp = new QFormLayout(GarantiePanel);
    gp->setContentsMargins(0, 0, 0, 0);
    MieteQmEdit = sevBetragEdit(GarantiePanel);
    FlaecheCBox = new QComboBox(GarantiePanel);
    // Shows while the index is -1, which LoadVertrag sets when the stored position lies beyond the
    // house's area keys.
    FlaecheCBox->setPlaceholderText(QStringLiteral("(Umlageschlüssel auswählen)"));
    auto* qm = new QHBoxLayout;
    qm->addWidget(MieteQmEdit);
    qm->addWidget(new QLabel((Vars ? Vars->GeldSymbol : QStringLiteral("€")) + QStringLiteral("/m²"), GarantiePanel));
    qm->addStretch();
    gp->addRow(QStringLiteral("Garantiemiete:"), qm);
    gp->addRow(QStringLiteral("Fläche holen aus:"), FlaecheCBox);
    gv->addRow(GarantiePanel);
    GarantiegeberPanel = new QWidget(garantie);
    auto* gg = new QHBoxLayout(GarantiegeberPanel);
    gg->setContentsMargins(0, 0, 0, 0);
    GarantiegeberLabel = sevZeilenLabel(GarantiegeberPanel);
    auto* ggBtn = new QPushButton(QStringLiteral("..."), GarantiegeberPanel);
    ggBtn->setToolTip(QStringLiteral("Garantiegeber auswählen"));
    ggBtn->setAutoDefault(false);
    ggBtn->setFixedWidth(36);
    gg->addWidget(new QLabel(QStringLiteral("Garantiegeber:"), GarantiegeberPanel));
    gg->addWidget(GarantiegeberLabel, 1);
    gg->addWidget(ggBtn);
    gv->addRow(GarantiegeberPanel);
    v->addWidget(garantie);
    for (QWidget* w : {static_cast<QWidget*>(MietgutschriftCBox), static_cast<QWidget*>(GarantieCBox),
                       static_cast<QWidget*>(FlaecheCBox)})
        InstallEnterToNextControl(w);
    connect(MietgutschriftCBox, &QComboBox::currentIndexChanged, this, &TSEVDatenDlg::sichtbarkeit);
    connect(GarantieCBox, &QComboBox::currentIndexChanged, this, &TSEVDatenDlg::sichtbarkeit);
    connect(ggBtn, &QPushButton::clicked, this, &TSEVDatenDlg::GarantiegeberClick);
    return sevVerarbeitungsSeite(this, inhalt, this);
}

QWidget* TSEVDatenDlg::buildVerwSeite()
{
    auto* inhalt = new QWidget(this);
    auto* v = new QVBoxLayout(inhalt);
    v->setContentsMargins(0, 0, 0, 0);
    // Builds a stack with the percentage fields on page 0 and the fixed amount on page 1. It runs
    // twice, for the let and for the vacant unit; the reference parameters put the new controls
    // into the matching members.
    const auto prozentSeite = [](QWidget* parent, TNumberEdit*& proz, TNumberEdit*& min, TNumberEdit*& max, TNumberEdit*& fest,
                                 QStackedWidget*& seiten) {
        seiten = new QStackedWidget(parent);
        auto* p = new QWidget(seiten);
        auto* pf = new QFormLayout(p);
        proz = sevBetragEdit(p);
        min = sevBetragEdit(p);
        max = sevBetragEdit(p);
        auto* prozZeile = new QHBoxLayout;
        prozZeile->addWidget(proz);
        prozZeile->addWidget(new QLabel(QStringLiteral("%"), p));
        prozZeile->addStretch();
        pf->addRow(QStringLiteral("Prozent:"), prozZeile);
        pf->addRow(QStringLiteral("Mindestbetrag:"), min);
        pf->addRow(QStringLiteral("Höchstbetrag:"), max);
        auto* f = new QWidget(seiten);
        auto* ff = new QFormLayout(f);
        fest = sevBetragEdit(f);
        ff->addRow(QStringLiteral("Festbetrag:"), fest);
        seiten->addWidget(p);
        seiten->addWidget(f);
    };
    auto* vermietet = new QGroupBox(QStringLiteral("Vergütung wenn Wohnung vermietet ist:"), inhalt);
    auto* vf = new QFormLayout(vermietet);
    VerwArtCBox = new QComboBox(vermietet);
    VerwArtCBox->addItems({QStringLiteral("Prozent der Soll-Miete (sollgestellte Miete)"),
                           QStringLiteral("Prozent der Ist-Miete (bezahlte Miete)"), QStringLiteral("Festbetrag")});
    vf->addRow(QStringLiteral("Berechnung:"), VerwArtCBox);
    prozentSeite(vermietet, VerwProzEdit, VerwMinEdit, VerwMaxEdit, VerwFestEdit, VerwSeiten);
    vf->addRow(VerwSeiten);
    auto* leer = new QGroupBox(QStringLiteral("Vergütung bei Leerstand:"), inhalt);
    auto* lf = new QFormLayout(leer);
    VerwArtLsCBox = new QComboBox(leer);
    // With a single percentage item the fixed amount is code 1 here, whereas in the list for the
    // let unit it is code 2. sichtbarkeit therefore tests the two lists differently.
    VerwArtLsCBox->addItems({QStringLiteral("Prozent der Sollmiete (lt. Stammdaten Bewohner)"), QStringLiteral("Festbetrag")});
    lf->addRow(QStringLiteral("Berechnung:"), VerwArtLsCBox);
    prozentSeite(leer, VerwProzLsEdit, VerwMinLsEdit, VerwMaxLsEdit, VerwFestLsEdit, VerwLsSeiten);
    lf->addRow(VerwLsSeiten);
    auto* oben = new QHBoxLayout;
    oben->addWidget(vermietet);
    oben->addWidget(leer);
    v->addLayout(oben);
    auto* mwst = new QHBoxLayout;
    MwstCheck = new QCheckBox(QStringLiteral(" MwSt. auf Verwaltervergütung berechnen"), inhalt);
    MwstCBox = new QComboBox(inhalt);
    mwst->addWidget(MwstCheck);
    mwst->addWidget(MwstCBox);
    mwst->addWidget(new QLabel(QStringLiteral("%"), inhalt));
    mwst->addStretch();
    v->addLayout(mwst);
    VerwArtenPanel =
        sevArtenPanel(inhalt, QStringLiteral("Verwaltervergütung berechnen aus folgenden Zahlungsarten des Mieters:"), VerwArten);
    v->addWidget(VerwArtenPanel);
    auto* verw = new QHBoxLayout;
    VerwalterLabel = sevZeilenLabel(inhalt);
    auto* verwBtn = new QPushButton(QStringLiteral("..."), inhalt);
    verwBtn->setToolTip(QStringLiteral("Verwalter Stammdaten"));
    verwBtn->setAutoDefault(false);
    verwBtn->setFixedWidth(36);
    verw->addWidget(new QLabel(QStringLiteral("Verwalter:"), inhalt));
    verw->addWidget(VerwalterLabel, 1);
    verw->addWidget(verwBtn);
    v->addLayout(verw);
    for (QComboBox* c : {VerwArtCBox, VerwArtLsCBox, MwstCBox})
        InstallEnterToNextControl(c);
    connect(VerwArtCBox, &QComboBox::currentIndexChanged, this, &TSEVDatenDlg::sichtbarkeit);
    connect(VerwArtLsCBox, &QComboBox::currentIndexChanged, this, &TSEVDatenDlg::sichtbarkeit);
    connect(MwstCheck, &QCheckBox::toggled, MwstCBox, &QWidget::setEnabled);
    connect(verwBtn, &QPushButton::clicked, this, &TSEVDatenDlg::VerwalterClick);
    return sevVerarbeitungsSeite(this, inhalt, this);
}

QWidget* TSEVDatenDlg::buildHausgeldSeite()
{
    auto* inhalt = new QWidget(this);
    auto* form = new QFormLayout(inhalt);
    form->setContentsMargins(0, 0, 0, 0);
    HgWegCBox = new QComboBox(inhalt);
    HgWegCBox->addItems({QStringLiteral("Sollsaldo des Eigentümers in der WEG"), QStringLiteral("Festbetrag (Externe WEG)")});
    form->addRow(QStringLiteral("Berechnung:"), HgWegCBox);
    HgAktionLabel = new QLabel(QStringLiteral("Bei Unterdeckung:"), inhalt);
    HgAktionCBox = new QComboBox(inhalt);
    HgAktionCBox->addItems({QStringLiteral("Hausgeld an WEG überweisen und per LEV vom Eigentümer einziehen"),
                            QStringLiteral("Hausgeld nicht an die WEG überweisen"),
                            QStringLiteral("Hausgeld aus Sonderrücklage überweisen ")});
    form->addRow(HgAktionLabel, HgAktionCBox);
    HgFestPanel = new QGroupBox(QStringLiteral("Externe WEG"), inhalt);
    auto* fest = new QFormLayout(HgFestPanel);
    HgSollCBox = new QComboBox(HgFestPanel);
    // "zweimonatlich" stands last although it is the second shortest interval, so a position says
    // nothing about the length. sev::hgIntervallMonate turns it into months.
    HgSollCBox->addItems({QStringLiteral("monatlich"), QStringLiteral("vierteljährlich"), QStringLiteral("halbjährlich"),
                          QStringLiteral("jährlich"), QStringLiteral("zweimonatlich")});
    HgMonatLabel = new QLabel(QStringLiteral("im Monat"), HgFestPanel);
    HgMonatCBox = new QComboBox(HgFestPanel);
    HgBetragEdit = sevBetragEdit(HgFestPanel);
    fest->addRow(QStringLiteral("Zahlung:"), HgSollCBox);
    fest->addRow(HgMonatLabel, HgMonatCBox);
    fest->addRow(QStringLiteral("Hausgeld:"), HgBetragEdit);
    form->addRow(HgFestPanel);
    for (QComboBox* c : {HgWegCBox, HgAktionCBox, HgSollCBox, HgMonatCBox})
        InstallEnterToNextControl(c);
    connect(HgWegCBox, &QComboBox::currentIndexChanged, this, &TSEVDatenDlg::hgWegGeaendert);
    // While LoadVertrag fills the page this handler stays silent; LoadVertrag calls
    // hgMonateFuellen itself.
    connect(HgSollCBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_fuellen)
            hgMonateFuellen(i);
    });
    return sevVerarbeitungsSeite(this, inhalt, this);
}

QWidget* TSEVDatenDlg::buildSrlSeite()
{
    auto* inhalt = new QWidget(this);
    auto* form = new QFormLayout(inhalt);
    form->setContentsMargins(0, 0, 0, 0);
    SrlArtCBox = new QComboBox(inhalt);
    SrlArtCBox->addItems({QStringLiteral("Sonderrücklage in % der Mietgutschrift"), QStringLiteral("Sonderrücklage Festbetrag (mtl.)"),
                          QStringLiteral("Keine Sonderrücklage bilden")});
    form->addRow(QStringLiteral("Berechnung:"), SrlArtCBox);
    // The stack has pages for the first two kinds only. For the third, no reserve, sichtbarkeit
    // hides the whole stack.
    SrlSeiten = new QStackedWidget(inhalt);
    auto* p = new QWidget(SrlSeiten);
    auto* ph = new QHBoxLayout(p);
    SrlProzEdit = sevBetragEdit(p);
    SrlMaxEdit = sevBetragEdit(p);
    ph->addWidget(SrlProzEdit);
    ph->addWidget(new QLabel(QStringLiteral("%"), p));
    ph->addWidget(new QLabel(QStringLiteral("der Mietgutschrift bis max."), p));
    ph->addWidget(SrlMaxEdit);
    ph->addStretch();
    auto* f = new QWidget(SrlSeiten);
    auto* fh = new QFormLayout(f);
    SrlFestEdit = sevBetragEdit(f);
    fh->addRow(QStringLiteral("Festbetrag:"), SrlFestEdit);
    SrlSeiten->addWidget(p);
    SrlSeiten->addWidget(f);
    form->addRow(SrlSeiten);
    InstallEnterToNextControl(SrlArtCBox);
    connect(SrlArtCBox, &QComboBox::currentIndexChanged, this, &TSEVDatenDlg::sichtbarkeit);
    return sevVerarbeitungsSeite(this, inhalt, this);
}

QWidget* TSEVDatenDlg::buildKontenSeite()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(new QLabel(QStringLiteral("Unterkonten des SE-Vertrags:"), seite));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Einnahmen:"), seite), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Ausgaben:"), seite), 0, 1);
    for (int i = 0; i < 10; ++i) {
        KontenLabels[size_t(i)] = new QLabel(seite);
        // Labels 0 to 4 go into the first column and 5 to 9 into the second, below the headings in
        // row 0: i = 7 gives row 1 + 2 = 3, column 1.
        g->addWidget(KontenLabels[size_t(i)], 1 + i % 5, i / 5);
    }
    v->addLayout(g);
    KontoauszugBtn = new QPushButton(QStringLiteral("&Kontoauszug"), seite);
    KontoauszugBtn->setObjectName(QStringLiteral("KontoauszugBtn"));
    KontoauszugBtn->setAutoDefault(false);
    // Reads the keys from m_satz at the time of the click, so after moving to a neighbour the
    // statement belongs to the contract now shown.
    connect(KontoauszugBtn, &QPushButton::clicked, this, [this] {
        if (Kontoauszug)
            Kontoauszug(m_satz.onr(), m_satz.sevKnr());
    });
    v->addWidget(KontoauszugBtn, 0, Qt::AlignLeft);
    v->addStretch();
    return seite;
}

QWidget* TSEVDatenDlg::buildBankSeite()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    // The order owner, manager, association, letting account is an index shared with the handler
    // table below, bankZeilenAktualisieren and druckDaten. A change here has to be made in all of
    // them.
    const std::pair<const char*, const char*> parteien[] = {
        {"Eigentümer (Empfänger Mietüberschuß):", "Eigentümer Stammdaten"},
        {"Verwalter (Empfänger Verwaltervergütung):", "Verwalter Stammdaten"},
        {"WEG (Empfänger Hausgeld)", "Bankverbindung der WEG auswählen"},
        {"SEV Bankkonto (Zahlung des Mieters und alle Zahlungen im Zusammenhang des SEV-Vertrags):", "SEV Bankkonto auswählen"}};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QGroupBox(QString::fromUtf8(parteien[i].first), seite);
        auto* h = new QHBoxLayout(box);
        BankLabels[size_t(i)] = sevZeilenLabel(box);
        UnvollstaendigLabels[size_t(i)] = new QLabel(QStringLiteral("Unvollständig"), box);
        UnvollstaendigLabels[size_t(i)]->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        auto* btn = new QPushButton(QStringLiteral("..."), box);
        btn->setToolTip(QString::fromUtf8(parteien[i].second));
        btn->setAutoDefault(false);
        btn->setFixedWidth(36);
        h->addWidget(BankLabels[size_t(i)], 1);
        h->addWidget(UnvollstaendigLabels[size_t(i)]);
        h->addWidget(btn);
        v->addWidget(box);
        // The manager's row opens the choice of manager and no bank picker, because its bank line
        // is read through the manager number of the contract.
        const std::array<void (TSEVDatenDlg::*)(), 4> handler = {&TSEVDatenDlg::EigentuemerBankClick, &TSEVDatenDlg::VerwalterClick,
                                                                 &TSEVDatenDlg::WegBankClick, &TSEVDatenDlg::SevBankClick};
        connect(btn, &QPushButton::clicked, this, handler[size_t(i)]);
    }
    BankHinweisLabel = new QLabel(QStringLiteral("Siehe Menü - Haus - Daten - Bankverbindungen - Zahlungen der Eigentümer"), seite);
    v->addWidget(BankHinweisLabel);
    v->addStretch();
    return seite;
}

// --- Filling and reading the controls ------------------------------------------------------------------

void TSEVDatenDlg::LoadVertrag()
{
    // Setting the lists fires their change signals. The flag keeps sichtbarkeit, hgWegGeaendert
    // and the refilling of the months from acting on a half-loaded page. It has to be cleared
    // before the final call of sichtbarkeit, which would otherwise return at once.
    m_fuellen = true;
    db::Connection& conn = MainConnection();
    if (m_neu) {
        UeberschriftLabel->setText(QStringLiteral("Neuer Vertrag"));
        BeginnEdit->clear();
        EndeEdit->clear();
    } else {
        // A new contract has no unit to derive yet; EinheitClick sets m_einheit when one is
        // chosen.
        m_einheit = sev::einheitVonVertrag(m_satz.sevKnr());
        BeginnEdit->setText(sevDatumText(m_satz.datum(QStringLiteral("DATUMVON"))));
        EndeEdit->setText(sevDatumText(m_satz.datum(QStringLiteral("DATUMBIS"))));
    }
    BelegNrEdit->setText(QString::number(m_satz.zahl(QStringLiteral("BELEGNR"))));
    TextVorMemo->setPlainText(m_satz.text(QStringLiteral("ABRTEXTVOR")));
    TextNachMemo->setPlainText(m_satz.text(QStringLiteral("ABRTEXTNACH")));
    zeilenAktualisieren();

    // A code outside the list is pulled to the nearest item: 7 shows as item 3, -1 as item 0. The
    // next satzAusControls writes the shown position back, so the corrected code is what gets
    // saved.
    MietgutschriftCBox->setCurrentIndex(std::clamp(m_satz.zahl(QStringLiteral("MIETBERECHNUNG")), 0, 3));
    MietFestbetragEdit->SetValue(m_satz.betrag(QStringLiteral("MIETFESTBETRAG")));
    // The residents' payment kinds of the contract's house name the boxes; kinds not in use stay
    // hidden. They are read for this window: the house need not be the current one.
    VZArten_Typ bewArten, eigArten;
    if (!m_satz.istNull(QStringLiteral("ONR")))
        LadeVZArten(conn, m_satz.onr(), bewArten, eigArten);
    // Kinds count from 1 and boxes from 0, so kind k belongs to box k - 1 and to the bit
    // sev::zahlartBit(k). Both groups show the same kinds with the same captions: a kind "Miete"
    // with account 1 reads "Miete (Konto 1)".
    for (int k = 1; k <= 8; ++k) {
        const bool inUse = bewArten.InUse[size_t(k)];
        const QString text = inUse ? bewArten.Bez[size_t(k)] + QStringLiteral(" (Konto ") +
                                         QString::number(bewArten.KNR[size_t(k)]) + u')'
                                   : QString();
        for (auto* boxen : {&MietArten, &VerwArten}) {
            (*boxen)[size_t(k - 1)]->setVisible(inUse);
            (*boxen)[size_t(k - 1)]->setText(text);
        }
        // The tick of an unused kind is left as it was, since satzAusControls does not read hidden
        // boxes.
        if (inUse) {
            MietArten[size_t(k - 1)]->setChecked(m_satz.zahl(QStringLiteral("MIETVZARTEN")) & sev::zahlartBit(k));
            VerwArten[size_t(k - 1)]->setChecked(m_satz.zahl(QStringLiteral("VERWVZARTEN")) & sev::zahlartBit(k));
        }
    }
    GarantieCBox->setCurrentIndex(std::clamp(m_satz.zahl(QStringLiteral("MIETGARANTIEART")), 0, 2));
    MieteQmEdit->SetValue(m_satz.betrag(QStringLiteral("MIETEQM")));
    FlaecheCBox->clear();
    if (!m_satz.istNull(QStringLiteral("ONR")))
        FlaecheCBox->addItems(sev::flaechenSchluessel(conn, m_satz.onr()));
    // With three area keys the positions 0 to 2 are valid; a stored 3 gives -1 and leaves the list
    // without a choice. satzAusControls skips a list at -1, so the stored position is not
    // overwritten.
    FlaecheCBox->setCurrentIndex(m_satz.zahl(QStringLiteral("USCHLQM")) < FlaecheCBox->count() ? m_satz.zahl(QStringLiteral("USCHLQM"))
                                                                                              : -1);

    VerwArtCBox->setCurrentIndex(std::clamp(m_satz.zahl(QStringLiteral("VERWPROZART")), 0, 2));
    VerwProzEdit->SetValue(m_satz.betrag(QStringLiteral("VERWPROZDERMETE")));
    VerwMinEdit->SetValue(m_satz.betrag(QStringLiteral("VERWPROZMINBETRAG")));
    VerwMaxEdit->SetValue(m_satz.betrag(QStringLiteral("VERWPROZMAXBETRAG")));
    VerwFestEdit->SetValue(m_satz.betrag(QStringLiteral("VERWFESTBETRAG")));
    // A vacancy basis of 2 has no item: it reads as the first.
    if (m_satz.zahl(QStringLiteral("VERWPROZARTLS")) == 2)
        m_satz.setze(QStringLiteral("VERWPROZARTLS"), int64_t(0));
    // The correction above has to come first: this clamp alone would turn 2 into 1, which is the
    // fixed amount and not a percentage.
    VerwArtLsCBox->setCurrentIndex(std::clamp(m_satz.zahl(QStringLiteral("VERWPROZARTLS")), 0, 1));
    VerwProzLsEdit->SetValue(m_satz.betrag(QStringLiteral("VERWPROZMIETELS")));
    VerwMinLsEdit->SetValue(m_satz.betrag(QStringLiteral("VERWPROZMINLS")));
    VerwMaxLsEdit->SetValue(m_satz.betrag(QStringLiteral("VERWPROZMAXLS")));
    VerwFestLsEdit->SetValue(m_satz.betrag(QStringLiteral("VERWFESTBETRAGLS")));
    const int mwst = m_satz.zahl(QStringLiteral("VERWMWSTSATZ"), 0); // NULL: ticked at 19 %
    MwstCheck->setChecked(mwst >= 0);
    // Set explicitly, because the box emits toggled only when its state really changes, and the
    // list would then keep the enabled state of the contract shown before.
    MwstCBox->setEnabled(mwst >= 0);
    // A position on an empty slot of the VAT table (the shipped standard names the third, which the
    // German table leaves at 0) would tick VAT at 0,00 %: it reads as 19 % like a missing one.
    const bool leererSatz = mwst >= 0 && mwst <= 7 && Vars && Vars->MwstSatz[size_t(mwst + 1)] == 0.0;
    // A stored position of 2 refers to table entry 3; if that rate is 0, the list goes to m_mwst19
    // instead. A negative value means no VAT: the list still moves to the 19 % item, so ticking
    // the box later starts from that rate.
    MwstCBox->setCurrentIndex(m_satz.istNull(QStringLiteral("VERWMWSTSATZ")) || mwst < 0 || mwst > 7 || leererSatz ? m_mwst19 : mwst);

    // A missing value reads as 1, the external association. A stored value of 2 or more has no
    // item and leaves the list at -1; satzAusControls then keeps what is stored.
    HgWegCBox->setCurrentIndex(m_satz.zahl(QStringLiteral("HGWEG"), 1) < 2 ? m_satz.zahl(QStringLiteral("HGWEG"), 1) : -1);
    HgAktionCBox->setCurrentIndex(std::clamp(m_satz.zahl(QStringLiteral("HGAKTION")), 0, 2));
    HgSollCBox->setCurrentIndex(std::clamp(m_satz.zahl(QStringLiteral("HGSOLL")), 0, 4));
    // Called directly because the signal handler is silent during filling, and before the next
    // line because refilling resets the month to the first one.
    hgMonateFuellen(HgSollCBox->currentIndex());
    // HGMONAT is a position counted from 0: a stored 2 selects the month "3". If the list holds
    // only three months, a stored 5 is pulled back to 2.
    HgMonatCBox->setCurrentIndex(std::clamp(m_satz.zahl(QStringLiteral("HGMONAT")), 0, std::max(0, HgMonatCBox->count() - 1)));
    HgBetragEdit->SetValue(m_satz.betrag(QStringLiteral("HGBETRAG")));

    SrlArtCBox->setCurrentIndex(std::clamp(m_satz.zahl(QStringLiteral("SRLART")), 0, 2));
    SrlProzEdit->SetValue(m_satz.betrag(QStringLiteral("SRLPROZ")));
    SrlMaxEdit->SetValue(m_satz.betrag(QStringLiteral("SRLPROZMAXBETRAG")));
    SrlFestEdit->SetValue(m_satz.betrag(QStringLiteral("SRLFESTBETRAG")));
    m_fuellen = false;
    sichtbarkeit();
}

// Offers the months 1 to k of a payment interval of k months and goes back to the first: k = 3
// gives 1, 2 and 3. With k = 1 there is nothing to choose, so list and label are hidden; the
// single item still gives position 0 for saving.
void TSEVDatenDlg::hgMonateFuellen(int hgSoll)
{
    const int k = sev::hgIntervallMonate(hgSoll);
    HgMonatCBox->clear();
    for (int i = 1; i <= k; ++i)
        HgMonatCBox->addItem(QString::number(i));
    HgMonatCBox->setCurrentIndex(0);
    HgMonatCBox->setVisible(k > 1);
    HgMonatLabel->setVisible(k > 1);
}

// Derives the visible fields of the processing pages from the current list positions. It changes
// no values, so amounts in a hidden field stay there and are still read by satzAusControls.
void TSEVDatenDlg::sichtbarkeit()
{
    if (m_fuellen)
        return;
    const int miet = MietgutschriftCBox->currentIndex();
    MietFestbetragEdit->setEnabled(miet == 2);
    MietFestbetragEdit->setVisible(miet == 2);
    if (auto* l = findChild<QLabel*>(QStringLiteral("MietFestbetragLabel")))
        l->setVisible(miet == 2);
    MietArtenPanel->setVisible(miet == 0 || miet == 1);
    GarantiePanel->setVisible(GarantieCBox->currentIndex() > 0);
    GarantiegeberPanel->setVisible(GarantieCBox->currentIndex() == 2);
    // Positions 0 and 1 are both percentages, of the charged and of the paid rent, and share page
    // 0. The fixed amount has page 1.
    VerwSeiten->setCurrentIndex(VerwArtCBox->currentIndex() > 1 ? 1 : 0);
    VerwLsSeiten->setCurrentIndex(VerwArtLsCBox->currentIndex() == 1 ? 1 : 0);
    const int hg = HgWegCBox->currentIndex();
    HgAktionLabel->setVisible(hg >= 0 && hg < 2);
    HgAktionCBox->setVisible(hg >= 0 && hg < 2);
    HgFestPanel->setVisible(hg == 1);
    SrlSeiten->setVisible(SrlArtCBox->currentIndex() != 2);
    SrlSeiten->setCurrentIndex(SrlArtCBox->currentIndex() == 1 ? 1 : 0);
}

// Takes back a choice that a rental house, kind 0, does not allow, and then adjusts the page. The
// check waits until the dialog has been shown, so preparing the controls before that brings up no
// message.
void TSEVDatenDlg::hgWegGeaendert()
{
    if (m_fuellen)
        return;
    // A rental house pays the house money of an association kept elsewhere: the fixed amount only.
    if (m_gezeigt && m_hausArt == 0 && HgWegCBox->currentIndex() != sev::HgFestbetragExtern) {
        MsgDlg(QStringLiteral("Das Objekt ist ein Mietshaus. Diese Auswahl ist nicht möglich. Wenn Sie auch der WEG-Verwalter sind, ") +
                   QStringLiteral("stellen Sie im Register Verwaltung -> Gruppe Haus -> Schalter Daten die Verwaltung auf Miet- && WEG um."),
               mtInformation, 0, mbOK);
        // Setting the list back fires this slot again. The flag makes that inner call return at
        // once, and sichtbarkeit runs a single time below.
        m_fuellen = true;
        HgWegCBox->setCurrentIndex(sev::HgFestbetragExtern);
        m_fuellen = false;
    }
    sichtbarkeit();
}

// Starts from a copy of m_satz and overwrites only fields that have an input control. Keys without
// one, such as house, unit, owner, manager and banks, pass through unchanged. The working record
// itself changes only when the caller assigns the result.
sev::VertragsSatz TSEVDatenDlg::satzAusControls() const
{
    sev::VertragsSatz v = m_satz;
    const QDate von = sevDatumAusText(BeginnEdit->text());
    const QDate bis = sevDatumAusText(EndeEdit->text());
    // An empty field, an unreadable date and one outside the accepted range are all stored as
    // null.
    v.setze(QStringLiteral("DATUMVON"), von.isValid() ? db::DbValue(von) : db::DbValue());
    v.setze(QStringLiteral("DATUMBIS"), bis.isValid() ? db::DbValue(bis) : db::DbValue());
    v.setze(QStringLiteral("BELEGNR"), int64_t(BelegNrEdit->text().toInt()));
    v.setze(QStringLiteral("ABRTEXTVOR"), TextVorMemo->toPlainText());
    v.setze(QStringLiteral("ABRTEXTNACH"), TextNachMemo->toPlainText());
    v.setze(QStringLiteral("MIETBERECHNUNG"), int64_t(MietgutschriftCBox->currentIndex()));
    v.setze(QStringLiteral("MIETFESTBETRAG"), sevBetragWert(MietFestbetragEdit));
    v.setze(QStringLiteral("MIETGARANTIEART"), int64_t(GarantieCBox->currentIndex()));
    v.setze(QStringLiteral("MIETEQM"), sevBetragWert(MieteQmEdit));
    if (FlaecheCBox->currentIndex() >= 0)
        v.setze(QStringLiteral("USCHLQM"), int64_t(FlaecheCBox->currentIndex()));
    v.setze(QStringLiteral("VERWPROZART"), int64_t(VerwArtCBox->currentIndex()));
    v.setze(QStringLiteral("VERWPROZDERMETE"), sevBetragWert(VerwProzEdit));
    v.setze(QStringLiteral("VERWPROZMINBETRAG"), sevBetragWert(VerwMinEdit));
    v.setze(QStringLiteral("VERWPROZMAXBETRAG"), sevBetragWert(VerwMaxEdit));
    v.setze(QStringLiteral("VERWFESTBETRAG"), sevBetragWert(VerwFestEdit));
    v.setze(QStringLiteral("VERWPROZARTLS"), int64_t(VerwArtLsCBox->currentIndex()));
    v.setze(QStringLiteral("VERWPROZMIETELS"), sevBetragWert(VerwProzLsEdit));
    v.setze(QStringLiteral("VERWPROZMINLS"), sevBetragWert(VerwMinLsEdit));
    v.setze(QStringLiteral("VERWPROZMAXLS"), sevBetragWert(VerwMaxLsEdit));
    v.setze(QStringLiteral("VERWFESTBETRAGLS"), sevBetragWert(VerwFestLsEdit));
    // -1 stands for no VAT. Otherwise the list position is stored, which is one less than the
    // index in the rate table; LoadVertrag adds that one again.
    v.setze(QStringLiteral("VERWMWSTSATZ"), int64_t(MwstCheck->isChecked() ? MwstCBox->currentIndex() : -1));
    if (HgWegCBox->currentIndex() >= 0)
        v.setze(QStringLiteral("HGWEG"), int64_t(HgWegCBox->currentIndex()));
    v.setze(QStringLiteral("HGAKTION"), int64_t(HgAktionCBox->currentIndex()));
    v.setze(QStringLiteral("HGSOLL"), int64_t(HgSollCBox->currentIndex()));
    v.setze(QStringLiteral("HGMONAT"), int64_t(std::max(0, HgMonatCBox->currentIndex())));
    v.setze(QStringLiteral("HGBETRAG"), sevBetragWert(HgBetragEdit));
    v.setze(QStringLiteral("SRLART"), int64_t(SrlArtCBox->currentIndex()));
    v.setze(QStringLiteral("SRLPROZ"), sevBetragWert(SrlProzEdit));
    v.setze(QStringLiteral("SRLPROZMAXBETRAG"), sevBetragWert(SrlMaxEdit));
    v.setze(QStringLiteral("SRLFESTBETRAG"), sevBetragWert(SrlFestEdit));
    // Hidden boxes keep their bits: only the kinds in use are read back.
    int miet = v.zahl(QStringLiteral("MIETVZARTEN"));
    int verw = v.zahl(QStringLiteral("VERWVZARTEN"));
    for (int k = 1; k <= 8; ++k) {
        // isHidden tells whether LoadVertrag hid this very box. isVisible would also be false for
        // a box on a page that is not in front, and its tick would then be ignored. One test is
        // enough for both groups, as their boxes are shown and hidden together.
        if (!MietArten[size_t(k - 1)]->isHidden()) {
            // Only the bit of this kind changes. If that bit is 4, a stored 3 becomes 7 when the
            // box is ticked, and a stored 7 becomes 3 when it is not.
            miet = MietArten[size_t(k - 1)]->isChecked() ? miet | sev::zahlartBit(k) : miet & ~sev::zahlartBit(k);
            verw = VerwArten[size_t(k - 1)]->isChecked() ? verw | sev::zahlartBit(k) : verw & ~sev::zahlartBit(k);
        }
    }
    v.setze(QStringLiteral("MIETVZARTEN"), int64_t(miet));
    v.setze(QStringLiteral("VERWVZARTEN"), int64_t(verw));
    return v;
}

// Reads the descriptive lines again from the keys in m_satz, as the records behind them may just
// have been edited in another dialog. The kept texts are cleared first, so after a failed read the
// lines not reached show the placeholder and not the previous contract's data. The input controls
// are not touched, which lets the pickers call this in the middle of editing.
void TSEVDatenDlg::zeilenAktualisieren()
{
    db::Connection& conn = MainConnection();
    m_hausZeile.clear();
    m_einheitZeile.clear();
    m_eigentuemerZeile.clear();
    m_verwalterZeile.clear();
    m_eigentuemerAnzeige.clear();
    try {
        if (!m_satz.istNull(QStringLiteral("ONR")))
            if (const auto haus = sev::ladeHaus(conn, m_satz.onr()))
                m_hausZeile = sev::hausZeile(*haus);
        if (!m_satz.istNull(QStringLiteral("SEVKNR")))
            m_einheitZeile = sev::einheitZeile(conn, m_satz.onr(), sev::einheitVonVertrag(m_satz.sevKnr()));
        if (!m_satz.istNull(QStringLiteral("EIGNR"))) {
            m_eigentuemerZeile = sev::eigentuemerZeile(conn, m_satz.eigNr());
            // This longer form, with the owner's account in front, is for the heading; the label
            // on the contract page shows m_eigentuemerZeile.
            m_eigentuemerAnzeige = KontoNrToText(m_satz.eigKnr()) + u' ' +
                                   sev::eigentuemerAnzeige(conn, m_satz.onr(), m_satz.eigNr(), sev::einheitVonVertrag(m_satz.sevKnr()));
        }
        if (!m_satz.istNull(QStringLiteral("VERWNR")))
            m_verwalterZeile = sev::verwalterZeile(conn, m_satz.zahl(QStringLiteral("VERWNR")));
        GarantiegeberLabel->setText(m_satz.istNull(QStringLiteral("GARANTIEGEBER_NR"))
                                        ? kSevBitteAuswaehlen
                                        : sev::garantiegeberZeile(conn, m_satz.zahl(QStringLiteral("GARANTIEGEBER_NR"))));
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Vertragsdaten können nicht gelesen werden."), e);
    }
    HausLabel->setText(m_hausZeile.isEmpty() ? kSevBitteAuswaehlen : m_hausZeile);
    EinheitLabel->setText(m_einheitZeile.isEmpty() ? kSevBitteAuswaehlen : m_einheitZeile);
    EigentuemerLabel->setText(m_eigentuemerZeile.isEmpty() ? kSevBitteAuswaehlen : m_eigentuemerZeile);
    VerwalterLabel->setText(m_verwalterZeile.isEmpty() ? kSevBitteAuswaehlen : m_verwalterZeile);
    if (!m_neu)
        UeberschriftLabel->setText(Ueberschrift());
    // The first two bank lines depend on the owner and manager numbers, so they have to follow
    // each refresh of those parties.
    bankZeilenAktualisieren();
}

// Put together from lines that zeilenAktualisieren has built, so it is up to date only after that
// method has run.
QString TSEVDatenDlg::Ueberschrift() const
{
    if (m_neu)
        return QStringLiteral("Neuer Vertrag");
    return KontoNrToText(m_satz.sevKnr()) + u' ' + m_eigentuemerAnzeige + QStringLiteral(" (Objekt: ") + m_hausZeile + u')';
}

// Owner and manager banks are looked up through their numbers, the other two through bank numbers
// held in the contract itself. A missing owner or manager counts as incomplete. SaveVertrag later
// reads the marks set here, so they must be refreshed after any change of a party or bank.
void TSEVDatenDlg::bankZeilenAktualisieren()
{
    db::Connection& conn = MainConnection();
    std::array<sev::BankZeile, 4> z;
    try {
        z[0] = m_satz.istNull(QStringLiteral("EIGNR")) ? sev::BankZeile{kSevBitteAuswaehlen, true}
                                                        : sev::eigentuemerBank(conn, m_satz.eigNr());
        z[1] = m_satz.istNull(QStringLiteral("VERWNR")) ? sev::BankZeile{kSevBitteAuswaehlen, true}
                                                         : sev::verwalterBank(conn, m_satz.zahl(QStringLiteral("VERWNR")));
        z[2] = sev::bankkontoZeile(conn, m_satz.wert(QStringLiteral("HGBANKNR")));
        z[3] = sev::bankkontoZeile(conn, m_satz.wert(QStringLiteral("SEVBANKNR")));
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bankverbindungen können nicht gelesen werden."), e);
    }
    for (size_t i = 0; i < 4; ++i) {
        BankLabels[i]->setText(z[i].text);
        UnvollstaendigLabels[i]->setVisible(z[i].unvollstaendig);
    }
    // The hint concerns payments of the owners and is left out for a rental house, kind 0.
    BankHinweisLabel->setVisible(m_hausArt != 0);
}

// --- Showing ---------------------------------------------------------------------------------------------

int TSEVDatenDlg::NeuerVertrag(int onr)
{
    // Set before anything else, because LoadVertrag, the tree and the buttons for house, unit and
    // owner all behave differently for a new contract.
    m_neu = true;
    HausBtn->setToolTip(QStringLiteral("Objekt auswählen"));
    EinheitBtn->setToolTip(QStringLiteral("Wohnung auswählen"));
    EigentuemerBtn->setToolTip(QStringLiteral("Eigentümer auswählen"));
    // The dialog object may have shown another contract before, so the kind of house starts again
    // as a rental house until a house is read.
    m_hausArt = 0;
    try {
        m_satz = sev::neuerVertrag(MainConnection(), onr);
        // A negative number means that no house is preset; HausClick then sets the kind when the
        // user chooses one.
        if (onr >= 0)
            if (const auto haus = sev::ladeHaus(MainConnection(), onr))
                m_hausArt = haus->art;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Vertrag kann nicht angelegt werden."), e);
        return QDialog::Rejected;
    }
    // From here on, closing the window asks whether to save.
    m_offen = true;
    LoadVertrag();
    // Moving to a neighbour and the account statement both need a saved contract; EditVertrag
    // shows these buttons again.
    VorigerBtn->hide();
    NaechsterBtn->hide();
    KontoauszugBtn->hide();
    KnotenWaehlen(sev::Knoten::Vertrag);
    return exec();
}

// The lock name joins both keys: house 12 with contract account 300 gives "12/300". EditVertrag
// and wechsle both take the lock through this method, so the same contract has the same name in
// both. An empty pointer means that the lock was not obtained, and the caller gives up.
std::unique_ptr<db::Zeilensperre> TSEVDatenDlg::vertragHalten(int onr, int sevKnr)
{
    return SatzHalten(MainConnection(), QStringLiteral("SEVERTRAG"), QStringLiteral("%1/%2").arg(onr).arg(sevKnr),
                      QStringLiteral("Vertragsdaten können im Moment nicht bearbeitet werden."));
}

int TSEVDatenDlg::EditVertrag(int onr, int sevKnr)
{
    // Held while it is edited here: another window of this or another workstation is kept out.
    m_sperre = vertragHalten(onr, sevKnr);
    if (!m_sperre)
        return QDialog::Rejected;
    // Releases the lock on each way out, including the early returns below. wechsle may have put
    // another contract's lock into m_sperre by then; the guard frees whichever one is held at the
    // end.
    const auto loslassen = qScopeGuard([this] { m_sperre.reset(); });
    m_neu = false;
    HausBtn->setToolTip(QStringLiteral("Objekt Stammdaten"));
    EinheitBtn->setToolTip(QStringLiteral("Wohnung Stammdaten"));
    EigentuemerBtn->setToolTip(QStringLiteral("Eigentümer Stammdaten"));
    std::optional<sev::VertragsSatz> v;
    try {
        // Read only after the lock is held, so no other holder of it can change the contract
        // between reading and editing.
        v = sev::ladeVertrag(MainConnection(), onr, sevKnr);
        if (v)
            if (const auto haus = sev::ladeHaus(MainConnection(), onr))
                m_hausArt = haus->art;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Vertragsdaten können im Moment nicht bearbeitet werden."), e);
        return QDialog::Rejected;
    }
    if (!v) {
        MsgDlg(QStringLiteral("Vertragsdaten können im Moment nicht bearbeitet werden."), mtInformation, 0, mbOK);
        return QDialog::Rejected;
    }
    m_satz = *v;
    m_offen = true;
    LoadVertrag();
    VorigerBtn->show();
    NaechsterBtn->show();
    KontoauszugBtn->show();
    KontoauszugBtn->setEnabled(bool(Kontoauszug));
    KontoauszugBtn->setToolTip(Kontoauszug ? QString() : QStringLiteral("Noch nicht verfügbar"));
    return exec();
}

// The flag marks the first showing; from then on hgWegGeaendert may answer a choice with a
// message.
void TSEVDatenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_gezeigt = true;
}

// --- Saving and closing --------------------------------------------------------------------------------

bool TSEVDatenDlg::SaveVertrag()
{
    // Checking and storing work on a copy. m_satz takes it over only after a successful save, so a
    // refused or failed one leaves the working record as it was.
    sev::VertragsSatz v = satzAusControls();
    // The payment kinds matter only for paid or charged rent, positions 0 and 1. This is the
    // condition under which sichtbarkeit shows their panel.
    const bool mietSichtbar = MietgutschriftCBox->currentIndex() == 0 || MietgutschriftCBox->currentIndex() == 1;
    if (const auto fehler = sev::pruefeVertrag(v, mietSichtbar, !VerwArtenPanel->isHidden())) {
        MsgDlg(fehler->meldung, mtInformation, 0, mbOK);
        // The check names the node its complaint belongs to, so the page to correct comes up
        // behind the message.
        KnotenWaehlen(fehler->knoten);
        return false;
    }
    // Asks once however many of the four lines are incomplete: the loop ends after the first one
    // found. Answering yes cancels the save and opens the bank page; answering no goes on to save
    // with the incomplete line.
    for (QLabel* l : UnvollstaendigLabels)
        if (!l->isHidden()) {
            if (MsgDlg(QStringLiteral("Eine Bankverbindung ist unvollständig. Dies kann im Zahlungsverkehr zu Fehlern führen.\r"
                                      "Möchten Sie die Bankverbindungen bearbeiten?"),
                       mtConfirmation, 0, mbYesNo) == mrYes) {
                KnotenWaehlen(sev::Knoten::Bankverbindungen);
                return false;
            }
            break;
        }
    const sev::SpeicherErgebnis e = sev::speichereVertrag(MainConnection(), v, m_neu);
    switch (e.art) {
    case sev::SpeicherErgebnis::Gespeichert:
        // The contract now exists, so a further save from this dialog must update it instead of
        // creating it again. With m_offen cleared, closing no longer asks.
        m_satz = v;
        m_neu = false;
        m_offen = false;
        return true;
    case sev::SpeicherErgebnis::Doppelt:
        MsgDlg(QStringLiteral("Für dieses Objekt, Wohnung und Eigentümer ist bereits ein Vertrag angelegt. Bitte eine andere Wohnung "
                              "auswählen. Speichern nicht möglich."),
               mtInformation, 0, mbOK);
        return false;
    case sev::SpeicherErgebnis::Unterkonten:
        // The text is wrapped in a DbError so that it appears through the same display as other
        // database errors.
        Vars->ShowDbError(QStringLiteral("Die Unterkonten des SE-Vertrags konnten nicht angelegt werden. Speichern nicht möglich."),
                          db::DbError(e.fehlertext));
        return false;
    case sev::SpeicherErgebnis::Fehler:
        MsgDlg(QStringLiteral("Fehler: ") + e.fehlertext + QStringLiteral(". Speichern nicht möglich."), mtInformation, 0, mbOK);
        return false;
    }
    return false;
}

void TSEVDatenDlg::SpeichernClick()
{
    if (SaveVertrag())
        accept();
}

// Discards without asking. The base class is called directly, and clearing m_offen keeps a later
// close from raising the question.
void TSEVDatenDlg::AbbruchClick()
{
    m_offen = false;
    QDialog::reject();
}

// Handles Escape as well as the window's close button, which arrives through closeEvent. Yes saves
// and closes, but the dialog stays open if the save is refused; no closes without saving.
void TSEVDatenDlg::reject()
{
    if (m_offen) {
        if (MsgDlg(QStringLiteral("Änderungen speichern?"), mtConfirmation, 0, mbYesNo) == mrYes) {
            if (SaveVertrag())
                accept();
            return;
        }
        m_offen = false;
    }
    QDialog::reject();
}

// The event is ignored so that the window does not close by itself. reject() decides, and only
// QDialog::reject ends the dialog.
void TSEVDatenDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

bool TSEVDatenDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a date field that holds the open date: the user types into an empty edit.
    if (event->type() == QEvent::FocusIn) {
        if (watched == BeginnEdit && m_satz.datum(QStringLiteral("DATUMVON")) == sev::offenerBeginn())
            BeginnEdit->clear();
        if (watched == EndeEdit && m_satz.datum(QStringLiteral("DATUMBIS")) == sev::offenesEnde())
            EndeEdit->clear();
    }
    return QDialog::eventFilter(watched, event);
}

// --- The tree ----------------------------------------------------------------------------------------------

QTreeWidgetItem* TSEVDatenDlg::knoten(sev::Knoten k) const
{
    // Two items carry the rent credit key, the parent "Verarbeitung (mtl.)" and its child. A
    // single pass would meet the parent first, so this one accepts children only; the second pass
    // then finds the top-level nodes.
    QTreeWidgetItemIterator it(Baum);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == int(k) && (*it)->parent() != nullptr) // children first
            return *it;
        ++it;
    }
    QTreeWidgetItemIterator alle(Baum);
    while (*alle) {
        if ((*alle)->data(0, Qt::UserRole).toInt() == int(k))
            return *alle;
        ++alle;
    }
    // An unknown key falls back to the first node, the contract, which matches the fallback in
    // sevSeitenIndex.
    return Baum->topLevelItem(0);
}

// Changing the current item fires knotenGeaendert, and that turns the page. If the node is already
// current, no signal comes and the page stays.
void TSEVDatenDlg::KnotenWaehlen(sev::Knoten k)
{
    Baum->setCurrentItem(knoten(k));
}

sev::Knoten TSEVDatenDlg::aktKnoten() const
{
    return Baum->currentItem() ? sev::Knoten(Baum->currentItem()->data(0, Qt::UserRole).toInt()) : sev::Knoten::Vertrag;
}

void TSEVDatenDlg::knotenGeaendert(QTreeWidgetItem* item, QTreeWidgetItem*)
{
    if (!item)
        return;
    const auto k = sev::Knoten(item->data(0, Qt::UserRole).toInt());
    // The other pages of a new contract depend on the house and owner, for example for payment
    // kinds and bank lines, so the contract page cannot be left before both are known.
    if (m_neu && k != sev::Knoten::Vertrag &&
        (m_satz.istNull(QStringLiteral("ONR")) || m_satz.istNull(QStringLiteral("EIGNR")))) {
        MsgDlg(QStringLiteral("Bitte zuerst Objekt, Wohnung und Eigentümer auswählen."), mtInformation, 0, mbOK);
        // The tree is still delivering its change signal here. The queued call moves the selection
        // back once that is finished, while the page itself is set right away below.
        QMetaObject::invokeMethod(this, [this] { KnotenWaehlen(sev::Knoten::Vertrag); }, Qt::QueuedConnection);
        Seiten->setCurrentIndex(0);
        return;
    }
    Seiten->setCurrentIndex(sevSeitenIndex(k));
}

// --- House, unit and owner --------------------------------------------------------------------------------

void TSEVDatenDlg::HausClick()
{
    // A saved contract keeps its house, so the button opens the house's master data and rereads
    // the lines. Only a new contract goes on to the choice.
    if (!m_neu) {
        if (HausBearbeiten)
            HausBearbeiten(m_satz.onr());
        zeilenAktualisieren();
        return;
    }
    const std::optional<int> gewaehlt = HausWaehlen ? HausWaehlen(m_satz.istNull(QStringLiteral("ONR")) ? -1 : m_satz.onr())
                                                    : std::nullopt;
    // Choosing the same house again changes nothing; otherwise the unit and owner already picked
    // would be cleared below.
    if (!gewaehlt || (!m_satz.istNull(QStringLiteral("ONR")) && *gewaehlt == m_satz.onr()))
        return;
    std::optional<sev::HausDaten> haus;
    try {
        haus = sev::ladeHaus(MainConnection(), *gewaehlt);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Objekt kann nicht gelesen werden."), e);
        return;
    }
    if (!haus)
        return;
    // Kind 1 is an association-only house and is refused. Kinds 0, rental, and 2, mixed, go on.
    if (haus->art == 1) {
        MsgDlg(QStringLiteral("Sie haben ein WEG-Haus ausgewählt. Eine Sondereigentumsverwaltung kann nur für ein Mietshaus oder eine "
                              "gemischte Miet- und WEG-Verwaltung (siehe Register Verwaltung -> Gruppe Haus -> Schalter Daten) "
                              "durchgeführt werden. Bitte ein anderes Objekt auswählen."),
               mtInformation, 0, mbOK);
        return;
    }
    // Amounts, texts and list choices entered so far move into the record first, because
    // LoadVertrag refills their controls from it.
    m_satz = satzAusControls();
    m_satz.setze(QStringLiteral("ONR"), int64_t(haus->onr));
    // Unit and owner belong to the previous house, so they have to be chosen again. While the
    // owner is null, the tree keeps the user on the contract page.
    m_satz.setzeNull(QStringLiteral("SEVKNR"));
    m_satz.setzeNull(QStringLiteral("EIGKNR"));
    m_satz.setzeNull(QStringLiteral("EIGNR"));
    m_hausArt = haus->art;
    if (haus->art == 2) {
        // A mixed house brings its banks and its manager along: levBankNr2 pays the house money,
        // levBankNr serves the letting contract. A rental house gets the fixed amount instead, the
        // only choice hgWegGeaendert accepts for it.
        m_satz.setze(QStringLiteral("HGBANKNR"), haus->levBankNr2);
        m_satz.setze(QStringLiteral("SEVBANKNR"), haus->levBankNr);
        m_satz.setze(QStringLiteral("VERWNR"), haus->verwNr);
    } else {
        m_satz.setze(QStringLiteral("HGWEG"), int64_t(sev::HgFestbetragExtern));
    }
    // A full reload is needed, not just new lines: the payment kinds and the area keys depend on
    // the house.
    LoadVertrag();
}

void TSEVDatenDlg::EinheitClick()
{
    if (!m_neu) {
        if (WohnungBearbeiten)
            WohnungBearbeiten(m_satz.onr(), m_hausArt, m_satz.eigKnr(), sev::einheitVonVertrag(m_satz.sevKnr()));
        zeilenAktualisieren();
        return;
    }
    if (m_satz.istNull(QStringLiteral("ONR"))) {
        MsgDlg(QStringLiteral("Bitte zuerst ein Objekt auswählen."), mtInformation, 0, mbOK);
        return;
    }
    // For a rental house the unit is picked through the resident accounts, for the other kinds
    // through the owner accounts.
    const std::optional<int> knr = KontoWaehlen ? KontoWaehlen(m_satz.onr(), m_hausArt, m_hausArt == 0) : std::nullopt;
    if (!knr)
        return;
    m_satz = satzAusControls();
    QString ablehnung;
    try {
        // Writes the chosen unit into m_satz and returns a refusal as text; an empty text means
        // that the unit was accepted.
        ablehnung = sev::waehleEinheit(MainConnection(), m_satz, *knr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Wohnung kann nicht gelesen werden."), e);
        return;
    }
    if (!ablehnung.isEmpty()) {
        MsgDlg(ablehnung, mtInformation, 0, mbOK);
        return;
    }
    m_einheit = sev::einheitVonVertrag(m_satz.sevKnr());
    zeilenAktualisieren();
}

void TSEVDatenDlg::EigentuemerClick()
{
    if (m_neu && m_satz.istNull(QStringLiteral("ONR"))) {
        MsgDlg(QStringLiteral("Bitte zuerst ein Objekt auswählen."), mtInformation, 0, mbOK);
        return;
    }
    if (m_neu && m_satz.istNull(QStringLiteral("SEVKNR"))) {
        MsgDlg(QStringLiteral("Bitte zuerst eine Wohnung auswählen."), mtInformation, 0, mbOK);
        return;
    }
    // Outside a rental house the owner cannot be swapped here: the button edits the master data of
    // the owner already in the contract and does nothing while there is none. Choosing an owner
    // freely is left to rental houses.
    if (m_hausArt == 1 || m_hausArt == 2) {
        if (!m_satz.istNull(QStringLiteral("EIGNR")) && EigentuemerBearbeiten && EigentuemerBearbeiten(m_satz.eigNr(), false))
            zeilenAktualisieren();
        return;
    }
    const std::optional<int> eigNr =
        EigentuemerWaehlen ? EigentuemerWaehlen(m_satz.istNull(QStringLiteral("EIGNR")) ? -1 : m_satz.eigNr()) : std::nullopt;
    if (!eigNr)
        return;
    m_satz = satzAusControls();
    m_satz.setze(QStringLiteral("EIGNR"), int64_t(*eigNr));
    zeilenAktualisieren();
}

// --- Parties and banks --------------------------------------------------------------------------------------

void TSEVDatenDlg::EigentuemerBankClick()
{
    if (m_satz.istNull(QStringLiteral("EIGNR"))) {
        MsgDlg(QStringLiteral("Bitte zuerst einen Eigentümer auswählen (Auswahl: Vertrag)."), mtInformation, 0, mbOK);
        return;
    }
    // The second argument is true here and false in EigentuemerClick: from the bank page the
    // owner's editor is opened for the bank data.
    if (EigentuemerBearbeiten && EigentuemerBearbeiten(m_satz.eigNr(), true))
        zeilenAktualisieren();
}

void TSEVDatenDlg::VerwalterClick()
{
    const std::optional<int> nr =
        VerwalterWaehlen ? VerwalterWaehlen(m_satz.istNull(QStringLiteral("VERWNR")) ? -1 : m_satz.zahl(QStringLiteral("VERWNR")))
                         : std::nullopt;
    if (!nr)
        return;
    m_satz = satzAusControls();
    m_satz.setze(QStringLiteral("VERWNR"), int64_t(*nr));
    // Refreshing the lines is enough, as the manager appears only there and on the bank page; the
    // input controls keep what was typed.
    zeilenAktualisieren();
}

void TSEVDatenDlg::WegBankClick()
{
    const int bisher = m_satz.istNull(QStringLiteral("HGBANKNR")) ? -1 : m_satz.zahl(QStringLiteral("HGBANKNR"));
    // With an account already assigned, an association or mixed house edits that account's data
    // and the number in the contract stays. A rental house, or a contract without an account, gets
    // the choice below.
    if ((m_hausArt == 1 || m_hausArt == 2) && bisher >= 0) {
        if (BankBearbeiten)
            BankBearbeiten(bisher);
        bankZeilenAktualisieren();
        return;
    }
    const std::optional<int> nr = BankWaehlen ? BankWaehlen(bisher) : std::nullopt;
    if (!nr)
        return;
    m_satz = satzAusControls();
    m_satz.setze(QStringLiteral("HGBANKNR"), int64_t(*nr));
    bankZeilenAktualisieren();
}

// Unlike the association's account, this one can be replaced whatever the kind of house, even when
// a number is already set.
void TSEVDatenDlg::SevBankClick()
{
    const std::optional<int> nr =
        BankWaehlen ? BankWaehlen(m_satz.istNull(QStringLiteral("SEVBANKNR")) ? -1 : m_satz.zahl(QStringLiteral("SEVBANKNR")))
                    : std::nullopt;
    if (!nr)
        return;
    m_satz = satzAusControls();
    m_satz.setze(QStringLiteral("SEVBANKNR"), int64_t(*nr));
    bankZeilenAktualisieren();
}

void TSEVDatenDlg::GarantiegeberClick()
{
    // Without a guarantor the preset is 0 and not -1, in line with the callback, which treats 0 or
    // less as no choice.
    const std::optional<int> knr =
        GarantiegeberWaehlen
            ? GarantiegeberWaehlen(m_satz.onr(), m_satz.istNull(QStringLiteral("GARANTIEGEBER_NR")) ? 0
                                                                                                   : m_satz.zahl(QStringLiteral("GARANTIEGEBER_NR")))
            : std::nullopt;
    if (!knr)
        return;
    m_satz = satzAusControls();
    m_satz.setze(QStringLiteral("GARANTIEGEBER_NR"), int64_t(*knr));
    zeilenAktualisieren();
}

// --- Standard, navigation, printing ------------------------------------------------------------------------

void TSEVDatenDlg::AlsStandardClick()
{
    // The entries go into the working record and from there into the standard. The contract itself
    // is neither checked nor saved, and m_offen stays as it is, so closing still asks.
    m_satz = satzAusControls();
    try {
        if (!sev::speichereAlsStandard(MainConnection(), m_satz)) {
            MsgDlg(QStringLiteral("Die Standard-Daten sind nicht vorhanden. Speichern nicht möglich."), mtInformation, 0, mbOK);
            return;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Standard-Daten konnten nicht gespeichert werden."), e);
        return;
    }
    MsgDlg(QStringLiteral("Die Daten dieses Vertrags wurden als Standard gespeichert und werden bei Neuanlage eines SE-Vertrags "
                          "automatisch vorbelegt."),
           mtInformation, 0, mbOK);
}

// Saves the current contract, asks Nachbar for the keys of the previous (-1) or next (+1) one,
// locks that and loads it into the same dialog. A refused save stops the move. A new contract has
// no place in the list yet, so nothing happens for it.
void TSEVDatenDlg::wechsle(int richtung)
{
    if (m_neu || !SaveVertrag())
        return;
    const auto nachbar = Nachbar ? Nachbar(richtung) : std::nullopt;
    if (!nachbar) {
        MsgDlg(richtung < 0 ? QStringLiteral("Erster Vertrag in der Liste erreicht.") : QStringLiteral("Letzter Vertrag in der Liste erreicht."),
               mtInformation, 0, mbOK);
        // SaveVertrag has cleared the flag, but the user stays on this contract and can go on
        // editing, so closing has to ask again.
        m_offen = true;
        return;
    }
    // The next contract is held before it is shown; one another edits stays out of reach.
    std::unique_ptr<db::Zeilensperre> sperre = vertragHalten(nachbar->first, nachbar->second);
    if (!sperre) {
        m_offen = true;
        return;
    }
    try {
        const auto v = sev::ladeVertrag(MainConnection(), nachbar->first, nachbar->second);
        if (!v)
            return;
        // The assignment releases the previous contract's lock, and only now that the new record
        // has been read. Until then both locks are held, so if the neighbour cannot be loaded the
        // contract still on screen remains locked.
        m_sperre = std::move(sperre);
        m_satz = *v;
        if (const auto haus = sev::ladeHaus(MainConnection(), nachbar->first))
            m_hausArt = haus->art;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Vertragsdaten können im Moment nicht bearbeitet werden."), e);
        return;
    }
    m_offen = true;
    LoadVertrag();
}

void TSEVDatenDlg::VorigerClick()
{
    wechsle(-1);
}

void TSEVDatenDlg::NaechsterClick()
{
    wechsle(+1);
}

// Takes the texts and ticks as they stand in the controls, so entries not yet saved are printed
// too. Each payment kind carries its caption, whether it is in use for this house and whether it
// is ticked.
sev::VertragsDruck TSEVDatenDlg::druckDaten() const
{
    sev::VertragsDruck d;
    d.objekt = QStringLiteral("Objekt: ") + HausLabel->text();
    d.wohnung = QStringLiteral("Wohnung: ") + EinheitLabel->text();
    d.eigentuemer = QStringLiteral("Eigentümer: ") + EigentuemerLabel->text();
    d.mietBerechnung = MietgutschriftCBox->currentIndex();
    for (size_t i = 0; i < 8; ++i) {
        d.mietArten[i] = {MietArten[i]->text(), !MietArten[i]->isHidden(), MietArten[i]->isChecked()};
        d.verwArten[i] = {VerwArten[i]->text(), !VerwArten[i]->isHidden(), VerwArten[i]->isChecked()};
    }
    d.garantieArt = GarantieCBox->currentIndex();
    d.garantieQm = MieteQmEdit->text();
    d.waehrungQm = (Vars ? Vars->GeldSymbol : QStringLiteral("€")) + QStringLiteral("/m²");
    d.flaecheLabel = QStringLiteral("Fläche holen aus:");
    d.flaecheSchluessel = FlaecheCBox->currentText();
    d.garantiegeber = GarantiegeberLabel->text();
    d.verwalter = VerwalterLabel->text();
    d.mitMwst = MwstCheck->isChecked();
    d.mwstSatz = MwstCBox->currentText();
    d.unterdeckung = HgAktionCBox->currentText();
    d.bankEigentuemer = BankLabels[0]->text();
    d.bankVerwalter = BankLabels[1]->text();
    d.bankWeg = BankLabels[2]->text();
    d.bankSev = BankLabels[3]->text();
    return d;
}

// The output itself is up to the callback; without one the button does nothing. Nothing is checked
// or saved before printing.
void TSEVDatenDlg::DruckenClick()
{
    if (Drucken)
        Drucken(druckDaten(), QStringLiteral("Vertragsdaten: ") + UeberschriftLabel->text());
}

} // namespace kovaro
