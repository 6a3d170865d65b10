/*
 * Builds and runs the form for manual entries in a contract's ledger. Choosing a house fills the
 * contracts, the contract supplies bank and voucher number, and the expense/income switch fills
 * the accounts, which in turn decide whether transfer and reserve are offered. While code refills
 * the house, contract or VAT boxes, m_fuellen keeps their handlers quiet, so the code doing it
 * calls the follow-up step itself. Vorbereiten has to run before the dialog is used, since it sets
 * house, date and rates. SollstellenClick checks the input, writes one line and then closes or
 * clears the form for the next one.
 */
#include "lettingmanagement/ui/sev_man_soll_dlg.h"

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/format_mask.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "lettingmanagement/sev_vertrag.h"
#include "lettingmanagement/sev_verwaltung.h"
#include "lettingmanagement/ui/beleg_zeile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Stands in LieferantLabel as long as no supplier is chosen; lieferantZuruecksetzen puts it back
// together with m_liefKnr = -1, so label and number have to change together.
const QString kSevKeinLieferant = QStringLiteral("<Schalter Lieferant auswählen klicken >");

// Falls back to "EUR" when the global settings object does not exist, so the dialog can also be
// built without it.
QString sevGeldZeichen()
{
    return Vars ? Vars->GeldSymbol : QStringLiteral("EUR");
}

} // namespace

TSEVManSollDlg::TSEVManSollDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SEVManSollDlg"));
    setWindowTitle(QStringLiteral("Manuelle Sollstellung"));
    auto* root = new QVBoxLayout(this);

    auto* kopf = new QGridLayout;
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(320);
    HausSpeedButton = new QPushButton(this);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    // Push buttons in a QDialog are auto-default, so without this Enter in an input field could
    // open the house picker. LieferantBtn is set up the same way.
    HausSpeedButton->setAutoDefault(false);
    VertragCBox = new QComboBox(this);
    VertragCBox->setObjectName(QStringLiteral("VertragCBox"));
    kopf->addWidget(new QLabel(QStringLiteral("Haus:"), this), 0, 0);
    kopf->addWidget(HausCBox, 0, 1);
    kopf->addWidget(HausSpeedButton, 0, 2);
    kopf->addWidget(new QLabel(QStringLiteral("SE-Vertrag:"), this), 1, 0);
    kopf->addWidget(VertragCBox, 1, 1, 1, 2);
    kopf->setColumnStretch(1, 1);
    root->addLayout(kopf);

    auto* gruppe = new QGroupBox(QStringLiteral("Manuelle Sollstellung:"), this);
    auto* g = new QGridLayout(gruppe);
    DatumEdit = new QLineEdit(gruppe);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    SetEditMask(DatumEdit, QStringLiteral("99.99.9999"));
    DatumEdit->setMaximumWidth(110);
    HeuteBtn = new QToolButton(gruppe);
    HeuteBtn->setText(QStringLiteral("Heute"));
    auto* datum = new QHBoxLayout;
    datum->addWidget(DatumEdit);
    datum->addWidget(HeuteBtn);
    datum->addStretch();
    AusgabeRB = new QRadioButton(QStringLiteral("A&usgabe"), gruppe);
    AusgabeRB->setObjectName(QStringLiteral("AusgabeRB"));
    AusgabeRB->setChecked(true);
    EinnahmeRB = new QRadioButton(QStringLiteral("E&innahme"), gruppe);
    EinnahmeRB->setObjectName(QStringLiteral("EinnahmeRB"));
    datum->addWidget(AusgabeRB);
    datum->addWidget(EinnahmeRB);
    g->addWidget(new QLabel(QStringLiteral("Datum:"), gruppe), 0, 0);
    g->addLayout(datum, 0, 1, 1, 3);

    KontoCBox = new QComboBox(gruppe);
    KontoCBox->setObjectName(QStringLiteral("KontoCBox"));
    g->addWidget(new QLabel(QStringLiteral("Konto:"), gruppe), 1, 0);
    g->addWidget(KontoCBox, 1, 1, 1, 3);
    TextEdit = new QLineEdit(gruppe);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    TextEdit->setMaxLength(70);
    TextEdit->setMinimumWidth(460); // room for a text of the column's width
    g->addWidget(new QLabel(QStringLiteral("Text:"), gruppe), 2, 0);
    g->addWidget(TextEdit, 2, 1, 1, 3);

    BetragEdit = new QLineEdit(gruppe);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->setAlignment(Qt::AlignRight);
    BetragEdit->setMaximumWidth(130);
    auto* betrag = new QHBoxLayout;
    betrag->addWidget(BetragEdit);
    betrag->addWidget(new QLabel(sevGeldZeichen(), gruppe));
    betrag->addSpacing(16);
    betrag->addWidget(new QLabel(QStringLiteral("MwSt."), gruppe));
    MwstCBox = new QComboBox(gruppe);
    MwstCBox->setObjectName(QStringLiteral("MwstCBox"));
    betrag->addWidget(MwstCBox);
    betrag->addWidget(new QLabel(QStringLiteral(" %"), gruppe));
    MwstLabel = new QLabel(QStringLiteral("0,00"), gruppe);
    MwstLabel->setObjectName(QStringLiteral("MwstLabel"));
    MwstLabel->setMinimumWidth(90);
    betrag->addWidget(MwstLabel);
    betrag->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Betrag:"), gruppe), 3, 0);
    g->addLayout(betrag, 3, 1, 1, 3);

    const BelegZeile beleg = NeueBelegZeile(gruppe);
    BelegEdit = beleg.edit;
    BelegAuf = beleg.auf;
    BelegAb = beleg.ab;
    g->addWidget(new QLabel(QStringLiteral("Bel.-Nr.:"), gruppe), 4, 0);
    g->addLayout(beleg.layout, 4, 1, 1, 3);

    RuecklageCheck = new QCheckBox(QStringLiteral("Aus Sonderrücklage entnehmen"), gruppe);
    RuecklageCheck->setObjectName(QStringLiteral("RuecklageCheck"));
    g->addWidget(RuecklageCheck, 5, 1, 1, 3);

    UeberweisungPanel = new QWidget(gruppe);
    auto* u = new QGridLayout(UeberweisungPanel);
    u->setContentsMargins(0, 0, 0, 0);
    UeberweisungCheck = new QCheckBox(QStringLiteral("Überweisung erstellen. Überweisen an:"), UeberweisungPanel);
    UeberweisungCheck->setObjectName(QStringLiteral("UeberweisungCheck"));
    LieferantLabel = new QLabel(kSevKeinLieferant, UeberweisungPanel);
    LieferantLabel->setObjectName(QStringLiteral("LieferantLabel"));
    // The label shows a name that comes from the picker. As plain text it appears literally;
    // QLabel's automatic detection could otherwise take characters such as "<" for markup. The
    // placeholder itself contains angle brackets, too.
    LieferantLabel->setTextFormat(Qt::PlainText);
    LieferantBtn = new QPushButton(QStringLiteral("&Lieferant auswählen"), UeberweisungPanel);
    LieferantBtn->setObjectName(QStringLiteral("LieferantBtn"));
    LieferantBtn->setAutoDefault(false);
    u->addWidget(UeberweisungCheck, 0, 0);
    u->addWidget(LieferantBtn, 0, 1, Qt::AlignRight);
    u->addWidget(LieferantLabel, 1, 0, 1, 2);
    g->addWidget(UeberweisungPanel, 6, 1, 1, 3);
    g->setColumnStretch(1, 1);
    root->addWidget(gruppe);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    SollstellenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Sollstellen"), QStringLiteral("SollstellenBtn"));
    AddCancelButton(this, knoepfe);
    knoepfe->addWidget(makeHelpButton(this, 496, QStringLiteral("Hilfe")));
    root->addLayout(knoepfe);

    for (QWidget* w : std::initializer_list<QWidget*>{HausCBox, VertragCBox, DatumEdit, KontoCBox, TextEdit, BetragEdit, MwstCBox, BelegEdit})
        InstallEnterToNextControl(w);

    // The default picker borrows the application-wide account dialog, so each field it depends on
    // is set anew before showing. A missing dialog and a cancelled choice both give an empty
    // result, which LieferantClick treats as "leave everything as it is".
    LieferantWaehlen = [](int onr, int liefKnr) -> std::optional<std::pair<int, QString>> {
        if (!KtoAuswDlg)
            return std::nullopt;
        KtoAuswDlg->Haus = onr;
        // The "none chosen" value -1 is not passed on: -1 becomes 0, while a supplier already
        // chosen, say 70012, is handed over unchanged.
        KtoAuswDlg->KontoNr = liefKnr > 0 ? liefKnr : 0;
        KtoAuswDlg->AuswahlArt = 9;
        KtoAuswDlg->SetBaumAnsicht(false);
        if (KtoAuswDlg->AlleLieferantenCheck) {
            KtoAuswDlg->AlleLieferantenCheck->setVisible(Vars && Vars->LiefObj);
            // The dialog is shared, so a tick left from an earlier showing would otherwise still
            // apply here.
            KtoAuswDlg->AlleLieferantenCheck->setChecked(false);
        }
        if (!KtoAuswDlg->ShowKontenAuswahl(Vars ? Vars->GetHausArt(onr) : 2))
            return std::nullopt;
        return std::pair{KtoAuswDlg->Ergebnis.KontoNr, KtoAuswDlg->Ergebnis.KontoText};
    };

    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            hausGewaehlt();
    });
    connect(HausSpeedButton, &QPushButton::clicked, this, [this] {
        // The picker may change the combo's current item. With the flag up that does not run
        // hausGewaehlt, which is called once below, after a confirmed choice, and not at all after
        // a cancel.
        m_fuellen = true;
        const bool gewaehlt = PickHausForCombo(HausCBox);
        m_fuellen = false;
        if (gewaehlt)
            hausGewaehlt();
    });
    connect(VertragCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            vertragGewaehlt();
    });
    connect(DatumEdit, &QLineEdit::editingFinished, this, [this] { DatumPruefen(); });
    connect(HeuteBtn, &QToolButton::clicked, this, [this] {
        DatumEdit->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        DatumPruefen();
    });
    // Ausgabe and Einnahme exclude each other because they share a parent, so one connection on
    // AusgabeRB notices a switch in either direction.
    connect(AusgabeRB, &QRadioButton::toggled, this, [this] { kontenFuellen(); });
    // Unlike the house and contract handlers, this one does not look at m_fuellen. It therefore
    // also runs while kontenFuellen empties the list, when Konto() is 0, and unticks transfer and
    // reserve before the new accounts are in.
    connect(KontoCBox, &QComboBox::currentIndexChanged, this, [this] { kontoGewaehlt(); });
    // editingFinished comes on Enter or when the field loses focus, so the VAT share is worked out
    // for a finished amount and not for each digit typed.
    connect(BetragEdit, &QLineEdit::editingFinished, this, [this] { mwstAktualisieren(); });
    connect(MwstCBox, &QComboBox::currentIndexChanged, this, [this] { mwstAktualisieren(); });
    connect(BelegAuf, &QToolButton::clicked, this, [this] { BelegSchritt(1); });
    connect(BelegAb, &QToolButton::clicked, this, [this] { BelegSchritt(-1); });
    connect(LieferantBtn, &QPushButton::clicked, this, &TSEVManSollDlg::LieferantClick);
    connect(SollstellenBtn, &QPushButton::clicked, this, &TSEVManSollDlg::SollstellenClick);
    ApplyLookAndFeel(this);
    KleinsteGroesseSetzen(this, sizeHint());
}

// Brings the dialog to its starting state. The boxes are filled with their handlers quiet, then
// the dependent steps are called explicitly at the end: accounts, contracts of the house, VAT
// share.
void TSEVManSollDlg::Vorbereiten(const QStringList& haeuser, int aktuell, int onr)
{
    m_fuellen = true;
    HausCBox->clear();
    HausCBox->addItems(haeuser);
    HausCBox->setCurrentIndex(aktuell);
    m_fuellen = false;
    // Acts as the fallback for hausGewaehlt, which replaces it only if a positive number can be
    // read from the current list entry.
    m_haus = onr;
    m_datum = QDate::currentDate();
    DatumEdit->setText(m_datum.toString(QStringLiteral("dd.MM.yyyy")));
    m_fuellen = true;
    MwstCBox->clear();
    int vorwahl = 0;
    // The rates are kept as fractions in slots 1 to 8, and the slot k ends up as item k - 1;
    // mwstProzent relies on this shift. A stored 0.19 is shown as 19 percent.
    for (int k = 1; k <= 8; ++k) {
        const double p = Vars ? Vars->MwstSatz[size_t(k)] * 100 : 0;
        MwstCBox->addItem(FormatFloat(QStringLiteral("0.00"), p));
        // The rate is compared with a tolerance, because 0.19 * 100 need not be exactly 19 in
        // floating point. If slot 3 holds it, item 2 is preselected; without a match, or for
        // another Land value, item 0 stays selected.
        if (Vars && Vars->Land == 1 && std::abs(p - 19) < 0.0001 && vorwahl == 0)
            vorwahl = k - 1;
    }
    MwstCBox->setCurrentIndex(vorwahl);
    m_fuellen = false;
    lieferantZuruecksetzen();
    AusgabeRB->setChecked(true);
    // Called directly because setChecked emits no toggled signal when AusgabeRB was already on,
    // and the account list would then stay empty on the first showing.
    kontenFuellen();
    hausGewaehlt();
    mwstAktualisieren();
}

// Reads the contracts of the chosen house. A failed read leaves the list empty and is then handled
// like a house without contracts: the placeholder entry appears and SollstellenBtn is off.
void TSEVManSollDlg::hausGewaehlt()
{
    const int nr = sev::hausNrAusEintrag(HausCBox->currentText());
    if (nr > 0)
        m_haus = nr;
    QList<sev::ManSollVertrag> vertraege;
    try {
        vertraege = sev::manSollVertraege(MainConnection(), m_haus);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die SE-Verträge können nicht gelesen werden."), e);
    }
    m_fuellen = true;
    VertragCBox->clear();
    for (const sev::ManSollVertrag& v : vertraege)
        VertragCBox->addItem(v.text, v.sevKnr);
    if (vertraege.isEmpty())
        VertragCBox->addItem(sev::kKeineSevVertraege, 0);
    VertragCBox->setCurrentIndex(0);
    m_fuellen = false;
    SollstellenBtn->setEnabled(!vertraege.isEmpty());
    // Needed because the selection above was made with the handlers quiet; without it m_sevKnr
    // would still name a contract of the previous house.
    vertragGewaehlt();
}

void TSEVManSollDlg::vertragGewaehlt()
{
    // The contract number is taken from the first eight characters of the entry's text, not from
    // the item data, so the text format of the entries matters here. Zero or less counts as "no
    // contract" and leaves the voucher field as it is.
    m_sevKnr = KontoTextToNr(VertragCBox->currentText().left(8)).toInt();
    if (m_sevKnr <= 0) {
        m_sevKnr = 0;
        return;
    }
    const sev::VertragsVorgaben v = sev::vertragsVorgaben(MainConnection(), m_haus, m_sevKnr);
    m_sevBankNr = v.sevBankNr;
    // The contract's suggested voucher number replaces whatever was typed into the field before.
    BelegEdit->setText(QString::number(v.belegNr));
}

void TSEVManSollDlg::kontenFuellen()
{
    // Each kind has five consecutive accounts, 50 to 54 for expenses and 60 to 64 for income. The
    // last one is preselected, so index 4 means 54 or 64.
    const int erstes = AusgabeRB->isChecked() ? sev::kErstesAusgabeKonto : sev::kErstesEinnahmeKonto;
    m_fuellen = true;
    KontoCBox->clear();
    for (int knr = erstes; knr < erstes + 5; ++knr)
        KontoCBox->addItem(QString::number(knr) + QStringLiteral(" - ") + sev::unterkontoName(knr), knr);
    KontoCBox->setCurrentIndex(4);
    m_fuellen = false;
    kontoGewaehlt();
}

// Gives 0 when nothing is selected, a value SollstellenClick refuses.
int TSEVManSollDlg::Konto() const
{
    return KontoCBox->currentIndex() < 0 ? 0 : KontoCBox->currentData().toInt();
}

void TSEVManSollDlg::kontoGewaehlt()
{
    const int knr = Konto();
    const bool ueberweisbar = AusgabeRB->isChecked() && (knr == 50 || knr == 51 || knr == 54);
    UeberweisungPanel->setVisible(ueberweisbar);
    RuecklageCheck->setVisible(ueberweisbar);
    // Hidden boxes are unticked as well, so going from account 54 to 52 and back does not bring
    // back an old transfer or reserve choice.
    if (!ueberweisbar) {
        UeberweisungCheck->setChecked(false);
        RuecklageCheck->setChecked(false);
    }
}

double TSEVManSollDlg::mwstProzent() const
{
    const int k = MwstCBox->currentIndex();
    // The combo counts from 0 and the rate table from 1: the third entry, index 2, reads slot 3.
    // Without settings or selection the rate is 0.
    return Vars && k >= 0 ? Vars->MwstSatz[size_t(k + 1)] * 100 : 0;
}

void TSEVManSollDlg::mwstAktualisieren()
{
    // Clearing and refilling the rates changes the index several times; Vorbereiten calls this
    // once when they are complete.
    if (m_fuellen)
        return;
    const Money betrag = sev::sevBetrag(BetragEdit->text());
    MwstLabel->setText(sev::mwstLabel(sev::mwstAnteil(betrag, mwstProzent()), Vars ? Vars->Land : 1, sevGeldZeichen()));
}

void TSEVManSollDlg::lieferantZuruecksetzen()
{
    m_liefKnr = -1;
    LieferantLabel->setText(kSevKeinLieferant);
    UeberweisungCheck->setChecked(false);
}

void TSEVManSollDlg::BelegSchritt(int schritt)
{
    BelegEdit->setText(QString::number(sev::belegNrSchritt(BelegEdit->text().toInt(), schritt)));
}

// Serves the date field, the "Heute" button and SollstellenClick. On an error m_datum keeps the
// last accepted date, so a caller must stop when the result is false.
bool TSEVManSollDlg::DatumPruefen()
{
    const QString fehler = sev::sevDatumFehler(DatumEdit->text());
    if (!fehler.isEmpty()) {
        MsgDlg(fehler, mtInformation, 0, mbOK);
        DatumEdit->setFocus();
        return false;
    }
    m_datum = QDate::fromString(DatumEdit->text(), QStringLiteral("dd.MM.yyyy"));
    return true;
}

void TSEVManSollDlg::LieferantClick()
{
    if (!LieferantWaehlen)
        return;
    const auto gewaehlt = LieferantWaehlen(m_haus, m_liefKnr);
    if (!gewaehlt)
        return;
    m_liefKnr = gewaehlt->first;
    LieferantLabel->setText(gewaehlt->second);
    // Picking a supplier implies a transfer, so the user need not tick the box separately.
    UeberweisungCheck->setChecked(true);
}

// Checks run in a fixed order, and the first one that fails shows its message, puts the focus on
// the matching control and returns. Up to legeManSollAn nothing is written, so a refused entry can
// be corrected and sent again.
void TSEVManSollDlg::SollstellenClick()
{
    if (!DatumPruefen())
        return;
    const bool ausgabe = AusgabeRB->isChecked();
    const Money betrag = sev::sevBetrag(BetragEdit->text());
    // isHidden tells whether the panel itself was hidden by kontoGewaehlt. isVisible would also be
    // false while the whole dialog is not on screen.
    const bool ueberweisung = ausgabe && !UeberweisungPanel->isHidden() && UeberweisungCheck->isChecked();
    if (TextEdit->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte einen Text eingeben."), mtInformation, 0, mbOK);
        TextEdit->setFocus();
        return;
    }
    if (betrag.isZero()) {
        MsgDlg(QStringLiteral("Bitte einen Betrag eingeben."), mtInformation, 0, mbOK);
        BetragEdit->setFocus();
        return;
    }
    if (ueberweisung && m_liefKnr < 0) {
        MsgDlg(QStringLiteral("Sie möchten eine Überweisung erzeugen. Bitte einen Lieferanten auswählen."), mtInformation, 0, mbOK);
        LieferantBtn->setFocus();
        return;
    }
    const int knr = Konto();
    if (knr <= 0) {
        MsgDlg(QStringLiteral("Bitte ein Konto auswählen."), mtInformation, 0, mbOK);
        KontoCBox->setFocus();
        return;
    }
    const bool ausRuecklage = ausgabe && !RuecklageCheck->isHidden() && RuecklageCheck->isChecked();
    try {
        // Reading the balance can throw just like the saving, hence it sits inside the same try.
        if (ausRuecklage) {
            const Money stand = sev::sonderruecklageStand(MainConnection(), m_haus, m_sevKnr);
            // The reserve may be used up completely: with a balance of 500.00 an amount of 500.00
            // passes and 500.01 is refused.
            if (stand < betrag) {
                MsgDlg(QStringLiteral("Der Stand des Sonderrücklage-Kontos beträgt ") +
                           FormatFloat(QStringLiteral("#,##0.00"), stand.toDouble()) + u' ' + sevGeldZeichen() +
                           QStringLiteral("\n\nBetrag kann nicht aus der Sonderrücklage entnommen werden."),
                       mtInformation, 0, mbOK);
                // The tick is removed, so a further click books the same amount without touching
                // the reserve unless the user sets it again.
                RuecklageCheck->setChecked(false);
                RuecklageCheck->setFocus();
                return;
            }
        }
        sev::ManSollZeile z;
        z.onr = m_haus;
        z.sevKnr = m_sevKnr;
        z.knr = knr;
        z.sevBankNr = m_sevBankNr;
        z.datum = m_datum;
        z.text = TextEdit->text();
        z.betrag = betrag;
        z.mwst = mwstProzent();
        z.belegNr = BelegEdit->text().toInt();
        z.ueberweisung = ueberweisung;
        z.ausRuecklage = ausRuecklage;
        z.liefKnr = m_liefKnr;
        // The number is assigned after a successful save only; if the call throws, LetzteBnr still
        // returns the previous line and the input stays in the form.
        m_letzteBnr = sev::legeManSollAn(MainConnection(), z);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die manuelle Sollstellung konnte nicht gespeichert werden."), e);
        return;
    }
    const QString konto = KontoCBox->currentText();
    const QString frage = QStringLiteral("\n\nMöchten Sie eine weitere Sollstellung erzeugen?");
    QString text;
    // This account is tested ahead of istDirektbuchung because it has its own wording. Both of
    // these messages speak of a posting, the last one of a debit that is still to be posted.
    if (knr == sev::KtoSonderruecklage)
        text = QStringLiteral("Buchung für Konto \"") + konto + QStringLiteral("\" erstellt. Keine Sollstellung erforderlich.");
    else if (sev::istDirektbuchung(knr))
        text = QStringLiteral("Buchung für \"") + konto + QStringLiteral("\" erstellt. Keine Sollstellung erforderlich.");
    else
        text = QStringLiteral("Manuelle Sollstellung für Konto ") + konto + QStringLiteral(" erstellt.");
    if (MsgDlg(text + frage, mtConfirmation, 0, mbYesNo) != mrYes) {
        accept();
        return;
    }
    // For a series of entries house, contract, date, account and rate remain. The voucher number
    // is counted on from the field, 17 becoming 18, without asking the database again.
    BelegEdit->setText(QString::number(BelegEdit->text().toInt() + 1));
    BetragEdit->clear();
    // Clearing the amount by code emits no editingFinished, so the share of the last amount would
    // otherwise remain visible.
    MwstLabel->setText(QStringLiteral("0,00"));
    TextEdit->clear();
    lieferantZuruecksetzen();
    RuecklageCheck->setChecked(false);
    TextEdit->setFocus();
}

} // namespace kovaro
