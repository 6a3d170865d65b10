/*
 * Lists the staged A records in a read-only table and takes them over on request. The constructor
 * reads the rows once and enables the take-over button only if there are any; the button and a
 * double click both lead to `UebernehmenClick`. That runs `UebernehmeASaetze` with a progress
 * window, then stays open after a cancel, accepts after success or rejects after an exception. The
 * owner sets `Uebernommen` and the customer number after construction.
 */
#include "heatingcosts/ui/a_lesen_form.h"

#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/look.h"
#include "heatingcosts/ergebnis_uebernahme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro::heating {

TForm_A_Lesen::TForm_A_Lesen(const QString& settingsDir, QWidget* parent) : QDialog(parent), m_settingsDir(settingsDir)
{
    setWindowTitle(QStringLiteral("A-Sätze übernehmen"));
    auto* root = new QVBoxLayout(this);
    lblKunde = new QLabel(QStringLiteral("In der Datei vorhandene A - Sätze mit KundenNr.:"), this);
    lblKunde->setObjectName(QStringLiteral("lblKunde"));
    root->addWidget(lblKunde);
    auto* hinweis = new QLabel(QStringLiteral("Die Liste zeigt jeden A-Satz der Datei, dessen Einheit in Kovaro vorhanden ist."), this);
    hinweis->setWordWrap(true);
    root->addWidget(hinweis);
    const std::vector<TmpAZeile> zeilen = TmpAZeilen(MainConnection());
    Grid = new QTableWidget(int(zeilen.size()), 5, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Obj."), QStringLiteral("Whg."), QStringLiteral("Bezeichnung"),
                                     QStringLiteral("Straße"), QStringLiteral("Ort")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < int(zeilen.size()); ++r) {
        const TmpAZeile& z = zeilen[size_t(r)];
        const QStringList werte{QString::number(z.onr), QString::number(z.enr), z.obez, z.ostrasse, z.oplzort};
        // The table takes ownership of each item.
        for (int c = 0; c < werte.size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(werte[c]));
    }
    Grid->resizeColumnsToContents();
    root->addWidget(Grid, 1);
    auto* knoepfe = new QHBoxLayout;
    btnUebernehmen = new QPushButton(QStringLiteral("A-&Sätze übernehmen"), this);
    btnUebernehmen->setObjectName(QStringLiteral("btnUebernehmen"));
    btnUebernehmen->setEnabled(!zeilen.empty());
    btnAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    knoepfe->addStretch();
    knoepfe->addWidget(btnUebernehmen);
    knoepfe->addWidget(btnAbbruch);
    root->addLayout(knoepfe);
    connect(btnUebernehmen, &QPushButton::clicked, this, &TForm_A_Lesen::UebernehmenClick);
    connect(btnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    // A double click does not pass through the button, so its enabled state is checked here;
    // otherwise a finished take-over could be started again from the table.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (btnUebernehmen->isEnabled())
            UebernehmenClick();
    });
    ApplyLookAndFeel(this);
    resize(720, 420);
}

void TForm_A_Lesen::setKundennr(const QString& kundennr)
{
    lblKunde->setText(QStringLiteral("In der Datei vorhandene A - Sätze mit KundenNr.: ") + kundennr);
}

void TForm_A_Lesen::UebernehmenClick()
{
    try {
        AUebernahme ergebnis;
        {
            // The inner block ends the life of the progress window before the callback and the
            // closing message.
            TLaufBForm fortschritt(this);
            fortschritt.setText(QStringLiteral("Bitte warten . . ."));
            fortschritt.show();
            ergebnis = UebernehmeASaetze(MainConnection(), m_settingsDir, [](const QString& frage) {
                // Whatever is neither Yes nor No, such as Cancel, stops the take-over.
                switch (MsgDlg(frage, mtConfirmation, 0, mbYesNoCancel)) {
                case mrYes: return Ersetzen::Ja;
                case mrNo: return Ersetzen::Nein;
                default: return Ersetzen::Abbruch;
                }
            }, &fortschritt);
        }
        // The dialog stays open with the button still enabled, so the user can try again.
        if (ergebnis == AUebernahme::Abgebrochen)
            return;
        // The dialog is still visible during the callback and the message, so the button is locked
        // first.
        btnUebernehmen->setEnabled(false);
        if (Uebernommen)
            Uebernommen();
        MsgDlg(QStringLiteral("Daten erfolgreich übernommen."), mtInformation, 0, mbOK);
        accept();
    } catch (const std::exception&) {
        // Exceptions thrown by the `Uebernommen` callback end up here as well.
        MsgDlg(QStringLiteral("Error 0002 : Fehler Form_A_Lesen : Übernehmen"), mtError, 0, mbOK);
        reject();
    }
}

} // namespace kovaro::heating
