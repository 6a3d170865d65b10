/*
 * Holds the rules and the database access behind the meter dialogs, without any user interface.
 * Numbers are brought to four decimals and then compared and added as whole units, so 1 is 10000
 * units. Functions that take a RecordDataset change the row in edit and mostly leave posting to
 * the caller, while those that take a connection and a house read or update the tables directly.
 * Meters are numbered from 1, and index 0 of their arrays stays unused.
 */
#include "masterdata/zaehler.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/konto_nummer.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/share_columns.h"

#include <QStringList>

#include <stdexcept>

namespace kovaro {

namespace {

QString zaehlerSpalte(const char* prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// For column names that are put into SQL text, where a bind parameter cannot stand. A name not
// found in the table of fixed names throws, so no statement is built with it.
const QString& feste(const char* prefix, int n)
{
    const QString* s = festeSpalte(prefix, n);
    if (!s)
        throw std::invalid_argument("meter number outside 1..16");
    return *s;
}

// Number of decimals for readings, factors and shares; the literals 10000 further down depend on
// it.
constexpr int kSkala = 4;

db::Decimal aufVierStellen(const db::Decimal& d)
{
    return d.rescaled(kSkala);
}

// The earlier of two ends and the later of two starts.
Lesefenster beschneiden(const QDate& von, const QDate& bis, const QDate& zeitraumVon, const QDate& zeitraumBis)
{
    // A stay from March to June in a period from April to December gives April to June. An invalid
    // period date leaves that side of the stay as it is.
    Lesefenster f{von, bis};
    if (zeitraumVon.isValid() && zeitraumVon > f.von)
        f.von = zeitraumVon;
    if (zeitraumBis.isValid() && zeitraumBis < f.bis)
        f.bis = zeitraumBis;
    return f;
}

} // namespace

ZaehlerDefinition ZaehlerDefinitionAus(const RecordDataset& row)
{
    ZaehlerDefinition def;
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        def.name[size_t(n)] = row.text(zaehlerSpalte("ZAEHLNAM", n));
        def.einheit[size_t(n)] = row.text(zaehlerSpalte("ZAEHLEINH", n));
        def.bk[size_t(n)] = row.flag(zaehlerSpalte("ZAEHLBK", n));
    }
    return def;
}

ZaehlerDefinition ZaehlerDefinitionLesen(db::Connection& conn, int onr)
{
    auto row = HausDatensatz(conn);
    row->open({onr});
    // A house that is not found gives empty names and units and bk false for each meter.
    return row->isEmpty() ? ZaehlerDefinition{} : ZaehlerDefinitionAus(*row);
}

// Sets the values in the row without posting; the caller stores them. It uses the same three
// column prefixes as ZaehlerDefinitionAus, so the two have to change together.
void ZaehlerDefinitionSchreiben(const ZaehlerDefinition& def, RecordDataset& row)
{
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        row.setText(zaehlerSpalte("ZAEHLNAM", n), def.name[size_t(n)]);
        row.setText(zaehlerSpalte("ZAEHLEINH", n), def.einheit[size_t(n)]);
        row.setFlag(zaehlerSpalte("ZAEHLBK", n), def.bk[size_t(n)]);
    }
}

bool ZaehlerModusLesen(int onr)
{
    // A house without an entry starts with start and end readings. The section name has to match
    // the one in ZaehlerModusSchreiben letter for letter, or stored modes are not found.
    return kovaIni().ReadBool(QStringLiteral("ZEAHLER"), QString::number(onr), true);
}

void ZaehlerModusSchreiben(int onr, bool anfangEnde)
{
    kovaIni().WriteBool(QStringLiteral("ZEAHLER"), QString::number(onr), anfangEnde);
}

std::array<bool, kZaehlerAnzahl + 1> GezeigteZaehler(const QList<int>& schluessel,
                                                     const std::array<AllocationKeySlot, 100>& tabelle)
{
    std::array<bool, kZaehlerAnzahl + 1> gezeigt{};
    for (int k : schluessel) {
        // The table has 100 slots, of which 1 to 99 are keys. This also drops the -1 of empty
        // rows.
        if (k < 1 || k > 99)
            continue;
        const int mask = tabelle[size_t(k)].ZSumme;
        // Bit n - 1 stands for meter n: a mask of 5 has bits 0 and 2 set and shows meters 1 and 3.
        // Meters of several keys add up, and a key listed twice changes nothing.
        for (int n = 1; n <= kZaehlerAnzahl; ++n)
            if (mask & (1 << (n - 1)))
                gezeigt[size_t(n)] = true;
    }
    return gezeigt;
}

Lesefenster2 ZaehlerLesefenster(db::Connection& conn, int onr, int knr)
{
    static const QDate ersatzBeginn(1988, 1, 1), ersatzEnde(2088, 1, 1);
    // Account numbers from 200000 up belong to owners, lower ones to residents. Both queries name
    // their dates ANFA and ENDE, so the code below serves either.
    const QString sql = knr >= 200000
                            ? QStringLiteral("select ezbeginn as ANFA,ezende as ENDE from eigentuemer where onr=:ionr and knr=:iknr")
                            : QStringLiteral("select vbeginn as ANFA,vende as ENDE from bewohner where onr=:ionr and knr=:iknr");
    QDate beginn = ersatzBeginn, ende = ersatzEnde;
    db::Query q(conn, sql);
    q.bind("IONR", onr).bind("IKNR", knr);
    if (q.execFirst()) {
        if (!q.isNull(QStringLiteral("ANFA")))
            beginn = q.asDate(QStringLiteral("ANFA"));
        if (!q.isNull(QStringLiteral("ENDE")))
            ende = q.asDate(QStringLiteral("ENDE"));
    }
    q.close();
    db::Query h(conn, QStringLiteral("select BKVON, BKBIS, HKVON, HKBIS from objekte where ONR=:IONR"));
    h.bind("IONR", onr);
    // Without a house row both windows remain the account's own dates. Otherwise the stay is cut
    // once to the BK period and once to the HK period.
    Lesefenster2 f{{beginn, ende}, {beginn, ende}};
    if (h.execFirst()) {
        f.bk = beschneiden(beginn, ende, h.asDate(QStringLiteral("BKVON")), h.asDate(QStringLiteral("BKBIS")));
        f.hk = beschneiden(beginn, ende, h.asDate(QStringLiteral("HKVON")), h.asDate(QStringLiteral("HKBIS")));
    }
    return f;
}

void ZaehlerDatenSetzen(RecordDataset& wz, const Lesefenster2& fenster, const ZaehlerDefinition& def)
{
    for (int n = 1; n <= kZaehlerAnzahl; ++n) {
        // The bk flag of the meter picks the window. Dates that are already right are not set,
        // which leaves such a row unchanged.
        const Lesefenster& f = def.bk[size_t(n)] ? fenster.bk : fenster.hk;
        if (wz.date(zaehlerSpalte("ZDANF", n)) != f.von)
            wz.setDate(zaehlerSpalte("ZDANF", n), f.von);
        if (wz.date(zaehlerSpalte("ZDENDE", n)) != f.bis)
            wz.setDate(zaehlerSpalte("ZDENDE", n), f.bis);
    }
}

AblesungPruefung PruefeAblesung(const db::Decimal& anfang, const db::Decimal& ende, bool anfangEnde)
{
    // Units can be compared only at the same scale: 12,5 with one decimal is 125 units, 100
    // without decimals is 100.
    const int64_t a = aufVierStellen(anfang).units, e = aufVierStellen(ende).units;
    if (anfangEnde)
        return e > 0 && e < a ? AblesungPruefung::EndeUnterAnfang : AblesungPruefung::Gueltig;
    return e < 0 ? AblesungPruefung::VerbrauchNegativ : AblesungPruefung::Gueltig;
}

QString VerbrauchText(const db::Decimal& anfang, const db::Decimal& ende)
{
    const int64_t e = aufVierStellen(ende).units;
    // No end reading yet, so the text stays empty instead of showing the start as a negative
    // consumption.
    if (e == 0)
        return {};
    // From 100,5 to 123,75 is 1237500 - 1005000 = 232500 units, which is 23,25 with two decimals.
    const db::Decimal diff{e - aufVierStellen(anfang).units, kSkala};
    const db::Decimal gerundet = diff.rescaled(2);
    return FormatScaled(gerundet.units, 2, true);
}

// Returns a value with four decimals, or nothing when the text is no number. Blanks go first, so
// "1 234,5" is read as 1234,5; an empty text is 0, not an error.
std::optional<db::Decimal> ZaehlerWertParsen(const QString& text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    if (t.isEmpty())
        return db::Decimal{0, kSkala};
    t = CommaToPointText(t);
    try {
        return db::Decimal::fromString(t).rescaled(kSkala);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString ZaehlerWertText(const db::Decimal& value)
{
    QString t = FormatScaled(aufVierStellen(value).units, kSkala, false);
    // Zeros are cut only behind a comma: "12,5000" becomes "12,5" and "100,0000" becomes "100".
    // Without this test a text like "100" would lose its own zeros.
    if (t.contains(u',')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u','))
            t.chop(1);
    }
    return t;
}

// Each key passed is treated as a meter key: its share becomes the sum of the consumptions in its
// mask, and an empty mask gives 0. The caller must therefore leave out keys whose shares have
// another source.
void UpdateMeterShares(RecordDataset& anteile, const RecordDataset& wz, const QList<int>& schluessel,
                       const std::array<AllocationKeySlot, 100>& tabelle, std::array<double, 100>& gesamtAnteil)
{
    for (int k : schluessel) {
        if (k < 1 || k > 99)
            continue;
        const int mask = tabelle[size_t(k)].ZSumme;
        int64_t neu = 0;
        for (int n = 1; n <= kZaehlerAnzahl; ++n) {
            if (!(mask & (1 << (n - 1))))
                continue;
            const int64_t diff = aufVierStellen(wz.decimal(zaehlerSpalte("ZENDE", n))).units - aufVierStellen(wz.decimal(zaehlerSpalte("ZANF", n))).units;
            // Meters without a positive difference add nothing, such as one with a start and no
            // end yet. With 100 to 140 on one meter and 50 to 0 on another, the share is 40.
            if (diff > 0)
                neu += diff;
        }
        const QString sk = zaehlerSpalte("S", k);
        const int64_t alt = aufVierStellen(anteile.decimal(sk)).units;
        if (neu == alt)
            continue;
        anteile.set(sk, db::Decimal{neu, kSkala});
        anteile.post();
        // The total is corrected by the difference, not summed anew: 250 with a share going from
        // 40 to 55 becomes 265. It follows the post, so a failed post leaves it unchanged.
        gesamtAnteil[size_t(k)] = gesamtAnteil[size_t(k)] - double(alt) / 10000.0 + double(neu) / 10000.0;
    }
}

// Turns the end readings of all accounts of the house into consumptions: 100 to 140 becomes 0 to
// 40. Running it again changes nothing, as the starts are then 0.
void AufVerbrauchUmstellen(db::Connection& conn, int onr)
{
    // Every SET expression reads the row as it was, so each end takes its old start off.
    QStringList sets;
    for (int n = 1; n <= kZaehlerAnzahl; ++n)
        sets << QStringLiteral("%1 = %1 - %2, %2 = 0").arg(feste("ZEnde", n), feste("ZAnf", n));
    db::Query u(conn, QStringLiteral("UPDATE WZAEHLER SET %1 WHERE ONR = :ONR").arg(sets.join(u", ")));
    u.bind("ONR", onr).exec();
}

// Leaves out account knr, whose row the caller holds in edit and stores itself.
void UmrechfaktorFuerAlle(db::Connection& conn, int onr, int knr, int meter, const db::Decimal& faktor)
{
    db::Query u(conn, QStringLiteral("update wzaehler set %1 =:UM where ONR=:IONR and KNR<>:IKNR").arg(feste("ZUMRECH", meter)));
    u.bind("UM", aufVierStellen(faktor)).bind("IONR", onr).bind("IKNR", knr).exec();
}

// The meter numbers belong to the unit, not to the account. If the unit is not found they stay
// empty, and the captions show the name without a number.
ZaehlerNummern ZaehlerNummernLesen(db::Connection& conn, int onr, int enr)
{
    QStringList nummern;
    for (int n = 1; n <= kZaehlerAnzahl; ++n)
        nummern << zaehlerSpalte("ZAEHLNR", n);
    db::Query q(conn, QStringLiteral("select EBEZ, %1 from wohnung where ONR=:IONR and ENR=:IENR").arg(nummern.join(u", ")));
    q.bind("IONR", onr).bind("IENR", enr);
    ZaehlerNummern z;
    if (q.execFirst()) {
        z.ebez = q.asString(QStringLiteral("EBEZ"));
        for (int n = 1; n <= kZaehlerAnzahl; ++n)
            z.nummer[size_t(n)] = q.asString(zaehlerSpalte("ZAEHLNR", n)).trimmed();
    }
    return z;
}

QString ZaehlerCaption(const QString& name, const QString& nummer, const db::Decimal& faktor)
{
    QString text = name;
    if (!nummer.trimmed().isEmpty())
        text += QStringLiteral(" Nr. ") + nummer.trimmed();
    // At four decimals a factor of 1 is 10000 units whatever scale it came with, and it is not
    // shown. Name Wasser, number 123 and factor 1,5 give "Wasser Nr. 123 [ x 1,5 ]".
    if (aufVierStellen(faktor).units != 10000)
        text += QStringLiteral(" [ x ") + ZaehlerWertText(faktor) + QStringLiteral(" ]");
    return text;
}

ZaehlerKonto ZaehlerKontoLesen(db::Connection& conn, int onr, int knr)
{
    ZaehlerKonto k;
    bool sub = false;
    // Derives the unit from the account number, so that k.enr has a value even when the query
    // finds nothing.
    KontoNrToEinheit(knr, sub, k.enr);
    // Accounts ending in 00 are current, other endings mean a former owner or resident: 123400 is
    // current, 123401 is not.
    k.ehemalig = knr % 100 != 0;
    const bool eigentuemer = knr >= 200000;
    const QString sql =
        eigentuemer
            ? QStringLiteral("select EName as NAME1, EVName as NAME2, wohnung.ENR, EBEZ, ART from eigadr, eigentuemer,wohnung "
                             "where eigadr.eignr=eigentuemer.eignr and eigentuemer.ONR=:IONR and eigentuemer.KNR=:IKNR and "
                             "eigentuemer.onr=wohnung.onr and eigentuemer.enr=wohnung.enr")
            : QStringLiteral("select BName as NAME1, BVName as NAME2, bewohner.ENR, EBEZ, ART from bewohner,wohnung where "
                             "bewohner.ONR=:IONR and KNR=:IKNR and bewohner.onr=wohnung.onr and bewohner.enr=wohnung.enr");
    db::Query q(conn, sql);
    q.bind("IONR", onr).bind("IKNR", knr);
    QString prefix;
    if (eigentuemer)
        prefix = k.ehemalig ? QStringLiteral("Früherer Eigentümer: ") : QStringLiteral("Eigentümer: ");
    else
        prefix = k.ehemalig ? QStringLiteral("Ausgez. Bewohner: ") : QStringLiteral("Bewohner: ");
    // Without a row the label is the bare prefix, and caption and gefunden keep their defaults;
    // the dialog tests for the empty caption.
    if (!q.execFirst()) {
        k.nameLabel = prefix;
        return k;
    }
    k.gefunden = true;
    // The unit in the table takes precedence over the one derived from the number.
    k.enr = int(q.asInt(QStringLiteral("ENR"), k.enr));
    // A firm has no first name and some persons no surname: the part that is there still names them.
    QStringList teile;
    for (const QString& teil : {q.asString(QStringLiteral("NAME1")).trimmed(), q.asString(QStringLiteral("NAME2")).trimmed()})
        if (!teil.isEmpty())
            teile << teil;
    k.name = teile.join(QStringLiteral(", "));
    k.nameLabel = prefix + k.name;
    QString art = q.asString(QStringLiteral("ART")).trimmed();
    if (art.isEmpty())
        art = QStringLiteral("Wohnung");
    k.caption = art + u' ' + QString::number(k.enr) + u' ' + q.asString(QStringLiteral("EBEZ"));
    return k;
}

// Returns the dataset unopened and owned by the caller. The order of the key pairs is the order of
// the values for open() and of the indexes in key(): house first, then account.
std::unique_ptr<RecordDataset> ZaehlerDatensatz(db::Connection& conn)
{
    return std::make_unique<RecordDataset>(
        conn, QStringLiteral("WZAEHLER"), QStringLiteral("select * from WZAEHLER where ONR=:IONR and KNR=:IKNR"),
        QList<QPair<QString, QString>>{{QStringLiteral("ONR"), QStringLiteral("IONR")}, {QStringLiteral("KNR"), QStringLiteral("IKNR")}});
}

std::unique_ptr<RecordDataset> HausDatensatz(db::Connection& conn)
{
    return std::make_unique<RecordDataset>(conn, QStringLiteral("OBJEKTE"), QStringLiteral("select * from objekte where ONR=:IONR"),
                                           QList<QPair<QString, QString>>{{QStringLiteral("ONR"), QStringLiteral("IONR")}});
}

std::unique_ptr<RecordDataset> MusterDatensatz(db::Connection& conn)
{
    return std::make_unique<RecordDataset>(conn, QStringLiteral("MUSTERKR"), QStringLiteral("select * from musterkr where MKRNR=:IMKRNR"),
                                           QList<QPair<QString, QString>>{{QStringLiteral("MKRNR"), QStringLiteral("IMKRNR")}});
}

// Fills null readings with 0 and leaves the others alone. The values are set but not posted, so
// this has to run before post(), and the dialog calls it for a row that exists.
void LeereAblesungenNullen(RecordDataset& wz)
{
    for (int n = 1; n <= kZaehlerAnzahl; ++n)
        for (const char* p : {"ZANF", "ZENDE"})
            if (wz.isNull(zaehlerSpalte(p, n)))
                wz.set(zaehlerSpalte(p, n), db::Decimal{0, kSkala});
}

} // namespace kovaro
