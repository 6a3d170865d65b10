/*
 * Lets the user choose house, period, view, sides and account ranges, reads the matching postings
 * and shows nine totals, which the report reuses. Changes to these controls lead to Refresh, which
 * gathers them into a ListenAuswahl, has FillJournalEinAus read the rows and stores the sums in
 * m_summen. The caller sets ONR before showing the dialog, because showEvent restores the stored
 * view and loads that house's accounts. The flag m_intern is shared by the handlers and blocks
 * reads while the dialog changes its own controls. WeiterClick hands header, report kind and
 * layout to the report selection, and done stores the choices for the next time.
 */
#include "bookkeeping/ui/journal_ein_aus_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/date_routines.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"
#include "reports/buchungslisten.h"
#include "reports/report_captions.h"
#include "reports/report_layout.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The key under which the period kind is kept: the constructor reads it and done writes it back.
const QString kJournalEinAusListe = QStringLiteral("1");
// The combo index that datumGeaendert selects once a date has been edited by hand.
constexpr int kJournalEinAusEingegeben = 7;
// The combo index of the whole period: Refresh then sets gesamterZeitraum, and the header names no
// dates.
constexpr int kJournalEinAusGesamt = 8;

QComboBox* kontoCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(260);
    InstallEnterToNextControl(c);
    return c;
}

} // namespace

TJournalEinAusDlg::TJournalEinAusDlg(QWidget* parent)
    : QDialog(parent), m_designer(reports::dataModuleDatasets())
{
    setObjectName(QStringLiteral("JournalEinAusDlg"));
    setWindowTitle(QStringLiteral("Journal Einnahmen und Ausgaben (Ist-Buchhaltung)"));
    // The layout callback holds `this`, which is fine because the engine is a member and ends with
    // the dialog. It runs fuelleBerichtLayout, so the report shows the totals held at that moment.
    reports::SetUpReportComponent(m_designer, [this](reports::ReportLayout& layout) { fuelleBerichtLayout(layout); });
    m_designer.setPrintTarget(&m_printer);

    auto* root = new QVBoxLayout(this);
    LabelHaus = new QLabel(this);
    LabelHaus->setObjectName(QStringLiteral("LabelHaus"));
    QFont f = LabelHaus->font();
    f.setBold(true);
    LabelHaus->setFont(f);
    root->addWidget(LabelHaus);
    root->addWidget(baueZeitraum());
    root->addWidget(baueAuswahl());
    root->addWidget(baueKonten());
    root->addWidget(baueStatus());
    WarteLabel = new QLabel(QStringLiteral("Auswertung läuft. Bitte warten..."), this);
    WarteLabel->setObjectName(QStringLiteral("WarteLabel"));
    WarteLabel->hide();
    root->addWidget(WarteLabel);

    auto* buttons = new QHBoxLayout;
    HausBtn = AddDialogButton(this, buttons, QStringLiteral("&Haus"), QStringLiteral("HausBtn"),
                              QKeySequence(Qt::CTRL | Qt::Key_H));
    buttons->addStretch();
    WeiterBtn = AddDialogButton(this, buttons, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"),
                                QKeySequence(Qt::CTRL | Qt::Key_W));
    AbbruchBtn = AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(WeiterBtn, &QPushButton::clicked, this, &TJournalEinAusDlg::WeiterClick);
    connect(HausBtn, &QPushButton::clicked, this, &TJournalEinAusDlg::HausClick);
    // With a fixed size constraint the window follows its size hint, so it grows and shrinks as
    // the sort row and the wait label are shown or hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The period in force from the kind stored for the lists.
    m_intern = true;
    // Setting the combo would otherwise call SetZeitraumArt and read rows before the caller has
    // set ONR. The dates themselves follow in showEvent, when the house is known.
    if (Vars) {
        const int art = Vars->ReadZeitraumArt(kJournalEinAusListe);
        ZeitCBox->setCurrentIndex(art);
        ShowZeitraumEdits(art, VonMEdit, VonLabel, BisLabel, BisMEdit);
    }
    m_intern = false;
    ApplyLookAndFeel(this);
}

TJournalEinAusDlg::~TJournalEinAusDlg() = default;

QWidget* TJournalEinAusDlg::baueZeitraum()
{
    const ZeitraumGruppe z = NeueZeitraumGruppe(this);
    QGroupBox* box = z.box;
    ZeitCBox = z.art;
    VonMEdit = z.von;
    BisMEdit = z.bis;
    VonLabel = z.vonLabel;
    BisLabel = z.bisLabel;
    // The handlers are connected while the dialog is still being built, so later code that sets
    // these controls itself must raise m_intern first.
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this](int art) {
        if (!m_intern)
            SetZeitraumArt(art);
    });
    connect(VonMEdit, &QDateEdit::dateChanged, this, &TJournalEinAusDlg::datumGeaendert);
    connect(BisMEdit, &QDateEdit::dateChanged, this, &TJournalEinAusDlg::datumGeaendert);
    return box;
}

QWidget* TJournalEinAusDlg::baueAuswahl()
{
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto* modus = new QGroupBox(QStringLiteral("Ansicht"), w);
    auto* mv = new QVBoxLayout(modus);
    JournalRadio = new QRadioButton(QStringLiteral("Journal"), modus);
    JournalRadio->setObjectName(QStringLiteral("JournalRadio"));
    KontenRadio = new QRadioButton(QStringLiteral("Buchungsübersicht nach Konten"), modus);
    KontenRadio->setObjectName(QStringLiteral("KontenRadio"));
    JournalRadio->setChecked(true);
    mv->addWidget(JournalRadio);
    mv->addWidget(KontenRadio);
    auto* sortZeile = new QHBoxLayout;
    SortCBox = new QComboBox(modus);
    SortCBox->setObjectName(QStringLiteral("SortCBox"));
    SortCBox->addItems({QStringLiteral("Datum"), QStringLiteral("Bel.-Nr."), QStringLiteral("Betrag")});
    InstallEnterToNextControl(SortCBox);
    SortLabel = new QLabel(QStringLiteral("Sortiere:"), modus);
    SortLabel->setBuddy(SortCBox);
    sortZeile->addWidget(SortLabel);
    sortZeile->addWidget(SortCBox, 1);
    mv->addLayout(sortZeile);

    auto* druck = new QGroupBox(QStringLiteral("Drucken"), w);
    auto* dv = new QVBoxLayout(druck);
    EinnahmenRadio = new QRadioButton(QStringLiteral("Einnahmen"), druck);
    EinnahmenRadio->setObjectName(QStringLiteral("EinnahmenRadio"));
    AusgabenRadio = new QRadioButton(QStringLiteral("Ausgaben"), druck);
    AusgabenRadio->setObjectName(QStringLiteral("AusgabenRadio"));
    BeideRadio = new QRadioButton(QStringLiteral("Einnahmen && Ausgaben"), druck);
    BeideRadio->setObjectName(QStringLiteral("BeideRadio"));
    BeideRadio->setChecked(true);
    // The three buttons share the group box as parent, which makes them exclusive. Journal and
    // account view form a separate exclusive pair in the other box.
    for (QRadioButton* r : {EinnahmenRadio, AusgabenRadio, BeideRadio})
        dv->addWidget(r);
    h->addWidget(modus, 1);
    h->addWidget(druck, 1);

    // A change within a group fires toggled twice, for the button going off and for the one going
    // on. Only the one going on is handled, so each choice reads the rows once.
    for (QRadioButton* r : {JournalRadio, KontenRadio, EinnahmenRadio, AusgabenRadio, BeideRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool an) {
            if (!an || m_intern)
                return;
            // Sorting is offered for the journal only; the account view hides the label and the
            // combo.
            SortLabel->setVisible(JournalRadio->isChecked());
            SortCBox->setVisible(JournalRadio->isChecked());
            Refresh();
        });
    connect(SortCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_intern)
            Refresh();
    });
    return w;
}

QWidget* TJournalEinAusDlg::baueKonten()
{
    auto* box = new QGroupBox(QStringLiteral("Konten"), this);
    auto* g = new QGridLayout(box);
    EVonKontoCBox = kontoCombo(box, "EVonKontoCBox");
    EBisKontoCBox = kontoCombo(box, "EBisKontoCBox");
    AVonKontoCBox = kontoCombo(box, "AVonKontoCBox");
    ABisKontoCBox = kontoCombo(box, "ABisKontoCBox");
    g->addWidget(new QLabel(QStringLiteral("Einnahmekonto von:"), box), 0, 0);
    g->addWidget(EVonKontoCBox, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("bis:"), box), 0, 2);
    g->addWidget(EBisKontoCBox, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Ausgabekonto von:"), box), 1, 0);
    g->addWidget(AVonKontoCBox, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("bis:"), box), 1, 2);
    g->addWidget(ABisKontoCBox, 1, 3);
    // Any of the four range ends triggers a new read. initHaus refills the combos under m_intern,
    // since clearing and filling them would otherwise start several.
    for (QComboBox* c : {EVonKontoCBox, EBisKontoCBox, AVonKontoCBox, ABisKontoCBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_intern)
                Refresh();
        });
    return box;
}

QWidget* TJournalEinAusDlg::baueStatus()
{
    StatusGroup = new QGroupBox(QStringLiteral("Status:"), this);
    auto* g = new QGridLayout(StatusGroup);
    const char* spalten[] = {"Netto", "Ust.", "Brutto"};
    const char* zeilen[] = {"Einnahmen:", "Ausgaben:", "Saldo:"};
    for (int s = 0; s < 3; ++s) {
        auto* kopf = new QLabel(QString::fromUtf8(spalten[s]), StatusGroup);
        kopf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(kopf, 0, s + 1);
    }
    for (int z = 0; z < 3; ++z) {
        g->addWidget(new QLabel(QString::fromUtf8(zeilen[z]), StatusGroup), z + 1, 0);
        for (int s = 0; s < 3; ++s) {
            auto* l = new QLabel(StatusGroup);
            l->setObjectName(QStringLiteral("Summe%1%2").arg(z).arg(s));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setMinimumWidth(140);
            // Row by row, three to a row: the gross expenses are row 1, column 2, so 1 * 3 + 2 =
            // 5. m_summen uses the same order.
            SummenLabel[size_t(z * 3 + s)] = l;
            g->addWidget(l, z + 1, s + 1);
        }
    }
    g->setColumnStretch(0, 1);
    return StatusGroup;
}

void TJournalEinAusDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They must not reset the user's choices to the stored ones.
    if (event->spontaneous())
        return;
    // All controls are restored with reads blocked; the single read happens at the end of
    // initHaus, when period, sorting and view are in place.
    m_intern = true;
    zeitraumSetzen(ZeitCBox->currentIndex());
    const IniFile ini = kovaIni();
    const int sort = ini.ReadInteger(QStringLiteral("JournalSort"), QStringLiteral("Sortiere"), 0);
    // A stored index outside the list falls back to 0, the date: with three entries, 3 or -1 both
    // become 0.
    SortCBox->setCurrentIndex(sort >= 0 && sort < SortCBox->count() ? sort : 0);
    (ini.ReadInteger(QStringLiteral("JournalEinAus"), QStringLiteral("Journal"), 0) == 1 ? KontenRadio : JournalRadio)
        ->setChecked(true);
    // The radio handler returns early while m_intern is set, so the visibility of the sort row has
    // to be set here as well.
    SortLabel->setVisible(JournalRadio->isChecked());
    SortCBox->setVisible(JournalRadio->isChecked());
    m_intern = false;
    initHaus();
}

// Adapts the date fields to the period kind and fills them for the current house, without starting
// a read; callers refresh afterwards.
void TJournalEinAusDlg::zeitraumSetzen(int art)
{
    if (!Vars)
        return;
    // The former value is restored instead of false, because showEvent calls this with the flag
    // already set and goes on changing controls. Clearing it here would let the next change start
    // an early read.
    const bool vorher = m_intern;
    m_intern = true;
    ShowZeitraumEdits(art, VonMEdit, VonLabel, BisLabel, BisMEdit);
    QString vonText, bisText;
    try {
        SetZeitraumDateEdit(*Vars, art, vonText, kJournalEinAusGesamt, BisMEdit, VonMEdit, ONR, bisText);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    m_intern = vorher;
}

// Loads everything that depends on ONR, namely caption, account lists and range combos, and then
// reads the rows. The period has to be set before, as the final Refresh uses it.
void TJournalEinAusDlg::initHaus()
{
    if (!Vars)
        return;
    m_intern = true;
    QString caption;
    Vars->HausCaption(ONR, false, caption);
    LabelHaus->setText(caption);
    QStringList ein, aus;
    try {
        if (DM_2) {
            // The account numbers are collected alongside the display texts. Refresh finds a
            // number by the position of its combo entry, so texts and numbers must stay in the
            // same order.
            DM_2->FillKontenListByFilter(7, -1, ONR, ein, &m_eKonten);
            DM_2->FillKontenListByFilter(3, -1, ONR, aus, &m_aKonten);
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Konten konnten nicht gelesen werden."), e);
    }
    // Preselects the full range, from the first to the last account. With no items both combos
    // stand on -1, which Refresh turns into account 0.
    const auto fuelle = [](QComboBox* von, QComboBox* bis, const QStringList& items) {
        von->clear();
        bis->clear();
        von->addItems(items);
        bis->addItems(items);
        von->setCurrentIndex(items.isEmpty() ? -1 : 0);
        bis->setCurrentIndex(int(items.size()) - 1);
    };
    fuelle(EVonKontoCBox, EBisKontoCBox, ein);
    fuelle(AVonKontoCBox, ABisKontoCBox, aus);
    // A house with one side only opens on that side, also from "Einnahmen && Ausgaben".
    if (ein.isEmpty() && !aus.isEmpty() && BeideRadio->isChecked())
        AusgabenRadio->setChecked(true);
    else if (aus.isEmpty() && !ein.isEmpty() && BeideRadio->isChecked())
        EinnahmenRadio->setChecked(true);
    m_intern = false;
    Refresh();
}

// Gives 0 for income, 1 for expenses and 2 for both. The same number picks the row in m_summen
// that is printed, where row 2 is the balance.
int TJournalEinAusDlg::druckArt() const
{
    return EinnahmenRadio->isChecked() ? 0 : AusgabenRadio->isChecked() ? 1 : 2;
}

void TJournalEinAusDlg::Refresh()
{
    // The guard makes Refresh do nothing while the dialog sets its own controls, so code that
    // raises the flag must clear it before asking for a read.
    if (m_intern || !U1_DM || !Vars)
        return;
    ListenAuswahl a;
    a.haus = ONR;
    // The period comes from Vars and not from the date fields, which is why datumGeaendert writes
    // it there before refreshing.
    a.von = Vars->ZeitraumVon.date();
    a.bis = Vars->ZeitraumBis.date();
    a.gesamterZeitraum = ZeitCBox->currentIndex() == kJournalEinAusGesamt;
    a.hatEinnahmekonten = !m_eKonten.isEmpty();
    a.hatAusgabekonten = !m_aKonten.isEmpty();
    // Turns a combo position into an account number; no selection, or a position beyond the list,
    // gives 0.
    const auto knr = [](const QList<int>& konten, const QComboBox* c) {
        return c->currentIndex() >= 0 && c->currentIndex() < konten.size() ? konten.at(c->currentIndex()) : 0;
    };
    a.eKontoVon = knr(m_eKonten, EVonKontoCBox);
    a.eKontoBis = knr(m_eKonten, EBisKontoCBox);
    a.aKontoVon = knr(m_aKonten, AVonKontoCBox);
    a.aKontoBis = knr(m_aKonten, ABisKontoCBox);
    a.einAusArt = druckArt();
    a.nachKonten = KontenRadio->isChecked();
    a.sortierung = SortCBox->currentIndex();

    WarteLabel->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EinAusSummen r;
    try {
        r = FillJournalEinAus(*U1_DM, a, true);
    } catch (const std::exception& e) {
        // Override cursors stack, so both the failure path and the normal path take back exactly
        // the one set above. It happens before the message, which would otherwise appear under the
        // wait cursor.
        QApplication::restoreOverrideCursor();
        WarteLabel->hide();
        Vars->ShowDbError(QStringLiteral("Das Journal konnte nicht gelesen werden."), e);
        return;
    }
    QApplication::restoreOverrideCursor();
    WarteLabel->hide();
    // The read may report another side than the one asked for. The radio button then follows the
    // result, under m_intern so that this does not start a second read.
    if (r.art != druckArt()) {
        m_intern = true;
        (r.art == 0 ? EinnahmenRadio : r.art == 1 ? AusgabenRadio : BeideRadio)->setChecked(true);
        m_intern = false;
    }
    if (!r.meldung.isEmpty()) {
        MsgDlg(r.meldung, mtInformation, 0, mbOK);
        return;
    }
    // The order must match zeile * 3 + spalte in Summe and in the labels: Summe(2, 1) takes index
    // 7, the VAT of the balance.
    m_summen = {r.einNetto, r.einUst, r.einBrutto, r.ausNetto, r.ausUst, r.ausBrutto,
                r.saldoNetto, r.saldoUst, r.saldoBrutto};
    for (size_t i = 0; i < m_summen.size(); ++i) {
        const Betragsanzeige b = BetragMitVorzeichen(m_summen[i]);
        SummenLabel[i]->setText(b.text + u' ');
        // Only the balances are coloured.
        const bool rot = i >= 6 && b.rot;
        SummenLabel[i]->setStyleSheet(rot ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    }
}

void TJournalEinAusDlg::SetZeitraumArt(int art)
{
    // When the combo itself triggered the call, the index already matches. For a call from
    // elsewhere it is set under m_intern, so the combo's handler does not do the same work a
    // second time.
    if (ZeitCBox->currentIndex() != art) {
        m_intern = true;
        ZeitCBox->setCurrentIndex(art);
        m_intern = false;
    }
    zeitraumSetzen(art);
    Refresh();
}

void TJournalEinAusDlg::datumGeaendert()
{
    if (m_intern || !Vars)
        return;
    // A date edited by hand no longer fits a preset kind, so the combo moves to the entered one.
    // Without the flag its handler would run zeitraumSetzen over the dates just typed.
    m_intern = true;
    ZeitCBox->setCurrentIndex(kJournalEinAusEingegeben);
    m_intern = false;
    Vars->ZeitraumVon = QDateTime(VonMEdit->date(), QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(BisMEdit->date(), QTime(0, 0));
    Refresh();
}

reports::BerichtKopf TJournalEinAusDlg::Kopf() const
{
    reports::BerichtKopf kopf;
    kopf.zeitraum = ZeitCBox->currentIndex() == kJournalEinAusGesamt
                        ? QStringLiteral("Gesamter Zeitraum")
                        : QStringLiteral("Datum von ") + DateToText(VonMEdit->date()) + QStringLiteral(" bis ") +
                              DateToText(BisMEdit->date());
    kopf.haus = (JournalRadio->isChecked() ? QStringLiteral("Journal ") : QStringLiteral("Buchungsübersicht nach Konten ")) +
                LabelHaus->text();
    const QString einnahmen = EVonKontoCBox->currentText() + QStringLiteral(" bis ") + EBisKontoCBox->currentText();
    const QString ausgaben = AVonKontoCBox->currentText() + QStringLiteral(" bis ") + ABisKontoCBox->currentText();
    // One side fills only the first extra line, while both sides use two lines, income first. The
    // texts are the combo entries as displayed.
    switch (druckArt()) {
    case 0:
        kopf.erg[0] = QStringLiteral("Konto: ") + einnahmen;
        break;
    case 1:
        kopf.erg[0] = QStringLiteral("Konto: ") + ausgaben;
        break;
    default:
        kopf.erg[0] = QStringLiteral("Einnahme Konto: ") + einnahmen;
        kopf.erg[1] = QStringLiteral("Ausgabe Konto: ") + ausgaben;
    }
    return kopf;
}

// Two choices give four report kinds: journal or accounts, each for both sides or for a single
// one. Income and expenses alone share a kind and differ by the header and the figures.
QString TJournalEinAusDlg::BerichtTyp() const
{
    const bool beide = BeideRadio->isChecked();
    if (JournalRadio->isChecked())
        return beide ? QStringLiteral("TJournalEinAusDlg") : QStringLiteral("TJournalEinoderAusDlg");
    return beide ? QStringLiteral("TJournalKontenEinAusDlg") : QStringLiteral("TJournalKontenEinoderAusDlg");
}

void TJournalEinAusDlg::fuelleBerichtLayout(reports::ReportLayout& layout) const
{
    const auto text = [this](int i) { return BetragMitVorzeichen(m_summen[size_t(i)]).text; };
    // The three plain figures are those of the printed side; with both sides the balance.
    const int zeile = druckArt();
    const char* namen[] = {"BETRAG_NETTO", "BETRAG_UST", "BETRAG_BRUTTO"};
    for (int s = 0; s < 3; ++s) {
        // For expenses druckArt is 1, so the gross figure is 1 * 3 + 2 = 5; for both sides it is 2
        // * 3 + 2 = 8, the gross balance. The _EIN and _AUS captions are filled whatever the
        // choice.
        layout.setCaption(QString::fromLatin1(namen[s]), text(zeile * 3 + s));
        layout.setCaption(QString::fromLatin1(namen[s]) + QStringLiteral("_EIN"), text(s));
        layout.setCaption(QString::fromLatin1(namen[s]) + QStringLiteral("_AUS"), text(3 + s));
    }
}

void TJournalEinAusDlg::WeiterClick()
{
    const reports::BerichtKopf kopf = Kopf();
    if (!QRDPrWasDlg)
        return;
    try {
        QRDPrWasDlg()->RunBericht(BerichtTyp(), &m_designer, kopf);
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Das Journal konnte nicht gedruckt werden."), e);
    }
}

void TJournalEinAusDlg::HausClick()
{
    // The shared picker is used if there is one. Otherwise a picker is created for this call and
    // freed on return.
    std::unique_ptr<THausAuswDlg> eigener;
    THausAuswDlg* dlg = HausAuswDlg();
    if (!dlg) {
        eigener = std::make_unique<THausAuswDlg>(this);
        dlg = eigener.get();
    }
    dlg->AktONR = ONR;
    dlg->NurWEG = false;
    // Cancelling, choosing the same house again or a negative number leaves the dialog as it was,
    // without a new read.
    if (dlg->exec() != QDialog::Accepted || dlg->AktONR == ONR || dlg->AktONR < 0)
        return;
    ONR = dlg->AktONR;
    // The period is worked out with ONR, so it is renewed for the new house before initHaus reads
    // the rows.
    zeitraumSetzen(ZeitCBox->currentIndex());
    initHaus();
}

// Accepting, cancelling and closing the window all end here, so the choices are stored in each
// case. If storing fails, the message is shown and the dialog still closes.
void TJournalEinAusDlg::done(int result)
{
    if (U1_DM)
        U1_DM->ListenIBQuery.close();
    try {
        if (Vars)
            Vars->WriteZeitraumArt(kJournalEinAusListe, ZeitCBox->currentIndex());
        IniFile ini = kovaIni();
        ini.WriteInteger(QStringLiteral("JournalSort"), QStringLiteral("Sortiere"), SortCBox->currentIndex());
        ini.WriteInteger(QStringLiteral("JournalEinAus"), QStringLiteral("Journal"), KontenRadio->isChecked() ? 1 : 0);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    QDialog::done(result);
}

} // namespace kovaro
