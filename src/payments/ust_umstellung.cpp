// The VAT-rate changeover from 16 % to 19 %: the new rate, the switch of templates, accounts and
// persons, and the raise of gross agreed payments.
#include "payments/ust_umstellung.h"

#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/share_columns.h"
#include "payments/miet_erhoehung.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace kovaro {

using db::Query;

namespace {

const QString kUstNeu = QStringLiteral("UstNeu");

// Rates are fractions held as double, so a 19 % that was calculated may differ from the literal
// 0.19 in its last digits. The tolerance absorbs that, while 0.16 and 0.19 stay far apart.
bool ustSatzIst(double satz, double wert)
{
    return std::fabs(satz - wert) < 1e-9;
}

/// The payment kinds of a house, read once per house of a run.
class UstArtenCache
{
public:
    explicit UstArtenCache(db::Connection& conn) : m_conn(conn) {}
    const VZArten_Typ& arten(int onr, bool eigentuemer)
    {
        auto it = m_arten.find(onr);
        if (it == m_arten.end()) {
            std::pair<VZArten_Typ, VZArten_Typ> beide;
            LadeVZArten(m_conn, onr, beide.first, beide.second);
            it = m_arten.emplace(onr, std::move(beide)).first;
        }
        return eigentuemer ? it->second.second : it->second.first;
    }

private:
    db::Connection& m_conn;
    std::map<int, std::pair<VZArten_Typ, VZArten_Typ>> m_arten;
};

/// The columns and values of one person's update.
struct UstAenderung
{
    QStringList zuweisungen;
    std::vector<std::pair<QString, db::DbValue>> werte;
    void setze(const QString& spalte, const db::DbValue& wert)
    {
        const QString param = QStringLiteral("P%1").arg(werte.size());
        zuweisungen << spalte + QStringLiteral("=:") + param;
        werte.emplace_back(param, wert);
    }
};

} // namespace

// Entries missing from the file come back as 0 and empty strings, which reads as a step not yet
// done.
UstNeuStand UstNeuStand::lesen(const IniFile& ini)
{
    UstNeuStand s;
    s.neuMwStSatz = ini.ReadInteger(kUstNeu, QStringLiteral("NeuMwStSatz"), 0);
    s.mwStSatzDat = ini.ReadString(kUstNeu, QStringLiteral("MwStSatzDat"), QString());
    s.mwStKonten = ini.ReadString(kUstNeu, QStringLiteral("MwStKonten"), QString());
    s.mwStVZ = ini.ReadString(kUstNeu, QStringLiteral("MwStVZ"), QString());
    return s;
}

UstUmstellung::UstUmstellung(db::Connection& conn) : m_conn(conn) {}

QString UstUmstellung::DatumVerweigert(const QDate& heute)
{
    // The first day itself is allowed: 31.12.2006 gets the message, 01.01.2007 does not.
    if (heute >= kAb)
        return QString();
    return QStringLiteral("Diese Funktion ist erst ab 01.01.2007 verfügbar. Ihr Systemdatum: ") + DateToText(heute);
}

int UstUmstellung::NeuerSatz(const std::array<double, 9>& saetze)
{
    // Index 0 is left out, which frees 0 to mean "not found". The loop runs on after a hit, so
    // with 19 % at 3 and 5 the result is 5.
    int n = 0;
    for (int i = 1; i <= 8; ++i)
        if (ustSatzIst(saetze[size_t(i)], 0.19))
            n = i;
    return n;
}

QList<int> UstUmstellung::AlteSaetze(const std::array<double, 9>& saetze)
{
    QList<int> alte;
    for (int i = 1; i <= 8; ++i)
        if (ustSatzIst(saetze[size_t(i)], 0.16))
            alte << i;
    return alte;
}

bool UstUmstellung::SatzFestlegen(IniFile& ini, const std::array<double, 9>& saetze, const QDate& heute)
{
    const int n = NeuerSatz(saetze);
    // Leaving before the first write keeps an earlier record in the file as it was.
    if (n == 0)
        return false;
    ini.WriteInteger(kUstNeu, QStringLiteral("NeuMwStSatz"), n);
    ini.WriteString(kUstNeu, QStringLiteral("MwStSatzDat"), DateToText(heute));
    return true;
}

void UstUmstellung::KontenUmstellen(IniFile& ini, const std::array<double, 9>& saetze, const QDate& heute)
{
    QList<int> haeuser;
    {
        db::UnitOfWork einheit(m_conn);
        // Templates and accounts store the percentage itself, whereas persons store the number of
        // a rate. That is why these two statements need no rate table and run even when no rate
        // holds 19 %.
        Query(m_conn, QStringLiteral("update BUCHVORL set MWST=19 where MWST=16")).exec();
        Query(m_conn, QStringLiteral("update KONTEN set USTVOR=19 where USTVOR=16")).exec();
        const int neu = NeuerSatz(saetze);
        const QList<int> alte = AlteSaetze(saetze);
        // Without a 19 % rate the persons keep theirs: rate 0 would leave them without any.
        if (neu > 0 && !alte.isEmpty()) {
            // With 16 % at number 1 and 19 % at number 3, residents get "update BEWOHNER set
            // BMWSTSATZ=:NEU where BMWSTAUSW='J' and (BMWSTSATZ=:A0)", with NEU=3 and A0=1. Each
            // further 16 % rate adds another "or" term. The brackets keep the VAT flag binding for
            // all of them.
            for (const auto& [tabelle, prefix] : {std::pair{"BEWOHNER", "B"}, std::pair{"EIGENTUEMER", "E"}}) {
                QStringList oder;
                for (int i = 0; i < alte.size(); ++i)
                    oder << QStringLiteral("%1MWSTSATZ=:A%2").arg(QLatin1String(prefix)).arg(i);
                Query u(m_conn, QStringLiteral("update %1 set %2MWSTSATZ=:NEU where %2MWSTAUSW='J' and (%3)")
                                    .arg(QLatin1String(tabelle), QLatin1String(prefix), oder.join(QStringLiteral(" or "))));
                u.bind("NEU", neu);
                for (int i = 0; i < alte.size(); ++i)
                    u.bind(QStringLiteral("A%1").arg(i), alte[i]);
                u.exec();
            }
        }
        Query q(m_conn, QStringLiteral("select ONR from OBJEKTE order by ONR"));
        for (q.exec(); q.next();)
            haeuser << int(q.asInt(QStringLiteral("ONR")));
        q.close();
        einheit.commit();
    }
    // The file takes no part in the unit of work, so it is touched only after the commit. A
    // database failure therefore leaves neither house entries nor a step date behind.
    for (int onr : haeuser)
        ini.WriteString(QStringLiteral("INTHK"), QString::number(onr), QStringLiteral("19,00"));
    // Written last, so the date appears only after the loop over the houses has run through.
    ini.WriteString(kUstNeu, QStringLiteral("MwStKonten"), DateToText(heute));
}

void UstUmstellung::ListeVorbereiten(bool ersteLadung)
{
    if (ersteLadung) {
        db::UnitOfWork einheit(m_conn);
        std::vector<std::pair<int, int>> haeuser;
        {
            Query q(m_conn, QStringLiteral("select ONR, BSONST from OBJEKTE order by ONR"));
            for (q.exec(); q.next();)
                haeuser.emplace_back(int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("BSONST"))));
        }
        Query eig(m_conn, QStringLiteral("update EIGENTUEMER set EMWSTAUSW='N' where ONR=:ONR"));
        Query bew(m_conn, QStringLiteral("update BEWOHNER set BMWSTAUSW='N' where ONR=:ONR"));
        // BSONST 0 clears the flag of the owners and 1 that of the residents; for any other value
        // both sides keep theirs. The two statements are prepared once and bound anew for each
        // house.
        for (const auto& [onr, bsonst] : haeuser) {
            if (bsonst == 0)
                eig.bind("ONR", onr).exec();
            else if (bsonst == 1)
                bew.bind("ONR", onr).exec();
        }
        einheit.commit();
    }
    db::UnitOfWork einheit(m_conn);
    // Liste adds Z1 to Z8 in SQL, where a single null makes the whole sum null and the person
    // would drop out of the list. This must therefore run before Liste, and it does so on every
    // call, not just on the first load.
    for (const char* tabelle : {"BEWOHNER", "EIGENTUEMER"})
        for (int n = 1; n <= 8; ++n) {
            const QString& z = *festeSpalte("Z", n);
            Query(m_conn, QStringLiteral("update %1 set %2=0 where %2 is null").arg(QLatin1String(tabelle), z)).exec();
        }
    einheit.commit();
}

std::vector<UstErhZeile> UstUmstellung::Liste(const QDate& heute) const
{
    std::vector<UstErhZeile> zeilen;
    UstArtenCache arten(m_conn);
    {
        // The last condition admits a single account number per unit, 100000 + ENR * 100: for unit
        // 12 that is 101200. Owners follow the same pattern from 200000, so theirs is 201200.
        Query q(m_conn, QStringLiteral("select B.*, W.EBEZ from BEWOHNER B join WOHNUNG W on W.ONR = B.ONR and W.ENR = B.ENR "
                                       "where B.BMWSTAUSW='J' and (B.Z1+B.Z2+B.Z3+B.Z4+B.Z5+B.Z6+B.Z7+B.Z8)>0 "
                                       "and (B.KNR - 100000 - B.ENR * 100) = 0"));
        for (q.exec(); q.next();) {
            UstErhZeile z;
            z.onr = int(q.asInt(QStringLiteral("ONR")));
            z.enr = int(q.asInt(QStringLiteral("ENR")));
            z.knr = int(q.asInt(QStringLiteral("KNR")));
            z.einheit = q.asString(QStringLiteral("EBEZ")).trimmed();
            z.name = q.asString(QStringLiteral("BNAME")).trimmed();
            z.vorname = q.asString(QStringLiteral("BVNAME")).trimmed();
            // A missing date becomes an invalid QDate, which SchonErhoeht treats as not yet
            // raised.
            z.ab = q.isNull(QStringLiteral("ZDATUM3")) ? QDate() : q.asDate(QStringLiteral("ZDATUM3"));
            z.staffel = q.asString(QStringLiteral("STAFFEL")) == u"J";
            if (z.staffel) {
                // The step in force now and the other kinds the house has.
                const VZArten_Typ& a = arten.arten(z.onr, false);
                z.betrag = Money::fromDouble(TMain_DM::GetStaffelMiete(StaffelMietRow::fromQuery(q), heute));
                // Starts at 2 because the graduated step stands in for the first payment column.
                for (int n = 2; n <= 8; ++n)
                    if (a.InUse[size_t(n)])
                        z.betrag += moneyOf(q, *festeSpalte("Z", n));
            } else {
                for (int n = 1; n <= 8; ++n)
                    z.betrag += moneyOf(q, *festeSpalte("Z", n));
            }
            zeilen.push_back(std::move(z));
        }
    }
    {
        Query q(m_conn, QStringLiteral("select E.*, W.EBEZ, A.ENAME, A.EVNAME from EIGENTUEMER E join WOHNUNG W on W.ONR = E.ONR and "
                                       "W.ENR = E.ENR join EIGADR A on A.EIGNR = E.EIGNR where E.EMWSTAUSW='J' and "
                                       "(E.Z1+E.Z2+E.Z3+E.Z4+E.Z5+E.Z6+E.Z7+E.Z8)>0 and (E.KNR - 200000 - E.ENR * 100) = 0"));
        for (q.exec(); q.next();) {
            UstErhZeile z;
            z.onr = int(q.asInt(QStringLiteral("ONR")));
            z.enr = int(q.asInt(QStringLiteral("ENR")));
            z.knr = int(q.asInt(QStringLiteral("KNR")));
            z.einheit = q.asString(QStringLiteral("EBEZ")).trimmed();
            z.name = q.asString(QStringLiteral("ENAME")).trimmed();
            z.vorname = q.asString(QStringLiteral("EVNAME")).trimmed();
            z.ab = q.isNull(QStringLiteral("ZDATUM1")) ? QDate() : q.asDate(QStringLiteral("ZDATUM1"));
            for (int n = 1; n <= 8; ++n)
                z.betrag += moneyOf(q, *festeSpalte("Z", n));
            zeilen.push_back(std::move(z));
        }
    }
    // By house and unit; a unit's resident before its owner.
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const UstErhZeile& a, const UstErhZeile& b) {
        // Owner numbers start above the resident numbers, so comparing `knr` last is enough to put
        // 101200 before 201200.
        return std::tie(a.onr, a.enr, a.knr) < std::tie(b.onr, b.enr, b.knr);
    });
    return zeilen;
}

double UstUmstellung::NeuerBruttobetrag(int rundung, double alt)
{
    // The old gross is brought to net and taxed anew: 116.00 gives 100.00 net and 119.00 gross,
    // before `rundung` is applied. Zero and negative amounts come back unrounded and unchanged.
    return alt > 0 ? MietErhoehung::RundeErhoehung(rundung, alt / 1.16 * 1.19) : alt;
}

// The amounts are read afresh from the person's row, not taken from `betrag` of the list.
// SchonErhoeht is not consulted here, so the caller has to decide about rows raised before: a
// second run would take 119.00 to about 122.08.
void UstUmstellung::Erhoehen(const std::vector<UstErhZeile>& zeilen, int rundung)
{
    // The day before `kAb`, used to find the graduated step that applied just before the change,
    // whatever today's date is.
    const QDate stichtag(2006, 12, 31);
    UstArtenCache arten(m_conn);
    db::UnitOfWork einheit(m_conn);
    for (const UstErhZeile& z : zeilen) {
        const bool eig = z.eigentuemer();
        const QString tabelle = eig ? QStringLiteral("EIGENTUEMER") : QStringLiteral("BEWOHNER");
        Query q(m_conn, QStringLiteral("select * from %1 where ONR=:ONR and ENR=:ENR and KNR=:KNR").arg(tabelle));
        q.bind("ONR", z.onr).bind("ENR", z.enr).bind("KNR", z.knr);
        // A person no longer found under this house, unit and account is passed over, and the
        // others are still raised.
        if (!q.execFirst())
            continue;
        const VZArten_Typ& a = arten.arten(z.onr, eig);
        UstAenderung aenderung;

        // One payment column: the old amount and its date beside it, the new one from 2007 on.
        const auto spalteErhoehen = [&](int n) {
            const Money alt = moneyOf(q, *festeSpalte("Z", n));
            const Money neu = Money::fromDouble(NeuerBruttobetrag(rundung, alt.toDouble()));
            const QString& zdatum = *festeSpalte("ZDATUM", n);
            aenderung.setze(*festeSpalte("ZA", n), db::DbValue(alt.toDecimal()));
            aenderung.setze(*festeSpalte("ZADATUM", n), db::DbValue(q.isNull(zdatum) ? QDate(1990, 1, 1) : q.asDate(zdatum)));
            if (neu > Money())
                aenderung.setze(zdatum, db::DbValue(kAb));
            aenderung.setze(*festeSpalte("Z", n), db::DbValue(neu.toDecimal()));
        };

        const bool staffel = !eig && q.asString(QStringLiteral("STAFFEL")) == u"J";
        if (staffel) {
            const StaffelMietRow row = StaffelMietRow::fromQuery(q);
            const Money r = Money::fromDouble(TMain_DM::GetStaffelMiete(row, stichtag));
            int gemerkt = 0;
            // Eleven entries, so that the steps 1 to 10 index it directly.
            std::array<bool, 11> erhoeht{};
            const auto stufeErhoehen = [&](int i) {
                const Money neu = Money::fromDouble(NeuerBruttobetrag(rundung, moneyOf(q, *festeSpalte("MIETE", i)).toDouble()));
                aenderung.setze(*festeSpalte("MIETE", i), db::DbValue(neu.toDecimal()));
                erhoeht[size_t(i)] = true;
            };
            // With steps of 500 from 2006, 520 from 01.01.2007 and 540 from 2008, `r` is 500 and
            // `gemerkt` becomes 1. The loop raises steps 2 and 3 by their dates, and step 1
            // follows after it. The dates of the steps stay as they are.
            for (int i = 1; i <= 10; ++i) {
                const Money miete = moneyOf(q, *festeSpalte("MIETE", i));
                const QString& datum = *festeSpalte("MIETDATUM", i);
                // The null test keeps an unused step from being taken for the one in force when
                // `r` is 0.
                if (!q.isNull(*festeSpalte("MIETE", i)) && miete == r)
                    gemerkt = i;
                if (!q.isNull(datum) && q.asDate(datum) >= kAb && miete > Money())
                    stufeErhoehen(i);
            }
            // The step in force before the change is raised too, once.
            if (gemerkt > 0 && !erhoeht[size_t(gemerkt)])
                stufeErhoehen(gemerkt);
            for (int n = 2; n <= 8; ++n)
                if (a.InUse[size_t(n)])
                    spalteErhoehen(n);
        } else {
            for (int n = 1; n <= 8; ++n)
                if (a.InUse[size_t(n)])
                    spalteErhoehen(n);
        }
        q.close();

        // Runs before the row's update and inside the open unit of work, so an exception thrown
        // here skips the commit for every row.
        if (vorZeile)
            vorZeile(z.onr, z.knr);
        // Set for every person, which also keeps the SET list from being empty when a house has no
        // payment kind in use.
        aenderung.setze(QStringLiteral("DRUCKWAS"), db::DbValue(int64_t(1)));
        Query u(m_conn, QStringLiteral("update %1 set %2 where ONR=:ONR and KNR=:KNR").arg(tabelle, aenderung.zuweisungen.join(u',')));
        for (const auto& [param, wert] : aenderung.werte)
            u.bind(param, wert);
        u.bind("ONR", z.onr).bind("KNR", z.knr).exec();
        einheit.hausGeaendert(z.onr);
    }
    // The only commit, after the last row, so all chosen persons are raised together.
    einheit.commit();
}

} // namespace kovaro
