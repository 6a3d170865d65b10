/*
 * Runs the deletion of old postings up to a chosen year. ShowJahresabschluss first checks that the
 * carry-forward account exists, then fills the dialog through Vorbereiten and shows it.
 * WeiterClick starts the run in TJahresabschluss and lets SeitenFortschritt show its progress on
 * the second page. A house marked by the run is selected in the grid and the dialog stays open;
 * the button closes it with OK only after a successful run without such a house.
 */
#include "bookkeeping/ui/j_abschl_dlg.h"

#include "foundation/date_routines.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/progress.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The progress page as the run's reporter.
class SeitenFortschritt : public ProgressReporter
{
public:
    // Label and bar are borrowed from the dialog; the reporter is a local of WeiterClick and ends
    // before them.
    SeitenFortschritt(QLabel* text, QProgressBar* balken) : m_text(text), m_balken(balken) {}
    void setText(const QString& text) override
    {
        m_text->setText(text);
        // The run keeps the event loop waiting, so pending paints are worked off here. User input
        // is held back, so that a click or key cannot act on the dialog in the middle of the run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Starts a new stretch of progress: position and bar go back to zero, so the bar fills afresh.
    void setStep(double schritt) override
    {
        m_schritt = schritt;
        m_position = 0;
        m_balken->setValue(0);
    }
    void StepIt() override
    {
        // The position is summed as a double so that small steps are not lost: with a step of 0.4,
        // five calls reach 2, where steps cut to whole numbers would stay at 0.
        m_position += m_schritt;
        m_balken->setValue(GaugePosition(m_position));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QLabel* m_text;
    QProgressBar* m_balken;
    double m_schritt = 0;
    double m_position = 0;
};

} // namespace

TJAbschlDlg::TJAbschlDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("JAbschlDlg"));
    setWindowTitle(QStringLiteral("Alte Buchungen löschen"));
    auto* root = new QVBoxLayout(this);
    Seiten = new QStackedWidget(this);
    // The order fixes the page numbers used later: 0 is the selection, 1 the progress.
    Seiten->addWidget(baueAbschlussSeite());
    Seiten->addWidget(baueFortschrittSeite());
    root->addWidget(Seiten, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    WeiterBtn = AddDialogButton(this, buttons, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"), QKeySequence(Qt::CTRL | Qt::Key_W));
    AbbruchBtn = AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(WeiterBtn, &QPushButton::clicked, this, &TJAbschlDlg::WeiterClick);
    resize(720, 460);
    ApplyLookAndFeel(this);
}

QWidget* TJAbschlDlg::baueAbschlussSeite()
{
    auto* seite = new QWidget(this);
    auto* box = new QVBoxLayout(seite);
    box->addWidget(new QLabel(QStringLiteral("Abschluss"), seite));
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Buchungen löschen bis einschliesslich Jahr:"), seite));
    JahrCombo = new QComboBox(seite);
    JahrCombo->setObjectName(QStringLiteral("JahrCombo"));
    zeile->addWidget(JahrCombo);
    zeile->addStretch();
    box->addLayout(zeile);
    HausGrid = new QTableWidget(0, 6, seite);
    HausGrid->setObjectName(QStringLiteral("HausGrid"));
    HausGrid->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("BK von"),
                                         QStringLiteral("BK bis"), QStringLiteral("HK von"), QStringLiteral("HK bis")});
    HausGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HausGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    HausGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    HausGrid->verticalHeader()->hide();
    HausGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    box->addWidget(HausGrid, 1);
    return seite;
}

QWidget* TJAbschlDlg::baueFortschrittSeite()
{
    auto* seite = new QWidget(this);
    auto* box = new QVBoxLayout(seite);
    auto* hinweis = new QLabel(TJahresabschluss::Fortschrittstext(), seite);
    hinweis->setWordWrap(true);
    box->addWidget(hinweis);
    StatusLabel = new QLabel(seite);
    box->addWidget(StatusLabel);
    Fortschritt = new QProgressBar(seite);
    Fortschritt->setRange(0, 100);
    box->addWidget(Fortschritt);
    box->addStretch();
    return seite;
}

bool TJAbschlDlg::ShowJahresabschluss(QWidget* parent)
{
    // Checked before the dialog is built, so nobody picks a year for a run that lacks its account.
    // A database error here is shown and also ends with false.
    try {
        TJahresabschluss lauf(MainConnection());
        if (!lauf.SaldovortragskontoVorhanden()) {
            MsgDlg(TJahresabschluss::MeldungKein98000(), mtInformation, 0, mbOK);
            return false;
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die alten Buchungen können nicht gelöscht werden."), e);
        return false;
    }
    TJAbschlDlg dlg(parent);
    dlg.Vorbereiten();
    return dlg.exec() == QDialog::Accepted;
}

void TJAbschlDlg::Vorbereiten()
{
    const int heute = QDate::currentDate().year();
    JahrCombo->clear();
    for (int j : TJahresabschluss::Jahre(heute))
        JahrCombo->addItem(QString::number(j), j);
    // The year before the current one is preselected; if Jahre does not offer it, nothing is
    // selected and Jahr() returns 0.
    SetJahr(heute - 1);
    m_haeuser = TJahresabschluss(MainConnection()).Haeuser();
    HausGrid->setRowCount(int(m_haeuser.size()));
    for (int r = 0; r < m_haeuser.size(); ++r) {
        // Row r shows m_haeuser[r]; AktHaus and stelleAufHaus rely on that match, so the grid must
        // not be sorted on its own.
        const JAbschlHaus& h = m_haeuser[r];
        const QStringList werte{QString::number(h.Onr), h.Obez, DateToText(h.BkVon), DateToText(h.BkBis), DateToText(h.HkVon), DateToText(h.HkBis)};
        for (int c = 0; c < werte.size(); ++c)
            HausGrid->setItem(r, c, new QTableWidgetItem(werte[c]));
    }
    HausGrid->resizeColumnsToContents();
    HausGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    if (!m_haeuser.isEmpty())
        HausGrid->selectRow(0);
    Seiten->setCurrentIndex(0);
}

int TJAbschlDlg::Jahr() const
{
    return JahrCombo->currentData().toInt();
}

void TJAbschlDlg::SetJahr(int jahr)
{
    JahrCombo->setCurrentIndex(JahrCombo->findData(jahr));
}

int TJAbschlDlg::AktHaus() const
{
    const int r = HausGrid->currentRow();
    return r >= 0 && r < m_haeuser.size() ? m_haeuser[r].Onr : 0;
}

// A number that is not in the list leaves the selection as it is.
void TJAbschlDlg::stelleAufHaus(int onr)
{
    for (int r = 0; r < m_haeuser.size(); ++r)
        if (m_haeuser[r].Onr == onr)
            HausGrid->selectRow(r);
}

void TJAbschlDlg::WeiterClick()
{
    const int vorher = AktHaus();
    SeitenFortschritt fortschritt(StatusLabel, Fortschritt);
    TJahresabschluss lauf(MainConnection());
    int markiert = 0;
    // The callback turns to the progress page and locks both buttons. Weiter decides when to call
    // it, so the lines after the run reset page and buttons in either case.
    const bool ok = lauf.Weiter(Jahr(), fortschritt, markiert, [this] {
        Seiten->setCurrentIndex(1);
        WeiterBtn->setEnabled(false);
        AbbruchBtn->setEnabled(false);
    });
    Seiten->setCurrentIndex(0);
    WeiterBtn->setEnabled(true);
    AbbruchBtn->setEnabled(true);
    // Takes precedence over ok: with a marked house the dialog does not close, whatever Weiter
    // returned.
    if (markiert > 0) {
        stelleAufHaus(markiert);
        return;
    }
    stelleAufHaus(vorher);
    if (ok)
        accept();
}

} // namespace kovaro
