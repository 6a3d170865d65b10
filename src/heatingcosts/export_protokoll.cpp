/*
 * Builds the printed control lists of costs and users for the billing firm's houses, and the cover
 * letter that goes with the costs. For a list, the house head from SET_B is combined with rows
 * from HK_KOSTEN or HK_WOHN into a flat MemoryDataset, which the report engine lays out with a
 * form read from the resources. Values are formatted as text here, so the form just places them.
 * The letter has no dataset and is filled through captions alone. A form that cannot be read ends
 * either path with a null page set.
 */
#include "heatingcosts/export_protokoll.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "heatingcosts/exchange_format.h"
#include "reports/report_engine.h"
#include "reports/report_layout.h"

#include <QFile>

namespace kovaro::heating {

namespace {

// Keeps NULL apart from a stored 0, which asDouble alone would not show to the caller.
std::optional<double> wahlweise(const db::Query& q, const QString& c)
{
    return q.isNull(c) ? std::nullopt : std::optional(q.asDouble(c));
}

QString protokollDatum(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// Only "E" and "D" are translated; other values, including an empty one, are printed as stored.
QString protokollWaehrung(const QString& r)
{
    if (r == QLatin1String("E"))
        return QStringLiteral("EUR");
    if (r == QLatin1String("D"))
        return QStringLiteral("DM");
    return r;
}

/// The house head of both lists: house line, property key and period.
struct Kopf
{
    int onr = 0;
    QString hauszeile;
    QString ordnungsbegriff;
    QString zeitraum;
    int brennstoffart = 0;
    // Opening and closing stock with their amounts; nullopt where the column is NULL, which
    // bestandszeile treats like no stock.
    std::optional<double> anfB, anfBetrag, endB, endBetrag;
    QDate anfD, endD;
    QString waehrung;
};

// Needs a SET_B row and at least one SET_A row for the house; otherwise it returns nullopt and
// both lists leave the house out. If SET_B has several rows, the one with the lowest ID is used.
std::optional<Kopf> kopfLesen(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("SELECT O.OBEZ, O.OSTRASSE, O.OPLZORT, B.* FROM SET_B B JOIN OBJEKTE O ON O.ONR = B.ONR "
                                     "WHERE B.ONR = :ONR AND EXISTS (SELECT 1 FROM SET_A A WHERE A.ONR = B.ONR) ORDER BY B.ID"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    Kopf k;
    k.onr = onr;
    k.hauszeile = QStringLiteral("%1 -> %2, %3, %4")
                      .arg(onr, 3, 10, QChar(u'0'))
                      .arg(q.asString(QStringLiteral("OBEZ")), q.asString(QStringLiteral("OSTRASSE")),
                           q.asString(QStringLiteral("OPLZORT")));
    k.ordnungsbegriff = q.asString(QStringLiteral("ORDNUNGSBEGRIFF"));
    k.zeitraum = protokollDatum(q.asDate(QStringLiteral("ABRVON"))) + QStringLiteral(" - ") +
                 protokollDatum(q.asDate(QStringLiteral("ABRBIS")));
    k.brennstoffart = int(q.asInt(QStringLiteral("BRENNSTOFFART")));
    k.anfB = wahlweise(q, QStringLiteral("ANFANGSBESTAND"));
    k.anfBetrag = wahlweise(q, QStringLiteral("ANFANGSBETRAG"));
    k.endB = wahlweise(q, QStringLiteral("ENDBESTAND"));
    k.endBetrag = wahlweise(q, QStringLiteral("ENDBETRAG"));
    k.anfD = q.asDate(QStringLiteral("ANFANGSDATUM"));
    k.endD = q.asDate(QStringLiteral("ENDDATUM"));
    k.waehrung = q.asString(QStringLiteral("RUECKGABEWAEHRUNG"));
    q.close();
    return k;
}

// Returns an index from 0 to 3 into the heading table of KontrolllisteKostenDaten. Key 19 gives 0,
// 20 gives 1, 39 gives 2, and 40 or more gives 3. A further group needs a further heading there.
int kostenGruppe(int schluessel)
{
    if (schluessel < 20)
        return 0;
    if (schluessel < 30)
        return 1;
    if (schluessel < 40)
        return 2;
    return 3;
}

} // namespace

QList<KostenZeile> LadeKostenZeilen(db::Connection& conn, int onr, int iheizext)
{
    QList<KostenZeile> zeilen;
    // An iheizext of 0 switches the filter off and returns the rows of all kinds. Sorting by
    // KOSTENSCHLUESSEL first keeps the rows of one cost group together, because kostenGruppe never
    // falls as the key rises.
    db::Query q(conn, QStringLiteral("SELECT * FROM HK_KOSTEN WHERE ONR = :ONR AND (:ART = 0 OR IHEIZEXT = :ART) "
                                     "ORDER BY KOSTENSCHLUESSEL, RECHNUNGSDATUM, ID"));
    q.bind("ONR", onr).bind("ART", iheizext);
    for (q.exec(); q.next();) {
        KostenZeile z;
        z.iheizext = int(q.asInt(QStringLiteral("IHEIZEXT")));
        z.kostenschluessel = int(q.asInt(QStringLiteral("KOSTENSCHLUESSEL")));
        z.kostenart = q.asString(QStringLiteral("KOSTENART"));
        z.kontoStr = q.asString(QStringLiteral("KONTOSTR"));
        z.rechnungsdatum = q.asDate(QStringLiteral("RECHNUNGSDATUM"));
        z.betrag = q.asDouble(QStringLiteral("BETRAG"));
        z.mwst = q.asDouble(QStringLiteral("MWST"));
        // An empty quantity stays nullopt and is later printed as blank, not as 0.
        z.menge = wahlweise(q, QStringLiteral("MENGE"));
        z.waehrung = q.asString(QStringLiteral("WAEHRUNG")).trimmed();
        z.hdart = int(q.asInt(QStringLiteral("HDART")));
        z.hdbetrag = q.asDecimal(QStringLiteral("HDBETRAG")).toDouble();
        zeilen << z;
    }
    return zeilen;
}

QList<NutzerZeile> LadeNutzerZeilen(db::Connection& conn, int onr)
{
    QList<NutzerZeile> zeilen;
    // Sorted by unit and then by start of occupancy, so when a unit changes hands its users follow
    // each other in time.
    db::Query q(conn, QStringLiteral("SELECT * FROM HK_WOHN WHERE ONR = :ONR ORDER BY ENR, WOHNVON, WOHNBIS"));
    q.bind("ONR", onr);
    for (q.exec(); q.next();) {
        NutzerZeile z;
        z.enr = int(q.asInt(QStringLiteral("ENR")));
        z.wohnVon = q.asDate(QStringLiteral("WOHNVON"));
        z.wohnBis = q.asDate(QStringLiteral("WOHNBIS"));
        z.abrfirmaId = q.asString(QStringLiteral("ABRFIRMA_ID"));
        z.ebez = q.asString(QStringLiteral("EBEZ"));
        z.name = q.asString(QStringLiteral("NAME"));
        z.vname = q.asString(QStringLiteral("VNAME"));
        z.qm = wahlweise(q, QStringLiteral("QM"));
        z.qmWarmw = wahlweise(q, QStringLiteral("QMWARMW"));
        // Just "J" counts as yes; NULL or another letter leaves the flag off.
        z.mwstAusw = q.asString(QStringLiteral("MWSTAUSW")) == QLatin1String("J");
        zeilen << z;
    }
    return zeilen;
}

// Codes 45 and 47 get their own wording before BrennstoffText is asked. A code for which
// BrennstoffText returns nothing is printed as "Schweres Erdgas in GJ", so the fuel line is not
// blank.
QString kontrolllisteBrennstoff(int code)
{
    switch (code) {
    case 45: return QStringLiteral("Fernwärme in MWh");
    case 47: return QStringLiteral("Fernwärme in Tonnen");
    default: break;
    }
    const QString text = BrennstoffText(code);
    return text.isEmpty() ? QStringLiteral("Schweres Erdgas in GJ") : text;
}

// The unit carries its leading space because bestandszeile appends it directly to the number.
// Codes not listed here fall back to BrennstoffEinheit, and the space is added only if that
// returns a unit, so an unknown code leaves no trailing blank.
QString kontrolllisteEinheit(int code)
{
    switch (code) {
    case 11: case 51: return QStringLiteral(" Liter");
    case 12: case 22: case 52: return QStringLiteral(" KG");
    case 19: return QStringLiteral(" laut Uhr");
    case 33: case 53: case 73: case 83: case 93: return QStringLiteral(" m³");
    case 34: case 44: case 64: case 74: case 84: case 94: return QStringLiteral(" kWh");
    case 35: case 45: case 65: case 75: case 85: case 95: return QStringLiteral(" MWh");
    case 36: case 46: case 76: case 86: case 96: return QStringLiteral(" GJ");
    case 47: return QStringLiteral(" Tonnen");
    default: break;
    }
    const QString e = BrennstoffEinheit(code);
    return e.isEmpty() ? QString() : u' ' + e;
}

Bestandszeile bestandszeile(const QString& caption, std::optional<double> bestand, std::optional<double> betrag,
                            const QDate& datum, int brennstoffart, const QString& rueckgabeWaehrung)
{
    Bestandszeile z;
    // Without a positive stock all four texts stay empty, caption included, even if an amount is
    // stored. The line then prints nothing.
    if (!bestand || *bestand <= 0)
        return z;
    z.caption = caption;
    z.menge = FormatFloat(QStringLiteral("#,##0.000"), *bestand) + kontrolllisteEinheit(brennstoffart);
    // The amount is optional on its own: a stock of 2.5 with code 45 and no amount still gives a
    // quantity in MWh, a caption and a date.
    if (betrag && *betrag > 0)
        z.betrag = FormatFloat(QStringLiteral("#,##0.00"), *betrag) + u' ' + protokollWaehrung(rueckgabeWaehrung);
    z.datum = QStringLiteral("am ") + protokollDatum(datum);
    return z;
}

// Rows are filled by position, so the field names must keep the order in which the values are
// pushed: 13 from the house head, then 8 for the cost line, 21 in all. LEER has to remain the last
// field because KontrolllisteSeiten reads it by that position.
void KontrolllisteKostenDaten(db::Connection& conn, const QList<int>& houses, MemoryDataset& out)
{
    // The dataset is rebuilt from nothing, so one that was filled before can be passed in again.
    out.clearRows();
    out.clearFields();
    for (const char* f : {"ONR", "HAUSZEILE", "ORDNUNGSBEGRIFF", "ZEITRAUM", "BRENNSTOFF", "ANF_CAPTION", "ANF_MENGE",
                          "ANF_BETRAG", "ANF_DATUM", "END_CAPTION", "END_MENGE", "END_BETRAG", "END_DATUM", "GRUPPE",
                          "GRUPPENTEXT", "KOSTENART", "BETRAG", "RECHNUNGSDATUM", "MENGE", "MWST", "LEER"})
        out.addField(QString::fromLatin1(f));
    static const QString gruppen[] = {QStringLiteral("Brennstoffkosten:"), QStringLiteral("Heiznebenkosten/Zusatzkosten Heizung:"),
                                      QStringLiteral("Zusatzkosten Warmwasser:"), QStringLiteral("Zusatzkosten Kaltwasser:")};
    for (const int onr : houses) {
        const std::optional<Kopf> k = kopfLesen(conn, onr);
        if (!k)
            continue;
        const Bestandszeile anf = bestandszeile(QStringLiteral("Anfangsbestand:"), k->anfB, k->anfBetrag, k->anfD,
                                                k->brennstoffart, k->waehrung);
        const Bestandszeile end = bestandszeile(QStringLiteral("Endbestand:"), k->endB, k->endBetrag, k->endD,
                                                k->brennstoffart, k->waehrung);
        // The head values are repeated in each row of a house, and every call returns a fresh row
        // that the caller extends and then moves away.
        auto kopfWerte = [&] {
            return MemoryDataset::Row{db::DbValue(int64_t(onr)), k->hauszeile, k->ordnungsbegriff, k->zeitraum,
                                      kontrolllisteBrennstoff(k->brennstoffart), anf.caption, anf.menge, anf.betrag,
                                      anf.datum, end.caption, end.menge, end.betrag, end.datum};
        };
        const QList<KostenZeile> kosten = LadeKostenZeilen(conn, onr);
        // A house without costs still gets one row, with group -1, empty texts and LEER set to 1.
        // Without it the house head and its stock lines would be missing from the list.
        if (kosten.isEmpty()) {
            MemoryDataset::Row r = kopfWerte();
            for (const db::DbValue& v : {db::DbValue(int64_t(-1)), db::DbValue(QString()), db::DbValue(QString()),
                                         db::DbValue(QString()), db::DbValue(QString()), db::DbValue(QString()),
                                         db::DbValue(QString()), db::DbValue(int64_t(1))})
                r.push_back(v);
            out.appendRow(std::move(r));
        }
        for (const KostenZeile& z : kosten) {
            const int g = kostenGruppe(z.kostenschluessel);
            MemoryDataset::Row r = kopfWerte();
            r.emplace_back(int64_t(g));
            // g is within the table because kostenGruppe returns 0 to 3 for any key.
            r.push_back(gruppen[g]);
            r.push_back(z.kostenart);
            r.push_back(FormatFloat(QStringLiteral("#,##0.00"), z.betrag) + u' ' + z.waehrung);
            r.push_back(protokollDatum(z.rechnungsdatum));
            r.push_back(z.menge ? FormatFloat(QStringLiteral("#,##0.000"), *z.menge) : QString());
            r.push_back(FormatFloat(QStringLiteral("#,##0.00"), z.mwst) + u' ' + z.waehrung);
            r.emplace_back(int64_t(0));
            out.appendRow(std::move(r));
        }
    }
    out.first();
}

// Uses the same head as the cost list, but a house without HK_WOHN rows adds no row here and so
// does not appear. The values of each row must follow the order of the 11 field names.
void KontrolllisteNutzerDaten(db::Connection& conn, const QList<int>& houses, MemoryDataset& out)
{
    out.clearRows();
    out.clearFields();
    for (const char* f : {"ONR", "HAUSZEILE", "ORDNUNGSBEGRIFF", "ZEITRAUM", "NUTZERNR", "ENR", "EBEZ", "NAME", "WOHNZEIT",
                          "QM", "MWST"})
        out.addField(QString::fromLatin1(f));
    // A missing area becomes an empty text while the " / " between living and warm-water area
    // stays, so it remains clear which of the two is absent.
    auto qm = [](std::optional<double> v) { return v ? FormatFloat(QStringLiteral("#,##0.00"), *v) : QString(); };
    for (const int onr : houses) {
        const std::optional<Kopf> k = kopfLesen(conn, onr);
        if (!k)
            continue;
        for (const NutzerZeile& z : LadeNutzerZeilen(conn, onr))
            out.appendRow({db::DbValue(int64_t(onr)), k->hauszeile, k->ordnungsbegriff, k->zeitraum, z.abrfirmaId,
                           QString::number(z.enr), z.ebez, z.name + QStringLiteral("  ") + z.vname,
                           protokollDatum(z.wohnVon) + QStringLiteral(" - ") + protokollDatum(z.wohnBis),
                           qm(z.qm) + QStringLiteral(" / ") + qm(z.qmWarmw),
                           z.mwstAusw ? QStringLiteral("  Ja") : QString()});
    }
    out.first();
}

std::shared_ptr<reports::PageSet> KontrolllisteSeiten(db::Connection& conn, bool kosten, const QList<int>& houses,
                                                      QString* error)
{
    // An empty text is the sign of failure; FormularText has then already put its message into
    // error if the form could not be opened.
    const QString text = FormularText(kosten ? kKontrolllisteKostenNr : kKontrolllisteNutzerNr, error);
    if (text.isEmpty())
        return nullptr;
    MemoryDataset daten;
    if (kosten)
        KontrolllisteKostenDaten(conn, houses, daten);
    else
        KontrolllisteNutzerDaten(conn, houses, daten);
    DatasetRegistry registry;
    // The registry receives the address of daten, and the callbacks below refer to it as well, so
    // daten must live until engine.prepare has returned. The name registered must match the one
    // the form uses for its data.
    registry.add(kosten ? QStringLiteral("KostenListe") : QStringLiteral("NutzerListe"), &daten);
    reports::ReportEngine engine(registry);
    const QString datum = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Has to be set before engine.prepare, since it changes the layout that the engine loads from
    // the text. The user list needs only the date; the cost list also gets its two print
    // conditions.
    engine.afterLayoutLoaded = [&](reports::ReportLayout& layout) {
        layout.setCaption(QStringLiteral("Datum"), datum);
        if (!kosten)
            return;
        // A house without cost rows prints its head and stock lines only.
        auto leer = [&daten] { return db::toInt(daten.value(daten.fieldCount() - 1)) == 1; };
        layout.setBeforePrint(QStringLiteral("Kostenzeile"), [leer](reports::ReportBand&, bool& print) { print = !leer(); });
        layout.setBeforePrint(QStringLiteral("Kostengruppe"), [leer](reports::ReportBand&, bool& print) { print = !leer(); });
    };
    return engine.prepare(text, error);
}

// Gives seven lines in a fixed order when the house has a manager: firm, street, town, name, then
// phone, fax and mail. Without a matching VERWALTER row the list is empty.
QStringList AbsenderZeilen(db::Connection& conn, int onr)
{
    QStringList absender;
    db::Query q(conn, QStringLiteral("SELECT V.VERWNAME, V.VERWFIRMA, V.VERWSTR, V.VERWORT, V.VERWTEL, V.VERWTEL2, "
                                     "V.VERWFAX, V.VERWMOB, V.VERWMAIL, V.SONSTIGES FROM VERWALTER V, OBJEKTE O "
                                     "WHERE O.VERWNR = V.NR AND O.ONR = :ONR"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return absender;
    for (const char* c : {"VERWFIRMA", "VERWSTR", "VERWORT", "VERWNAME"})
        absender << q.asString(QString::fromLatin1(c));
    for (const auto& [label, c] : {std::pair{"Tel.: ", "VERWTEL"}, std::pair{"Fax: ", "VERWFAX"},
                                   std::pair{"Mail: ", "VERWMAIL"}}) {
        const QString wert = q.asString(QString::fromLatin1(c));
        // A blank contact still adds an empty line and drops its label. With no fax number the
        // sixth line is empty and the mail address stays seventh, in its own caption.
        absender << (wert.trimmed().isEmpty() ? QString() : QString::fromLatin1(label) + wert);
    }
    q.close();
    return absender;
}

std::shared_ptr<reports::PageSet> AnschreibenKostenSeiten(db::Connection& conn, int onr, const AbrFirma& firma,
                                                          const QDate& datum, QString* error)
{
    const QString text = FormularText(kAnschreibenKostenNr, error);
    if (text.isEmpty())
        return nullptr;
    const QStringList absender = AbsenderZeilen(conn, onr);
    // The letter has no data rows, so the engine gets an empty registry and all variable text
    // comes in through captions.
    const DatasetRegistry none;
    reports::ReportEngine engine(none);
    engine.afterLayoutLoaded = [&](reports::ReportLayout& layout) {
        // Fills Absender1 to Absender7 from indexes 0 to 6. value(i) returns an empty text when
        // AbsenderZeilen found no manager, so the captions are still overwritten.
        for (int i = 0; i < 7; ++i)
            layout.setCaption(QStringLiteral("Absender%1").arg(i + 1), absender.value(i));
        layout.setCaption(QStringLiteral("Firma"), firma.firma);
        layout.setCaption(QStringLiteral("Strasse"), firma.str);
        layout.setCaption(QStringLiteral("Ort"), firma.ort);
        layout.setCaption(QStringLiteral("Kundennr"), QStringLiteral("Kundennr.: ") + firma.kundennr);
        layout.setCaption(QStringLiteral("Datum"), datum.toString(QStringLiteral("dd.MM.yyyy")));
    };
    return engine.prepare(text, error);
}

// Reads the form from the resources built into the program, so number 12 would be looked up as
// "12.qr2". error may be null; callers recognise a failure by the empty text, not by the message.
QString FormularText(int nr, QString* error)
{
    QFile f(QStringLiteral(":/data/reports/layouts/%1.qr2").arg(nr));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Das Formular %1 fehlt.").arg(nr);
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace kovaro::heating
