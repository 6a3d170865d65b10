/*
 * Drives a two-page dialog that posts the agreed payments of one month for one house or all listed
 * houses. Page 0 picks house, month, year and posting date and draws a state picture for each
 * month of the year; page 1 shows progress and then the rows created. The posting itself and the
 * month states come from m_kern, while the created rows are read from U1_DM->ASollMemData. The
 * flag m_liste decides what OKBtn and CancelBtn do. Vorbereiten has to run before the dialog is
 * shown, because it fills the house and year boxes that the handlers read.
 */
#include "payments/ui/a_sollst_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "bookkeeping/man_soll.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/progress.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "payments/ui/s_soll_state_dlg.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Takes months from 1 to 12. The German locale is fixed here, so the names do not follow the
// language of the system.
QString aSollstMonatsName(int monat)
{
    return QLocale(QLocale::German).monthName(monat, QLocale::LongFormat);
}

/// The picture of a month's state: a filled green disc (processed in every house), an empty ring
/// (in none), a half-filled amber disc (in some).
QPixmap aSollstBild(AutomatischeSollstellung::MonatsZustand zustand)
{
    QPixmap bild(16, 16);
    // A new QPixmap has undefined content, so without this fill the corners around the disc could
    // show garbage.
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF kreis(1.5, 1.5, 13, 13);
    switch (zustand) {
    case AutomatischeSollstellung::Verarbeitet:
        p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 1.2));
        p.setBrush(QColor(0x43, 0xa0, 0x47));
        p.drawEllipse(kreis);
        p.setPen(QPen(Qt::white, 2));
        // The white tick is drawn last, over the green disc, so the state can be told without
        // relying on colour.
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
        break;
    case AutomatischeSollstellung::TeilweiseVerarbeitet:
        p.setPen(QPen(QColor(0xc7, 0x7c, 0x02), 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(kreis);
        p.setBrush(QColor(0xf9, 0xa8, 0x25));
        // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 90 * 16 and spanning 180 * 16 fills the left half; the white disc drawn
        // before it remains visible on the right.
        p.drawPie(kreis, 90 * 16, 180 * 16);
        break;
    case AutomatischeSollstellung::NichtVerarbeitet:
        p.setPen(QPen(QColor(0x75, 0x75, 0x75), 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(kreis);
        break;
    }
    return bild;
}

} // namespace

/// The status label shows what the run is posting; the first step turns to the list page.
class TASollstDlg::Fortschritt : public ProgressReporter
{
public:
    // Keeps only a reference, so the dialog must outlive the reporter; OKBtnClick creates it on
    // the stack for a single run.
    explicit Fortschritt(TASollstDlg& dlg) : m_dlg(dlg) {}
    void setText(const QString& text) override { m_dlg.StatusLabel->setText(text); }
    // The step value is ignored. Any call switches to the list page, so a run that ends without
    // rows has to be taken back by zurMonatsseite.
    void setStep(double) override
    {
        m_dlg.Seiten->setCurrentIndex(1);
        m_dlg.btnDrucken->hide();
    }
    void StepIt() override {}

private:
    TASollstDlg& m_dlg;
};

// DM_2 and U1_DM are dereferenced here and must exist before the dialog is created. Both pages are
// built before the buttons are connected, and the house and year boxes stay empty until
// Vorbereiten.
TASollstDlg::TASollstDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ASollstDlg"));
    setWindowTitle(QStringLiteral("Automatische Sollstellung der vereinbarten Zahlungen"));
    m_kern = std::make_unique<AutomatischeSollstellung>(MainConnection(), *DM_2, *U1_DM);

    auto* root = new QVBoxLayout(this);
    Seiten = new QStackedWidget(this);
    Seiten->setObjectName(QStringLiteral("Seiten"));
    // The order of these two calls defines the page numbers used elsewhere: 0 is the month page, 1
    // the list page.
    Seiten->addWidget(buildMonatsSeite());
    Seiten->addWidget(buildListenSeite());
    root->addWidget(Seiten, 1);

    auto* buttons = new QHBoxLayout;
    btnDrucken = AddDialogButton(this, buttons, QStringLiteral("&Drucken"), QStringLiteral("btnDrucken"));
    buttons->addStretch();
    OKBtn = AddDialogButton(this, buttons, QStringLiteral("&Sollstellen"), QStringLiteral("OKBtn"));
    CancelBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("CancelBtn"));
    AddHelpButton(this, buttons, 29)->setText(QStringLiteral(" &Hilfe"));
    root->addLayout(buttons);
    btnDrucken->hide();
    connect(OKBtn, &QPushButton::clicked, this, &TASollstDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TASollstDlg::CancelBtnClick);
    connect(btnDrucken, &QPushButton::clicked, this, &TASollstDlg::btnDruckenClick);

    // Held as a callable member, as is Drucken below, so the action can be replaced without
    // touching the click handlers, which test it for being empty first. The status dialog is
    // created on first use and then reused.
    MonatsStatusZeigen = [this](int jahr, int monat, int haus) {
        if (!m_status)
            m_status = std::make_unique<TSSollStateDlg>(this);
        m_status->ShowMonthStatus(jahr, monat, SollFlagTabelle::Sollgest, haus);
    };
    Drucken = [](const reports::BerichtKopf& kopf) { BerichtWaehlenUndDrucken(QStringLiteral("TASollstDlg"), kopf); };
    ApplyLookAndFeel(this);
    // The dialog cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);
}

// The rows live in the shared data module, not in the dialog, and closing from the list page
// leaves them there, so they are cleared here. The module may already be gone at this point, hence
// the check.
TASollstDlg::~TASollstDlg()
{
    if (U1_DM)
        U1_DM->ASollMemData.clearRows();
}

// Builds page 0. Signals are connected only at the end, after the boxes have their first contents
// and every widget the slots touch exists; connecting earlier would call titel() or
// LoadMonatsStatus() on a half-built page.
QWidget* TASollstDlg::buildMonatsSeite()
{
    auto* seite = new QWidget(this);
    auto* box = new QVBoxLayout(seite);
    box->setContentsMargins(0, 0, 0, 0);

    auto* hausGroup = new QGroupBox(QStringLiteral("Haus"), seite);
    auto* haus = new QGridLayout(hausGroup);
    NurHRButton = new QRadioButton(QStringLiteral("&Nur Haus "), hausGroup);
    NurHRButton->setObjectName(QStringLiteral("NurHRButton"));
    NurHRButton->setChecked(true);
    AlleORButton = new QRadioButton(QStringLiteral("Alle H&äuser"), hausGroup);
    AlleORButton->setObjectName(QStringLiteral("AlleORButton"));
    HausCBox = new QComboBox(hausGroup);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(380);
    HausSpeedButton = new QToolButton(hausGroup);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setText(QStringLiteral("..."));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    haus->addWidget(NurHRButton, 0, 0);
    haus->addWidget(HausCBox, 0, 1);
    haus->addWidget(HausSpeedButton, 0, 2);
    haus->addWidget(AlleORButton, 1, 0);
    haus->setColumnStretch(1, 1);
    box->addWidget(hausGroup);

    auto* wann = new QGridLayout;
    MonatCBox = new QComboBox(seite);
    MonatCBox->setObjectName(QStringLiteral("MonatCBox"));
    for (int m = 1; m <= 12; ++m)
        MonatCBox->addItem(aSollstMonatsName(m));
    JahrCBox = new QComboBox(seite);
    JahrCBox->setObjectName(QStringLiteral("JahrCBox"));
    MaskEdit1 = new TDatumEdit(seite);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    MaskEdit1->setCalendarPopup(true);
    MaskEdit1->setMinimumWidth(120);
    wann->addWidget(new QLabel(QStringLiteral("Monat:"), seite), 0, 0);
    wann->addWidget(MonatCBox, 0, 1);
    wann->addWidget(new QLabel(QStringLiteral("Wirtschaftsjahr:"), seite), 0, 2);
    wann->addWidget(JahrCBox, 0, 3);
    wann->addWidget(new QLabel(QStringLiteral("Datum der Sollbuchungen:"), seite), 1, 0);
    wann->addWidget(MaskEdit1, 1, 1);
    wann->setColumnStretch(4, 1);
    box->addLayout(wann);

    auto* monate = new QGroupBox(seite);
    monate->setObjectName(QStringLiteral("MonateGroup"));
    auto* grid = new QGridLayout(monate);
    MonatTitel = new QLabel(monate);
    MonatTitel->setObjectName(QStringLiteral("MonatTitel"));
    QFont fett = MonatTitel->font();
    fett.setBold(true);
    MonatTitel->setFont(fett);
    grid->addWidget(MonatTitel, 0, 0, 1, 7);
    for (int m = 1; m <= 12; ++m) {
        // Two blocks of six months, each taking picture, name and button columns, with column 3 as
        // the gap. For m = 8 this gives row 1 + 7 % 6 = 2 and column 7 / 6 * 4 = 4, so August
        // stands second in the right block. Row 0 holds the title and row 7 the legend.
        const int zeile = 1 + (m - 1) % 6;
        const int spalte = (m - 1) / 6 * 4;
        MonatBild[size_t(m - 1)] = new QLabel(monate);
        MonatBild[size_t(m - 1)]->setObjectName(QStringLiteral("MonatBild%1").arg(m));
        auto* name = new QLabel(aSollstMonatsName(m), monate);
        SpeedButton[size_t(m - 1)] = new QToolButton(monate);
        SpeedButton[size_t(m - 1)]->setObjectName(QStringLiteral("SpeedButton%1").arg(m));
        SpeedButton[size_t(m - 1)]->setText(QStringLiteral("?"));
        SpeedButton[size_t(m - 1)]->setToolTip(QStringLiteral("In welchen Häusern ist dieser Monat sollgestellt?"));
        // The lambda captures m by value, so each button passes its own month from 1 to 12, while
        // the arrays are indexed from 0.
        connect(SpeedButton[size_t(m - 1)], &QToolButton::clicked, this, [this, m] { SpeedButtonClick(m); });
        grid->addWidget(MonatBild[size_t(m - 1)], zeile, spalte);
        grid->addWidget(name, zeile, spalte + 1);
        grid->addWidget(SpeedButton[size_t(m - 1)], zeile, spalte + 2);
    }
    grid->setColumnMinimumWidth(3, 40);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    auto* legende = new QHBoxLayout;
    for (auto [zustand, text] : {std::pair{AutomatischeSollstellung::Verarbeitet, "sollgestellt"},
                                 std::pair{AutomatischeSollstellung::TeilweiseVerarbeitet, "in einigen Häusern sollgestellt"},
                                 std::pair{AutomatischeSollstellung::NichtVerarbeitet, "offen"}}) {
        auto* bild = new QLabel(monate);
        // The legend uses the same drawing function as the months, so the two cannot drift apart.
        bild->setPixmap(aSollstBild(zustand));
        legende->addWidget(bild);
        legende->addWidget(new QLabel(QString::fromUtf8(text), monate));
        legende->addSpacing(12);
    }
    legende->addStretch();
    grid->addLayout(legende, 7, 0, 1, 7);
    box->addWidget(monate);
    box->addStretch();

    // The activated signal comes only from a choice by the user, not from setCurrentIndex in
    // Vorbereiten. Picking a house also selects the single-house option; the explicit reload is
    // needed because toggled does not fire when that option was already set.
    connect(HausCBox, &QComboBox::activated, this, [this] {
        NurHRButton->setChecked(true);
        LoadMonatsStatus();
    });
    connect(HausSpeedButton, &QToolButton::clicked, this, [this] {
        if (PickHausForCombo(HausCBox)) {
            NurHRButton->setChecked(true);
            LoadMonatsStatus();
        }
    });
    // Both radio buttons share one group box and exclude each other, so this one signal covers
    // switching in either direction.
    connect(NurHRButton, &QRadioButton::toggled, this, [this](bool) { LoadMonatsStatus(); });
    connect(JahrCBox, &QComboBox::activated, this, [this] {
        titel();
        LoadMonatsStatus();
    });
    // Unlike activated, currentIndexChanged also fires when code sets the month. Only the title
    // depends on the month; the pictures cover the whole year and need no reload.
    connect(MonatCBox, &QComboBox::currentIndexChanged, this, [this] { titel(); });
    return seite;
}

QWidget* TASollstDlg::buildListenSeite()
{
    auto* seite = new QWidget(this);
    auto* box = new QVBoxLayout(seite);
    box->setContentsMargins(0, 0, 0, 0);
    StatusLabel = new QLabel(seite);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    box->addWidget(StatusLabel);
    cxGridASollst = new DataGrid(seite);
    cxGridASollst->setObjectName(QStringLiteral("cxGridASollst"));
    // The field names given here are the keys for the captions set below, so both lists must be
    // changed together.
    m_model.setFields({QStringLiteral("ONR"), QStringLiteral("KNR"), QStringLiteral("DATUM"), QStringLiteral("TEXT"), QStringLiteral("LS"),
                       QStringLiteral("BETRAG")});
    for (auto [feld, text] : {std::pair{"ONR", "Objekt"}, std::pair{"KNR", "Konto"}, std::pair{"DATUM", "Datum"},
                              std::pair{"TEXT", "Text"}, std::pair{"LS", "Lastschrift"}, std::pair{"BETRAG", "Betrag"}})
        m_model.setCaption(QLatin1String(feld), QString::fromUtf8(text));
    cxGridASollst->setModel(&m_model);
    cxGridASollst->setGroupBoxVisible(false);
    cxGridASollst->setMinimumSize(860, 400);
    box->addWidget(cxGridASollst, 1);
    return seite;
}

// Resets the inputs to today's month and year and to the current house, then shows page 0. The
// choice between one house and all houses is not touched, so it survives a second Execute on the
// same dialog.
void TASollstDlg::Vorbereiten()
{
    const IniFile ini = kovaIni();
    m_bSollText = ini.ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("BSOLLTEXT"), QStringLiteral("Miete"));
    m_eSollText = ini.ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("ESOLLTEXT"), QStringLiteral("Hausgeld"));

    QStringList zeilen;
    int akt = Vars->AktObjekt;
    // Fills zeilen for the box and m_haeuser with the house numbers. gewaehltesHaus looks up the
    // number by the box index, so both lists must keep the same order and length.
    const int index = DM_2->FillHausList(zeilen, akt, -1, &m_haeuser);
    HausCBox->clear();
    HausCBox->addItems(zeilen);
    HausCBox->setCurrentIndex(index);

    const QDate heute = QDate::currentDate();
    // Filled only once, with 41 years: a first call in 2024 offers 2004 to 2044.
    if (JahrCBox->count() == 0)
        for (int j = heute.year() - 20; j <= heute.year() + 20; ++j)
            JahrCBox->addItem(QString::number(j));
    JahrCBox->setCurrentText(QString::number(heute.year()));
    MonatCBox->setCurrentIndex(heute.month() - 1);
    // Day SOLLTAG of the current month; a day the month lacks is its last.
    MaskEdit1->setDate(ManuelleSollstellung::SollDatum(Vars->SollTag, QDate(heute.year(), heute.month(), 1)));
    // Called explicitly because setting the year by code does not fire activated, and the month
    // signal stays silent when the index is unchanged.
    titel();
    zurMonatsseite();
    LoadMonatsStatus();
}

// A true result does not mean that anything was posted, since CancelBtnClick also ends with
// accept().
bool TASollstDlg::Execute()
{
    Vorbereiten();
    return exec() == QDialog::Accepted;
}

// Returns 0 when nothing is selected or the index lies outside m_haeuser; callers treat 0 as no
// house.
int TASollstDlg::gewaehltesHaus() const
{
    const int i = HausCBox->currentIndex();
    return i >= 0 && i < m_haeuser.size() ? m_haeuser[i] : 0;
}

// Gives the houses whose month states are combined: the full list, the one selected house, or an
// empty list when none is selected.
QList<int> TASollstDlg::gewaehlteHaeuser() const
{
    if (AlleORButton->isChecked())
        return m_haeuser;
    const int onr = gewaehltesHaus();
    return onr > 0 ? QList<int>{onr} : QList<int>{};
}

void TASollstDlg::titel()
{
    MonatTitel->setText(QStringLiteral("Monat: ") + MonatCBox->currentText() + u' ' + JahrCBox->currentText());
}

void TASollstDlg::LoadMonatsStatus()
{
    // The year box is empty until Vorbereiten has filled it, and an empty text would be read as
    // year 0.
    if (JahrCBox->currentText().isEmpty())
        return;
    try {
        m_kern->LoadMonatsStatus(JahrCBox->currentText().toInt(), gewaehlteHaeuser());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Stand der Sollstellungen konnte nicht gelesen werden."), e);
    }
    monatsBilder();
}

void TASollstDlg::monatsBilder()
{
    static const QString tips[] = {QStringLiteral("offen"), QStringLiteral("sollgestellt"),
                                   QStringLiteral("in einigen Häusern sollgestellt")};
    for (size_t n = 0; n < 12; ++n) {
        const auto zustand = m_kern->Monatsstatus()[n];
        MonatBild[n]->setPixmap(aSollstBild(zustand));
        // The state's enum value is the index into tips, so the order of the texts must match the
        // order of the enum values.
        MonatBild[n]->setToolTip(tips[zustand]);
        // The question mark appears only for a mixed state, where it matters which houses are
        // done.
        SpeedButton[n]->setVisible(zustand == AutomatischeSollstellung::TeilweiseVerarbeitet);
    }
}

// Expects a month from 1 to 12 and checks the state itself, not relying on the button being
// hidden. The house passed on is the one in the box, even when all houses are selected.
void TASollstDlg::SpeedButtonClick(int monat)
{
    if (m_kern->Monatsstatus()[size_t(monat - 1)] != AutomatischeSollstellung::TeilweiseVerarbeitet)
        return;
    if (MonatsStatusZeigen)
        MonatsStatusZeigen(JahrCBox->currentText().toInt(), monat, gewaehltesHaus());
}

void TASollstDlg::zurMonatsseite()
{
    m_liste = false;
    Seiten->setCurrentIndex(0);
    btnDrucken->hide();
    OKBtn->setText(QStringLiteral("&Sollstellen"));
}

// Switches to the result state. With m_liste set, both OKBtn and CancelBtn lead to
// weiterOderSchliessen, so another click on OKBtn cannot start a second run from this page.
void TASollstDlg::listeZeigen()
{
    m_liste = true;
    Seiten->setCurrentIndex(1);
    StatusLabel->setText(QStringLiteral("Folgende Sollstellungen wurden erstellt:"));
    m_model.load(U1_DM->ASollMemData);
    cxGridASollst->view()->resizeColumnsToContents();
    btnDrucken->show();
}

void TASollstDlg::weiterOderSchliessen()
{
    if (MsgDlg(QStringLiteral("Möchten Sie weitere automatische Sollstellungen erzeugen?"), mtConfirmation, 0, mbYesNo) == mrYes) {
        // The states are read again because the run just finished may have changed them.
        zurMonatsseite();
        LoadMonatsStatus();
    } else {
        accept();
    }
}

// Has two roles: on the list page it asks whether to go on, on the month page it collects the
// inputs and starts the run. The outcome is judged by the number of rows: above zero shows the
// list, otherwise the month page returns with fresh states.
void TASollstDlg::OKBtnClick()
{
    if (m_liste) {
        weiterOderSchliessen();
        return;
    }
    AutoSollAuftrag a;
    // The box index starts at 0, the month of the order at 1.
    a.monat = MonatCBox->currentIndex() + 1;
    a.jahr = JahrCBox->currentText().toInt();
    a.datum = MaskEdit1->date();
    a.alleHaeuser = AlleORButton->isChecked();
    a.onr = gewaehltesHaus();
    a.verwNr = Vars->AktVerwalter;
    a.alleObjekteZeigen = Vars->AlleObjekteZeigen;
    a.bSollText = m_bSollText;
    a.eSollText = m_eSollText;

    Fortschritt fortschritt(*this);
    int n = -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        n = m_kern->RunSollstellung(a, fortschritt);
    } catch (const std::exception&) {
        // Shown by the run; the houses committed before the failure stay listed.
        n = U1_DM->ASollMemData.rowCount();
    }
    // Reached after success and after a caught exception alike, so the wait cursor is gone before
    // the next page is shown.
    QApplication::restoreOverrideCursor();
    if (n > 0)
        listeZeigen();
    else {
        // Needed even though the run began on the month page, because the first progress step has
        // already turned to the list page.
        zurMonatsseite();
        LoadMonatsStatus();
    }
}

// On the month page it drops the collected rows and closes; on the list page it asks first, like
// OKBtn.
void TASollstDlg::CancelBtnClick()
{
    if (m_liste) {
        weiterOderSchliessen();
        return;
    }
    U1_DM->ASollMemData.clearRows();
    accept();
}

void TASollstDlg::btnDruckenClick()
{
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Liste der erstellten Sollstellungen");
    // Reads the controls of the month page, which is hidden while the list is shown, so they still
    // hold the selection the run was started with.
    kopf.haus = AlleORButton->isChecked() ? QStringLiteral("Alle Häuser") : QStringLiteral("Haus: ") + HausCBox->currentText();
    if (Drucken)
        Drucken(kopf);
}

} // namespace kovaro
