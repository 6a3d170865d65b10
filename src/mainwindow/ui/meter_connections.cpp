#include "mainwindow/ui/meter_connections.h"

#include "foundation/anteile_snapshot.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/wait_cursor.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/ui/e_anz_pers_dlg.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/einheit_befehle.h"
#include "masterdata/ui/tip1_form.h"
#include "masterdata/ui/z_namen_dlg.h"
#include "masterdata/ui/zaehler_edit_dlg.h"
#include "masterdata/zaehler.h"
#include "statements/ui/ant_load_dlg.h"
#include "statements/ui/ant_save_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kovaro {

namespace {

// The unit dialog's "&Zählerstände" for account `knr` with the meter keys of its lower grid.
bool zaehlerstaende(TEStammDlg& dlg, int knr, const QList<int>& schluessel)
{
    TZaehlerEditDlg z(&dlg, dlg.Objekt);
    z.Schluessel = dlg.Schluessel();
    for (int i = 0; i < 16; ++i)
        z.ZaehlerSchluessel[size_t(i) + 1] = schluessel.value(i, -1);
    const bool eigentuemer = knr >= 200000;
    if (dlg.Ehemalig) {
        z.KontoListe = dlg.Navigationsliste;
    } else {
        const int basis = eigentuemer ? 200000 : 100000;
        for (const QString& nr : dlg.Navigationsliste)
            z.KontoListe << QString::number(basis + 100 * nr.toInt());
    }
    const bool navigation = dlg.NavigationGroup && !dlg.NavigationGroup->isHidden();
    z.WhgVorBitBtn->setVisible(navigation);
    z.WhgBackBitBtn->setVisible(navigation);
    z.ModusPanel->setVisible(!dlg.NeueEinheit);
    try {
        const ZaehlerKonto k = ZaehlerKontoLesen(MainConnection(), dlg.Objekt, knr);
        z.BELabel->setText((eigentuemer ? QStringLiteral("Eigentümer: ") : QStringLiteral("Bewohner: ")) + k.name);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Zählerstände können nicht gelesen werden."), e);
        return false;
    }
    const QString art = dlg.ArtCBox ? dlg.ArtCBox->currentText() : QString();
    z.setWindowTitle((eigentuemer ? QStringLiteral("Wohnung") : art) + u' ' + QString::number(dlg.EinheitNr) + u' ' + dlg.EBezEdit->text());
    return z.exec() == QDialog::Accepted;
}

bool personenzahl(TEStammDlg& einheit, int enr, const QString& name, bool bewohner, int knr)
{
    TEAnzPersDlg dlg(nullptr, &einheit);
    dlg.HausText = einheit.HausText;
    dlg.Schluessel = einheit.Schluessel();
    return dlg.Execute(einheit.Objekt, enr, name, bewohner, knr);
}

} // namespace

void SaveAnteileZaehlerstaende(QWidget* parent)
{
    TAntSaveDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    try {
        WaitCursor warten;
        Main_DM->SaveAnteileSnapshot(Vars->AktObjekt, dlg.VollerName(), dlg.Ersetzen());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Anteile und Zählerstände konnten nicht gespeichert werden."), e);
        return;
    }
    MsgDlg(QStringLiteral("Die Anteile und Zählerstände aller Wohnungen wurden unter der Bezeichnung \"%1\" gespeichert.")
               .arg(dlg.Bezeichnung()),
           mtInformation, 0, mbOK);
}

void LoadAnteileZaehlerstaende(QWidget* parent)
{
    TAntLoadDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted || dlg.Auswahl().isEmpty())
        return;
    const QString name = dlg.Auswahl();
    try {
        WaitCursor warten;
        LoadAnteileSnapshot(MainConnection(), Vars->AktObjekt, name);
        if (Main_DM->RecalcGesamtAnteile)
            Main_DM->RecalcGesamtAnteile(Vars->AktObjekt);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Anteile und Zählerstände konnten nicht geladen werden."), e);
        return;
    }
    MsgDlg(QStringLiteral("Anteile und Zählerstände \"%1\" wurden geladen und aktualisiert.").arg(name), mtInformation, 0, mbOK);
}

void ConnectMeters(TMain& main)
{
    MainCommands& c = main.commands();
    c.setHandler(QStringLiteral("AnteileSpeichernClick"), [&main] {
        if (ZaehlerHausVorhanden())
            SaveAnteileZaehlerstaende(&main);
    });
    c.setHandler(QStringLiteral("AnteileLadenClick"), [&main] {
        if (ZaehlerHausVorhanden())
            LoadAnteileZaehlerstaende(&main);
    });
    EStammCallSites& unit = TEStammDlg::callSites();
    unit.Zaehlerstaende = zaehlerstaende;
    unit.ZaehlerNamen = [](QWidget* parent, int onr) { return ZaehlerNamenBearbeiten(parent, false, onr); };
    unit.Personenzahl = personenzahl;
    unit.InfoSchluessel = [](QWidget* parent) {
        TTip1Form info(parent);
        info.exec();
    };
}

} // namespace kovaro
