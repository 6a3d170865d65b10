/*
 * Lists the accounts of a house with their value for one allocation key or meter, and writes
 * single values back. AuswahlEintraege builds combo entries that begin with a two-digit number;
 * NummerAusEintrag reads that number back, and FillGrid and SaveCell take it as `nr` to pick the
 * database column. BuildKontenListen supplies account lists in the form FillGrid expects, and
 * Summe totals the rows FillGrid returns. No state is kept between calls, so the caller has to
 * pass the same `nr` and `messwerte` throughout for entry, grid and total to belong together.
 */
#include "statements/anteile_uebersicht.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/share_columns.h"

#include <stdexcept>

namespace kovaro::anteileuebersicht {

namespace {

// Pads to two digits, 7 becoming "07", because NummerAusEintrag reads exactly the first two
// characters of an entry.
QString anteileZweistellig(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A column name cannot be bound as a parameter and goes into the SQL text, so it is taken from the
// fixed lookup and an unknown number throws. FillGrid tests the number beforehand and returns no
// rows; SaveCell lets the exception reach its caller.
const QString& anteileSpalte(const char* prefix, int n)
{
    const QString* s = festeSpalte(prefix, n);
    if (!s)
        throw std::invalid_argument("column number out of range");
    return *s;
}

/// "KNR in (:K0, :K1, ...)" for the accounts, bound one by one.
QString anteileKontenBedingung(const QList<int>& konten)
{
    // Three accounts give ":K0,:K1,:K2". anteileKontenBinden must run over the same list so that
    // names and values match. An empty list would produce "in ()", which is not valid SQL;
    // FillGrid returns before that can happen.
    QStringList p;
    for (qsizetype i = 0; i < konten.size(); ++i)
        p << QStringLiteral(":K%1").arg(i);
    return QStringLiteral("konten.knr in (") + p.join(u',') + u')';
}

void anteileKontenBinden(db::Query& q, const QList<int>& konten)
{
    for (qsizetype i = 0; i < konten.size(); ++i)
        q.bind(QStringLiteral("K%1").arg(i), konten[i]);
}

} // namespace

ZaehlerTexte LadeZaehlerTexte(db::Connection& conn, int onr)
{
    ZaehlerTexte z;
    db::Query q(conn, QStringLiteral("select * from OBJEKTE where ONR=:ONR"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return z;
    // Slot 0 stays empty so that the meter number is also the index. For a house that is not
    // found, all texts stay empty.
    for (int n = 1; n <= 16; ++n) {
        z.name[size_t(n)] = q.asString(QStringLiteral("ZAEHLNAM%1").arg(n)).trimmed();
        z.einheit[size_t(n)] = q.asString(QStringLiteral("ZAEHLEINH%1").arg(n)).trimmed();
    }
    return z;
}

Auswahl AuswahlEintraege(const std::array<AllocationKeySlot, 100>& schluessel, bool messwerte, const ZaehlerTexte& zaehler)
{
    Auswahl a;
    if (messwerte) {
        // ZSumme is a bit mask in which bit n-1 stands for meter n: the value 5 selects meters 1
        // and 3. Joining the masks of all used meter keys with OR lists a meter once even if
        // several keys contain it.
        int maske = 0;
        for (int n = 1; n <= 99; ++n)
            if (schluessel[size_t(n)].InUse && schluessel[size_t(n)].Art == 4)
                maske |= schluessel[size_t(n)].ZSumme;
        for (int n = 1; n <= 16; ++n)
            if (maske & (1 << (n - 1))) {
                const QString e = anteileZweistellig(n) + QStringLiteral(" - Zähler \"") + zaehler.name[size_t(n)] +
                                  QStringLiteral("\" (") + zaehler.einheit[size_t(n)] + u')';
                a.bewohner << e;
                a.eigentuemer << e;
            }
    } else {
        for (int n = 1; n <= 99; ++n) {
            const AllocationKeySlot& s = schluessel[size_t(n)];
            if (!s.InUse || s.Art == 4 || n == 2 || n == 48 || n == 49 || n == 51 || n == 98 || n == 99)
                continue;
            const QString e = anteileZweistellig(n) + QStringLiteral(" - ") + s.Bez + QStringLiteral(" (") + s.Einheit + u')';
            (n <= 49 ? a.bewohner : a.eigentuemer) << e;
        }
    }
    // The placeholder starts with letters instead of a number, so NummerAusEintrag returns nullopt
    // for it and it cannot be mistaken for a key.
    for (QStringList* l : {&a.bewohner, &a.eigentuemer})
        if (l->isEmpty())
            *l << QStringLiteral("Keine Anteile angegeben.");
    return a;
}

Reiter ReiterFuer(int hausArt, bool messwerte, int kontext)
{
    Reiter r;
    r.eigentuemer = (hausArt == 1 || hausArt == 2) && !(messwerte && hausArt == 2);
    r.bewohner = hausArt == 0 || hausArt == 2;
    // The last condition keeps a hidden tab from becoming active: with kind 2 and `kontext` 3 the
    // owners' tab is active for shares, but not for meter readings, where it is not shown.
    r.eigentuemerAktiv = (hausArt == 1 || hausArt == 2) && kontext > 1 && r.eigentuemer;
    return r;
}

KontenListen BuildKontenListen(db::Connection& conn, int onr, const abrechnung::Zeitraum& zeitraum, int kontext)
{
    KontenListen l;
    // Both queries name their dates IhrAbrVon and IhrAbrBis, which lets this one reader serve
    // owners and residents. `basis` is the start of the account range being read.
    const auto lesen = [&](const QString& sql, int basis, QList<int>& ziel) {
        db::Query q(conn, sql);
        q.bind("ONR", onr);
        for (q.exec(); q.next();) {
            const int knr = int(q.asInt(QStringLiteral("KNR")));
            QDate von = q.asDate(QStringLiteral("IHRABRVON"));
            QDate bis = q.asDate(QStringLiteral("IHRABRBIS"));
            int tage = 0;
            // Here the call serves as an overlap test; the dates and the day count are not used
            // afterwards.
            if (!TMain_DM::ClipToZeitraum(von, bis, zeitraum.von, zeitraum.bis, tage))
                continue;
            // Main accounts lie on whole hundreds above the base: 200300 is kept, 200301 has
            // remainder 1 and is dropped.
            if (kontext == 3 && (knr - basis) % 100 != 0)
                continue;
            ziel << knr;
        }
    };
    lesen(QStringLiteral("select konten.KNR, KNRSTR, KBEZ, EZBeginn as IhrAbrVon, EZEnde as IhrAbrBis "
                         "from konten,eigentuemer,eigadr where konten.ONR=:ONR and konten.KNR between 200000 and 299999 "
                         "and eigentuemer.ONR=konten.ONR and eigentuemer.KNR=konten.KNR and eigadr.EIGNR=eigentuemer.EIGNR "
                         "order by konten.KNR"),
          200000, l.eigentuemer);
    lesen(QStringLiteral("select konten.KNR, KNRSTR, KBEZ, VBeginn as IhrAbrVon, VEnde as IhrAbrBis "
                         "from konten,bewohner where konten.ONR=:ONR and konten.KNR between 100000 and 199999 "
                         "and bewohner.ONR=konten.ONR and bewohner.KNR=konten.KNR order by konten.KNR"),
          100000, l.bewohner);
    return l;
}

std::optional<int> NummerAusEintrag(const QString& eintrag)
{
    bool ok = false;
    const int n = eintrag.left(2).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::vector<Zeile> FillGrid(db::Connection& conn, int onr, bool messwerte, int nr, int schluesselArt, bool eigentuemer,
                            const QList<int>& konten)
{
    std::vector<Zeile> zeilen;
    if (konten.isEmpty())
        return zeilen;
    QString sql;
    if (messwerte) {
        // The number is checked before the SQL is built, so one without a column ends in an empty
        // grid instead of an exception.
        if (!festeSpalte("ZAnf", nr))
            return zeilen;
        sql = QStringLiteral("select konten.onr,konten.knr,konten.knrstr,konten.kbez,wzaehler.") + anteileSpalte("ZAnf", nr) +
              QStringLiteral(" as ANF, wzaehler.") + anteileSpalte("ZEnde", nr) +
              QStringLiteral(" as ENDE, konten.enr from konten,wzaehler where konten.onr=:IONR and ") + anteileKontenBedingung(konten) +
              QStringLiteral(" and konten.onr=wzaehler.onr and konten.knr=wzaehler.knr order by konten.onr,konten.knr");
    } else {
        if (!festeSpalte("S", nr))
            return zeilen;
        sql = QStringLiteral("select konten.onr,konten.knr,konten.knrstr,konten.kbez,anteile.") + anteileSpalte("S", nr) +
              QStringLiteral(" as SCHLUESSEL, konten.enr from konten,anteile where konten.onr=:IONR and ") +
              anteileKontenBedingung(konten) + QStringLiteral(" and konten.onr=anteile.onr and konten.knr=anteile.knr");
        // The main account is the base plus 100 times ENR: for ENR 3 that is 200300 for an owner
        // and 100300 for a resident. Sub-accounts such as 200301 fail the comparison even if they
        // are in `konten`.
        if (schluesselArt == 1)
            sql += eigentuemer ? QStringLiteral(" and (konten.knr-(200000+(100*konten.enr)))=0")
                               : QStringLiteral(" and (konten.knr-(100000+(100*konten.enr)))=0");
        sql += QStringLiteral(" order by konten.onr,konten.knr");
    }
    db::Query q(conn, sql);
    q.bind("IONR", onr);
    anteileKontenBinden(q, konten);
    for (q.exec(); q.next();) {
        Zeile z;
        z.onr = int(q.asInt(QStringLiteral("ONR")));
        z.knr = int(q.asInt(QStringLiteral("KNR")));
        z.knrStr = q.asString(QStringLiteral("KNRSTR"));
        z.kbez = q.asString(QStringLiteral("KBEZ")).trimmed();
        z.enr = int(q.asInt(QStringLiteral("ENR")));
        if (messwerte) {
            z.anfang = q.asDouble(QStringLiteral("ANF"));
            z.wert = q.asDouble(QStringLiteral("ENDE"));
        } else {
            z.wert = q.asDouble(QStringLiteral("SCHLUESSEL"));
        }
        zeilen.push_back(z);
    }
    return zeilen;
}

double Summe(const std::vector<Zeile>& zeilen, bool messwerte, bool anfangEnde)
{
    double wert = 0, anfang = 0;
    for (const Zeile& z : zeilen) {
        wert += z.wert;
        anfang += z.anfang;
    }
    // End readings 150 and 80 with start readings 100 and 30 give 230 - 130 = 100. Without start
    // readings `wert` already holds the consumption and is summed as it is.
    if (messwerte && anfangEnde)
        return wert - anfang;
    return wert;
}

void SaveCell(db::Connection& conn, int onr, int knr, Spalte s, int nr, double wert)
{
    // The lookup comes before the query is created, so a number out of range throws before the
    // database is touched.
    const QString& col = s == Spalte::Anteil ? anteileSpalte("S", nr) : anteileSpalte(s == Spalte::Anfang ? "ZAnf" : "ZEnde", nr);
    const QString tabelle = s == Spalte::Anteil ? QStringLiteral("anteile") : QStringLiteral("wzaehler");
    db::Query q(conn, QStringLiteral("update ") + tabelle + QStringLiteral(" set ") + col + QStringLiteral("=:WERT where ONR=:ONR and KNR=:KNR"));
    // The value is passed as a decimal with four places. This is a plain update: an account that
    // has no row in the table gets none, and no error reports it.
    q.bind("WERT", db::Decimal::fromDouble(wert, 4)).bind("ONR", onr).bind("KNR", knr).exec();
    conn.commitRetaining();
}

} // namespace kovaro::anteileuebersicht
