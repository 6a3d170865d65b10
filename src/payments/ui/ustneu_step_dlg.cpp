/*
 * Guides the user through the three steps of a VAT changeover, with the progress kept in KOVA.INI
 * rather than in the dialog. Each button handler first asks datumZugelassen, then does its step
 * and calls Anzeigen, which reads the state again and sets labels and buttons from it. The first
 * step opens the way to the other two; the first and second refuse to run twice, while the third
 * can be repeated. The windows behind steps one and three are reached through the hooks
 * Voreinstellungen and Erhoehen, which the constructor fills with the real dialogs and a caller
 * may replace.
 */
#include "payments/ui/ustneu_step_dlg.h"

#include "foundation/date_routines.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "foundation/ui/look.h"
#include "payments/ust_umstellung.h"
#include "payments/ui/ust_erh_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TUstneuStepDlg::TUstneuStepDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UstneuStepDlg"));
    setWindowTitle(QStringLiteral("Neue Umsatzsteuer 19% ab 2007"));
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QLabel(QStringLiteral("USt. Assistent"), this);
    kopf->setObjectName(QStringLiteral("KopfLabel"));
    QFont gross = kopf->font();
    gross.setBold(true);
    gross.setPointSizeF(gross.pointSizeF() * 1.4);
    kopf->setFont(gross);
    root->addWidget(kopf);
    auto* hinweis = new QLabel(QStringLiteral("Klicken Sie die Schalter 1 bis 3, um die Umstellung vorzunehmen. "), this);
    hinweis->setObjectName(QStringLiteral("HinweisLabel"));
    root->addWidget(hinweis);

    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    const char* const texte[] = {"Neuer Umsatzsteuersatz 19% in den Stammdaten - Voreinstellungen eingeben.",
                                 "Voreinstellungen von USt. 16% in USt. 19% ändern.\nFür alle gewerblichen Bewohner und voreingestellte "
                                 "USt. der Sachkonten.",
                                 "Bruttomieten und Hausgelder der gewerblichen Mieter und Eigentümer erhöhen."};
    const char* const namen[] = {"btnMwStVorein", "btnMwStKonten", "btnMwStVZ"};
    std::array<QPushButton*, 3> knoepfe{};
    // Each step takes two grid rows: button and text in row 2 * i, the note on its completion
    // below in 2 * i + 1. The third step (i = 2) therefore uses rows 4 and 5. The ampersand makes
    // Alt with the digit press the button.
    for (int i = 0; i < 3; ++i) {
        knoepfe[size_t(i)] = new QPushButton(QStringLiteral("&%1.").arg(i + 1), box);
        knoepfe[size_t(i)]->setObjectName(QLatin1String(namen[i]));
        knoepfe[size_t(i)]->setFixedWidth(48);
        auto* text = new QLabel(QString::fromUtf8(texte[i]), box);
        ErledigtLabel[size_t(i)] = new QLabel(box);
        ErledigtLabel[size_t(i)]->setObjectName(QStringLiteral("ErledigtLabel%1").arg(i + 1));
        QFont kursiv = ErledigtLabel[size_t(i)]->font();
        kursiv.setItalic(true);
        ErledigtLabel[size_t(i)]->setFont(kursiv);
        g->addWidget(knoepfe[size_t(i)], 2 * i, 0, Qt::AlignTop);
        g->addWidget(text, 2 * i, 1);
        g->addWidget(ErledigtLabel[size_t(i)], 2 * i + 1, 1);
    }
    g->setColumnStretch(1, 1);
    root->addWidget(box);
    btnMwStVorein = knoepfe[0];
    btnMwStKonten = knoepfe[1];
    btnMwStVZ = knoepfe[2];

    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    ZurueckBtn = AddDialogButton(this, zeile, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    AddHelpButton(this, zeile, 423);
    root->addLayout(zeile);

    connect(btnMwStVorein, &QPushButton::clicked, this, &TUstneuStepDlg::btnMwStVoreinClick);
    connect(btnMwStKonten, &QPushButton::clicked, this, &TUstneuStepDlg::btnMwStKontenClick);
    connect(btnMwStVZ, &QPushButton::clicked, this, &TUstneuStepDlg::btnMwStVZClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Answers false when there is no preferences dialog, which ends the first step. The dialog
    // comes from outside and outlives this call, so its changeover flag is set just for this
    // showing and taken back whether the user confirms or cancels.
    Voreinstellungen = [] {
        TListenEdDlg* dlg = ListenEdDlg();
        if (!dlg)
            return false;
        dlg->UstUmstellung = true;
        const bool ok = dlg->Execute(TListenEdDlg::SeiteMwst);
        dlg->UstUmstellung = false;
        return ok;
    };
    // The raise window lives only for this call and reads its list afresh each time; its result is
    // dropped, as the step needs none.
    Erhoehen = [this] {
        TUstErhDlg dlg(this);
        (void)dlg.Execute();
    };
    ApplyLookAndFeel(this);
    // Called at the end, since it writes to labels and buttons that must exist, and so that the
    // steps are enabled correctly before the window is first shown.
    Anzeigen();
}

void TUstneuStepDlg::Anzeigen()
{
    const UstNeuStand s = UstNeuStand::lesen(kovaIni());
    // A step counts as done when its date entry isn't empty; there is no separate flag. Deleting
    // the entry in the INI would make the step available again.
    const bool schritt1 = !s.mwStSatzDat.isEmpty();
    ErledigtLabel[0]->setText(schritt1 ? QStringLiteral("Erledigt am ") + s.mwStSatzDat + QStringLiteral(", MwSt. Satz ") +
                                             QString::number(s.neuMwStSatz)
                                       : QString());
    ErledigtLabel[1]->setText(s.mwStKonten.isEmpty() ? QString() : QStringLiteral("Erledigt am ") + s.mwStKonten);
    ErledigtLabel[2]->setText(s.mwStVZ.isEmpty() ? QString() : QStringLiteral("Letztmalig angepasst ") + s.mwStVZ);
    // The later steps work with the rate laid down in the first one, so they stay disabled until
    // its date is there.
    btnMwStKonten->setEnabled(schritt1);
    btnMwStVZ->setEnabled(schritt1);
}

bool TUstneuStepDlg::datumZugelassen()
{
    // The core returns the reason for a refusal as text, and an empty text means that the date is
    // allowed. Heute is a hook, so the date can be set from outside.
    const QString verweigert = UstUmstellung::DatumVerweigert(Heute());
    if (verweigert.isEmpty())
        return true;
    MsgDlg(verweigert, mtInformation, 0, mbOK);
    return false;
}

void TUstneuStepDlg::btnMwStVoreinClick()
{
    if (!datumZugelassen())
        return;
    // Read from the INI at the click rather than remembered from Anzeigen, so a date written
    // meanwhile is noticed too.
    if (!UstNeuStand::lesen(kovaIni()).mwStSatzDat.isEmpty()) {
        MsgDlg(QStringLiteral("Diese Funktion wurde schon ausgeführt."), mtInformation, 0, mbOK);
        return;
    }
    // The user is told which rate to fill before the preferences open. Any answer other than OK
    // ends the step with nothing recorded.
    if (MsgDlg(QStringLiteral("Bitte belegen Sie jetzt einen bisher noch nicht verwendeten Satz mit 19% USt.\n\n"
                              "Hinweis: Den bestehenden USt-Satz 16% nicht ändern, da Sie evtl. noch Umsätze aus 2006\n"
                              "mit 16% Ust. buchen müssen."),
               mtInformation, 0, mbOK) != mrOk)
        return;
    // Cancelling the preferences leaves the INI entry empty, so the step can simply be started
    // again.
    if (!Voreinstellungen || !Voreinstellungen())
        return;
    // The rates are taken from Vars only now, after the preferences were confirmed, because that
    // is where the new rate has just been entered.
    IniFile ini = kovaIni();
    (void)UstUmstellung::SatzFestlegen(ini, Vars->MwstSatz, Heute());
    Anzeigen();
    MsgDlg(QStringLiteral("Die Funktion wurde ausgeführt."), mtInformation, 0, mbOK);
}

void TUstneuStepDlg::btnMwStKontenClick()
{
    if (!datumZugelassen())
        return;
    IniFile ini = kovaIni();
    // A second run is refused, as accounts and persons would otherwise be switched again.
    if (!UstNeuStand::lesen(ini).mwStKonten.isEmpty()) {
        MsgDlg(QStringLiteral("Diese Funktion wurde schon ausgeführt."), mtInformation, 0, mbOK);
        return;
    }
    // When the switch throws, the method leaves before Anzeigen and the success message, and the
    // labels keep their earlier state.
    try {
        UstUmstellung(MainConnection()).KontenUmstellen(ini, Vars->MwstSatz, Heute());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Umsatzsteuer der Konten und Personen wurde nicht umgestellt."), e);
        return;
    }
    Anzeigen();
    MsgDlg(QStringLiteral("Funktion erfolgreich ausgeführt."), mtInformation, 0, mbOK);
}

void TUstneuStepDlg::btnMwStVZClick()
{
    if (!datumZugelassen())
        return;
    // This step has no check for an earlier run. Each pass replaces the date of the one before,
    // which is why its label speaks of the last adjustment and not of completion.
    if (Erhoehen)
        Erhoehen();
    IniFile ini = kovaIni();
    ini.WriteString(QStringLiteral("UstNeu"), QStringLiteral("MwStVZ"), DateToText(Heute()));
    Anzeigen();
}

} // namespace kovaro
