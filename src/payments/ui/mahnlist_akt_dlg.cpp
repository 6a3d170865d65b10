/*
 * Recomputes the open amounts of all houses from a chosen month onwards. Each change of month or
 * year goes through MonatCBoxChange, which keeps the start date in m_ab and shows it in the label;
 * the start button uses that stored date. The run works on the main connection in the interface
 * thread and reports its progress through a callback, which also lets the window repaint. The
 * buttons are therefore locked before the run begins.
 */
#include "payments/ui/mahnlist_akt_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TMahnlistAktDlg::TMahnlistAktDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MahnlistAktDlg"));
    setWindowTitle(QStringLiteral("Mahnliste aktualisieren"));
    auto* root = new QVBoxLayout(this);
    auto* hinweis = new QLabel(QStringLiteral("Die offenen Beträge aller Sollstellungen aller Häuser werden ab dem gewählten "
                                              "Monat aus ihren Zahlungen neu berechnet."),
                               this);
    hinweis->setWordWrap(true);
    hinweis->setMinimumWidth(380);
    root->addWidget(hinweis);

    auto* grid = new QGridLayout;
    MonatCBox = new QComboBox(this);
    MonatCBox->setObjectName(QStringLiteral("MonatCBox"));
    // The months are added in calendar order, so the index plus 1 is the month number; FormShow
    // and MonatCBoxChange both rely on this.
    for (int m = 1; m <= 12; ++m)
        MonatCBox->addItem(QLocale(QLocale::German).standaloneMonthName(m));
    JahrCBox = new QComboBox(this);
    JahrCBox->setObjectName(QStringLiteral("JahrCBox"));
    JahrCBox->addItems(OffeneBetraegeJahre(QDate::currentDate().year()));
    grid->addWidget(new QLabel(QStringLiteral("Ab Monat:"), this), 0, 0);
    grid->addWidget(MonatCBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Jahr:"), this), 0, 2);
    grid->addWidget(JahrCBox, 0, 3);
    AbLabel = new QLabel(this);
    AbLabel->setObjectName(QStringLiteral("AbLabel"));
    grid->addWidget(AbLabel, 1, 0, 1, 4);
    AktLabel = new QLabel(QStringLiteral("Aktualisiere OP: "), this);
    AktLabel->setObjectName(QStringLiteral("AktLabel"));
    FortschrittLabel = new QLabel(this);
    FortschrittLabel->setObjectName(QStringLiteral("FortschrittLabel"));
    grid->addWidget(AktLabel, 2, 0);
    grid->addWidget(FortschrittLabel, 2, 1, 1, 3);
    AktLabel->hide();
    FortschrittLabel->hide();
    root->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    StartButton = AddDialogButton(this, buttons, QStringLiteral("Aktualisierung starten"), QStringLiteral("StartButton"));
    ZurueckBtn = AddDialogButton(this, buttons, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(MonatCBox, &QComboBox::currentIndexChanged, this, &TMahnlistAktDlg::MonatCBoxChange);
    connect(JahrCBox, &QComboBox::currentIndexChanged, this, &TMahnlistAktDlg::MonatCBoxChange);
    connect(StartButton, &QPushButton::clicked, this, &TMahnlistAktDlg::StartButtonClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
    // Runs after the signals are connected and gives m_ab its first value, so a start date is set
    // before the start button can be clicked.
    FormShow();
}

void TMahnlistAktDlg::FormShow()
{
    const QDate heute = QDate::currentDate();
    MonatCBox->setCurrentIndex(heute.month() - 1);
    JahrCBox->setCurrentText(QString::number(heute.year()));
    // Called directly because a combo emits no signal when the index stays the same. In January
    // the month is already at index 0, and with the current year also selected neither call above
    // would set m_ab.
    MonatCBoxChange();
}

void TMahnlistAktDlg::MonatCBoxChange()
{
    // Index 2 stands for March and is passed on as month 3.
    m_ab = OffeneBetraegeAbDatum(MonatCBox->currentIndex() + 1, JahrCBox->currentText());
    AbLabel->setText(QStringLiteral("Neuberechnung ab: ") + m_ab.toString(QStringLiteral("dd.MM.yyyy")));
}

void TMahnlistAktDlg::StartButtonClick()
{
    AktLabel->show();
    FortschrittLabel->show();
    // The progress callback processes events during the run, so a click on an enabled button would
    // be handled in the middle of it and could start a second run inside the first.
    StartButton->setEnabled(false);
    ZurueckBtn->setEnabled(false);
    OffeneBetraegeNeuberechnung run(MainConnection());
    // Called with the position and the total, for example 3 and 120, which gives "3 von 120". The
    // run blocks the normal event loop, so without processEvents the label would not be redrawn
    // until the end.
    run.fortschritt = [this](int n, int anzahl) {
        FortschrittLabel->setText(QStringLiteral("%1 von %2").arg(n).arg(anzahl));
        QCoreApplication::processEvents();
    };
    try {
        m_ergebnis = run.Run(m_ab);
    } catch (const std::exception& e) {
        // The buttons stay disabled until the dialog is opened again.
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die offenen Beträge konnten nicht neu berechnet werden."), e);
        return;
    }
    // The message is modal, so the buttons become usable again only after the user has closed it;
    // another run can then be started from the same dialog.
    MsgDlg(m_ergebnis.meldung(), mtInformation, 0, mbOK);
    AktLabel->hide();
    FortschrittLabel->hide();
    StartButton->setEnabled(true);
    ZurueckBtn->setEnabled(true);
}

} // namespace kovaro
