#include "mainwindow/ui/buchungen_connections.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "foundation/tvars.h"
#include "mainwindow/u2_dm.h"
#include "mainwindow/ui/abrechnung_seite.h"
#include "mainwindow/ui/buchhaltung_form.h"
#include "mainwindow/ui/buchungs_liste.h"
#include "mainwindow/ui/buchungsansicht_seite.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/posting_connections.h"

#include <QLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kovaro {

namespace {

void sammlerZeigen(QWidget* parent, int lbnr)
{
    TSLEVZeigForm f(parent);
    f.Lbnr = lbnr;
    f.KAuszugNrEdit->setValue(AktKAuszugNr);
    f.KBlattEdit->setValue(AktKAuszugBlatt);
    f.ShowModal();
}

QWidget* buchhaltungSeite(TMain& main, QWidget* host)
{
    auto* page = new TBuchhaltungForm(host);
    page->liste()->aufrufe = main.buchungsansichtSeite()->liste->aufrufe;
    page->BuchungAendern = [&main] { main.BuchAnsichtBuchAndernClick(); };
    page->HausGewaehlt = [&main](int) {
        main.LoadAktHaus();
        // The ribbon's selection follows the house list of the data module.
        if (!KlassikStil && U2_DM) {
            const int row = U2_DM->FindObjekt(Vars->AktObjekt);
            if (row >= 0)
                U2_DM->SetObjektRow(row);
        }
    };
    page->FillHausList();
    page->ShowPage();
    return page;
}

/// The settlement-steps page inside the main window's placeholder of tab "Abrechnungen".
TAbrechnungsSeite* abrechnungsSeite(TMain& main)
{
    QWidget* platz = main.pageHost()->findChild<QWidget*>(QStringLiteral("AbrechnungPage"));
    if (!platz)
        return nullptr;
    if (auto* seite = platz->findChild<TAbrechnungsSeite*>())
        return seite;
    auto* layout = platz->layout() ? platz->layout() : new QVBoxLayout(platz);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* seite = new TAbrechnungsSeite(main.commands(), main.callSites.Abrechnung, platz);
    layout->addWidget(seite);
    return seite;
}

} // namespace

void ConnectBuchungenUndAbrechnung(TMain& main)
{
    main.callSites.CreateBuchhaltungPage = [&main](QWidget* host) { return buchhaltungSeite(main, host); };
    main.callSites.SammlerZeigen = [&main](int lbnr) { sammlerZeigen(&main, lbnr); };
    BuchungsansichtAktualisieren = [&main] { main.RefreshBuchungsansicht(); };
    main.callSites.RefreshAbrechnungPage = [&main] {
        if (TAbrechnungsSeite* seite = abrechnungsSeite(main))
            seite->RefreshAbrechnungsseite();
    };
    main.commands().setHandler(QStringLiteral("AnteileClick"), [&main] {
        if (TAbrechnungsSeite* seite = abrechnungsSeite(main))
            seite->AnteileZaehlerClick(0);
    });
    main.commands().setHandler(QStringLiteral("ZaehlerstaendeClick"), [&main] {
        if (TAbrechnungsSeite* seite = abrechnungsSeite(main))
            seite->AnteileZaehlerClick(1);
    });
    for (const char* id : {"AnteileClick", "ZaehlerstaendeClick"})
        main.commands().setAvailability(QString::fromLatin1(id),
                                        [&main] { return bool(main.callSites.Abrechnung.AnteileZaehler); });
}

} // namespace kovaro
