/*
 * Starts the monthly charge run for letting contracts and shows which months of the chosen year
 * are already processed. Both the automatic run and the single-contract run go through
 * RunSollstellung, which packs the inputs into an order for m_lauf and executes it synchronously
 * while a helper object shows the progress. After an automatic run the month markers are read
 * again, and any run with a non-negative result reloads the contract list of the surrounding
 * window. House, object filter and the contract picker come from that window, m_sev.
 */
#include "lettingmanagement/ui/sev_sollstellung_seite.h"

#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/progress.h"
#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/look.h"
#include "lettingmanagement/ui/sev_ausw_dlg.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "payments/ui/s_soll_state_dlg.h"
#include "reports/u1_dm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The tab's progress bar and label during a run, and the shared progress window beside them.
class SevTabFortschritt : public ProgressReporter
{
public:
    // Construction starts the display and destruction ends it, so the object should live exactly
    // as long as the run. The bar counts in percent from 0 to 100.
    SevTabFortschritt(QProgressBar* balken, QLabel* label, QWidget* parent) : m_balken(balken), m_label(label), m_fenster(parent)
    {
        m_balken->setRange(0, 100);
        m_balken->setValue(0);
        m_balken->show();
        m_label->show();
        m_fenster.Label1->setText(QStringLiteral("Automatische Sollstellung läuft..."));
        m_fenster.show();
    }
    // Runs on every way out of the scope, including an exception; the progress window goes with it
    // as a member.
    ~SevTabFortschritt() override
    {
        m_balken->hide();
        m_label->hide();
    }
    void setText(const QString& text) override
    {
        m_label->setText(text);
        m_fenster.setText(text);
        // The run blocks the event loop, so a normal update would not be painted until it is over;
        // repaint draws at once.
        m_label->repaint();
    }
    void setStep(double schritt) override
    {
        m_schritt = schritt;
        m_fenster.setStep(schritt);
    }
    // Sums the exact step and rounds only for display. With a step of 33.33 the bar shows 33, 67
    // and 100; adding rounded steps would end at 99, and steps below one half would never move it.
    void StepIt() override
    {
        m_position += m_schritt;
        m_balken->setValue(int(m_position + 0.5));
        m_fenster.StepIt();
    }

private:
    QProgressBar* m_balken;
    QLabel* m_label;
    TLaufBForm m_fenster;
    double m_schritt = 0;
    double m_position = 0;
};

// Position equals month minus 1, which the month combo and the marker grid both depend on. The
// strings are UTF-8 because of "März" and have to go through fromUtf8.
const char* const kSevMonatsnamen[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

} // namespace

// U1_DM is dereferenced in the initializer list, so the data module must exist before this tab is
// created.
TSEVSollstellungSeite::TSEVSollstellungSeite(TSEVDlg& sev, TSSollStateDlg& sollState, QWidget* parent)
    : QWidget(parent), m_sev(sev), m_sollState(sollState), m_lauf(std::make_unique<TSevSollstellung>(MainConnection(), *U1_DM))
{
    auto* root = new QVBoxLayout(this);
    auto* eingaben = new QGridLayout;
    MonatCBox = new QComboBox(this);
    MonatCBox->setObjectName(QStringLiteral("MonatCBox"));
    for (const char* m : kSevMonatsnamen)
        MonatCBox->addItem(QString::fromUtf8(m));
    const QDate heute = QDate::currentDate();
    MonatCBox->setCurrentIndex(heute.month() - 1);
    JahrCBox = new QComboBox(this);
    JahrCBox->setObjectName(QStringLiteral("JahrCBox"));
    // Gives 41 years with the current one in the middle: in 2024 the list runs from 2004 to 2044
    // and index 20 is 2024. Changing the range means changing the preselected index too. The
    // change signal is connected later, so filling the combo does not read any month status.
    for (int j = heute.year() - 20; j <= heute.year() + 20; ++j)
        JahrCBox->addItem(QString::number(j));
    JahrCBox->setCurrentIndex(20);
    MaskEditSollDatum = NeuesDatumsfeld(this, QStringLiteral("MaskEditSollDatum"));
    MaskEditSollDatum->setMinimumDate(QDate(1882, 1, 2));
    MaskEditSollDatum->setMaximumDate(QDate(2100, 1, 2));
    InstallEnterToNextControl(MonatCBox);
    InstallEnterToNextControl(JahrCBox);
    eingaben->addWidget(new QLabel(QStringLiteral("Sollstellung für Monat:"), this), 0, 0);
    eingaben->addWidget(MonatCBox, 0, 1);
    eingaben->addWidget(new QLabel(QStringLiteral("Wirtschaftsjahr:"), this), 1, 0);
    eingaben->addWidget(JahrCBox, 1, 1);
    eingaben->addWidget(new QLabel(QStringLiteral("Datum der Sollstellung:"), this), 2, 0);
    eingaben->addWidget(MaskEditSollDatum, 2, 1);
    eingaben->setColumnStretch(2, 1);

    StartBtn = new QPushButton(QStringLiteral("&Automatische Sollstellung starten"), this);
    StartBtn->setObjectName(QStringLiteral("BitBtnSollStart"));
    EinzelvertragBtn = new QPushButton(QStringLiteral("&Vertrag manuell auswählen und sollstellen"), this);
    EinzelvertragBtn->setObjectName(QStringLiteral("BitBtnEinelvertragSollstellen"));
    EinzelkontoBtn = new QPushButton(QStringLiteral("&Manuelle Sollstellung für Einzelkonto"), this);
    EinzelkontoBtn->setObjectName(QStringLiteral("BitBtnManSoll"));
    KontoauszugBtn = new QPushButton(QStringLiteral("&Kontoauszug"), this);
    KontoauszugBtn->setObjectName(QStringLiteral("BitBtn2"));
    VertragsdatenBtn = new QPushButton(QStringLiteral("&Vertragsdaten"), this);
    VertragsdatenBtn->setObjectName(QStringLiteral("BitBtn4"));
    auto* knoepfe = new QVBoxLayout;
    for (QPushButton* b : {StartBtn, EinzelvertragBtn, EinzelkontoBtn, KontoauszugBtn, VertragsdatenBtn}) {
        // Inside a dialog, push buttons are auto-default, and Enter in an input field could start
        // a run; switching it off prevents that.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch();
    auto* oben = new QHBoxLayout;
    oben->addLayout(eingaben, 1);
    oben->addLayout(knoepfe);
    root->addLayout(oben);

    Fortschritt = new QProgressBar(this);
    FortschrittLabel = new QLabel(this);
    FortschrittLabel->setTextFormat(Qt::PlainText);
    Fortschritt->hide();
    FortschrittLabel->hide();
    auto* fortschritt = new QHBoxLayout;
    fortschritt->addWidget(Fortschritt, 1);
    fortschritt->addWidget(FortschrittLabel, 2);
    root->addLayout(fortschritt);

    auto* marker = new QGroupBox(QStringLiteral("Bereits verarbeitet:"), this);
    auto* raster = new QGridLayout(marker);
    for (int m = 0; m < 12; ++m) {
        auto* name = new QLabel(QString::fromUtf8(kSevMonatsnamen[m]), marker);
        name->setAlignment(Qt::AlignCenter);
        MonatBilder[size_t(m)] = new QLabel(marker);
        MonatBilder[size_t(m)]->setAlignment(Qt::AlignCenter);
        MonatBilder[size_t(m)]->setMinimumSize(40, 40);
        MonatFragen[size_t(m)] = new QToolButton(marker);
        MonatFragen[size_t(m)]->setText(QStringLiteral("?"));
        MonatFragen[size_t(m)]->setObjectName(QStringLiteral("SpeedButton%1").arg(m + 1));
        MonatFragen[size_t(m)]->hide();
        // The months stand in two blocks of six, each three grid rows high: name, picture,
        // question button. August has m = 7, so its block starts at row 3 in column 1, with the
        // picture in row 4 and the button in row 5.
        const int zeile = (m / 6) * 3;
        raster->addWidget(name, zeile, m % 6);
        raster->addWidget(MonatBilder[size_t(m)], zeile + 1, m % 6, Qt::AlignCenter);
        raster->addWidget(MonatFragen[size_t(m)], zeile + 2, m % 6, Qt::AlignCenter);
        // m is captured by value, since the loop variable is gone when the button is clicked; the
        // handler expects months from 1 to 12.
        connect(MonatFragen[size_t(m)], &QToolButton::clicked, this, [this, m] { MonatStatusClick(m + 1); });
    }
    root->addWidget(marker);
    root->addStretch();

    connect(StartBtn, &QPushButton::clicked, this, &TSEVSollstellungSeite::StartClick);
    connect(EinzelvertragBtn, &QPushButton::clicked, this, &TSEVSollstellungSeite::EinzelvertragClick);
    connect(EinzelkontoBtn, &QPushButton::clicked, this, [this] { m_sev.ManuelleSollstellung(); });
    connect(JahrCBox, &QComboBox::currentIndexChanged, this, &TSEVSollstellungSeite::UpdateMonatsstatus);
    connect(VertragsdatenBtn, &QPushButton::clicked, this, [this] { m_sev.ShowVertragsdaten(-1, -1); });
    // Goes through the window's own button, so both do the same thing, and nothing happens while
    // that button is disabled.
    connect(KontoauszugBtn, &QPushButton::clicked, this, [this] { m_sev.KontoauszugBtn->click(); });
}

// Defined here, where TSevSollstellung is a complete type, which the unique_ptr needs in order to
// delete it.
TSEVSollstellungSeite::~TSEVSollstellungSeite() = default;

void TSEVSollstellungSeite::SollDatumVorbelegen(int sollTag)
{
    MaskEditSollDatum->setDate(sev::sollDatumVorgabe(sollTag, QDate::currentDate()));
}

int TSEVSollstellungSeite::Jahr() const
{
    return JahrCBox->currentText().toInt();
}

// Lets m_lauf determine the status of the chosen year inside one unit of work, then redraws the
// twelve markers. On an error it returns before the redraw, so the markers keep their previous
// pictures.
void TSEVSollstellungSeite::UpdateMonatsstatus()
{
    try {
        db::UnitOfWork einheit(MainConnection());
        m_lauf->UpdateMonatsstatus(Jahr(), m_sev.Haeuser());
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die bereits verarbeiteten Monate können nicht gelesen werden."), e);
        return;
    }
    const QStyle* stil = style();
    for (int m = 1; m <= 12; ++m) {
        const auto z = zustand(m);
        // Any state other than processed or partly processed falls through to the "not processed"
        // picture, and the tooltip below follows the same order.
        const QStyle::StandardPixmap bild = z == TSevSollstellung::Verarbeitet            ? QStyle::SP_DialogApplyButton
                                            : z == TSevSollstellung::TeilweiseVerarbeitet ? QStyle::SP_MessageBoxWarning
                                                                                          : QStyle::SP_DialogCancelButton;
        MonatBilder[size_t(m - 1)]->setPixmap(stil->standardIcon(bild).pixmap(28, 28));
        MonatBilder[size_t(m - 1)]->setToolTip(z == TSevSollstellung::Verarbeitet            ? QStringLiteral("Verarbeitet")
                                               : z == TSevSollstellung::TeilweiseVerarbeitet ? QStringLiteral("Teilweise verarbeitet")
                                                                                             : QStringLiteral("Nicht verarbeitet"));
        MonatFragen[size_t(m - 1)]->setVisible(z == TSevSollstellung::TeilweiseVerarbeitet);
    }
}

// Runs the charges for the month, year and date set on the tab. onr counts only with einzeln set;
// otherwise the house chosen in the window is used. The call returns when the run has finished.
void TSEVSollstellungSeite::RunSollstellung(bool einzeln, int onr, int sevKnr)
{
    SevSollstellungAuftrag a;
    a.monat = MonatCBox->currentIndex() + 1;
    a.jahr = Jahr();
    a.buchDatum = MaskEditSollDatum->date();
    a.einzeln = einzeln;
    a.onr = einzeln ? onr : m_sev.Haus();
    a.sevKnr = sevKnr;
    a.nurObjekt = m_sev.NurObjekt();
    // Only the automatic run relabels and locks its button; the reset after the run is
    // unconditional because it changes nothing after a single run.
    if (!einzeln) {
        StartBtn->setText(QStringLiteral("&Automatische Sollstellung läuft"));
        StartBtn->setEnabled(false);
    }
    int n = -1;
    {
        SevTabFortschritt fortschritt(Fortschritt, FortschrittLabel, this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        n = m_lauf->RunSollstellung(a, fortschritt);
        QApplication::restoreOverrideCursor();
    }
    StartBtn->setText(QStringLiteral("&Automatische Sollstellung starten"));
    StartBtn->setEnabled(true);
    // A single-contract run leaves the month markers as they are shown.
    if (!einzeln)
        UpdateMonatsstatus();
    // Zero also reloads the list; only a negative result, which is also the starting value, skips
    // it.
    if (n >= 0)
        m_sev.OpenVertragsliste();
}

void TSEVSollstellungSeite::StartClick()
{
    RunSollstellung(false, 0, 0);
}

// The picker belongs to the window and is handed out by pointer, so house and contract are preset
// before each opening to keep an earlier choice from showing up again. After OK the same two
// fields carry the selection; on cancel no run starts.
void TSEVSollstellungSeite::EinzelvertragClick()
{
    TSEVAuswDlg* ausw = m_sev.auswDlg();
    ausw->ONR = m_sev.Haus();
    ausw->SEVKNR = 0;
    if (ausw->exec() == QDialog::Accepted)
        RunSollstellung(true, ausw->ONR, ausw->SEVKNR);
}

// Checks the state again, although the question button is visible only for partly processed
// months, so that the detail dialog opens for no other state.
void TSEVSollstellungSeite::MonatStatusClick(int monat)
{
    if (zustand(monat) == TSevSollstellung::TeilweiseVerarbeitet)
        m_sollState.ShowMonthStatus(Jahr(), monat, SollFlagTabelle::SevSollgest, m_sev.Haus());
}

} // namespace kovaro
