// The letting window's report component: the captions it puts into every layout of the
// subsystem, the contract's terms of the contract data print and the page header of a contract.
#include "lettingmanagement/sev_bericht.h"

#include "reports/report_band.h"
#include "reports/report_captions.h"
#include "reports/report_element.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"

#include <utility>

namespace kovaro::sev {

// The counter sits behind a shared pointer because the HEADERBAND handler installed by fuelle
// keeps its own copy of the pointer and must see the same page count.
SevBerichtDesigner::SevBerichtDesigner() : m_seiten(std::make_shared<Seiten>()) {}

// Overwrites the shared object in place; a new pointer would leave handlers in already filled
// layouts counting on the old one. With seite at 0 the next header counts as a first page, even
// for the same contract.
void SevBerichtDesigner::zuruecksetzen()
{
    *m_seiten = Seiten{};
}

namespace {

// For praefix lblVZ, entry 0 of arten drives the elements lblVZ1, lblVZ1Kreuz and lblVZ1Box. The
// cross needs both sichtbar and angekreuzt; without mitArten all three are switched off, whatever
// the entry says.
void zeigeZahlarten(reports::ReportLayout& l, const QString& praefix, const std::array<VertragsDruck::Zahlart, 8>& arten,
                    bool mitArten)
{
    for (int n = 1; n <= 8; ++n) {
        const VertragsDruck::Zahlart& a = arten[size_t(n - 1)];
        const QString name = praefix + QString::number(n);
        l.setCaption(name, a.text);
        l.setEnabled(name, mitArten && a.sichtbar);
        l.setCaption(name + QStringLiteral("Kreuz"), QStringLiteral("x"));
        l.setEnabled(name + QStringLiteral("Kreuz"), mitArten && a.sichtbar && a.angekreuzt);
        l.setEnabled(name + QStringLiteral("Box"), mitArten && a.sichtbar); // the box a layout may draw around the cross
    }
}

void fuelleVertrag(reports::ReportLayout& l, const VertragsDruck& v)
{
    l.setCaption(QStringLiteral("lblObjekt"), v.objekt);
    l.setCaption(QStringLiteral("lblWohnung"), v.wohnung);
    l.setCaption(QStringLiteral("lblEigentuemer"), v.eigentuemer);
    // Rent bases 0 and 1 show the payment types, 2 shows the fixed amount instead, and any other
    // value shows neither.
    const bool mitArten = v.mietBerechnung == 0 || v.mietBerechnung == 1;
    zeigeZahlarten(l, QStringLiteral("lblVZ"), v.mietArten, mitArten);
    zeigeZahlarten(l, QStringLiteral("lblVWVZ"), v.verwArten, mitArten);
    l.setEnabled(QStringLiteral("lblFestbetrag"), v.mietBerechnung == 2);
    l.setEnabled(QStringLiteral("dbFestbetrag"), v.mietBerechnung == 2);
    // The guarantee lines depend on garantieArt: 0 hides all three, 1 shows rent and area, 2 adds
    // the guarantor.
    l.setEnabled(QStringLiteral("lblGMQM"), v.garantieArt > 0);
    l.setCaption(QStringLiteral("lblGMQM"), QStringLiteral("Garantiemiete: ") + v.garantieQm + u' ' + v.waehrungQm);
    l.setEnabled(QStringLiteral("lblUml"), v.garantieArt > 0);
    l.setCaption(QStringLiteral("lblUml"), v.flaecheLabel + u' ' + v.flaecheSchluessel);
    l.setEnabled(QStringLiteral("lblGarantiegeber"), v.garantieArt == 2);
    l.setCaption(QStringLiteral("lblGarantiegeber"), QStringLiteral("Garantiegeber: ") + v.garantiegeber);
    l.setCaption(QStringLiteral("lblVerwalter"), v.verwalter);
    l.setCaption(QStringLiteral("lblVerwMwst"),
                 v.mitMwst ? QStringLiteral("MwSt.: ") + v.mwstSatz + QStringLiteral(" % auf Verwaltervergütung berechnen.") : QString());
    l.setCaption(QStringLiteral("lblUnterdeckung"), QStringLiteral("Bei Unterdeckung: ") + v.unterdeckung);
    l.setCaption(QStringLiteral("lblBankEigentuemer"), QStringLiteral("Eigentümer: ") + v.bankEigentuemer);
    l.setCaption(QStringLiteral("lblBankVerwalter"), QStringLiteral("Verwalter: ") + v.bankVerwalter);
    l.setCaption(QStringLiteral("lblBankWEG"), QStringLiteral("WEG: ") + v.bankWeg);
    l.setCaption(QStringLiteral("lblBankSEV"), QStringLiteral("SEV: ") + v.bankSev);
}

} // namespace

// The handlers capture copies of the callbacks, so aktuellerVertrag, aktuellesGegenkonto and
// vorAbrechnungsvertrag must be set before a layout is filled; a later assignment reaches only
// layouts filled afterwards.
void SevBerichtDesigner::fuelle(reports::ReportLayout& layout)
{
    layout.setEnabled(QStringLiteral("AltSaldo"), mitSaldovortrag);
    layout.setEnabled(QStringLiteral("Erg1"), mitSaldovortrag);
    if (vertrag)
        fuelleVertrag(layout, *vertrag);
    // Every page of a contract but its first carries the header with its page number.
    layout.setBeforePrint(QStringLiteral("HEADERBAND"), [seiten = m_seiten, aktuell = aktuellerVertrag](reports::ReportBand& band,
                                                                                                      bool& drucken) {
        const QString key = aktuell ? aktuell() : QString();
        // The test for 0 covers a run without a key, where the empty key would equal the initial
        // vertrag. Keys A, A, B give: page 1 suppressed, "- Seite 2 -" printed, then page 1 of B
        // suppressed.
        if (seiten->seite == 0 || key != seiten->vertrag) {
            seiten->vertrag = key;
            seiten->seite = 1;
            drucken = false;
            return;
        }
        ++seiten->seite;
        if (reports::ReportElement* seite = band.element(QStringLiteral("SeiteLabel")))
            seite->text = QStringLiteral("- Seite %1 -").arg(seiten->seite);
    });
    // Each row of the transfer list names its counterparty with the bank account.
    layout.setBeforePrint(QStringLiteral("LASTUEBBAND"), [f = aktuellesGegenkonto](reports::ReportBand& band, bool&) {
        const Gegenkonto g = f ? f() : Gegenkonto{};
        const std::pair<const char*, QString> texte[] = {
            {"lblEP", g.name}, {"lblEPBank", g.bank}, {"lblEPBLZ", g.blz}, {"lblEPKonto", g.konto}};
        for (const auto& [name, text] : texte)
            if (reports::ReportElement* e = band.element(QString::fromLatin1(name)))
                e->text = text;
    });
    fuelleAbrechnung(layout);
}

void SevBerichtDesigner::fuelleAbrechnung(reports::ReportLayout& layout)
{
    layout.setBeforePrint(QStringLiteral("ABRVERTRAG"), [f = vorAbrechnungsvertrag](reports::ReportBand&, bool&) {
        // Calling an empty std::function would throw, so this test keeps the callback optional.
        if (f)
            f();
    });
}

void SevBerichtDesigner::verbinde(reports::ReportEngine& engine)
{
    // The lambda holds this, so the public fields are read when a layout is filled, not here, and
    // the designer must outlive the engine's use of it.
    reports::SetUpReportComponent(engine, [this](reports::ReportLayout& layout) { fuelle(layout); });
}

} // namespace kovaro::sev
