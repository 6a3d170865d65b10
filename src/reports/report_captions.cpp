/*
 * Copies the header data of a printout into a loaded layout and hooks that step into a report
 * engine. SetUpReportComponent stores a lambda as the engine's `afterLayoutLoaded`; it reads
 * `engine.kopf` when a layout is loaded, so a header set after the set-up still counts. The
 * globals Vars and U1_DM may be null.
 */
#include "reports/report_captions.h"

#include "foundation/tvars.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"

namespace kovaro::reports {

void FillBerichtLayout(ReportLayout& layout, const BerichtKopf& kopf)
{
    if (!kopf.titel.isEmpty())
        layout.setCaption(QStringLiteral("Titel"), kopf.titel);
    layout.setCaption(QStringLiteral("Haus"), kopf.haus);
    layout.setCaption(QStringLiteral("Zeitraum"), kopf.zeitraum);
    // The array counts from 0, the layout names from 1: erg[2] lands in ERG3.
    for (size_t i = 0; i < kopf.erg.size(); ++i)
        layout.setCaption(QStringLiteral("ERG%1").arg(i + 1), kopf.erg[i]);
    layout.setExpression(QStringLiteral("Expr1"), kopf.expr[0]);
    layout.setExpression(QStringLiteral("Expr2"), kopf.expr[1]);

    layout.setCaption(QStringLiteral("GELD"), QStringLiteral("Alle Beträge in ") + (Vars ? Vars->GeldSymbol : QString()));

    // A rent-increase layout prints the old and new amount of the payment kind being raised.
    const QString& art = kopf.erg[2];
    if (kopf.titel == u"Erhöhungen" && !art.isEmpty()) {
        layout.setDataField(QStringLiteral("Altbetrag"), QStringLiteral("ZA") + art);
        layout.setDataField(QStringLiteral("Neubetrag"), QStringLiteral("Z") + art);
        layout.setDataField(QStringLiteral("ErhDatum"), QStringLiteral("ZDATUM") + art);
    }

    // Without Vars the mask has three decimals.
    const QString shareMask = Vars && Vars->AbrNachkommastellen == 2 ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0.000");
    layout.setMask(QStringLiteral("dbVerbrauch"), shareMask);
    layout.setMask(QStringLiteral("dbSAnteil"), shareMask);

    layout.setCaption(QStringLiteral("lblDATEVKNR"), QStringLiteral("DATEV-Konto"));
    layout.setEnabled(QStringLiteral("dbDATEVKNR"), true);

    if (U1_DM && Vars) {
        U1_DM->VerwalterIBQuery.setParam(QStringLiteral("NR"), int64_t(Vars->AktVerwalter));
        U1_DM->VerwalterIBQuery.open();
    }
}

void SetUpReportComponent(ReportEngine& engine)
{
    SetUpReportComponent(engine, {});
}

void SetUpReportComponent(ReportEngine& engine, std::function<void(ReportLayout& layout)> eigeneFuellung)
{
    // The lambda refers to the engine itself, so the engine must stay at its address while the
    // hook can run.
    engine.afterLayoutLoaded = [&engine, fuellen = std::move(eigeneFuellung)](ReportLayout& layout) {
        FillBerichtLayout(layout, engine.kopf);
        // The overload above passes an empty function, which must not be called.
        if (fuellen)
            fuellen(layout);
    };
}

} // namespace kovaro::reports
