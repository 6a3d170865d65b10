#include "reports/report_captions.h"

#include "foundation/tvars.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"

namespace kovaro {

QString BerichtTitel;
QString BerichtHaus;
QString BerichtZeitraum;
QString BerichtErg1, BerichtErg2, BerichtErg3, BerichtErg4, BerichtErg5, BerichtErg6, BerichtErg7;
QString BerichtExpr1, BerichtExpr2;
int BerichtAusgabe = AusgabeDrucken;

namespace reports {

namespace {
PreviewHandler& previewHandler()
{
    static PreviewHandler handler;
    return handler;
}
} // namespace

void FillBerichtLayout(ReportLayout& layout)
{
    if (!BerichtTitel.isEmpty())
        layout.setCaption(QStringLiteral("Titel"), BerichtTitel);
    layout.setCaption(QStringLiteral("Haus"), BerichtHaus);
    layout.setCaption(QStringLiteral("Zeitraum"), BerichtZeitraum);
    const QString* ergs[] = {&BerichtErg1, &BerichtErg2, &BerichtErg3, &BerichtErg4,
                             &BerichtErg5, &BerichtErg6, &BerichtErg7};
    for (int i = 0; i < 7; ++i)
        layout.setCaption(QStringLiteral("ERG%1").arg(i + 1), *ergs[i]);
    layout.setExpression(QStringLiteral("Expr1"), BerichtExpr1);
    layout.setExpression(QStringLiteral("Expr2"), BerichtExpr2);

    layout.setCaption(QStringLiteral("GELD"), QStringLiteral("Alle Beträge in ") + (Vars ? Vars->GeldSymbol : QString()));

    // A rent-increase layout prints the old and new amount of the payment kind being raised.
    if (BerichtTitel == u"Erhöhungen" && !BerichtErg3.isEmpty()) {
        layout.setDataField(QStringLiteral("Altbetrag"), QStringLiteral("ZA") + BerichtErg3);
        layout.setDataField(QStringLiteral("Neubetrag"), QStringLiteral("Z") + BerichtErg3);
        layout.setDataField(QStringLiteral("ErhDatum"), QStringLiteral("ZDATUM") + BerichtErg3);
    }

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

void setPreviewHandler(PreviewHandler handler)
{
    previewHandler() = std::move(handler);
}

void SetUpReportComponent(ReportEngine& engine)
{
    engine.afterLayoutLoaded = FillBerichtLayout;
    engine.afterReportCreated = [](Report& report) { report.onPreview = previewHandler(); };
}

} // namespace reports
} // namespace kovaro
