// The key totals of a statement run and the occupant-days of person keys.
#include "statements/abr_schluessel.h"

#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"
#include "masterdata/gesamt_anteile.h"

#include <QStringList>

#include <map>

namespace kovaro {

using db::Query;

// The same person type serves a resident key and an owner key: 48 and 98 both give 2, for
// instance. The 0 is also a switch: CalcSchluesselTotals takes it to mean that a key of kind 2 is
// totalled as share times days instead of occupant-days.
int PersonenTyp(int schluessel)
{
    switch (schluessel) {
    case 2:
    case 51: return 1;
    case 48:
    case 98: return 2;
    case 49:
    case 99: return 3;
    default: return 0;
    }
}

// Walks the 16 meter bits from the lowest up, so mask 5 (bits 0 and 2) yields the terms of meters
// 1 and 3. The terms are joined by a bare plus without outer brackets, so a caller that multiplies
// or subtracts the text has to bracket it itself.
QString ZaehlerAusdruck(const char* prefix, int mask, const QString& tabelle)
{
    QStringList teile;
    for (int m = 1; m <= 16; ++m) {
        if (!(mask & (1 << (m - 1))))
            continue;
        const QString vor = tabelle.isEmpty() ? QString() : QString(tabelle + u'.');
        teile << vor + *festeSpalte(prefix, m) + QStringLiteral(" * ") + vor + *festeSpalte("ZUMRECH", m);
    }
    return teile.join(u'+');
}

// The end of a row is taken from its successor, which is why the rows must arrive sorted by `ab`:
// a row from 1 January followed by one from 1 April ends on 31 March. `von` and `bis` are copies
// because ClipToZeitraum narrows them in place. A row for which it returns false adds nothing,
// days before the first row count as nobody, and an empty list gives 0.
double PersonDays(const std::vector<PersonenZeile>& zeilen, const QDate& ihrVon, const QDate& ihrBis,
                  const QDate& letztesEnde)
{
    double tage = 0;
    for (size_t i = 0; i < zeilen.size(); ++i) {
        QDate von = zeilen[i].ab;
        QDate bis = i + 1 < zeilen.size() ? zeilen[i + 1].ab.addDays(-1) : letztesEnde;
        int t = 0;
        if (TMain_DM::ClipToZeitraum(von, bis, ihrVon, ihrBis, t))
            tage += t * zeilen[i].anz;
    }
    return tage;
}

double PersonDays(db::Connection& conn, int abrModus, int onr, int knr, int ptnr, const QDate& ihrVon,
                  const QDate& ihrBis, const QDate& periodenEnde)
{
    std::vector<PersonenZeile> zeilen;
    Query q(conn, QStringLiteral("select anz, ab from personen where onr=:IONR and knr=:IKNR and ptnr=:IPTNR order by ab"));
    q.bind("IONR", onr).bind("IKNR", knr).bind("IPTNR", ptnr);
    for (q.exec(); q.next();)
        zeilen.push_back({q.asDate(QStringLiteral("AB")), q.asDouble(QStringLiteral("ANZ"))});
    // In a plan the last row runs to the account's own end, so the last known number of persons
    // holds for the rest of its period. Otherwise it stops at `periodenEnde`, even where the
    // account's own period goes on longer.
    const bool wipl = abrModus == 4 || abrModus == 5;
    return PersonDays(zeilen, ihrVon, ihrBis, wipl ? ihrBis : periodenEnde);
}

namespace {

// Key 49 is the last one of the residents' accounts (100000 to 199999), key 50 the first of the
// owners' (200000 to 299999).
SchluesselKonten seite(int n, bool hauptkonten, bool imLauf)
{
    return n <= 49 ? SchluesselKonten{100000, 199999, hauptkonten, imLauf}
                   : SchluesselKonten{200000, 299999, hauptkonten, imLauf};
}

/// Occupant-days of a person key over the accounts marked 1 of its side.
double personenTageSumme(db::Connection& conn, const AbrUmgebung& u, int n, const QDate& periodenEnde)
{
    struct Konto
    {
        QDate von, bis;
        std::vector<PersonenZeile> zeilen;
    };
    // The join returns one row per PERSONEN entry, so the rows are gathered by account first; the
    // ordering by KNR and `ab` gives each list the order PersonDays relies on. An account without
    // a matching entry never appears here and adds nothing to the sum.
    std::map<int64_t, Konto> konten;
    Query q(conn, QStringLiteral("select anz, ab, ihrabrvon, ihrabrbis, personen.knr from personen, konten "
                                 "where konten.onr=:IONR and konten.kabrechnen=1 and konten.kbew=:KB and ptnr=:IPTNR "
                                 "and personen.onr=konten.onr and personen.knr=konten.knr order by konten.knr, ab"));
    q.bind("IONR", u.onr()).bind("KB", n <= 49 ? "J" : "N").bind("IPTNR", PersonenTyp(n));
    for (q.exec(); q.next();) {
        Konto& k = konten[q.asInt("KNR")];
        k.von = q.asDate(QStringLiteral("IHRABRVON"));
        k.bis = q.asDate(QStringLiteral("IHRABRBIS"));
        k.zeilen.push_back({q.asDate(QStringLiteral("AB")), q.asDouble(QStringLiteral("ANZ"))});
    }
    const bool wipl = u.wirtschaftsplan();
    double summe = 0;
    for (const auto& [knr, k] : konten)
        summe += PersonDays(k.zeilen, k.von, k.bis, wipl ? k.bis : periodenEnde);
    return summe;
}

// Subtracting two dates leaves out one of the end days, hence the +1: 1 to 31 January gives 30 + 1
// = 31 days, by which the account's share is multiplied.
double tageSumme(db::Connection& conn, int onr, int n)
{
    Query q(conn, QStringLiteral("select sum(%1 * (ihrabrbis-ihrabrvon+1)) as ERG from konten,anteile "
                                 "where kabrechnen=1 and konten.onr=:IONR "
                                 "and konten.onr = anteile.onr and konten.knr = anteile.knr")
                      .arg(QStringLiteral("anteile.") + *festeSpalte("S", n)));
    q.bind("IONR", onr);
    return q.execFirst() ? q.asDouble(QStringLiteral("ERG")) : 0.0;
}

} // namespace

void CalcSchluesselTotals(db::Connection& conn, const AbrUmgebung& u, AbrSchluessel& schluessel,
                          const QDate& periodenEnde)
{
    const int onr = u.onr();
    const int stellen = u.nachkommastellen;
    auto gerundet = [&](const db::Decimal& d) { return double(RoundTo(stellen, d.toDouble())); };

    // Every slot is cleared before the used ones are formed, so a key that has dropped out of use
    // does not carry a total over from an earlier calculation with the same array.
    for (int n = 1; n <= 99; ++n)
        schluessel[size_t(n)].Summe = 0;
    for (int n = 1; n <= 99; ++n) {
        AllocationKeySlot& s = schluessel[size_t(n)];
        if (!s.InUse)
            continue;
        const QString spalte = QStringLiteral("Sum(%1)").arg(*festeSpalte("S", n));
        switch (s.Art) {
        case 1:
            s.Summe = gerundet(SchluesselSumme(conn, spalte, QStringLiteral("ANTEILE"), onr, seite(n, true, false)));
            break;
        case 3:
            s.Summe = gerundet(SchluesselSumme(conn, spalte, QStringLiteral("ANTEILE"), onr, seite(n, false, true)));
            break;
        case 4:
            // A key without any meter in its mask has nothing to add up; its total stays at the 0
            // set above.
            if (s.ZSumme != 0)
                s.Summe = gerundet(SchluesselSumme(conn, ZaehlerSummenAggregat(s.ZSumme), QStringLiteral("WZAEHLER"), onr,
                                                   seite(n, false, true)));
            break;
        case 2:
            s.Summe = PersonenTyp(n) != 0 ? personenTageSumme(conn, u, n, periodenEnde) : tageSumme(conn, onr, n);
            break;
        default: break;
        }
    }
}

} // namespace kovaro
