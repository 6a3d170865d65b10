/*
 * Links one ledger account to a DATEV number, or removes the link, and can extend the change to
 * all resident or owner accounts of the house. The caller fills the public fields, then
 * Vorbereiten reads the stored number into both the input field and m_vorher. The number is typed
 * or picked from the chart list, and leaving the field checks it against the chart. Saving repeats
 * that check, writes the single account in one unit of work and the optional bulk change in a
 * second one. m_vorher follows what is stored and decides whether emptying the field needs a
 * confirmation.
 */
#include "bookkeeping/ui/datev_be_dlg.h"

#include "bookkeeping/datev_konten.h"
#include "bookkeeping/ui/dkto_lis_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace kovaro {

TDatevBEDlg::TDatevBEDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatevBEDlg"));
    setWindowTitle(QStringLiteral("DATEV-Konto zuordnen"));
    auto* root = new QVBoxLayout(this);
    auto* raster = new QGridLayout;
    raster->addWidget(new QLabel(QStringLiteral("Konto:"), this), 0, 0);
    KontoLabel = new QLabel(this);
    KontoLabel->setMinimumWidth(fontMetrics().averageCharWidth() * 45);
    raster->addWidget(KontoLabel, 0, 1, 1, 2);
    raster->addWidget(new QLabel(QStringLiteral("DATEV-Konto:"), this), 1, 0);
    DatevEdit = new QLineEdit(this);
    DatevEdit->setObjectName(QStringLiteral("DatevEdit"));
    // Four digits can be typed; a longer number comes only from the list.
    DatevEdit->setValidator(new QIntValidator(0, 9999, DatevEdit));
    DatevEdit->setFixedWidth(fontMetrics().averageCharWidth() * 10);
    raster->addWidget(DatevEdit, 1, 1);
    ListeBtn = new QToolButton(this);
    ListeBtn->setText(QStringLiteral("..."));
    ListeBtn->setToolTip(QStringLiteral("DATEV-Konto zuordnen"));
    raster->addWidget(ListeBtn, 1, 2, Qt::AlignLeft);
    raster->setColumnStretch(2, 1);
    root->addLayout(raster);
    AlleCheck = new QCheckBox(this);
    root->addWidget(AlleCheck);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    QPushButton* speichern = AddDialogButton(this, knoepfe, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                             QKeySequence(QStringLiteral("Ctrl+S")));
    QPushButton* abbruch = AddDialogButton(this, knoepfe, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"),
                                           QKeySequence(QStringLiteral("Ctrl+A")));
    knoepfe->addWidget(makeHelpButton(this, 312, QStringLiteral("Hilfe")));
    root->addLayout(knoepfe);
    connect(speichern, &QPushButton::clicked, this, &TDatevBEDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListeBtn, &QToolButton::clicked, this, [this] { ListeClick(); });
    connect(DatevEdit, &QLineEdit::editingFinished, this, [this] {
        // Skipped while the dialog is not visible, and when focus has moved to the list button:
        // the user is then about to choose from the list, and a complaint about the half-typed
        // number would get in the way.
        if (isVisible() && !ListeBtn->hasFocus())
            DatevFeldVerlassen();
    });
    ApplyLookAndFeel(this);
    // The window follows its layout's size hint, so it adapts when Vorbereiten shows or hides the
    // check box.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TDatevBEDlg::Vorbereiten()
{
    KontoLabel->setText(KontoText);
    // A negative result means no link and gives an empty field; a stored 1200 appears as "1200".
    m_vorher = DatevKonten::KontoNummer(MainConnection(), Haus, Knr);
    DatevEdit->setText(m_vorher < 0 ? QString() : QString::number(m_vorher));
    AlleCheck->setText(Bewohner ? QStringLiteral(" Das ausgewählte DATEV-Konto allen Bewohnern zuordnen")
                                : QStringLiteral(" Das ausgewählte DATEV-Konto allen Eigentümern zuordnen"));
    // Cleared on each preparation, so a bulk choice from an earlier use is not carried over.
    AlleCheck->setChecked(false);
    AlleCheck->setVisible(Klasse == 60 || Klasse == 62);
    DatevEdit->setFocus();
}

bool TDatevBEDlg::Zeigen()
{
    Vorbereiten();
    return exec() == QDialog::Accepted;
}

bool TDatevBEDlg::ListeClick()
{
    TDKtoLisDlg liste(this);
    liste.Klasse = Klasse;
    const QString text = DatevEdit->text().trimmed();
    // -1 asks the list for no preselection; otherwise it tries to start on the number now in the
    // field.
    liste.VorNr = text.isEmpty() ? -1 : text.toInt();
    // This caption also switches behaviour: the list compares it when a row is activated and then
    // chooses the row. With the list's own caption, activation would open the account editor
    // instead.
    liste.AuswahlBtn->setText(QStringLiteral("&Auswahl"));
    if (!liste.Zeigen())
        return false;
    // setText does not apply the validator, which is how a number of more than four digits can get
    // into the field.
    DatevEdit->setText(QString::number(liste.Knr()));
    return true;
}

void TDatevBEDlg::DatevFeldVerlassen()
{
    const QString text = DatevEdit->text().trimmed();
    // An empty field is accepted here; it stands for "no link" when saving.
    if (text.isEmpty() || DatevKonten::Vorhanden(MainConnection(), text.toInt()))
        return;
    MsgDlg(QStringLiteral("DATEV-Kontonummer ist im DATEV-Kontenrahmen nicht enthalten. Wählen Sie bitte ein anderes Konto aus."),
           mtInformation, 0, mbOK);
    // A number chosen from the list is taken without a second check. Cancelling clears the field,
    // so the refused number cannot be saved.
    if (!ListeClick())
        DatevEdit->clear();
}

void TDatevBEDlg::SpeichernClick()
{
    // Saving can be triggered while the field still has focus, so the check is run here as well.
    // It may replace or clear the text, which is why the text is read only afterwards.
    DatevFeldVerlassen();
    const QString text = DatevEdit->text().trimmed();
    const std::optional<int> neu = text.isEmpty() ? std::nullopt : std::optional<int>(text.toInt());
    // Asked only if a link existed when last read or saved. Any answer but Yes keeps the dialog
    // open with nothing written.
    if (!neu && m_vorher >= 0 &&
        MsgDlg(QStringLiteral("Sie haben keine DATEV-Kontonummer eingegeben. Frühere Verknüpfung mit %1 zurücksetzen?").arg(m_vorher),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    db::Connection& conn = MainConnection();
    try {
        {
            // The inner block ends this unit of work before the bulk change opens its own on the
            // same connection.
            db::UnitOfWork einheit(conn);
            DatevKonten::KontoZuordnen(conn, Haus, Knr, neu);
            einheit.commit();
        }
        // Updated as soon as the single link is committed, because the dialog can stay open after
        // this. If 1200 was changed to 1300 and the bulk question is then declined, a later reset
        // must name 1300.
        m_vorher = neu.value_or(-1);
        // isHidden looks at the box's own state, as set in Vorbereiten, and does not depend on the
        // dialog being on screen.
        if (!AlleCheck->isHidden() && AlleCheck->isChecked()) {
            if (neu) {
                const QString wen = Bewohner ? QStringLiteral("Bewohnerkonten des Hauses zuordnen wollen?")
                                             : QStringLiteral("Eigentümerkonten des Hauses zuordnen wollen?");
                // Declining stops only the bulk change; the link of the single account is already
                // committed.
                if (MsgDlg(QStringLiteral("Sind Sie sicher, dass Sie das DATEV-Konto %1 allen ").arg(*neu) + wen, mtConfirmation, 0,
                           mbYesNo) != mrYes)
                    return;
            }
            db::UnitOfWork einheit(conn);
            DatevKonten::AllenZuordnen(conn, Haus, Bewohner, neu);
            einheit.commit();
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das DATEV-Konto konnte nicht zugeordnet werden."), e);
        return;
    }
    accept();
}

} // namespace kovaro
