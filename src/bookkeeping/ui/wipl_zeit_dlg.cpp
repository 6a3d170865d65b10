/*
 * Edits the new and old business year of the current house together with the settings for
 * evaluation and settlement peak. ShowWiplZeitraum holds the house row, has Vorbereiten load the
 * values into the controls, and runs the dialog only on request. SpeichernClick and done both read
 * the controls back through ausControls: the first checks and stores the periods, the second
 * writes the peak settings on OK and on cancel alike. Both rely on the house number noted by
 * Vorbereiten, so that has to run before them.
 */
#include "bookkeeping/ui/wipl_zeit_dlg.h"

#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

TWiplZeitDlg* WiplZeitDlg = nullptr;

namespace {
const QString kWiplZeitDatumFormat = QStringLiteral("dd.MM.yyyy");

QLineEdit* datumZeile(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(110);
    return e;
}
} // namespace

TWiplZeitDlg::TWiplZeitDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WiplZeitDlg"));
    setWindowTitle(QStringLiteral("Zeitraum des neuen Wirtschaftsjahres"));
    auto* root = new QVBoxLayout(this);

    auto* zeiten = new QGroupBox(QStringLiteral("Wirtschaftsjahr"), this);
    auto* grid = new QGridLayout(zeiten);
    cxDateEdit1 = datumZeile(zeiten, "cxDateEdit1");
    cxDateEdit2 = datumZeile(zeiten, "cxDateEdit2");
    cxDateEdit3 = datumZeile(zeiten, "cxDateEdit3");
    cxDateEdit4 = datumZeile(zeiten, "cxDateEdit4");
    grid->addWidget(new QLabel(QStringLiteral("Neues Wirtschaftsjahr vom:"), zeiten), 0, 0);
    grid->addWidget(cxDateEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis:"), zeiten), 0, 2);
    grid->addWidget(cxDateEdit2, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Altes Wirtschaftsjahr vom:"), zeiten), 1, 0);
    grid->addWidget(cxDateEdit3, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis:"), zeiten), 1, 2);
    grid->addWidget(cxDateEdit4, 1, 3);
    grid->setColumnStretch(4, 1);
    root->addWidget(zeiten);

    auto* auswertung = new QGroupBox(QStringLiteral("Auswertung nach"), this);
    auto* ab = new QVBoxLayout(auswertung);
    BuchungsdatumRadio = new QRadioButton(QStringLiteral("Buchungsdatum"), auswertung);
    WertstellungRadio = new QRadioButton(QStringLiteral("Wertstellungsdatum"), auswertung);
    ab->addWidget(BuchungsdatumRadio);
    ab->addWidget(WertstellungRadio);
    root->addWidget(auswertung);

    DatenAltCheck = new QCheckBox(QStringLiteral("Im Wirtschaftsplan sollen auch die tatsächlichen Kosten und das Hausgeld\n"
                                                 "des alten Wirtschaftsjahres ausgewiesen werden"),
                                  this);
    DatenAltCheck->setObjectName(QStringLiteral("DatenAltCheck"));
    root->addWidget(DatenAltCheck);
    WiplSpitzeCheckBox = new QCheckBox(QStringLiteral(" Abrechnungsspitze ausweisen (Differenz neues Hausgeld/altes Hausgeld)"), this);
    WiplSpitzeCheckBox->setObjectName(QStringLiteral("WiplSpitzeCheckBox"));
    root->addWidget(WiplSpitzeCheckBox);
    auto* monate = new QHBoxLayout;
    monate->addWidget(new QLabel(QStringLiteral("Anzahl Monate rückwirkend:"), this));
    WiplSpitzeMonateCBox = new QComboBox(this);
    WiplSpitzeMonateCBox->setObjectName(QStringLiteral("WiplSpitzeMonateCBox"));
    // The settings carry the entry's index, not its text: "1" is index 0 and "12" is index 11.
    // Adding an entry in front or changing the order would shift the meaning of stored values.
    for (int i = 1; i <= 36; ++i)
        WiplSpitzeMonateCBox->addItem(QString::number(i));
    monate->addWidget(WiplSpitzeMonateCBox);
    monate->addStretch();
    root->addLayout(monate);
    root->addStretch();

    QPushButton* speichern = AddSaveCancelRow(this, root);
    connect(speichern, &QPushButton::clicked, this, &TWiplZeitDlg::SpeichernClick);
    ApplyLookAndFeel(this);
}

TWiplZeitDlg::~TWiplZeitDlg()
{
    // Another instance being destroyed must leave the global pointer alone, hence the comparison.
    if (WiplZeitDlg == this)
        WiplZeitDlg = nullptr;
}

bool TWiplZeitDlg::ShowWiplZeitraum(bool zeigen)
{
    // Shown to be edited, the period (a setting of the house) is held while the window is open.
    std::unique_ptr<db::Zeilensperre> sperre;
    // Without the hold the window does not open. A call that shows nothing goes on without asking
    // for one.
    if (zeigen) {
        sperre = HausHalten(MainConnection(), Vars->AktObjekt);
        if (!sperre)
            return false;
    }
    try {
        Vorbereiten();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Zeitraum des Wirtschaftsjahres kann nicht gelesen werden."), e);
        return false;
    }
    // Vorbereiten has by now tried to store missing defaults, so the call without showing ends
    // here; its false does not mean failure.
    if (!zeigen)
        return false;
    return exec() == QDialog::Accepted;
}

void TWiplZeitDlg::Vorbereiten()
{
    // Kept for the later save: the values go back to the house they were loaded from even if the
    // current house changes meanwhile.
    m_haus = Vars->AktObjekt;
    WiplZeitraum z = WiplZeitraum::Laden(MainConnection(), m_haus);
    // A house without its business years gets the defaults stored at once, committed on their own;
    // while another workstation holds the house row they are only shown here.
    (void)z.VorgabenSpeichern(MainConnection(), m_haus);
    // The peak settings are read apart from the periods, into the same object, before the controls
    // are filled from it.
    z.LeseSpitze(m_haus);
    (z.NachBuchungsdatum ? BuchungsdatumRadio : WertstellungRadio)->setChecked(true);
    cxDateEdit1->setText(z.Beginn.toString(kWiplZeitDatumFormat));
    cxDateEdit2->setText(z.Ende.toString(kWiplZeitDatumFormat));
    cxDateEdit3->setText(z.AltBeginn.toString(kWiplZeitDatumFormat));
    cxDateEdit4->setText(z.AltEnde.toString(kWiplZeitDatumFormat));
    DatenAltCheck->setChecked(z.DatenAlt);
    WiplSpitzeCheckBox->setChecked(z.Spitze);
    WiplSpitzeMonateCBox->setCurrentIndex(z.SpitzeMonate);
}

// Reads the controls into a fresh object without refusing anything: a text that is no date in the
// format, such as 31.02.2025, gives an invalid QDate, and datumOk is true only if all four dates
// are valid. This lets done use the peak settings even while the dates are unusable.
WiplZeitraum TWiplZeitDlg::ausControls(bool& datumOk) const
{
    WiplZeitraum z;
    z.NachBuchungsdatum = BuchungsdatumRadio->isChecked();
    z.DatenAlt = DatenAltCheck->isChecked();
    z.Beginn = QDate::fromString(cxDateEdit1->text().trimmed(), kWiplZeitDatumFormat);
    z.Ende = QDate::fromString(cxDateEdit2->text().trimmed(), kWiplZeitDatumFormat);
    z.AltBeginn = QDate::fromString(cxDateEdit3->text().trimmed(), kWiplZeitDatumFormat);
    z.AltEnde = QDate::fromString(cxDateEdit4->text().trimmed(), kWiplZeitDatumFormat);
    z.Spitze = WiplSpitzeCheckBox->isChecked();
    z.SpitzeMonate = WiplSpitzeMonateCBox->currentIndex();
    datumOk = z.Beginn.isValid() && z.Ende.isValid() && z.AltBeginn.isValid() && z.AltEnde.isValid();
    return z;
}

void TWiplZeitDlg::SpeichernClick()
{
    bool datumOk = false;
    const WiplZeitraum z = ausControls(datumOk);
    // The object's own check speaks first; the general date message appears only if it found
    // nothing and one of the four dates is invalid.
    QString meldung = z.Pruefen();
    if (meldung.isEmpty() && !datumOk)
        meldung = QStringLiteral("Bitte geben Sie ein gültiges Datum ein.");
    if (!meldung.isEmpty()) {
        MsgDlg(meldung, mtInformation, 0, mbOK);
        return;
    }
    try {
        z.Speichern(MainConnection(), m_haus);
    } catch (const std::exception& e) {
        // After a failed save the dialog stays open with the entries intact, so the user can try
        // again.
        Vars->ShowDbError(QStringLiteral("Der Zeitraum des Wirtschaftsjahres wurde nicht gespeichert."), e);
        return;
    }
    accept();
}

// QDialog's accept and reject both end here, so the peak settings are written after cancel as well
// as after saving, whatever the date fields contain.
void TWiplZeitDlg::done(int result)
{
    bool datumOk = false;
    ausControls(datumOk).SchreibeSpitze(m_haus);
    QDialog::done(result);
}

} // namespace kovaro
