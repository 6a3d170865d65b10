/*
 * Edits a single occupant count and its start date in a working copy of the row. NeueZeile or
 * ZeileBearbeiten fills that copy and must be called before the dialog is shown; zeigen then puts
 * it into the fields. SpeichernClick reads the fields back, checks and writes the row, and closes
 * with Accepted only when the write succeeded.
 */
#include "masterdata/ui/e_pers_edit_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TEPersEditDlg::TEPersEditDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Anzahl Personen"));
    auto* root = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Geben Sie bitte die Personenzahl ein. Die Personenzahl "
                                           "kann auch Null sein, wenn die Wohnung nicht bewohnt wird."));
    text->setWordWrap(true);
    root->addWidget(text);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Personenzahl:")), 0, 0);
    AnzEdit = new QLineEdit;
    AnzEdit->setMaximumWidth(120);
    grid->addWidget(AnzEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ab Datum:")), 1, 0);
    TDatumEdit* ab = NeuesDatumsfeld(nullptr);
    // The field's minimum date stands for "no date": zeigen sets it for an invalid date, and
    // SpeichernClick turns it back into a null QDate.
    ab->LeerErlauben(QDate(1753, 1, 1));
    AbEdit = ab;
    AbEdit->setMinimumWidth(AbEdit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
    auto* heute = new QPushButton(QStringLiteral("Heute"));
    connect(heute, &QPushButton::clicked, this, [this] { AbEdit->setDate(QDate::currentDate()); });
    auto* datum = new QHBoxLayout;
    datum->addWidget(AbEdit);
    datum->addWidget(heute);
    datum->addStretch();
    grid->addLayout(datum, 1, 1);
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    InstallEnterToNextControl(AbEdit);

    auto* speichern = makeDialogButton(this, QStringLiteral("&Speichern"), QKeySequence(QStringLiteral("Ctrl+S")));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(QStringLiteral("Ctrl+A")));
    root->addLayout(buttonRow({speichern, abbruch, makeHelpButton(this, 163, QStringLiteral(" &Hilfe"))}));
    connect(speichern, &QPushButton::clicked, this, &TEPersEditDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // The height comes from the finished layout, so this has to follow the last widget added.
    setFixedSize(420, sizeHint().height());
    ApplyLookAndFeel(this);
}

void TEPersEditDlg::NeueZeile(int onr, int knr, int ptnr)
{
    // Starts from a blank row, so nothing of a row edited earlier, its lfnr included, carries
    // over.
    m_zeile = PersonenZeile{};
    m_zeile.onr = onr;
    m_zeile.knr = knr;
    m_zeile.ptnr = ptnr;
    try {
        m_zeile.ab = PersonenVorschlagAb(MainConnection(), onr, knr, ptnr, QDate::currentDate());
    } catch (const std::exception& e) {
        // The dialog remains usable without a proposal: ab keeps the blank row's value and the
        // user enters the date.
        Vars->ShowDbError(QStringLiteral("Die Personenzahlen können nicht gelesen werden."), e);
    }
    zeigen();
}

void TEPersEditDlg::ZeileBearbeiten(const PersonenZeile& zeile)
{
    m_zeile = zeile;
    zeigen();
}

void TEPersEditDlg::zeigen()
{
    AnzEdit->setText(m_zeile.anz ? QLocale(QLocale::German).toString(*m_zeile.anz, 'g', 12) : QString());
    AbEdit->setDate(m_zeile.ab.isValid() ? m_zeile.ab : AbEdit->minimumDate());
    AnzEdit->setFocus();
}

void TEPersEditDlg::SpeichernClick()
{
    AbEdit->setFocus();
    const QString text = AnzEdit->text().trimmed();
    bool ok = false;
    // German notation: "2,5" gives 2.5. Empty or unreadable text becomes nullopt, while "0" is a
    // real count of zero.
    const double anz = QLocale(QLocale::German).toDouble(text, &ok);
    m_zeile.anz = ok ? std::optional<double>(anz) : std::nullopt;
    m_zeile.ab = AbEdit->date() == AbEdit->minimumDate() ? QDate() : AbEdit->date();
    const QString fehler = PersonenzahlFehler(m_zeile);
    if (!fehler.isEmpty()) {
        MsgDlg(fehler, mtWarning, 0, mbOK);
        // The focus was moved to the date field above; a missing count takes it back to the count.
        if (!m_zeile.anz)
            AnzEdit->setFocus();
        return;
    }
    try {
        PersonenZeileSpeichern(MainConnection(), m_zeile);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Personenzahl kann nicht gespeichert werden."), e);
        // After a failed write the dialog stays open with the input, and the caller's flag is left
        // alone.
        return;
    }
    if (KeinePersonenzahl)
        *KeinePersonenzahl = false;
    accept();
}

} // namespace kovaro
