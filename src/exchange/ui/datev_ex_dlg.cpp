/*
 * Shows the booking journal of one DATEV client for a chosen period and lets the user print or
 * export it. The period kind fills the two dates, the dates stand in Vars, and BuildJournal turns
 * them into rows that pass through a table model and a sorting proxy into the grid. The flag
 * m_journalAn ties this together: it is off while code sets the controls, so their change signals
 * neither rebuild the journal nor count as typing. Printing and export work on the journal built
 * last. Closing stores the period kind for the next time.
 */
#include "exchange/ui/datev_ex_dlg.h"

#include "bookkeeping/dm_2.h"
#include "exchange/datev_export.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Key under which the constructor reads the last period kind and done() writes it back; both must
// use the same one.
const QString kDatevExListe = QStringLiteral("1");
// Index in ZeitCBox for a period entered by hand; datumGeaendert selects it.
constexpr int kDatevExEingegeben = 7;
constexpr int kDatevExGesamt = 8;

} // namespace

// Builds the controls but loads no rows; that waits for showEvent. Without DM_2 there is no
// journal object, so the methods that use m_journal test it first.
TDatevExDlg::TDatevExDlg(const DatevMandant& mandant, QWidget* parent) : QDialog(parent), m_mandant(mandant)
{
    setObjectName(QStringLiteral("DatevExDlg"));
    setWindowTitle(QStringLiteral("Primanota und DATEV-Export"));
    if (DM_2)
        m_journal = std::make_unique<TDatevJournal>(MainConnection(), *DM_2);

    m_model = new DatasetTableModel(this);
    m_model->setFields({QStringLiteral("DATUM"), QStringLiteral("KONTO"), QStringLiteral("BELEGFELD_1"),
                        QStringLiteral("GEGENKONTO"), QStringLiteral("TEXT_EXP"), QStringLiteral("VORZEICHEN"),
                        QStringLiteral("UMSATZ"), QStringLiteral("STSATZ")});
    const char* const captions[][2] = {{"DATUM", "Datum"},         {"KONTO", "Konto"},         {"BELEGFELD_1", "Belegfeld 1"},
                                       {"GEGENKONTO", "Gegenkonto"}, {"TEXT_EXP", "Buchungstext"}, {"VORZEICHEN", "+/-"},
                                       {"UMSATZ", "Umsatz"},       {"STSATZ", "St.-Schl."}};
    for (const auto& c : captions)
        m_model->setCaption(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    m_sortiert = new QSortFilterProxyModel(this);
    m_sortiert->setSourceModel(m_model);
    // Compares the model's edit-role data instead of the text on display.
    m_sortiert->setSortRole(Qt::EditRole);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("JournalGrid"));
    m_grid->setModel(m_sortiert);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Clicks on the header do not sort; the order comes from the sort call in BuildJournal.
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(false);

    auto* root = new QVBoxLayout(this);
    root->addWidget(baueZeitraum());
    root->addWidget(m_grid, 1);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    StatusLabel->setWordWrap(true); // the left-out accounts may be many
    root->addWidget(StatusLabel);
    auto* knoepfe = new QHBoxLayout;
    DruckenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Primanota drucken"), QStringLiteral("DruckenBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_P));
    ExportBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Datev Export"), QStringLiteral("ExportBtn"),
                                QKeySequence(Qt::CTRL | Qt::Key_D));
    knoepfe->addStretch();
    AddHelpButton(this, knoepfe, 314);
    ZurueckBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Z));
    root->addLayout(knoepfe);
    connect(DruckenBtn, &QPushButton::clicked, this, &TDatevExDlg::DruckenClick);
    connect(ExportBtn, &QPushButton::clicked, this, &TDatevExDlg::DatevExportBtnClick);
    // Accepting and rejecting both end in done(), so the period kind is stored whichever way the
    // dialog is left.
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);

    setMinimumSize(815, 554);
    setMaximumSize(2048, 2048);
    resize(980, 640);

    // Must be off before the stored period kind is selected, otherwise the combo box handler would
    // set dates and build a journal before the dialog is shown.
    m_journalAn = false;
    if (Vars)
        ZeitCBox->setCurrentIndex(Vars->ReadZeitraumArt(kDatevExListe));
    ApplyLookAndFeel(this);
    // The period row needs more than the least width set above.
    KeepLayoutMinimum(this);
}

TDatevExDlg::~TDatevExDlg() = default;

QWidget* TDatevExDlg::baueZeitraum()
{
    // The group supplies the period controls; their pointers are copied into the members because
    // the other methods reach them there.
    const ZeitraumGruppe z = NeueZeitraumGruppe(this, 8, false);
    QGroupBox* box = z.box;
    QHBoxLayout* h = z.zeile;
    ZeitCBox = z.art;
    VonMEdit = z.von;
    BisMEdit = z.bis;
    VonLabel = z.vonLabel;
    BisLabel = z.bisLabel;
    ZehnTageCBox = new QCheckBox(QStringLiteral("10 Tage Regelung berücksichtigen (Ist-Buchhaltung)"), box);
    ZehnTageCBox->setObjectName(QStringLiteral("ZehnTageCBox"));
    InfoBtn = new QPushButton(QStringLiteral("Info"), box);
    InfoBtn->setObjectName(QStringLiteral("InfoBtn"));
    h->addSpacing(16);
    h->addWidget(ZehnTageCBox);
    h->addWidget(InfoBtn);
    h->addStretch();
    // The flag goes off around zeitraumSetzen because that call changes the date edits, and
    // datumGeaendert would otherwise switch the combo box to the entered kind. It must be on again
    // before BuildJournal, which returns at once while it is off. The result is one rebuild per
    // choice instead of one per changed date.
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this](int art) {
        if (!m_journalAn)
            return;
        m_journalAn = false;
        zeitraumSetzen(art);
        m_journalAn = true;
        BuildJournal();
    });
    connect(VonMEdit, &QDateEdit::dateChanged, this, &TDatevExDlg::datumGeaendert);
    connect(BisMEdit, &QDateEdit::dateChanged, this, &TDatevExDlg::datumGeaendert);
    connect(ZehnTageCBox, &QCheckBox::toggled, this, [this] {
        if (m_journalAn)
            BuildJournal();
    });
    connect(InfoBtn, &QPushButton::clicked, this, &TDatevExDlg::InfoClick);
    return box;
}

// Fills the dates for the selected period kind and builds the first journal. Spontaneous show
// events come from the window system, for instance when a minimised window is restored; they are
// skipped so that typed dates and the built journal stay as they are.
void TDatevExDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_journalAn = false;
    zeitraumSetzen(ZeitCBox->currentIndex());
    m_grid->setFocus();
    m_journalAn = true;
    BuildJournal();
}

// Shows the date fields that fit the period kind and has them filled. Callers switch m_journalAn
// off first and rebuild afterwards. While it is off, datumGeaendert does not copy the dates into
// Vars.
void TDatevExDlg::zeitraumSetzen(int art)
{
    if (!Vars)
        return;
    ShowZeitraumEdits(art, VonMEdit, VonLabel, BisLabel, BisMEdit);
    // First house of the client, or 0 if its list holds none.
    const int ersterHaus = DatevObjektListe(m_mandant.Objekte).value(0, 0);
    QString vonText, bisText;
    try {
        SetZeitraumDateEdit(*Vars, art, vonText, kDatevExGesamt, BisMEdit, VonMEdit, ersterHaus, bisText);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

// Reacts to a date changed by the user. Changes made by the dialog itself arrive with m_journalAn
// off and are dropped here.
void TDatevExDlg::datumGeaendert()
{
    if (!m_journalAn || !Vars)
        return;
    // A typed date makes the period an entered one.
    m_journalAn = false;
    ZeitCBox->setCurrentIndex(kDatevExEingegeben);
    m_journalAn = true;
    // BuildJournal and the export read the period from Vars and not from the edits, so both dates
    // must be stored before the rebuild.
    Vars->ZeitraumVon = QDateTime(VonMEdit->date(), QTime(0, 0));
    Vars->ZeitraumBis = QDateTime(BisMEdit->date(), QTime(0, 0));
    BuildJournal();
}

// Fetches the rows for the period in Vars, then refreshes model, order, column widths and status
// line. If building fails, these display steps are skipped.
void TDatevExDlg::BuildJournal()
{
    if (!m_journalAn || !m_journal || !Vars)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The ten-day rule counts only while its box is both ticked and visible; a tick left in a
        // hidden box has no effect.
        m_journal->BuildJournal(m_mandant, Vars->ZeitraumVon.date(), Vars->ZeitraumBis.date(),
                                ZehnTageCBox->isChecked() && ZehnTageCBox->isVisible());
    } catch (const std::exception& e) {
        // The wait cursor is taken off before the message box opens, and again on the normal path
        // below, so each override is matched by one restore.
        QApplication::restoreOverrideCursor();
        MsgDlg(QStringLiteral("Die Primanota konnte nicht erstellt werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return;
    }
    QApplication::restoreOverrideCursor();
    m_model->load(m_journal->Journal());
    // Column 0 is DATUM, the first field given to the model.
    m_sortiert->sort(0, Qt::AscendingOrder);
    m_grid->resizeColumnsToContents();
    StatusLabel->setText(m_journal->StatusText());
}

int TDatevExDlg::Anzahl() const
{
    return m_journal ? m_journal->Anzahl() : 0;
}

QString TDatevExDlg::StatusText() const
{
    return StatusLabel->text();
}

void TDatevExDlg::InfoClick()
{
    showInformation(QStringLiteral("Regelmäßige Zahlungen (z.B. Mieten), die im Folgejahr sollgestellt wurden (z.B. Miete Jan. "
                                   "2010) und bereits ab dem 22. Dez. 2009 bezahlt wurden,\n"
                                   "dürfen nicht in die Einnahme-Überschussrechnung für 2009 einfließen. Klicken Sie die "
                                   "\"10 Tage Regelung an\", wenn Sie Ist-Buchhaltung exportieren (nur Bankbuchungen)"));
}

// Hands the period and status line to the report selection as header texts, exactly as the
// controls show them. Does nothing if QRDPrWasDlg is not set.
void TDatevExDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    reports::BerichtKopf kopf;
    kopf.erg[0] = VonMEdit->text();
    kopf.erg[1] = BisMEdit->text();
    kopf.erg[2] = StatusLabel->text();
    QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("TDatevExDlg"), kopf);
    QRDPrWasDlg()->ShowModal();
}

void TDatevExDlg::DatevExportBtnClick()
{
    if (!m_journal || !Vars)
        return;
    // Stops when bookings exist but all were left out, and tells the user which mapping is needed.
    // With no rows and nothing left out, the call still goes on to DatevExport.
    if (m_journal->Anzahl() == 0 && m_journal->Ausgelassen() > 0) {
        showInformation(QStringLiteral("Keine Buchung des Zeitraums kann exportiert werden.\n")
                        + m_journal->AuslassungText()
                        + QStringLiteral(".\nOrdnen Sie diesen Konten ein DATEV-Konto zu (Haus-Kontenrahmen-Konten-Bearbeiten-DATEV-Konto)."));
        return;
    }
    TLaufBForm lauf(this);
    lauf.show();
    // Lets the progress window paint itself before the export occupies this thread.
    QApplication::processEvents();
    TDatevExport export_(MainConnection(), &lauf);
    // The return value is dropped; this method reports a failure only when an exception arrives.
    try {
        (void)export_.DatevExport(m_mandant, m_journal->Journal(), m_journal->Anzahl(), m_journal->FehlerZeilen(),
                                  Vars->ZeitraumVon.date(), Vars->ZeitraumBis.date());
    } catch (const std::exception& e) {
        lauf.close();
        MsgDlg(QStringLiteral("Der DATEV-Export ist fehlgeschlagen.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    lauf.close();
}

// Runs for accept and reject alike. A failure to store the period kind is shown but does not keep
// the dialog open.
void TDatevExDlg::done(int result)
{
    try {
        if (Vars)
            Vars->WriteZeitraumArt(kDatevExListe, ZeitCBox->currentIndex());
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    if (m_journal)
        m_journal->Journal().clearRows();
    QDialog::done(result);
}

} // namespace kovaro
