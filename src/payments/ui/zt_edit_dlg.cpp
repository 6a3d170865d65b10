/*
 * Enters a new payment date or edits a stored one, with its account or split parts, payee, amount
 * and transfer data. Everything is gathered in m_e: Vorbereiten fills it and the controls, choices
 * such as house, account, payee and split parts are written to it at once by their handlers, and
 * the remaining controls are read by fensterLesen just before a check or a save. OKBtnClick checks
 * the entry and writes it through ZTerminSchreiber. A stored payment is held in m_sperre from
 * Vorbereiten until it is saved or the dialog is rejected.
 */
#include "payments/ui/zt_edit_dlg.h"

#include "foundation/ui/satz_halten.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "bookkeeping/ui/hd_betrag_edit_dlg.h"
#include "bookkeeping/ui/number_commit.h"
#include "bookkeeping/ui/onl_split_ed_dlg.h"
#include "foundation/colour_style.h"
#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/zeichen_zaehler.h"
#include "masterdata/lieferanten.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "payments/ui/dat_betr_dlg.h"
#include "payments/ui/zt_gen_form.h"
#include "payments/betrag_vzweck.h"
#include "payments/dtaus.h"
#include "reports/u1_dm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kZTEditKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
const QString kZTEditKeinKonto = QStringLiteral("Kein Konto ausgewählt...");
const QString kZTEditKeinLieferant = QStringLiteral("Kein Lieferant ausgewählt...");
const QString kZTEditNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");

// The order must match the header labels in buildSplitPanel. spAnzahl is no column but their
// number, so a new column goes before it.
enum ZTSplitSpalte { spHaus, spKnr, spKonto, spText, spUst, spBetrag, spName, spAnzahl };

QToolButton* ztLupe(QWidget* parent, const QString& name, const QString& hinweis)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    b->setToolTip(hinweis);
    return b;
}

// The field is painted in the window's background colour, so that it reads as a display and not as
// something to type into.
QLineEdit* ztNurLesen(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, colourStyle(AppStyle).background);
    e->setPalette(p);
    return e;
}

QTableWidgetItem* ztZelle(const QString& text, bool rechts = false)
{
    auto* i = new QTableWidgetItem(text);
    if (rechts)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

QString ztUstText(double mwst)
{
    // The rate is in percent here, not a fraction: 19.0 becomes the amount text for 19 with a
    // percent sign behind it. SplitEditBitBtnClick relies on that sign being exactly one
    // character.
    return Money::fromDouble(mwst).toString() + u'%';
}

/// The current row of a list, the first when none.
int ztZeile(const QTableWidget* t)
{
    // Qt reports -1 without a current row, which becomes 0 here. An empty list gives 0 as well, so
    // callers must rule that out first.
    return std::max(t->currentRow(), 0);
}

} // namespace

TZTEditDlg::RuecklagenKontoWahl& TZTEditDlg::StandardRuecklagenKontoWaehlen()
{
    // One hook for the whole program, created on first use and empty until someone sets it. The
    // constructor takes the dialog's RuecklagenKontoWaehlen from it.
    static RuecklagenKontoWahl wahl;
    return wahl;
}

TZTEditDlg::TZTEditDlg(QWidget* parent) : QDialog(parent), RuecklagenKontoWaehlen(StandardRuecklagenKontoWaehlen())
{
    setObjectName(QStringLiteral("ZTEditDlg"));
    setWindowTitle(QStringLiteral("Neuer Zahlungstermin"));
    auto* root = new QVBoxLayout(this);
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->addTab(buildZahlungSeite(), QStringLiteral("Zahlungstermin für ..."));
    cxPageControl1->addTab(buildDatumSeite(), QStringLiteral("Datum u. Betrag"));
    cxPageControl1->addTab(buildUeberweisungSeite(), QStringLiteral("Überweisung"));
    root->addWidget(cxPageControl1, 1);

    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    QPushButton* speichern = AddDialogButton(this, zeile, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"),
                                             QKeySequence(Qt::CTRL | Qt::Key_S));
    QPushButton* abbruch = AddDialogButton(this, zeile, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_A));
    AddHelpButton(this, zeile, 182);
    root->addLayout(zeile);
    connect(speichern, &QPushButton::clicked, this, &TZTEditDlg::OKBtnClick);
    connect(abbruch, &QPushButton::clicked, this, &TZTEditDlg::CancelBtnClick);

    // The pair holds the chosen account and whether the list of all suppliers was ticked. No
    // result means cancelled or no selection dialog, and callers then leave the entry as it was.
    // The dialog is shared, so everything the selection depends on is set before each showing.
    KontoWaehlen = [](int onr, int knr, int art, int hausArt) -> std::optional<std::pair<TKtoAuswDlg::TErgebnis, bool>> {
        if (!KtoAuswDlg)
            return std::nullopt;
        KtoAuswDlg->Haus = onr;
        KtoAuswDlg->KontoNr = knr;
        KtoAuswDlg->AuswahlArt = art;
        // The tick box makes sense only for a supplier selection (art 14) with suppliers kept per
        // house. It starts cleared each time, so that a tick from an earlier selection doesn't
        // link a supplier by accident.
        const bool proHaus = Vars && Vars->LiefObj && (art == 14);
        KtoAuswDlg->AlleLieferantenCheck->setVisible(proHaus);
        if (proHaus)
            KtoAuswDlg->AlleLieferantenCheck->setChecked(false);
        const bool ok = KtoAuswDlg->ShowKontenAuswahl(hausArt);
        // The tick is read before the box is hidden again for the next user of the shared dialog.
        const bool alle = KtoAuswDlg->AlleLieferantenCheck->isChecked();
        KtoAuswDlg->AlleLieferantenCheck->hide();
        if (!ok)
            return std::nullopt;
        return std::pair{KtoAuswDlg->Ergebnis, alle};
    };
    // The caller's record is replaced only after the dialog was accepted; the return value tells
    // the two cases apart.
    LieferantBearbeiten = [this](LiefSatz& satz) {
        TLiefEdDlg d(this);
        d.Lieferant = true;
        // The scheduler's own opening: the record dialog hides its assignment groups meanwhile.
        OnlineBankingAktiv = true;
        d.Laden(satz, false);
        if (d.tabs())
            d.tabs()->setCurrentIndex(1);
        const bool ok = d.exec() == QDialog::Accepted;
        // The flag is global and must be back to false on both outcomes, or supplier dialogs
        // opened later would hide their assignment groups too.
        OnlineBankingAktiv = false;
        if (ok)
            satz = d.Satz();
        return ok;
    };

    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    // The window can't be resized, so it takes 720 by 520 or, where fonts need more, the minimum
    // the layout has just been given. That is why this comes after the look and the layout
    // minimum.
    setFixedSize(QSize(720, 520).expandedTo(minimumSize()));
}

TZTEditDlg::~TZTEditDlg() = default;

// --- Pages --------------------------------------------------------------------------------------------------

QWidget* TZTEditDlg::buildZahlungSeite()
{
    auto* seite = new QWidget(this);
    auto* box = new QVBoxLayout(seite);
    // Page 0 is the single account, page 1 the split list; SplitUmschalten addresses them by these
    // numbers, so the order of the two addWidget calls counts.
    SplitPanels = new QStackedWidget(seite);

    auto* ohne = new QWidget(SplitPanels);
    auto* og = new QGridLayout(ohne);
    og->setContentsMargins(0, 0, 0, 0);
    HausCBox = new QComboBox(ohne);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(380);
    HausSpeedButton = ztLupe(ohne, QStringLiteral("HausSpeedButton"), QStringLiteral("Erweiterte Haus-Auswahl"));
    KontoLabel = new QLabel(kZTEditKeinKonto, ohne);
    KontoLabel->setObjectName(QStringLiteral("KontoLabel"));
    KontoSpeedButton = ztLupe(ohne, QStringLiteral("KontoSpeedButton"), QStringLiteral("Erweiterte Konten-Auswahl"));
    cxCheckBoxSplitNoSplit = new QCheckBox(QStringLiteral("Split (Betrag auf mehrere Konten splitten)"), ohne);
    cxCheckBoxSplitNoSplit->setObjectName(QStringLiteral("cxCheckBoxSplitNoSplit"));
    og->addWidget(new QLabel(QStringLiteral("Haus:"), ohne), 0, 0);
    og->addWidget(HausCBox, 0, 1);
    og->addWidget(HausSpeedButton, 0, 2);
    og->addWidget(new QLabel(QStringLiteral("Konto:"), ohne), 1, 0);
    og->addWidget(KontoLabel, 1, 1);
    og->addWidget(KontoSpeedButton, 1, 2);
    og->addWidget(cxCheckBoxSplitNoSplit, 2, 1);
    og->setColumnStretch(1, 1);
    og->setRowStretch(3, 1);
    SplitPanels->addWidget(ohne);
    SplitPanels->addWidget(buildSplitPanel());
    box->addWidget(SplitPanels, 1);

    auto* unten = new QGridLayout;
    FuerLabel = new QLabel(QStringLiteral("Lieferant:"), seite);
    FuerLabel->setObjectName(QStringLiteral("FuerLabel"));
    LiefLabel = new QLabel(kZTEditKeinLieferant, seite);
    LiefLabel->setObjectName(QStringLiteral("LiefLabel"));
    LiefSpeedButton = ztLupe(seite, QStringLiteral("LiefSpeedButton"), QStringLiteral("Lieferant auswählen"));
    UebCheckBox = new QCheckBox(QStringLiteral("&Bei Fälligkeit Überweisung erzeugen"), seite);
    UebCheckBox->setObjectName(QStringLiteral("UebCheckBox"));
    BTextLabel = new QLabel(QStringLiteral("Buchungstext:"), seite);
    BTextCBox = new QComboBox(seite);
    BTextCBox->setObjectName(QStringLiteral("BTextCBox"));
    BTextCBox->setEditable(true);
    BTextCBox->setInsertPolicy(QComboBox::NoInsert);
    BTextCBox->lineEdit()->setMaxLength(70);
    BMwstLabel = new QLabel(QStringLiteral("Mwst.:"), seite);
    BMwstCBox = new QComboBox(seite);
    BMwstCBox->setObjectName(QStringLiteral("BMwstCBox"));
    BMwstCBox->setMinimumWidth(90);
    unten->addWidget(FuerLabel, 0, 0);
    unten->addWidget(LiefLabel, 0, 1);
    unten->addWidget(LiefSpeedButton, 0, 2);
    unten->addWidget(UebCheckBox, 1, 1);
    unten->addWidget(BTextLabel, 2, 0);
    unten->addWidget(BTextCBox, 2, 1);
    auto* mwst = new QHBoxLayout;
    mwst->addWidget(BMwstCBox);
    mwst->addStretch();
    unten->addWidget(BMwstLabel, 3, 0);
    unten->addLayout(mwst, 3, 1);
    unten->setColumnStretch(1, 1);
    box->addLayout(unten);

    for (QWidget* w : std::initializer_list<QWidget*>{HausCBox, BTextCBox, BMwstCBox, UebCheckBox})
        InstallEnterToNextControl(w);
    // The activated signal fires for the user's choice alone, not when Vorbereiten fills the list
    // and sets the index. With currentIndexChanged, opening a stored payment would clear its
    // account and payee again.
    connect(HausCBox, &QComboBox::activated, this, &TZTEditDlg::HausCBoxChange);
    connect(HausSpeedButton, &QToolButton::clicked, this, &TZTEditDlg::HausSpeedButtonClick);
    connect(KontoSpeedButton, &QToolButton::clicked, this, &TZTEditDlg::KontoSpeedButtonClick);
    connect(LiefSpeedButton, &QToolButton::clicked, this, &TZTEditDlg::LiefSpeedButtonClick);
    // The clicked signal is used because SplitUmschalten sets both tick boxes itself, and
    // setChecked doesn't emit it; so the switch can't call itself.
    connect(cxCheckBoxSplitNoSplit, &QCheckBox::clicked, this, [this](bool an) {
        if (an)
            SplitUmschalten(true);
    });
    // Leaving the posting text offers it as purpose line too, see BTextCBoxExit.
    connect(BTextCBox->lineEdit(), &QLineEdit::editingFinished, this, &TZTEditDlg::BTextCBoxExit);
    return seite;
}

QWidget* TZTEditDlg::buildSplitPanel()
{
    auto* panel = new QWidget(SplitPanels);
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    cxCheckBoxSplitSplit = new QCheckBox(QStringLiteral("Split"), panel);
    cxCheckBoxSplitSplit->setObjectName(QStringLiteral("cxCheckBoxSplitSplit"));
    // The table only displays the parts. They are changed through the buttons or a double click,
    // which work on m_e.Teile.
    cxGridBuchenSplit = new QTableWidget(0, spAnzahl, panel);
    cxGridBuchenSplit->setObjectName(QStringLiteral("cxGridBuchenSplit"));
    cxGridBuchenSplit->setHorizontalHeaderLabels({QStringLiteral("Haus"), QStringLiteral("Konto"), QStringLiteral("Konto"),
                                                  QStringLiteral("Text"), QStringLiteral("Ust."), QStringLiteral("Betrag"),
                                                  QStringLiteral("Name")});
    cxGridBuchenSplit->setColumnHidden(spKnr, true);
    cxGridBuchenSplit->setColumnHidden(spName, true);
    cxGridBuchenSplit->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridBuchenSplit->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridBuchenSplit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridBuchenSplit->verticalHeader()->hide();
    cxGridBuchenSplit->horizontalHeader()->setSectionResizeMode(spKonto, QHeaderView::Stretch);
    cxGridBuchenSplit->horizontalHeader()->setSectionResizeMode(spText, QHeaderView::Stretch);
    SplitLeerLabel = new QLabel(QStringLiteral("<Noch kein Split hinzugefügt ('+' klicken)>"), panel);
    SplitLeerLabel->setObjectName(QStringLiteral("SplitLeerLabel"));
    SplitAddBitBtn = new QToolButton(panel);
    SplitAddBitBtn->setObjectName(QStringLiteral("SplitAddBitBtn"));
    SplitAddBitBtn->setText(QStringLiteral("+"));
    SplitAddBitBtn->setToolTip(QStringLiteral("Splitbuchung auf unter \"Konto:\" ausgewähltes Konto hinzufügen"));
    SplitEditBitBtn = new QToolButton(panel);
    SplitEditBitBtn->setObjectName(QStringLiteral("SplitEditBitBtn"));
    SplitEditBitBtn->setIcon(ThemeIcon(QStringLiteral("document-edit"), QStyle::SP_FileDialogDetailedView));
    SplitEditBitBtn->setText(QStringLiteral("..."));
    SplitEditBitBtn->setToolTip(QStringLiteral("Splitbuchung ändern"));
    SplitDelBitBtn = new QToolButton(panel);
    SplitDelBitBtn->setObjectName(QStringLiteral("SplitDelBitBtn"));
    SplitDelBitBtn->setText(QStringLiteral("-"));
    SplitDelBitBtn->setToolTip(QStringLiteral("Splitbuchung löschen"));
    auto* knoepfe = new QVBoxLayout;
    for (QToolButton* b : {SplitAddBitBtn, SplitEditBitBtn, SplitDelBitBtn})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    g->addWidget(cxCheckBoxSplitSplit, 0, 0, 1, 2);
    g->addWidget(SplitLeerLabel, 1, 0);
    g->addWidget(cxGridBuchenSplit, 2, 0);
    g->addLayout(knoepfe, 2, 1);
    g->setRowStretch(2, 1);
    // The counterpart of the box on the other page: here clearing the tick leads back to the
    // single account.
    connect(cxCheckBoxSplitSplit, &QCheckBox::clicked, this, [this](bool an) {
        if (!an)
            SplitUmschalten(false);
    });
    connect(SplitAddBitBtn, &QToolButton::clicked, this, &TZTEditDlg::SplitAddBitBtnClick);
    connect(SplitEditBitBtn, &QToolButton::clicked, this, &TZTEditDlg::SplitEditBitBtnClick);
    connect(cxGridBuchenSplit, &QTableWidget::cellDoubleClicked, this, &TZTEditDlg::SplitEditBitBtnClick);
    connect(SplitDelBitBtn, &QToolButton::clicked, this, &TZTEditDlg::SplitDelBitBtnClick);
    return panel;
}

QWidget* TZTEditDlg::buildDatumSeite()
{
    auto* seite = new QWidget(this);
    auto* box = new QVBoxLayout(seite);
    auto* ein = new QGroupBox(seite);
    auto* eg = new QGridLayout(ein);
    EinRadio = new QRadioButton(QStringLiteral("Ein Zahlungstermin"), ein);
    EinRadio->setObjectName(QStringLiteral("EinRadio"));
    EinRadio->setChecked(true);
    DateTimePicker1 = new TDatumEdit(ein);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setFixedWidth(120);
    NumberEdit1 = new TNumberEdit(ein);
    NumberEdit1->setObjectName(QStringLiteral("NumberEdit1"));
    NumberEdit1->SetDisplayFormat(QStringLiteral(",0.00"));
    NumberEdit1->setFixedWidth(120);
    auto* symbol = new QLabel(Vars ? Vars->GeldSymbol : QStringLiteral("€"), ein);
    eg->addWidget(EinRadio, 0, 0, 1, 4);
    eg->addWidget(new QLabel(QStringLiteral("Datum:"), ein), 1, 0);
    eg->addWidget(DateTimePicker1, 1, 1);
    eg->addWidget(new QLabel(QStringLiteral("Betrag:"), ein), 2, 0);
    eg->addWidget(NumberEdit1, 2, 1);
    eg->addWidget(symbol, 2, 2);
    eg->setColumnStretch(3, 1);
    box->addWidget(ein);

    auto* serie = new QGroupBox(seite);
    serie->setObjectName(QStringLiteral("SerieGruppe"));
    auto* sg = new QGridLayout(serie);
    SerieRadio = new QRadioButton(QStringLiteral("Regelmäßige Zahlungstermine"), serie);
    SerieRadio->setObjectName(QStringLiteral("SerieRadio"));
    cxGridZtEdit = new QTableWidget(0, 2, serie);
    cxGridZtEdit->setObjectName(QStringLiteral("cxGridZtEdit"));
    cxGridZtEdit->setHorizontalHeaderLabels({QStringLiteral("Fällig am"), QStringLiteral("Betrag")});
    cxGridZtEdit->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several dates can be selected for deleting, whereas editing takes the current row alone.
    cxGridZtEdit->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGridZtEdit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridZtEdit->verticalHeader()->hide();
    cxGridZtEdit->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    EdBitBtn = new QPushButton(QStringLiteral("&Ändern"), serie);
    EdBitBtn->setObjectName(QStringLiteral("EdBitBtn"));
    DelBitBtn = new QPushButton(QStringLiteral("&Löschen"), serie);
    DelBitBtn->setObjectName(QStringLiteral("DelBitBtn"));
    NeuZBitBtn = new QPushButton(QStringLiteral("&Neue Zahlungstermine generieren"), serie);
    NeuZBitBtn->setObjectName(QStringLiteral("NeuZBitBtn"));
    auto* knoepfe = new QVBoxLayout;
    for (QPushButton* b : {EdBitBtn, DelBitBtn})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    sg->addWidget(SerieRadio, 0, 0, 1, 2);
    sg->addWidget(cxGridZtEdit, 1, 0);
    sg->addLayout(knoepfe, 1, 1);
    sg->addWidget(NeuZBitBtn, 2, 0, Qt::AlignLeft);
    box->addWidget(serie, 1);

    BitBtn35a = new QPushButton(QStringLiteral("§&35a"), seite);
    BitBtn35a->setObjectName(QStringLiteral("BitBtn35a"));
    BitBtn35a->setToolTip(QStringLiteral("Anteil Haushaltsnahe Dienstleistung, Personalkosten, Handwerkerleistung nach §35a EStG"));
    auto* hd = new QHBoxLayout;
    hd->addWidget(BitBtn35a);
    hd->addStretch();
    box->addLayout(hd);

    InstallEnterToNextControl(DateTimePicker1);
    InstallEnterToNextControl(NumberEdit1);
    connect(NumberEdit1, &QLineEdit::editingFinished, this, [this] { EinRadio->setChecked(true); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { EinRadio->setChecked(true); });
    connect(NeuZBitBtn, &QPushButton::clicked, this, &TZTEditDlg::NeuZBitBtnClick);
    connect(EdBitBtn, &QPushButton::clicked, this, &TZTEditDlg::EdBitBtnClick);
    connect(cxGridZtEdit, &QTableWidget::cellDoubleClicked, this, &TZTEditDlg::EdBitBtnClick);
    connect(DelBitBtn, &QPushButton::clicked, this, &TZTEditDlg::DelBitBtnClick);
    connect(BitBtn35a, &QPushButton::clicked, this, &TZTEditDlg::BitBtn35aClick);
    return seite;
}

QWidget* TZTEditDlg::buildUeberweisungSeite()
{
    auto* seite = new QWidget(this);
    auto* g = new QGridLayout(seite);
    BankCBox = new QComboBox(seite);
    BankCBox->setObjectName(QStringLiteral("BankCBox"));
    BankCBox->setMinimumWidth(420);
    Edit1 = ztNurLesen(seite, QStringLiteral("Edit1"));
    Edit2 = ztNurLesen(seite, QStringLiteral("Edit2"));
    Edit3 = ztNurLesen(seite, QStringLiteral("Edit3"));
    Edit4 = ztNurLesen(seite, QStringLiteral("Edit4"));
    UebBitBtn = new QPushButton(QStringLiteral("&Bearbeiten"), seite);
    UebBitBtn->setObjectName(QStringLiteral("UebBitBtn"));
    DBVZweck1CBox = new QComboBox(seite);
    DBVZweck2CBox = new QComboBox(seite);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("Auftraggeber:"), seite), row, 0);
    g->addWidget(BankCBox, row++, 1, 1, 2);
    auto* empf = new QGroupBox(seite);
    auto* eg = new QGridLayout(empf);
    int er = 0;
    for (auto [caption, edit] : {std::pair{"Empfänger", Edit1}, std::pair{"Konto-Nr. Empfängers", Edit2},
                                 std::pair{"Bankleitzahl", Edit3}, std::pair{"Bei Kreditinstitut", Edit4}}) {
        eg->addWidget(new QLabel(QString::fromUtf8(caption), empf), er, 0);
        eg->addWidget(edit, er++, 1);
    }
    eg->addWidget(UebBitBtn, er, 1, Qt::AlignRight);
    g->addWidget(empf, row++, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Verwendungszweck (max. 27 Zeichen)"), seite), row++, 0, 1, 3);
    auto* zweck = new QGridLayout;
    int zeile = 0;
    for (auto [combo, name] : {std::pair{DBVZweck1CBox, "DBVZweck1CBox"}, std::pair{DBVZweck2CBox, "DBVZweck2CBox"}}) {
        combo->setObjectName(QString::fromLatin1(name));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(300);
        InstallEnterToNextControl(combo);
        zweck->addWidget(combo, zeile, 0);
        // Typing stops at the purpose line's length, which the counter beside it shows; Backspace
        // always works.
        zweck->addWidget(new ZeichenZaehler(combo->lineEdit(), kVZweckLaenge, kDtausZweckZeile, seite), zeile++, 1);
    }
    g->addLayout(zweck, row++, 0, 1, 2);
    g->setColumnStretch(2, 1);
    g->setRowStretch(row, 1);
    connect(UebBitBtn, &QPushButton::clicked, this, &TZTEditDlg::UebBitBtnClick);
    return seite;
}

// --- Opening ------------------------------------------------------------------------------------------------

bool TZTEditDlg::Execute()
{
    // Preparing is kept apart from showing, and the window doesn't open at all when the payment
    // can't be held or read.
    if (!Vorbereiten())
        return false;
    return exec() == QDialog::Accepted;
}

// Brings the dialog into its opening state for the payment Ztnr, or for a new one when Ztnr is
// negative. It resets lists, entry and controls each time, so one dialog object can serve several
// openings. The order matters: the entry comes first, then the house with its data and banks, then
// the controls that show them. False means that the dialog must not be shown.
bool TZTEditDlg::Vorbereiten()
{
    db::Connection& conn = MainConnection();
    cxGridZtEdit->setRowCount(0);
    BMwstCBox->clear();
    // The rates are stored as fractions under the indexes 1 to 8 and listed in percent, so 0.19
    // appears as 19. List position 0 is thus rate 1. The texts are more than display: fensterLesen
    // turns the chosen one back into the number.
    if (Vars)
        for (int i = 1; i <= 8; ++i)
            BMwstCBox->addItem(Money::fromDouble(Vars->MwstSatz[size_t(i)] * 100).toString());
    FillBuchungstexte();

    m_e = ZTerminEingabe{};
    if (Ztnr >= 0) {
        // The payment is held before it is read, so what the editor shows is the state it holds.
        // SatzHalten gets the message for a failure, and without a hold the opening ends here.
        m_sperre = SatzHalten([&] { return ZTerminSperren(conn, Ztnr); },
                              QStringLiteral("Der Zahlungstermin konnte nicht gelesen werden."));
        if (!m_sperre)
            return false;
        try {
            std::optional<ZTerminEingabe> gelesen = ZTerminLesen(conn, Ztnr);
            if (!gelesen) {
                // No such payment any more: the hold is given back and the opening fails without a
                // message.
                sperreAufheben();
                return false;
            }
            m_e = *gelesen;
        } catch (const db::DbError& e) {
            if (Vars)
                Vars->ShowDbError(QStringLiteral("Der Zahlungstermin konnte nicht gelesen werden."), e);
            sperreAufheben();
            return false;
        }
        // A stored payment brings its own house, which replaces whatever the caller had set in
        // Haus.
        Haus = m_e.Haus;
    }
    // For a new payment the caller's house enters the entry here. LoadHausDaten and LoadBanken
    // read it from m_e, so this has to come before them.
    m_e.Haus = Haus;

    QStringList haeuser;
    int haus = Haus;
    if (DM_2)
        DM_2->FillHausList(haeuser, haus, -1);
    HausCBox->clear();
    HausCBox->addItems(haeuser);
    // The list entries begin with the house number in three digits, so house 7 is looked for as
    // "007". Without a match the first entry is selected.
    const QString nummer = QString::number(Haus).rightJustified(3, u'0');
    int index = 0;
    for (int i = 0; i < haeuser.size(); ++i)
        if (haeuser[i].left(3) == nummer)
            index = i;
    HausCBox->setCurrentIndex(haeuser.isEmpty() ? -1 : index);
    LoadHausDaten();

    const bool neu = m_e.neu();
    setWindowTitle(neu ? QStringLiteral("Neuer Zahlungstermin") : QStringLiteral("Zahlungstermin bearbeiten"));
    // A series can be generated only for a new payment; a stored one is a single date.
    findChild<QGroupBox*>(QStringLiteral("SerieGruppe"))->setVisible(neu);
    EinRadio->setChecked(true);
    if (neu) {
        BMwstCBox->setCurrentIndex(0);
        LoadBanken(-1);
        m_e.Faellig = QDate::currentDate();
        // When the database yields a sole creditor, it is preset as payee and the user needn't
        // look it up.
        if (const auto kreditor = ZTEinzigerKreditor(conn)) {
            m_e.LiefNr = kreditor->first;
            m_e.LiefStr = QStringLiteral("%1 %2").arg(kreditor->first).arg(kreditor->second);
        }
        BTextCBox->setEditText(QString());
        NumberEdit1->SetValue(0);
        DBVZweck1CBox->setEditText(QString());
        DBVZweck2CBox->setEditText(QString());
    } else {
        BMwstCBox->setCurrentIndex(mwstIndexFuer(m_e.Mwst));
        LoadBanken(m_e.GKonto);
        BTextCBox->setEditText(m_e.Text);
        NumberEdit1->SetValue(m_e.Betrag.toDouble());
        DBVZweck1CBox->setEditText(m_e.VZweck1);
        DBVZweck2CBox->setEditText(m_e.VZweck2);
    }
    // A stored payment without a valid date starts with today, as the date field can't be left
    // empty.
    DateTimePicker1->setDate(m_e.Faellig.isValid() ? m_e.Faellig : QDate::currentDate());
    KontoLabel->setText(m_e.Konto >= 0 ? m_e.KontoStr : kZTEditKeinKonto);
    SetEmpfaengerArt(m_e.UArt);
    // Without a payee the hint depends on the kind: a payment to the reserves goes to an account,
    // any other to a supplier.
    LiefLabel->setText(m_e.LiefNr >= 0 ? m_e.LiefStr : (m_e.UArt == kZTRuecklage ? kZTEditKeinKonto : kZTEditKeinLieferant));
    UebCheckBox->setChecked(m_e.Ueberweisung);
    SplitUmschalten(m_e.Split);
    SplitListeZeigen();
    TransferfelderZeigen();
    UpdateTerminButtons();
    // The entry carries §35a shares only after their dialog was confirmed in this session. The
    // flag tells BitBtn35aClick to clear that dialog, which is kept between openings and may still
    // show the shares of another payment.
    m_e.HD.reset();
    m_ersterHDAufruf = true;
    cxPageControl1->setCurrentIndex(0);
    return true;
}

int TZTEditDlg::mwstIndexFuer(double mwst) const
{
    // Rates are compared with a tolerance, since the list texts are rounded and the stored value
    // is floating point: 19.0004 still finds the entry for 19, while 19.5 doesn't. The first match
    // wins, and a rate no longer in the preferences falls back to position 0.
    for (int i = 0; i < BMwstCBox->count(); ++i)
        if (std::abs(ZTUstTextToFloat(BMwstCBox->itemText(i)) - mwst) < 0.001)
            return i;
    return 0;
}

void TZTEditDlg::LoadHausDaten()
{
    // Must follow each change of m_e.Haus. The house kind steers the account selection and the
    // §35a dialog, and the name becomes the receiver of payments to the reserves.
    const auto [art, name] = ZTHausDaten(MainConnection(), m_e.Haus);
    m_hausArt = art;
    m_ruecklagenName = name;
}

void TZTEditDlg::LoadBanken(int bankNr)
{
    QStringList liste;
    m_banken.clear();
    int akt = bankNr;
    // m_banken is filled together with the list and translates a list position back to the bank's
    // number in fensterLesen, so the combo box must not be sorted or extended on its own. Passing
    // -1 asks for no particular bank.
    const int index = DM_2 ? DM_2->FillBankList(liste, m_e.Haus, -1, false, m_banken, akt) : -1;
    BankCBox->clear();
    BankCBox->addItems(liste);
    // When the wanted bank isn't found, the first one is selected; an empty list has no selection,
    // which fensterLesen reads as bank -1.
    BankCBox->setCurrentIndex(liste.isEmpty() ? -1 : std::max(index, 0));
}

void TZTEditDlg::FillBuchungstexte(const QStringList& vorne)
{
    // The texts given by the caller, such as the standard texts of a chosen account, stand before
    // the general ones.
    QStringList texte = vorne;
    if (Vars && Vars->AusgabeTexte)
        texte += *Vars->AusgabeTexte;
    for (QComboBox* c : {BTextCBox, DBVZweck1CBox, DBVZweck2CBox}) {
        // Clearing an editable combo box empties its edit line as well, so what the user typed is
        // saved and put back.
        const QString text = c->currentText();
        c->clear();
        c->addItems(texte);
        c->setEditText(text);
    }
}

void TZTEditDlg::SetEmpfaengerArt(int uart)
{
    // All changes of the payee kind after loading go through here, so that caption, split box and
    // buttons keep to m_e.UArt. Splitting and the §35a shares are offered for supplier payments
    // alone.
    m_e.UArt = uart;
    FuerLabel->setText(ZTFuerCaption(uart));
    BitBtn35a->setEnabled(uart == kZTLieferant);
    cxCheckBoxSplitNoSplit->setVisible(uart == kZTLieferant);
    // The reserves' window that chooses the receiving investment account is not connected yet.
    const bool ruecklageOhneFenster = uart == kZTRuecklage && !RuecklagenKontoWaehlen;
    UebBitBtn->setEnabled(!ruecklageOhneFenster);
    UebBitBtn->setToolTip(ruecklageOhneFenster ? kZTEditNichtVerfuegbar : QString());
}

void TZTEditDlg::TransferfelderZeigen()
{
    Edit1->setText(m_e.Empfaenger);
    Edit2->setText(m_e.EmpfKonto);
    Edit3->setText(m_e.EmpfBlz);
    Edit4->setText(m_e.EmpfBank);
}

void TZTEditDlg::SplitListeZeigen()
{
    // The table is rebuilt from m_e.Teile in its order, so table row n is always part n. Editing
    // and deleting count on that, and the table must therefore never be sorted.
    cxGridBuchenSplit->setRowCount(0);
    for (const ZTSplitTeil& t : m_e.Teile) {
        const int r = cxGridBuchenSplit->rowCount();
        cxGridBuchenSplit->insertRow(r);
        cxGridBuchenSplit->setItem(r, spHaus, ztZelle(QString::number(t.Haus).rightJustified(3, u'0')));
        cxGridBuchenSplit->setItem(r, spKnr, ztZelle(QString::number(t.Konto)));
        cxGridBuchenSplit->setItem(r, spKonto, ztZelle(t.KontoStr));
        cxGridBuchenSplit->setItem(r, spText, ztZelle(t.Text));
        cxGridBuchenSplit->setItem(r, spUst, ztZelle(ztUstText(t.Mwst), true));
        cxGridBuchenSplit->setItem(r, spBetrag, ztZelle(t.Betrag.toString(), true));
        cxGridBuchenSplit->setItem(r, spName, ztZelle(t.Name));
    }
    SplitLeerLabel->setVisible(m_e.Teile.isEmpty());
}

void TZTEditDlg::TermineZeigen(const QList<ZTDatum>& termine)
{
    // Unlike the split parts, the dates are held in the table cells themselves until fensterLesen
    // reads them back. A list given here replaces the previous one completely.
    cxGridZtEdit->setRowCount(0);
    for (const ZTDatum& d : termine) {
        const int r = cxGridZtEdit->rowCount();
        cxGridZtEdit->insertRow(r);
        cxGridZtEdit->setItem(r, 0, ztZelle(DateToText(d.Faellig)));
        cxGridZtEdit->setItem(r, 1, ztZelle(d.Betrag.toString(), true));
    }
    UpdateTerminButtons();
}

void TZTEditDlg::UpdateTerminButtons()
{
    const bool zeilen = cxGridZtEdit->rowCount() > 0;
    EdBitBtn->setEnabled(zeilen);
    DelBitBtn->setEnabled(zeilen);
}

// --- House, account, payee --------------------------------------------------------------------------------

void TZTEditDlg::HausCBoxChange()
{
    // The house number is taken from the first three characters, "012" giving 12. A text without a
    // number there, such as that of an empty list, changes nothing.
    bool ok = false;
    const int onr = HausCBox->currentText().left(3).toInt(&ok);
    if (!ok)
        return;
    // Both the dialog's and the entry's house are set before the two loads, which look at
    // m_e.Haus.
    m_e.Haus = Haus = onr;
    LoadBanken(-1);
    LoadHausDaten();
    SetEmpfaengerArt(kZTLieferant);
    // Account, payee and reserve position belong to the old house and would be wrong for the new
    // one; -1 marks each as not chosen.
    m_e.Konto = m_e.LiefNr = m_e.RlaKnr = -1;
    m_e.RLPos = -1;
    m_e.KontoStr.clear();
    m_e.LiefStr.clear();
    KontoLabel->setText(kZTEditKeinKonto);
    LiefLabel->setText(kZTEditKeinLieferant);
    // Runs after the numbers were reset, since it works on the entry as it stands; the transfer
    // page is then redrawn from it.
    ZTEmpfaengerLaden(m_e);
    TransferfelderZeigen();
}

void TZTEditDlg::HausSpeedButtonClick()
{
    if (PickHausForCombo(HausCBox))
        HausCBoxChange();
}

void TZTEditDlg::KontoSpeedButtonClick()
{
    if (!KontoWaehlen)
        return;
    // An account not yet chosen is -1 in the entry, but the selection is started with 0 then.
    const auto wahl = KontoWaehlen(m_e.Haus, std::max(m_e.Konto, 0), 1, m_hausArt);
    if (!wahl)
        return;
    const TKtoAuswDlg::TErgebnis& k = wahl->first;
    m_e.Konto = k.KontoNr;
    m_e.RLPos = k.RLPos;
    // The chosen account decides what kind of payment this is: a reserve position of 0 or more
    // makes it a payment to the reserves, a negative one a supplier payment.
    const int art = k.RLPos < 0 ? kZTLieferant : kZTRuecklage;
    // The payee is dropped only when the kind changes, because a supplier can't receive a reserves
    // payment or the other way round. Moving from one supplier account to another keeps the
    // supplier and the transfer data.
    if (art != m_e.UArt) {
        SetEmpfaengerArt(art);
        m_e.LiefNr = m_e.RlaKnr = -1;
        m_e.LiefStr.clear();
        LiefLabel->setText(art == kZTLieferant ? kZTEditKeinLieferant : kZTEditKeinKonto);
        ZTEmpfaengerLaden(m_e);
        TransferfelderZeigen();
    }
    m_e.KontoStr = k.KontoText;
    KontoLabel->setText(k.KontoText);
    // Up to five standard texts of the account, numbered from 1, move to the top of the text
    // lists; blank ones are left out. With texts 1 and 3 filled, those two lead the list.
    QStringList standard;
    for (int i = 1; i <= 5; ++i)
        if (!k.Buchungstexte[size_t(i)].trimmed().isEmpty())
            standard << k.Buchungstexte[size_t(i)];
    FillBuchungstexte(standard);
}

void TZTEditDlg::LiefSpeedButtonClick()
{
    if (!KontoWaehlen)
        return;
    // The same selection dialog serves both kinds, with 14 listing suppliers and 17 used for
    // payments to the reserves.
    const auto wahl = KontoWaehlen(m_e.Haus, std::max(m_e.LiefNr, 0), m_e.UArt == kZTLieferant ? 14 : 17, m_hausArt);
    if (!wahl)
        return;
    const TKtoAuswDlg::TErgebnis& k = wahl->first;
    // LiefNr holds the number of the payee whichever kind it is; m_e.UArt tells how to understand
    // it. It has to be set before ZTEmpfaengerLaden, which looks up the transfer data for the
    // entry.
    m_e.LiefNr = k.KontoNr;
    m_e.RLPos = k.RLPos;
    m_e.LiefStr = k.KontoText;
    LiefLabel->setText(k.KontoText);
    ZTEmpfaengerLaden(m_e);
    TransferfelderZeigen();
    // A supplier taken from all suppliers is linked to the house's account it pays for.
    if (m_e.UArt == kZTLieferant && Vars && Vars->LiefObj && wahl->second && m_e.Konto >= 0) {
        // The link needs the account already chosen at this moment. A payee without a supplier
        // number isn't linked, and a database error is reported while the choice of the payee
        // stays.
        try {
            if (const std::optional<int> lnr = LiefKnrZuKontakt(MainConnection(), m_e.LiefNr))
                (void)LiefZuordnungHinzufuegen(MainConnection(), LiefZuordnung{*lnr, m_e.Haus, m_e.Konto, m_e.LiefNr, {}});
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Der Lieferant konnte dem Konto nicht zugeordnet werden."), e);
        }
    }
}

void TZTEditDlg::UebBitBtnClick()
{
    if (m_e.UArt == kZTRuecklage) {
        // The investment account is looked up by the position within the house's reserves, so one
        // must have been chosen first.
        if (m_e.RLPos < 0) {
            showInformation(QStringLiteral("Bitte wählen Sie zuerst im Register \"Zahlungstermin für...\" ein Rücklagenkonto aus."));
            return;
        }
        if (!RuecklagenKontoWaehlen)
            return;
        const auto konto = RuecklagenKontoWaehlen(m_e.Haus, m_e.RLPos, QStringLiteral("Rücklagen Haus ") + HausCBox->currentText());
        if (!konto)
            return;
        // The chosen account supplies number, bank code and bank, but the receiver's name is the
        // one LoadHausDaten read for the house.
        m_e.Empfaenger = m_ruecklagenName;
        m_e.EmpfKonto = konto->Konto;
        m_e.EmpfBlz = konto->Blz;
        m_e.EmpfBank = konto->Bank;
        m_e.RlaKnr = konto->Knr;
        TransferfelderZeigen();
        return;
    }
    if (m_e.LiefNr < 0) {
        showInformation(QStringLiteral("Bitte wählen Sie zuerst im Register \"Zahlungstermin für...\" einen Lieferanten aus."));
        return;
    }
    try {
        db::Connection& conn = MainConnection();
        // LiefNr is the number of the contact; the supplier record is found through its own
        // number. Without one there is nothing to edit and the method ends silently.
        const std::optional<int> knr = LiefKnrZuKontakt(conn, m_e.LiefNr);
        if (!knr)
            return;
        // A missing record, an unset hook and a cancelled dialog are treated alike: the transfer
        // fields stay as they are.
        std::optional<LiefSatz> satz = LiefSatz::Lesen(conn, *knr);
        if (!satz || !LieferantBearbeiten || !LieferantBearbeiten(*satz))
            return;
        // The values come from the record as the dialog returned it, so changes to the bank
        // details show at once without another read.
        m_e.Empfaenger = satz->text(QStringLiteral("NAME"));
        m_e.EmpfKonto = satz->text(QStringLiteral("KONTO"));
        m_e.EmpfBlz = satz->text(QStringLiteral("BLZ"));
        m_e.EmpfBank = satz->text(QStringLiteral("BANK"));
        TransferfelderZeigen();
    } catch (const db::DbError& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Der Lieferant konnte nicht gelesen werden."), e);
    }
}

void TZTEditDlg::BTextCBoxExit()
{
    // Only an empty purpose line is filled, so a text the user entered there is never overwritten.
    // The posting text may have 70 characters and is cut to the length of a purpose line.
    if (DBVZweck1CBox->currentText().isEmpty())
        DBVZweck1CBox->setEditText(BTextCBox->currentText().left(kVZweckLaenge));
}

// --- Split parts ----------------------------------------------------------------------------------------------

void TZTEditDlg::SplitUmschalten(bool split)
{
    // Switches the view and the kind of entry only; the parts in m_e.Teile are kept, so going back
    // and forth loses none.
    m_e.Split = split;
    SplitPanels->setCurrentIndex(split ? 1 : 0);
    // Each page has its own tick box, and the one on the single-account page must always be clear
    // and the one on the split page always ticked. A click has just turned one of them round, so
    // both are set back for the next time their page appears.
    cxCheckBoxSplitNoSplit->setChecked(false);
    cxCheckBoxSplitSplit->setChecked(true);
    // In a split each part has its own text and rate, so the common fields are hidden. Their lists
    // still serve as source for the part dialog.
    for (QWidget* w : std::initializer_list<QWidget*>{BTextLabel, BTextCBox, BMwstLabel, BMwstCBox})
        w->setVisible(!split);
}

void TZTEditDlg::SplitAddBitBtnClick()
{
    // The total typed on the date page has to be in the entry before the check and the sums below
    // use it.
    fensterLesen();
    if (const auto m = ZTSplitHinzufuegenPruefen(m_e)) {
        meldungZeigen(*m);
        return;
    }
    Money gesamt;
    (void)ZTGesamtBetrag(m_e, gesamt);
    // The part dialog is created on first use and then kept, with this dialog as its owner. It
    // therefore still holds the values of the last part, and what matters has to be set again
    // before each showing.
    if (!m_splitEd)
        m_splitEd = new TOnlSplitEdDlg(this);
    TOnlSplitEdDlg& d = *m_splitEd;
    d.Neu = true;
    d.Haus = m_e.Haus;
    d.BankNr = m_e.GKonto;
    d.KontoArt = 1;
    d.OhneBelNr = true;
    d.GesamtBetrag = gesamt.toDouble();
    // The dialog gets the total and the sum of the parts entered so far. With a total of 500 and
    // parts of 200 and 100 these are 500 and 300.
    d.SummeTeile = ZTSummeTeile(m_e).toDouble();
    d.SetKonto(0, QStringLiteral("Bitte Konto auswählen..."));
    d.BetragEdit->SetValue(0);
    // The rates are copied in the same order, which is why the selected position can be carried
    // over unchanged.
    d.MwstCBox->clear();
    for (int i = 0; i < BMwstCBox->count(); ++i)
        d.MwstCBox->addItem(BMwstCBox->itemText(i));
    d.MwstCBox->setCurrentIndex(BMwstCBox->currentIndex());
    d.TextCBox->clear();
    for (int i = 0; i < BTextCBox->count(); ++i)
        d.TextCBox->addItem(BTextCBox->itemText(i));
    d.TextCBox->setEditText(QString());
    d.Vorbereiten();
    // A hook can take the place of the modal dialog; cancelling in either form adds no part.
    const bool ok = SplitTeilZeigen ? SplitTeilZeigen(d) : d.exec() == QDialog::Accepted;
    if (!ok)
        return;
    ZTSplitTeil t;
    // The part's house is the one chosen in the dialog and may differ from that of the payment.
    t.Haus = d.GewaehlterHaus();
    t.Konto = d.KontoNr;
    t.Name = d.KontoNameLabel->text();
    t.KontoStr = TVars::KontoNrToText(t.Konto) + u' ' + t.Name;
    t.Text = d.TextCBox->currentText().trimmed();
    t.Mwst = ZTUstTextToFloat(d.MwstCBox->currentText());
    t.Betrag = Money::fromDouble(TakeNumber(d.BetragEdit));
    m_e.Teile << t;
    SplitListeZeigen();
}

void TZTEditDlg::SplitEditBitBtnClick()
{
    if (m_e.Teile.isEmpty()) {
        showInformation(kZTEditKeinEintrag);
        return;
    }
    fensterLesen();
    Money gesamt;
    // Without a usable total the parts can't be compared with it, so the user is led to the field
    // concerned.
    if (const auto m = ZTGesamtBetrag(m_e, gesamt)) {
        meldungZeigen(*m);
        return;
    }
    // The row is limited to the last part, and the check above has made sure that there is one.
    const int row = std::min(ztZeile(cxGridBuchenSplit), int(m_e.Teile.size()) - 1);
    // A reference into the list, still written to after the dialog has closed. Nothing may add or
    // remove parts in between.
    ZTSplitTeil& t = m_e.Teile[row];
    if (!m_splitEd)
        m_splitEd = new TOnlSplitEdDlg(this);
    TOnlSplitEdDlg& d = *m_splitEd;
    d.Neu = false;
    d.Haus = t.Haus;
    d.BankNr = m_e.GKonto;
    d.KontoArt = 1;
    d.OhneBelNr = true;
    d.GesamtBetrag = gesamt.toDouble();
    // The sum still contains the old amount of the part being edited; Neu = false tells the dialog
    // that this is no additional part.
    d.SummeTeile = ZTSummeTeile(m_e).toDouble();
    d.SetKonto(t.Konto, ZTKontoBez(MainConnection(), t.Haus, t.Konto));
    d.BetragEdit->SetValue(t.Betrag.toDouble());
    d.MwstCBox->clear();
    for (int i = 0; i < BMwstCBox->count(); ++i)
        d.MwstCBox->addItem(BMwstCBox->itemText(i));
    // The list shows rates without the percent sign, so it is cut off before the search. A rate
    // that isn't in the list selects the first one.
    d.MwstCBox->setCurrentIndex(std::max(d.MwstCBox->findText(ztUstText(t.Mwst).chopped(1)), 0));
    d.TextCBox->setEditText(t.Text);
    d.Vorbereiten();
    const bool ok = SplitTeilZeigen ? SplitTeilZeigen(d) : d.exec() == QDialog::Accepted;
    if (!ok)
        return;
    t.Haus = d.GewaehlterHaus();
    t.Konto = d.KontoNr;
    t.Name = d.KontoNameLabel->text();
    t.KontoStr = TVars::KontoNrToText(t.Konto) + u' ' + t.Name;
    t.Text = d.TextCBox->currentText().trimmed();
    t.Mwst = ZTUstTextToFloat(d.MwstCBox->currentText());
    t.Betrag = Money::fromDouble(TakeNumber(d.BetragEdit));
    SplitListeZeigen();
}

void TZTEditDlg::SplitDelBitBtnClick()
{
    if (m_e.Teile.isEmpty()) {
        showInformation(kZTEditKeinEintrag);
        return;
    }
    // Removes the part at once, without a question; the change reaches the database only when the
    // payment is saved.
    m_e.Teile.removeAt(std::min(ztZeile(cxGridBuchenSplit), int(m_e.Teile.size()) - 1));
    SplitListeZeigen();
}

// --- Dates ----------------------------------------------------------------------------------------------------

void TZTEditDlg::NeuZBitBtnClick()
{
    SerieRadio->setChecked(true);
    // The generator window is kept after its first use and set up anew by Vorbereiten each time.
    if (!m_gen)
        m_gen = new TZTGenForm(this);
    m_gen->Vorbereiten();
    // Accepted dates replace the whole list, including dates edited by hand; cancelling keeps it.
    const bool ok = GeneratorZeigen ? GeneratorZeigen(*m_gen) : m_gen->exec() == QDialog::Accepted;
    if (ok)
        TermineZeigen(m_gen->Termine());
}

void TZTEditDlg::EdBitBtnClick()
{
    if (cxGridZtEdit->rowCount() == 0)
        return;
    // Edits the current row, or the first if there is none, however many rows are selected.
    const int row = ztZeile(cxGridZtEdit);
    if (!m_datBetr)
        m_datBetr = new TDatBetrDlg(this);
    // The values are read back from the cell texts. A date that can't be read is passed on as an
    // invalid QDate.
    m_datBetr->Setzen(TextToDate(cxGridZtEdit->item(row, 0)->text()).value_or(QDate()),
                      Money::parse(cxGridZtEdit->item(row, 1)->text()).toDouble());
    const bool ok = DatBetrZeigen ? DatBetrZeigen(*m_datBetr) : m_datBetr->exec() == QDialog::Accepted;
    if (!ok)
        return;
    // Written in the same form as in TermineZeigen, because fensterLesen parses these texts again
    // when saving.
    cxGridZtEdit->item(row, 0)->setText(DateToText(m_datBetr->Datum));
    cxGridZtEdit->item(row, 1)->setText(Money::fromDouble(m_datBetr->Betrag).toString());
}

void TZTEditDlg::DelBitBtnClick()
{
    if (cxGridZtEdit->rowCount() == 0) {
        showInformation(kZTEditKeinEintrag);
        return;
    }
    // A single date is deleted even if it isn't selected. With two or more, just the selected rows
    // go, and without a selection none does.
    if (cxGridZtEdit->rowCount() < 2) {
        cxGridZtEdit->setRowCount(0);
    } else {
        QList<int> rows;
        for (const QModelIndex& i : cxGridZtEdit->selectionModel()->selectedRows())
            rows << i.row();
        // Removed from the bottom up, because each removal moves the rows below it. With rows 1
        // and 3 selected, taking 1 first would turn row 3 into row 2, and the next call would hit
        // the wrong date.
        std::sort(rows.begin(), rows.end(), std::greater<>());
        for (int r : rows)
            cxGridZtEdit->removeRow(r);
    }
    UpdateTerminButtons();
}

// --- Household-services shares --------------------------------------------------------------------------

void TZTEditDlg::BitBtn35aClick()
{
    // Takes over the typed amount, text and dates first, since the checks and the values for the
    // dialog below come from the entry.
    fensterLesen();
    int onr = m_e.Haus, knr = m_e.Konto;
    QString kontoText = m_e.KontoStr;
    if (!m_e.Split && knr < 0) {
        showInformation(QStringLiteral("Bitte zuerst ein Konto im Register \"Zahlungstermin für...\" auswählen."));
        return;
    }
    if (m_e.Split) {
        if (m_e.Teile.isEmpty()) {
            showInformation(QStringLiteral("Bitte zuerst eine Splitbuchung eingeben."));
            return;
        }
        // In a split the shares are entered for the first part: its house, account and text go to
        // the dialog in place of the payment's own.
        onr = m_e.Teile.first().Haus;
        knr = m_e.Teile.first().Konto;
        kontoText = m_e.Teile.first().KontoStr;
    }
    // If the module that knows the accounts isn't there, the shares are refused just as for an
    // account that can't be apportioned.
    if (!U1_DM || !U1_DM->IsUmlageKonto(onr, knr)) {
        showInformation(QStringLiteral("Anteile §35a können nur für umlagefähige Konten eingegeben werden!\n\nHinweis: Wenn Sie "
                                       "Heizkosten über ein externes Abrechnungsunternehmen abrechnen, erhalten Sie\nvom "
                                       "Abrechnungsunternehmen eine separate Bescheinigung."));
        return;
    }
    // Built on first use. The rates and the net and VAT defaults from KOVA.INI are read just this
    // once, so later changes to them show only in a new payment dialog.
    if (!m_hd) {
        m_hd = new THDBetragEditDlg(this);
        if (Vars)
            m_hd->SetMwstSaetze(Vars->MwstSatz);
        IniFile kova(iniPath(ini::KovaIni));
        const QString abschnitt = QStringLiteral("HDBUCH");
        m_hd->CheckBoxAK3->setChecked(kova.ReadBool(abschnitt, QStringLiteral("AK3NETTO"), false));
        m_hd->CheckBoxAK4->setChecked(kova.ReadBool(abschnitt, QStringLiteral("AK4NETTO"), false));
        m_hd->BMwstCBox3->setCurrentIndex(kova.ReadInteger(abschnitt, QStringLiteral("AK3USTINDEX"), 2));
        m_hd->BMwstCBox4->setCurrentIndex(kova.ReadInteger(abschnitt, QStringLiteral("AK4USTINDEX"), 2));
    }
    THDBetragEditDlg& d = *m_hd;
    // At the first call after opening, the shares of an earlier payment are cleared. For a new
    // payment later calls skip this, so shares already entered can be corrected.
    if (m_ersterHDAufruf)
        d.Zeigen(HDAnteile{});
    if (m_e.neu()) {
        // The shares need an amount to refer to: at least one date in a series, otherwise an
        // amount other than zero. Stopping here leaves the first-call flag set, so the next
        // attempt starts with cleared shares again.
        if (m_e.Serie ? m_e.Termine.isEmpty() : m_e.Betrag.isZero()) {
            showInformation(QStringLiteral("Bitte zuerst einen Betrag eingeben."));
            return;
        }
        m_ersterHDAufruf = false;
    } else {
        try {
            // A stored payment always starts from the shares in the database. If they can't be
            // read the dialog doesn't open, so that empty shares aren't taken for the stored ones.
            d.Zeigen(LeseHDAnteile(MainConnection(), m_e.Ztnr, HDEigner::Zahlungstermin));
        } catch (const db::DbError& e) {
            if (Vars)
                Vars->ShowDbError(QStringLiteral("Die Anteile §35a konnten nicht gelesen werden."), e);
            return;
        }
    }
    // For a series the first date stands for all: with 300 due in March and 350 in June, the
    // shares are entered against 300 and the March date.
    const bool serie = m_e.Serie && !m_e.Termine.isEmpty();
    const QDate datum = serie ? m_e.Termine.first().Faellig : m_e.Faellig;
    const Money betrag = serie ? m_e.Termine.first().Betrag : m_e.Betrag;
    d.BuchungsDatum = DateToText(datum);
    d.BetragText = betrag.toString() + QStringLiteral(" €");
    d.Betrag = betrag.toDouble();
    d.Haus = onr;
    d.HausArt = m_hausArt;
    d.KontoText = kontoText;
    d.Knr = knr;
    d.BuchungsText = m_e.Split ? m_e.Teile.first().Text : m_e.Text;
    d.Vorbereiten();
    const bool ok = HDZeigen ? HDZeigen(d) : d.exec() == QDialog::Accepted;
    if (!ok)
        return;
    // Reached only after confirming, so a cancelled dialog leaves the shares of the entry
    // unchanged.
    m_e.HD = d.Anteile(knr);
}

// --- Saving ---------------------------------------------------------------------------------------------------

void TZTEditDlg::fensterLesen()
{
    // Reads the fields whose controls hold the current value. Account, payee, transfer data, split
    // parts and §35a shares aren't touched, as their handlers have already written them. Calling
    // it repeatedly does no harm, and each method that checks or passes on the entry must call it
    // first.
    m_e.Text = BTextCBox->currentText().trimmed();
    m_e.Mwst = ZTUstTextToFloat(BMwstCBox->currentText());
    m_e.Ueberweisung = UebCheckBox->isChecked();
    // The list position is translated to the bank's number; no selection or an unknown position
    // gives -1.
    m_e.GKonto = m_banken.value(BankCBox->currentIndex(), -1);
    m_e.VZweck1 = DBVZweck1CBox->currentText();
    m_e.VZweck2 = DBVZweck2CBox->currentText();
    // A stored payment is never saved as a series, whatever the hidden group contains.
    m_e.Serie = m_e.neu() && SerieRadio->isChecked();
    m_e.Faellig = DateTimePicker1->date();
    m_e.Betrag = Money::fromDouble(TakeNumber(NumberEdit1));
    // Rebuilt from the table on each call, so the dates can't double. An unreadable date becomes
    // an invalid one and is left to the checks.
    m_e.Termine.clear();
    for (int r = 0; r < cxGridZtEdit->rowCount(); ++r)
        m_e.Termine << ZTDatum{TextToDate(cxGridZtEdit->item(r, 0)->text()).value_or(QDate()),
                               Money::parse(cxGridZtEdit->item(r, 1)->text())};
}

const ZTerminEingabe& TZTEditDlg::Eingabe()
{
    // Gives callers the entry with the current contents of the controls. The reference points to
    // the dialog's own entry, which changes with further input.
    fensterLesen();
    return m_e;
}

void TZTEditDlg::meldungZeigen(const ZTMeldung& m)
{
    showInformation(m.Text);
    // The message counts pages from 1, the tab widget from 0, so page 2 opens the date page. The
    // page is changed before the focus is set, as a field on a hidden page can't receive it.
    cxPageControl1->setCurrentIndex(m.Seite - 1);
    if (m.Feld == ZTMeldung::Fokus::Betrag)
        NumberEdit1->setFocus();
    else if (m.Feld == ZTMeldung::Fokus::Text)
        BTextCBox->setFocus();
}

void TZTEditDlg::OKBtnClick()
{
    // Saves in a fixed order: read the controls, check the entry, settle the question of the
    // transfer, check again and write. Each stop leaves the dialog open with the input intact.
    fensterLesen();
    if (const auto m = ZTPruefen(m_e)) {
        meldungZeigen(*m);
        return;
    }
    // Asked only when no transfer was ticked. "Yes" ticks the box and stops, so that the user can
    // complete the transfer page; the next click on save reads the tick and skips the question.
    // "No" goes on without a transfer.
    if (!m_e.Ueberweisung) {
        if (MsgDlg(ZTUeberweisungFrage(), mtConfirmation, 0, mbYesNo) == mrYes) {
            UebCheckBox->setChecked(true);
            showInformation(ZTUeberweisungMarkiert());
            return;
        }
    }
    // The second check comes after the question, when it is settled whether a transfer will be
    // made.
    if (const auto m = ZTVorSchreibenPruefen(m_e)) {
        meldungZeigen(*m);
        return;
    }
    try {
        ZTerminSchreiber schreiber(MainConnection());
        // The caller's hook is handed to the writer before the save, and what the save returns is
        // kept in Gespeichert for the caller.
        schreiber.VorCommit = VorCommit;
        Gespeichert = schreiber.Speichern(m_e);
        // Saved: the payment is given back.
        m_sperre.reset();
    } catch (const db::DbError& e) {
        // The save took back its own writes; the editor keeps what the user entered and the payment.
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Der Zahlungstermin konnte nicht gespeichert werden."), e);
        return;
    }
    // Accepting doesn't pass through reject, which is why the payment has been given back above
    // already.
    accept();
}

void TZTEditDlg::sperreAufheben()
{
    m_sperre.reset();
}

void TZTEditDlg::CancelBtnClick()
{
    reject();
}

void TZTEditDlg::reject()
{
    // Cancel button, Escape and the close box all end here, so the payment is given back on each
    // of them. For a new payment there is no hold and the call does nothing.
    sperreAufheben();
    QDialog::reject();
}

} // namespace kovaro
