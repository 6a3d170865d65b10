/*
 * Edits one account of the DATEV chart, in a mode that a preparing call fixes beforehand.
 * NeuVorbereiten and BearbeitenVorbereiten fill the fields and set m_neu, m_finanz and m_knr; one
 * of them has to run before the dialog is shown. SpeichernClick reads that state back, checks the
 * input and writes the row within one unit of work. After acceptance Knr() gives the saved number,
 * which the chart list uses to find the row again.
 */
#include "bookkeeping/ui/dkto_ed_dlg.h"

#include "bookkeeping/datev_konten.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kovaro {

TDKtoEdDlg::TDKtoEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DKtoEdDlg"));
    setWindowTitle(QStringLiteral("DATEV-Konto"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Edit field and label share one form row; the preparing methods choose which is on top. The
    // height is fixed to that of the edit field, so the row does not jump between the modes.
    m_knrStapel = new QStackedWidget(this);
    KnrEdit = new QLineEdit(m_knrStapel);
    KnrEdit->setObjectName(QStringLiteral("KnrEdit"));
    KnrEdit->setMaxLength(5);
    // Account numbers have up to five digits, so 99999 is the highest that can be typed.
    KnrEdit->setValidator(new QIntValidator(0, 99999, KnrEdit));
    KnrLabel = new QLabel(m_knrStapel);
    m_knrStapel->addWidget(KnrEdit);
    m_knrStapel->addWidget(KnrLabel);
    m_knrStapel->setFixedHeight(KnrEdit->sizeHint().height());
    form->addRow(QStringLiteral("Konto-Nr.:"), m_knrStapel);
    KontoEdit = new QLineEdit(this);
    KontoEdit->setObjectName(QStringLiteral("KontoEdit"));
    KontoEdit->setMaxLength(50);
    KontoEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    form->addRow(QStringLiteral("Bezeichnung:"), KontoEdit);
    ArtLabel = new QLabel(this);
    form->addRow(QStringLiteral("Art:"), ArtLabel);
    StExpCheck = new QCheckBox(QStringLiteral("Kein Automatikkonto (Ust.-Schlüssel exportieren)"), this);
    form->addRow(QString(), StExpCheck);
    root->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    QPushButton* speichern = AddDialogButton(this, knoepfe, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                             QKeySequence(QStringLiteral("Ctrl+S")));
    speichern->setDefault(true);
    QPushButton* abbruch = AddDialogButton(this, knoepfe, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"),
                                           QKeySequence(QStringLiteral("Ctrl+A")));
    knoepfe->addWidget(makeHelpButton(this, 312, QStringLiteral("Hilfe")));
    root->addLayout(knoepfe);
    connect(speichern, &QPushButton::clicked, this, &TDKtoEdDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLookAndFeel(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TDKtoEdDlg::NeuVorbereiten(const QString& art, bool finanz)
{
    // The editor object is reused, so the result of its previous run is cleared first.
    setResult(0);
    m_neu = true;
    m_finanz = finanz;
    // 0 stands for "no number yet"; the real one is set only after a successful save.
    m_knr = 0;
    KnrEdit->clear();
    KontoEdit->clear();
    // The label is also the storage for the kind: SpeichernClick passes its text on to be written,
    // so it must hold the exact value and no decoration.
    ArtLabel->setText(art);
    StExpCheck->setChecked(false);
    m_knrStapel->setCurrentWidget(KnrEdit);
    KnrEdit->setFocus();
}

void TDKtoEdDlg::BearbeitenVorbereiten(int knr, const QString& konto, const QString& art, bool finanz, bool stexp)
{
    setResult(0);
    m_neu = false;
    m_finanz = finanz;
    m_knr = knr;
    // The hidden edit field is filled too, so it does not keep a number from an earlier use, but
    // saving takes m_knr in this mode.
    KnrEdit->setText(QString::number(knr));
    KnrLabel->setText(QString::number(knr));
    KontoEdit->setText(konto);
    ArtLabel->setText(art);
    StExpCheck->setChecked(stexp);
    m_knrStapel->setCurrentWidget(KnrLabel);
    KontoEdit->setFocus();
}

bool TDKtoEdDlg::NewDatevKonto(const QString& art, bool finanz)
{
    // Preparation has to precede exec(), since it resets the result and sets the mode used for
    // saving.
    NeuVorbereiten(art, finanz);
    return exec() == QDialog::Accepted;
}

bool TDKtoEdDlg::EditDatevKonto(int knr, const QString& konto, const QString& art, bool finanz, bool stexp)
{
    BearbeitenVorbereiten(knr, konto, art, finanz, stexp);
    return exec() == QDialog::Accepted;
}

void TDKtoEdDlg::SpeichernClick()
{
    // An existing account keeps its number, whatever KnrEdit contains. For a new one, empty text
    // converts to 0 and is caught by the next check, as is a typed "000".
    const int knr = m_neu ? KnrEdit->text().trimmed().toInt() : m_knr;
    const QString konto = KontoEdit->text().trimmed();
    if (knr == 0 || konto.isEmpty()) {
        MsgDlg(QStringLiteral("Geben Sie bitte eine Kontonummer und Bezeichnung ein."), mtInformation, 0, mbOK);
        return;
    }
    db::Connection& conn = MainConnection();
    try {
        // The duplicate check and the write run in the same unit of work.
        db::UnitOfWork einheit(conn);
        // Only an existing number is reported as a duplicate; any other failure shows as itself.
        if (m_neu) {
            if (const std::optional<DatevKonten::Konto> vorhanden = DatevKonten::Lesen(conn, knr)) {
                // The message is built from the account found, so the user learns what already
                // holds the number. The return skips the commit; nothing has been written by then.
                MsgDlg(DatevKonten::DuplikatMeldung(*vorhanden), mtWarning, 0, mbOK);
                KnrEdit->setFocus();
                return;
            }
        }
        // m_finanz has no input field here: it goes through unchanged from the preparing call.
        DatevKonten::Schreiben(conn, m_neu, knr, konto, ArtLabel->text(), m_finanz, StExpCheck->isChecked());
        einheit.commit();
    } catch (const std::exception& e) {
        // Reached with the dialog still open, so the input is kept for another try.
        Vars->ShowDbError(QStringLiteral("Das DATEV-Konto konnte nicht gespeichert werden."), e);
        return;
    }
    // Set only after the commit, so Knr() does not report a new number that failed to save.
    m_knr = knr;
    accept();
}

} // namespace kovaro
