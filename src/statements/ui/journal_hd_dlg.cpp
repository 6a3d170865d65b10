/*
 * Lets the user pick a period by kind or by typed dates and stores it in the session on
 * confirmation. Choosing a kind fills the two date edits, while changing a date switches the kind
 * to the typed-in one. Since each side would trigger the other, m_intern is set around every
 * change made by the code, and both handlers do nothing while it is set. Von and Bis deliver the
 * result, also after the dialog has closed.
 */
#include "statements/ui/journal_hd_dlg.h"

#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
// Positions in the shared period combo; they must match the order in which NeueZeitraumGruppe
// fills it.
constexpr int kHdAbrechnungszeitraum = 4;
constexpr int kHdEingegeben = 7;
constexpr int kHdGesamt = 8;
} // namespace

TJournalHDDlg::TJournalHDDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("JournalHDDlg"));
    setWindowTitle(QStringLiteral("Journal der Buchungen mit Anteilen § 35 a EStG"));
    auto* root = new QVBoxLayout(this);
    const ZeitraumGruppe z = NeueZeitraumGruppe(this);
    ZeitCBox = z.art;
    VonMEdit = z.von;
    BisMEdit = z.bis;
    VonLabel = z.vonLabel;
    BisLabel = z.bisLabel;
    root->addWidget(z.box);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = AddDialogButton(this, buttons, QStringLiteral("&Weiter"), QStringLiteral("OKBtn"), QKeySequence(Qt::CTRL | Qt::Key_W));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);
    // The window follows its layout's size hint, so it shrinks and grows as the date edits are
    // hidden or shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this](int art) {
        if (!m_intern)
            ZeitCBoxChange(art);
    });
    connect(VonMEdit, &QDateEdit::dateChanged, this, &TJournalHDDlg::VonMEditChange);
    connect(BisMEdit, &QDateEdit::dateChanged, this, &TJournalHDDlg::VonMEditChange);
    connect(OKBtn, &QPushButton::clicked, this, &TJournalHDDlg::OKBtnClick);
    // Preselects without computing dates, as Onr is not yet set by the caller. The dates come
    // later through SetDaten or ZeitCBoxChange.
    m_intern = true;
    ZeitCBox->setCurrentIndex(kHdAbrechnungszeitraum);
    m_intern = false;
    ApplyLookAndFeel(this);
}

void TJournalHDDlg::ZeitCBoxChange(int art)
{
    m_intern = true;
    if (ZeitCBox->currentIndex() != art)
        ZeitCBox->setCurrentIndex(art);
    ShowZeitraumEdits(art, VonMEdit, VonLabel, BisLabel, BisMEdit);
    if (Vars) {
        QString vonText, bisText;
        // An error is reported here rather than passed on, so the flag is still reset below; left
        // set, it would silence both handlers for good.
        try {
            SetZeitraumDateEdit(*Vars, art, vonText, kHdGesamt, BisMEdit, VonMEdit, Onr, bisText);
        } catch (const std::exception& e) {
            MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        }
    }
    m_intern = false;
}

// The guard keeps the selected kind; without it the first new date would switch the combo to
// typed-in dates.
void TJournalHDDlg::SetDaten(const QDate& von, const QDate& bis)
{
    m_intern = true;
    VonMEdit->setDate(von);
    BisMEdit->setDate(bis);
    m_intern = false;
}

void TJournalHDDlg::VonMEditChange()
{
    if (m_intern)
        return;
    m_intern = true;
    // Unguarded, this would run ZeitCBoxChange, which could overwrite the date just typed.
    ZeitCBox->setCurrentIndex(kHdEingegeben);
    m_intern = false;
}

int TJournalHDDlg::ZeitraumArt() const
{
    return ZeitCBox->currentIndex();
}

// For the whole period the edits are ignored and fixed outer limits apply, here and in Bis.
QDate TJournalHDDlg::Von() const
{
    return ZeitraumArt() == kHdGesamt ? QDate(1900, 1, 1) : VonMEdit->date();
}

QDate TJournalHDDlg::Bis() const
{
    return ZeitraumArt() == kHdGesamt ? QDate(3000, 1, 1) : BisMEdit->date();
}

void TJournalHDDlg::OKBtnClick()
{
    if (Vars) {
        Vars->ZeitraumVon = QDateTime(Von(), QTime(0, 0));
        // The end is stored as midnight at the start of the last day, not its close.
        Vars->ZeitraumBis = QDateTime(Bis(), QTime(0, 0));
    }
    accept();
}

} // namespace kovaro
