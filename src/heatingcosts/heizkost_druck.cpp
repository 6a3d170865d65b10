// The heating-cost printouts: the named components of the heating layouts and the report
// components of the statement and the annexes.
#include "heatingcosts/heizkost_druck.h"

#include "foundation/date_routines.h"
#include "foundation/db/query.h"
#include "heatingcosts/heizkost_einstellungen.h"
#include "heatingcosts/heizkosten_verteilung.h"
#include "reports/page_renderer.h"
#include "reports/qrreport_store.h"
#include "reports/report.h"
#include "reports/report_layout.h"
#include "statements/abr_optionen.h"
#include "statements/anschrift.h"

#include <QLocale>

namespace kovaro::heating {

namespace {

/// The key units, by slot, of the unit components "E1".."E10".
constexpr int kHeizEinheitSlot[11] = {0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5};

// The trimming lets a flag from a blank-padded column, such as "J  ", compare equal to "J".
QString heizDbText(const db::DbValue& v)
{
    return db::toString(v).trimmed();
}

} // namespace

QString HeizZahl(double v, int dec)
{
    // The locale is fixed, so the printout does not depend on the computer's settings: 1234.5 with
    // two decimals reads 1.234,50.
    return QLocale(QLocale::German, QLocale::Germany).toString(v, 'f', dec);
}

QString HeizAnteilMaske(int nachkommastellen)
{
    // Any value other than 2 means three decimals; FuelleHeizLayout derives dec by the same rule,
    // so that the shares and their totals agree.
    return nachkommastellen == 2 ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0.000");
}

// Sets captions, masks and visibility of the components by name. What is the same for the whole
// report is fixed at once; what changes from line to line is left to handlers that run before a
// band is printed. These handlers keep the pointer zeilen, so the dataset must live as long as the
// layout. Without a dataset the bands for fuel and account lines do not print.
void FuelleHeizLayout(reports::ReportLayout& layout, const HeizDruckDaten& d, const ReportDataset* zeilen)
{
    const HeizHaus& h = d.haus;
    const bool fern = h.versorgung == Versorgung::Fernwaerme;
    // A fuel already measured in kWh needs no heating value, so the conversion in WW3 is left
    // empty for it and Memo2 replaces Memo1.
    const bool ohneTankKwh = h.versorgung == Versorgung::OhneTank && IstKwh(h.heizEinh);
    const bool mitKaltwasser = d.summeKaltWasser != 0;
    const bool para9 = h.methode == WarmwasserMethode::Paragraf9;
    const int dec = d.nachkommastellen == 2 ? 2 : 3;
    const QString maske = HeizAnteilMaske(d.nachkommastellen);
    const HeizSlots plaetze = HeizSchluessel(h);

    layout.setCaption(QStringLiteral("BRENNL"), fern ? QStringLiteral("Fernwärme (") + h.heizEinh + u')'
                                                      : QStringLiteral("Brennstoffkosten (") + d.brennstoffText + u')');

    for (int n = 1; n <= 5; ++n) {
        // The slot gives the number of the key assigned to it: if slot 2 holds key 7, T2 prints
        // TempIBQuery.S7 while GA2 and SN2 show the total and name of key 7. A number outside 1 to
        // 99 must not index d.schluessel and gets an empty key instead.
        const int k = plaetze[size_t(n)];
        const bool gueltig = k >= 1 && k <= 99;
        const AllocationKeySlot leer;
        const AllocationKeySlot& s = gueltig ? d.schluessel[size_t(k)] : leer;
        const QString nr = QString::number(n);
        layout.setExpression(QStringLiteral("T") + nr, QStringLiteral("TempIBQuery.S") + QString::number(k));
        layout.setMask(QStringLiteral("T") + nr, maske);
        layout.setCaption(QStringLiteral("GA") + nr, HeizZahl(s.Summe, dec));
        layout.setCaption(QStringLiteral("SN") + nr, s.Bez);
        // The fifth slot belongs to cold water. Its components, including the second unit E10,
        // disappear together when the house has no such costs.
        if (n == 5) {
            for (const char* name : {"T5", "GA5", "SN5", "E5", "E10", "KWLabel", "KWGesLabel", "ZF5", "H5"})
                layout.setEnabled(QString::fromLatin1(name), mitKaltwasser);
        }
    }
    // E6 to E10 repeat the units of slots 1 to 5, so E7 shows the same as E2. With an unusable key
    // number the caption from the layout stays.
    for (int e = 1; e <= 10; ++e) {
        const int k = plaetze[size_t(kHeizEinheitSlot[e])];
        if (k >= 1 && k <= 99)
            layout.setCaption(QStringLiteral("E") + QString::number(e), d.schluessel[size_t(k)].Einheit);
    }
    layout.setCaption(QStringLiteral("KWGesLabel"), HeizZahl(d.summeKaltWasser) + u' ' + d.geldSymbol);

    for (int i = 1; i <= 4; ++i) {
        layout.setEnabled(QStringLiteral("WW") + QString::number(i), para9);
        layout.setEnabled(QStringLiteral("HINW") + QString::number(i), para9);
    }
    // The formula is only spelled out here; its result in WW4 comes ready from d.wwEinheiten. A
    // change to the calculation has to be made in this text as well.
    layout.setCaption(QStringLiteral("WW2"), QStringLiteral("2.5 * ") + HeizZahl(h.warmWassVerbr) + QStringLiteral(" cbm") +
                                                 QStringLiteral(" * (") + QString::number(h.warmWassTemp) +
                                                 QStringLiteral(" - 10) Grad"));
    // Formatted without thousands separators, so 10.5 reads 10,50.
    layout.setCaption(QStringLiteral("WW3"), fern || ohneTankKwh
                                                 ? QString()
                                                 : QString::number(h.heizWert, 'f', 2).replace(u'.', u',') +
                                                       QStringLiteral(" kWh/") + h.heizEinh);
    layout.setCaption(QStringLiteral("WW4"), QStringLiteral("  =  ") + HeizZahl(d.wwEinheiten) + u' ' + h.heizEinh + u' ' +
                                                 (fern ? QStringLiteral("Fernwärme") : d.brennstoffText));
    // With this method Memo1 goes with fuels that need a heating value, Memo2 with those measured
    // in kWh, and district heating gets neither. With the other methods Memo1 is off and Memo2
    // shows for everything but district heating.
    if (para9) {
        layout.setEnabled(QStringLiteral("Memo1"), !fern && !ohneTankKwh);
        layout.setEnabled(QStringLiteral("Memo2"), ohneTankKwh);
    } else {
        layout.setEnabled(QStringLiteral("Memo1"), false);
        layout.setEnabled(QStringLiteral("Memo2"), !fern);
    }

    layout.setCaption(QStringLiteral("R7"),
                      d.restwert != 0 ? QStringLiteral("-") + HeizZahl(d.restwert) + u' ' + d.geldSymbol : QString());
    // In an annex these components start switched off, because there the handler at the end
    // decides line by line.
    const bool mitTank = h.versorgung == Versorgung::MitTank;
    for (int i = 1; i <= 7; ++i)
        layout.setEnabled(QStringLiteral("R") + QString::number(i), mitTank && !d.anlageModus);

    layout.setCaption(QStringLiteral("NettoLabel"), HeizZahl(d.nettoSumme) + u' ' + d.geldSymbol);
    layout.setCaption(QStringLiteral("USTProzLabel"), HeizZahl(d.ustProzent) + QStringLiteral(" %"));

    // The bands decide per row.
    const bool ust = d.ustAusweisen;
    // The flag is copied into the handler, since d is only a reference and need not exist any more
    // when the band is printed.
    layout.setBeforePrint(QStringLiteral("BAND8"), [ust](reports::ReportBand&, bool& print) { print = ust; });
    layout.setBeforePrint(QStringLiteral("BRENNSTOFF"), [zeilen](reports::ReportBand&, bool& print) {
        // IHEIZK 0 marks a fuel line; KONTOZEILE tests the opposite, so a line prints in one of
        // the two bands and not in both. A row number below 0 means there is no current line.
        print = zeilen && zeilen->currentRow() >= 0 && db::toInt(zeilen->fieldValue(QStringLiteral("IHEIZK")), -1) == 0;
    });
    // The annexes print the account lines in a band of their own beside the fuel lines.
    layout.setBeforePrint(QStringLiteral("KONTOZEILE"), [zeilen](reports::ReportBand&, bool& print) {
        print = zeilen && zeilen->currentRow() >= 0 && db::toInt(zeilen->fieldValue(QStringLiteral("IHEIZK")), -1) != 0;
    });
    if (d.anlageModus && zeilen) {
        // The stock components print only on the lines of a fuel kept in a tank.
        for (reports::ReportBand& band : layout.bands) {
            // R1 stands for the whole group: a band without it is skipped.
            if (!band.element(QStringLiteral("R1")))
                continue;
            // A band has only one handler, so the one already set is kept and called first;
            // otherwise BRENNSTOFF would lose its choice of lines. This block therefore has to
            // come after the setBeforePrint calls above.
            auto vorher = band.beforePrint;
            band.beforePrint = [zeilen, vorher](reports::ReportBand& b, bool& print) {
                if (vorher)
                    vorher(b, print);
                const bool tank = zeilen->currentRow() >= 0 &&
                                  heizDbText(zeilen->fieldValue(QStringLiteral("MITTANK"))) == u"J";
                // The state is set on every line in both directions, because an element switched
                // off for one line would stay off for the next.
                for (int i = 1; i <= 7; ++i)
                    if (reports::ReportElement* e = b.element(QStringLiteral("R") + QString::number(i)))
                        e->enabled = tank;
            };
        }
    }
}

QString HeizAnlageSql(bool kaltWasser)
{
    // Code 4 makes up the cold-water annex and the codes below it the heating annex, so a line
    // appears in only one of them.
    return QStringLiteral("select * from GET_INTERNEHEIZ_GES(:IONR, :DTVON, :DTBIS, :BMITTANK) ") +
           (kaltWasser ? QStringLiteral("where IHEIZK=4") : QStringLiteral("where IHEIZK<4"));
}

namespace {

void heizVerwalterOeffnen(QueryDataset& ds, int onr)
{
    // The dataset is used again for each report, so it is closed before it gets its statement and
    // parameter.
    ds.close();
    ds.setSql(QStringLiteral("select verwalter.* from objekte,verwalter where objekte.onr=:ONR and verwalter.nr=objekte.verwnr"));
    ds.setParam(QStringLiteral("ONR"), db::DbValue(int64_t(onr)));
    ds.open();
}

void heizObjektOeffnen(QueryDataset& ds, int onr)
{
    ds.close();
    ds.setSql(QStringLiteral("select * from objekte where ONR=:ONR"));
    ds.setParam(QStringLiteral("ONR"), db::DbValue(int64_t(onr)));
    ds.open();
}

} // namespace

// Registers the datasets under the names the layout expressions use, such as TempIBQuery.S7, but
// opens none of them; oeffnen does that for each output. The registry points to members and the
// callbacks hold this, so the object must stay at its address once it is built.
HeizBerichtGeraet::HeizBerichtGeraet(db::Connection& conn, db::Connection& berichte, HeizDruckDaten daten, int runId)
    : m_berichte(berichte), m_daten(std::move(daten)), m_runId(runId), m_empfaenger(conn), m_objekt(conn),
      m_verwalter(conn), m_engine(m_registry)
{
    m_registry.add(QStringLiteral("TempIBQuery"), &m_empfaenger);
    m_registry.add(QStringLiteral("ObjekteIBDataset"), &m_objekt);
    m_registry.add(QStringLiteral("Verwalter"), &m_verwalter);
    // The address block, salutation and date line follow the rules of the other statement letters.
    for (const char* feld : {"ADR_1", "ADR_2", "BRIEF_ANREDE", "ORT_DATUM"})
        m_empfaenger.addCalculatedField(QString::fromLatin1(feld), FieldType::Text);
    m_empfaenger.onCalcFields = [this](QueryDataset& ds) {
        const auto t = [&ds](const char* feld) { return db::toString(ds.fieldValue(QString::fromLatin1(feld))).trimmed(); };
        const AnschriftZeile adr{t("NAME"),  t("VNAME"),  t("TITEL"),  t("ANREDE"),  t("BRIEFAN"), t("NAME2"), t("VNAME2"),
                                 t("TITEL2"), t("ANREDE2"), t("BRIEFAN2"), t("STR"),    t("PLZORT")};
        NkMasterAnschrift a;
        BuildAnschrift(adr, a);
        ds.setValue(QStringLiteral("ADR_1"), db::DbValue(a.ADR_1));
        ds.setValue(QStringLiteral("ADR_2"), db::DbValue(a.ADR_2));
        ds.setValue(QStringLiteral("BRIEF_ANREDE"), db::DbValue(a.BRIEF_ANREDE));
        // The date is that of the day of printing, so a later reprint carries a new one. Without a
        // place of issue the line consists of the date alone.
        const QDate heute = QDate::currentDate();
        ds.setValue(QStringLiteral("ORT_DATUM"), db::DbValue(m_daten.ausstellungsort.isEmpty()
                                                                 ? DateToText(heute)
                                                                 : OrtDatumZeile(m_daten.ausstellungsort, heute)));
    };
    // Runs for each report the engine creates, so the layout text in m_layout stays unfilled and
    // can serve for the next account.
    m_engine.afterReportCreated = [this](reports::Report& report) {
        FuelleHeizLayout(report.layout(), m_daten, &m_empfaenger);
    };
}

// Opens the recipients first and then house and manager. A knr of 0 or more narrows the range to
// that one account by using it for both ends; a negative one selects all, 100100 to 199900 on the
// residents' side and 200100 to 299900 on the owners'.
void HeizBerichtGeraet::oeffnen(int knr)
{
    const HeizHaus& h = m_daten.haus;
    const bool bew = h.bewohnerSeite();
    m_empfaenger.close();
    m_empfaenger.clearParams();
    // The recipients query of the run, narrowed to one account by its range.
    m_empfaenger.setSql(HeizEmpfaengerSql(bew, HeizEmpfaengerSpalten(h)));
    m_empfaenger.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(h.onr)));
    m_empfaenger.setParam(QStringLiteral("KNRVON"), db::DbValue(int64_t(knr < 0 ? (bew ? 100100 : 200100) : knr)));
    m_empfaenger.setParam(QStringLiteral("KNRBIS"), db::DbValue(int64_t(knr < 0 ? (bew ? 199900 : 299900) : knr)));
    // Ties the query to the figures of this run.
    m_empfaenger.setParam(QStringLiteral("PID"), db::DbValue(int64_t(m_runId)));
    m_empfaenger.open();
    heizObjektOeffnen(m_objekt, h.onr);
    heizVerwalterOeffnen(m_verwalter, h.onr);
}

bool HeizBerichtGeraet::layoutLaden(int layoutNr)
{
    // Has to succeed once before pages are made or printed. m_layout changes only on success, so
    // after a failed load the layout loaded before stays in use.
    const std::optional<reports::StoredReport> r = reports::loadLayoutFromQrReport(m_berichte, layoutNr, &m_fehler);
    if (!r)
        return false;
    m_layout = QString::fromUtf8(r->layout.toJson());
    return true;
}

std::shared_ptr<reports::PageSet> HeizBerichtGeraet::seiten(int knr)
{
    // Cleared first, so that the text afterwards describes this call and not an earlier one.
    m_fehler.clear();
    oeffnen(knr);
    return m_engine.prepare(m_layout, &m_fehler);
}

// The first number is ignored: what is printed is the layout last taken in by layoutLaden.
bool HeizBerichtGeraet::drucken(int, int knr)
{
    m_fehler.clear();
    oeffnen(knr);
    return m_engine.print(m_layout, &m_fehler);
}

bool HeizBerichtGeraet::pdfExportieren(int, int knr, const QString& pfad)
{
    // Goes through seiten, which also opens the data; if no pages come back, nothing is written
    // and the result is false.
    const std::shared_ptr<reports::PageSet> p = seiten(knr);
    return p && reports::PageRenderer::writePdf(*p, pfad, &m_fehler);
}

// Unlike HeizBerichtGeraet, opens its datasets right here, because an annex belongs to the house
// and not to one account.
HeizAnlageGeraet::HeizAnlageGeraet(db::Connection& conn, HeizDruckDaten daten, bool kaltWasser)
    : m_daten(std::move(daten)), m_zeilen(conn, HeizAnlageSql(kaltWasser)), m_objekt(conn), m_verwalter(conn),
      m_engine(m_registry)
{
    const HeizHaus& h = m_daten.haus;
    // Switches on the per-line stock components for the heating annex only; the value in the data
    // passed in is overwritten.
    m_daten.anlageModus = !kaltWasser;
    m_registry.add(QStringLiteral("ListenIBQuery"), &m_zeilen);
    m_registry.add(QStringLiteral("ObjekteIBDataset"), &m_objekt);
    m_registry.add(QStringLiteral("Verwalter"), &m_verwalter);
    m_zeilen.setParam(QStringLiteral("IONR"), db::DbValue(int64_t(h.onr)));
    m_zeilen.setParam(QStringLiteral("DTVON"), db::DbValue(h.hkVon));
    m_zeilen.setParam(QStringLiteral("DTBIS"), db::DbValue(h.hkBis));
    // The procedure expects the tank flag as the letter J or N, and only a supply with a tank
    // gives J.
    m_zeilen.setParam(QStringLiteral("BMITTANK"),
                      db::DbValue(h.versorgung == Versorgung::MitTank ? QStringLiteral("J") : QStringLiteral("N")));
    m_zeilen.open();
    heizObjektOeffnen(m_objekt, h.onr);
    heizVerwalterOeffnen(m_verwalter, h.onr);
    m_engine.afterReportCreated = [this](reports::Report& report) {
        FuelleHeizLayout(report.layout(), m_daten, &m_zeilen);
    };
}

} // namespace kovaro::heating
