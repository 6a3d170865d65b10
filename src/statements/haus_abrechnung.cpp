/*
 * Turns the choices made for a house statement into procedure inputs, SQL text and captions.
 * HausAbrParameter takes the period from Zeitraum and the house kind that HausTyp yields, and
 * fills the values for the placeholders in HausAbrSql; the two VAT queries use a subset of the
 * same names. Optionen carries the defaults to and from the INI file, and BestandsSummen works on
 * rows already fetched. Apart from LadeHausZeilen, which reads the house list, nothing here
 * accesses the database, so running the statements is left to the caller.
 */
#include "statements/haus_abrechnung.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/date_routines.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "reports/be_liste.h"

#include <algorithm>
#include <tuple>

namespace kovaro::hausabr {

namespace {

const QString kAbschnitt = QStringLiteral("HAUSABR");

// The numbers are integers and are written straight into an IN list, for example "3,7,12". The
// list needs at least one house, since "IN()" is not valid SQL.
QString hausabrZahlenliste(const QList<int>& haeuser)
{
    QStringList zahlen;
    for (int onr : haeuser)
        zahlen << QString::number(onr);
    return zahlen.join(u',');
}

} // namespace

Optionen Optionen::lesen(const IniFile& ini)
{
    // The title falls back to the member's default when the key is absent. Key names and section
    // must stay the same as in schreiben, or a saved option is not found again.
    Optionen o;
    o.buchDatum = ini.ReadBool(kAbschnitt, QStringLiteral("Buch-Datum"), true);
    o.sammelTitel = ini.ReadString(kAbschnitt, QStringLiteral("SAMMELT"), o.sammelTitel);
    o.mitGutNach = ini.ReadBool(kAbschnitt, QStringLiteral("MITGH"), true);
    o.erstFragen = ini.ReadBool(kAbschnitt, QStringLiteral("MITFRAGE"), true);
    o.bestandskonten = ini.ReadBool(kAbschnitt, QStringLiteral("KStand"), true);
    return o;
}

void Optionen::schreiben(IniFile& ini) const
{
    ini.WriteBool(kAbschnitt, QStringLiteral("Buch-Datum"), buchDatum);
    ini.WriteString(kAbschnitt, QStringLiteral("SAMMELT"), sammelTitel);
    ini.WriteBool(kAbschnitt, QStringLiteral("MITGH"), mitGutNach);
    ini.WriteBool(kAbschnitt, QStringLiteral("MITFRAGE"), erstFragen);
    ini.WriteBool(kAbschnitt, QStringLiteral("KStand"), bestandskonten);
}

QStringList ArtTexte(bool sammel)
{
    // The position of a text is its Art value, so the order must follow the enum. Value 3, the
    // summary alone, exists just in collective mode.
    if (!sammel)
        return {QStringLiteral("Hausabrechnung"), QStringLiteral("Einnahme/Überschußrechnung"), QStringLiteral("UST-Liste")};
    return {QStringLiteral("Sammel-Hausabrechnung"), QStringLiteral("Sammel-Einnahme/Überschußrechnung"),
            QStringLiteral("Sammel-UST-Liste (Einzel- u. Sammellistung)"), QStringLiteral("Sammel-UST-Liste (nur Zusammenfassung)")};
}

QString Fenstertitel(bool sammel)
{
    return sammel ? QStringLiteral("Sammel-Hausabrechnungen") : QStringLiteral("Hausabrechnungen");
}

int Hilfethema(bool sammel, int art)
{
    if (sammel)
        return 51;
    return art == EinnahmeUeberschuss ? 49 : art == UstListe ? 50 : 48;
}

QString HausZeile(int onr, const QString& obez, const QString& strasse, const QString& plzOrt)
{
    // House 7 becomes "007  ". The fixed width lets HausNummer read the number back from three
    // characters and makes text order equal number order, which holds for numbers up to 999.
    QString zeile = QStringLiteral("%1  ").arg(onr, 3, 10, QLatin1Char('0'));
    if (!obez.trimmed().isEmpty())
        zeile += obez.trimmed();
    if (!strasse.trimmed().isEmpty())
        zeile += QStringLiteral(", ") + strasse.trimmed();
    if (!plzOrt.trimmed().isEmpty())
        zeile += QStringLiteral(", ") + plzOrt.trimmed();
    return zeile;
}

int HausNummer(const QString& zeile)
{
    bool ok = false;
    const int onr = zeile.left(3).toInt(&ok);
    return ok ? onr : -1;
}

QStringList LadeHausZeilen(db::Connection& conn, bool alleObjekte, int verwalter)
{
    reports::QueryDataset rows(conn);
    OeffneHausliste(rows, alleObjekte, verwalter, 0);
    QStringList zeilen;
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.setCurrentRow(i);
        zeilen << HausZeile(int(db::toInt(rows.fieldValue(QStringLiteral("ONR")))), db::toString(rows.fieldValue(QStringLiteral("OBEZ"))),
                            db::toString(rows.fieldValue(QStringLiteral("OSTRASSE"))),
                            db::toString(rows.fieldValue(QStringLiteral("OPLZORT"))));
    }
    rows.close();
    // Sorting the finished lines as text puts them in house number order, thanks to the leading
    // zeros.
    zeilen.sort();
    return zeilen;
}

std::pair<QDate, QDate> Quartal(int quartal, int jahr)
{
    // Quarters outside 1 to 4 are moved to the nearest valid one. Quarter 2 starts in month 3 * 2
    // - 2 = 4; three months on is 1 July, and one day back gives 30 June, so month lengths need no
    // table.
    const int q = std::clamp(quartal, 1, 4);
    const QDate von(jahr, 3 * q - 2, 1);
    return {von, von.addMonths(3).addDays(-1)};
}

bool BestandskontenSichtbar(const Auswahl& a)
{
    return a.art == Hausabrechnung && a.ist && !a.wertDatum;
}

std::pair<QDate, QDate> Zeitraum(const Auswahl& a)
{
    // `von` and `bis` of the selection are ignored here, whatever they still contain. The upper
    // bound leaves room for the day that HausAbrParameter adds, 1 January 9999.
    if (a.zeitraumArt == kGesamterZeitraum)
        return {QDate(1899, 12, 30), QDate(9998, 12, 31)};
    return {a.von, a.bis};
}

QString BerichtZeitraum(const Auswahl& a, const QString& zeitraumText)
{
    if (a.zeitraumArt == kGesamterZeitraum)
        return QStringLiteral("Zeitraum: Gesamter Zeitraum");
    QString text = zeitraumText + QStringLiteral(" ") + DateToText(a.von) + QStringLiteral(" bis ") +
                   DateToText(a.bis);
    // The suffix marks the value date just where it applies to a cash house statement; other kinds
    // get the plain period.
    if (a.art == Hausabrechnung && a.wertDatum && a.ist)
        text += QStringLiteral(" (W-Datum)");
    return text;
}

int HausTyp(const Auswahl& a, int hausArt)
{
    if (a.art == Hausabrechnung && hausArt == 2) {
        if (a.beiMietWeg == 1)
            return 1;
        if (a.beiMietWeg == 2)
            return 0;
    }
    return hausArt;
}

Parameter HausAbrParameter(const Auswahl& a, int vonOnr, int bisOnr, int hausTyp)
{
    Parameter p;
    std::tie(p.von, p.bis) = Zeitraum(a);
    p.vonOnr = vonOnr;
    p.bisOnr = bisOnr;
    p.hausTyp = hausTyp;
    // Has to follow the assignment of the period above, because it is derived from `bis`.
    p.bisPlus = p.bis.addDays(1);
    // The surplus statement ignores these dialog choices, so settings left over from another kind
    // cannot change its figures.
    if (a.art == EinnahmeUeberschuss) {
        p.wDatum = false;
        p.gutNach = true;
        p.banken = false;
        p.mieteNein = false;
        p.ist = true;
    } else {
        p.wDatum = a.wertDatum;
        p.gutNach = a.gutNach;
        // The tick alone is not enough: if it is still set after switching to the value date, the
        // option is no longer offered and the stock accounts stay out.
        p.banken = a.bestand && BestandskontenSichtbar(a);
        p.mieteNein = a.mieteNein;
        p.ist = a.ist;
    }
    return p;
}

QString HausAbrSql(const QList<int>& haeuser, bool mehrere, bool nachObjekt)
{
    QString sql = QStringLiteral("select * from HAUSABR_EA (:DTVON, :DTBIS, :VON_ONR, :BIS_ONR, :IS_WDATUM, :IS_GN, :IS_BANKEN, "
                                 ":IS_MIETE_NO, :IS_HAUSTYP, :DTBISPLUS, :IST_BUCHHALTUNG)");
    // A single house is limited by VON_ONR and BIS_ONR alone, and `haeuser` is not read.
    if (!mehrere)
        return sql + QStringLiteral(" order by EA, AUS, KVERTEILUNG, KLASSE, KNRSTR, KNR");
    // The bounds describe a range, so houses 3 and 7 need 3 to 7, and this filter removes 4 to 6
    // from the result. With ONR last in the order, the rows of one account from different houses
    // stand next to each other.
    sql += QStringLiteral(" where ONR IN(%1)").arg(hausabrZahlenliste(haeuser));
    return sql + (nachObjekt ? QStringLiteral(" order by EA, AUS, ONR, KVERTEILUNG, KLASSE, KNRSTR, KNR")
                             : QStringLiteral(" order by EA, AUS, KVERTEILUNG, KLASSE, KNRSTR, KNR, ONR"));
}

QString UstListeSql()
{
    return QStringLiteral("select * from USTLISTE (:DTVON, :DTBIS, :VON_ONR, :BIS_ONR, :IST_BUCHHALTUNG) "
                          "order by ONR, AUS, UST_PROZ, KNRSTR");
}

QString UstSummeSql(const QList<int>& haeuser)
{
    // Grouping leaves out ONR, so two houses with the same AUS and the same rate merge into one
    // summed row.
    return QStringLiteral("select AUS, UST_PROZ, SUM(UST) as UST, SUM(NETTO) as NETTO, SUM(BRUTTO) as BRUTTO, "
                          "SUM(UST_ANRECH) as UST_ANRECH from USTLISTE (:DTVON, :DTBIS, :VON_ONR, :BIS_ONR, :IST_BUCHHALTUNG) "
                          "where ONR IN(%1) group by AUS, UST_PROZ order by AUS, UST_PROZ")
        .arg(hausabrZahlenliste(haeuser));
}

QString Titel(const Auswahl& a, const QString& text, int onr)
{
    QString titel = text;
    if (a.art != EinnahmeUeberschuss)
        titel += a.ist ? QStringLiteral(" (Ist-Buchhaltung)") : QStringLiteral(" (Soll-Buchhaltung)");
    // A collective statement drops the text built so far. A single one reads, for example,
    // "Hausabrechnung (Ist-Buchhaltung) Haus 7".
    if (a.sammel)
        return a.sammelTitel;
    return titel + QStringLiteral(" Haus ") + QString::number(onr);
}

std::pair<Money, Money> BestandsSummen(const QList<EaZeile>& zeilen, bool sammel)
{
    // The totals come from the last row, so the rows must be passed in the order in which they
    // were read. An empty list yields two default amounts.
    if (!sammel)
        return zeilen.isEmpty() ? std::pair<Money, Money>{} : std::pair{zeilen.last().saldoGesEk, zeilen.last().saldoGesAp};
    Money ergebnis, bestand;
    // EA 1 rows of 100 and -30 and another row of 50 give 70 and 50.
    for (const EaZeile& z : zeilen)
        (z.ea == 1 ? ergebnis : bestand) += z.saldo;
    return {ergebnis, bestand};
}

QString Geldtext(Money betrag, const QString& symbol)
{
    // The mask ends in a blank, which separates the amount from the symbol.
    return FormatFloat(QStringLiteral("#,##0.00 "), betrag.toDecimal()) + symbol;
}

} // namespace kovaro::hausabr
