/*
 * Fills a database with one house and a full year of postings, then sets the global Vars to match
 * it. Constructing Haus does both: the base class runs generate, and the constructor body loads
 * the key slots afterwards. The table of keys feeds the slots as well as the key rows in the
 * database, which keeps the two in step. Inside generate the order matters, because later updates
 * and selects work on rows that earlier inserts left behind, and the postings are written while
 * two triggers are switched off.
 */
#pragma once
// The generated mixed house of the statement benchmarks: 500 units with their residents and owners,
// every tenth unit with a change of occupant on 1 July, about 40 cost accounts over keys of all four
// kinds and a year of postings. Made once per program in a temporary folder, with the program's
// global objects connected to it.
#include "foundation/db/firebird_env.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/index_statistics.h"
#include "foundation/main_dm.h"
#include "foundation/schema.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/global_objects.h"

#include "bench_datenbank.h"
#include "bench_smoke.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

namespace kovaro::bench::nkhaus {

using db::Query;

// The SQL texts in generate spell this number out as 1, so the constant cannot be changed alone.
inline const int kOnr = 1;
// Ten is the smallest size that still has a change of occupant, as generate gives one to units 10,
// 20, 30 and so on.
inline const int kEinheiten = kovaro::bench::size(500, 10);
// generate repeats the days of the period as text in its SQL; both places have to move together.
inline const QDate kVon(2026, 1, 1), kBis(2026, 12, 31), kWechsel(2026, 7, 1);

/// The residents' keys 1..4 and the owners' 50, 51, 60, 61: one of each kind per side.
struct Schluessel
{
    // nr is the slot index in Vars and the NR in the database, and maske ends up in ZSumme on both
    // sides.
    int nr, art, maske;
};
// The second number is the kind: 1 to 4 stand for themselves, while 50, 51, 60 and 61 take kinds 1
// to 4 in that order.
inline const Schluessel kSchluessel[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 1}, {50, 1, 0}, {51, 2, 0}, {60, 3, 0}, {61, 4, 1}};

struct Haus : BenchDatenbank
{
    Haus() : BenchDatenbank(QStringLiteral("statements.fdb"), generate)
    {
        Vars->Auswahl().Aendern({.objekt = kOnr});
        Vars->Land = 1;
        Vars->AbrNachkommastellen = 2;
        Vars->GeldSymbol = QStringLiteral("€");
        // Empties every slot first, so that just the keys of the table are marked InUse.
        Vars->Schluessel.fill(AllocationKeySlot{});
        for (const Schluessel& s : kSchluessel) {
            AllocationKeySlot& slot = Vars->Schluessel[size_t(s.nr)];
            slot.Nr = s.nr;
            slot.Art = s.art;
            slot.ZSumme = s.maske;
            slot.InUse = true;
            slot.Bez = QStringLiteral("Schlüssel %1").arg(s.nr);
        }
    }

    static void generate(db::Connection& c)
    {
        auto exec = [&](const QString& sql) { Query(c, sql).exec(); };
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, OSTRASSE, BSONST) VALUES (1, 'Haus', 'Hauptstraße 1', 2)"));
        // Account and class of the two prepayments return in the monthly postings: 60010 with 11
        // and 60020 with 12.
        exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (1, 'BK-VZ', 11, 1, 1, 2, 60010)"));
        exec(QStringLiteral("INSERT INTO VORAUSZ (ONR, BEZ, KKLASSE, SOLL, MONAT, PRIOR, KNR) VALUES (1, 'HK-VZ', 12, 1, 1, 3, 60020)"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR) VALUES (1, 1800, 'Bank', 20, 'N', 3)"));
        // 40 cost accounts: residents' operating (24) and heating (6) costs, owners' costs (10),
        // each side's keys taken in turn; some split 70/30 over two keys.
        Query k(c, QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, KUSCHLNR1, KUSCHLPROZ1, KUSCHLNR2, "
                                  "KUSCHLPROZ2, KVERTEILUNG, FESTBPROZ) VALUES (1, :KNR, :KBEZ, 1, :KBEW, :KKST, :S1, :P1, :S2, :P2, 'J', 19)"));
        for (int i = 0; i < 40; ++i) {
            const bool bew = i < 30;
            const int basis = bew ? 1 : 50;
            // Residents' accounts cycle through keys 1 to 4. For the owners, i = 32 and 33 give 50
            // and 51, while i = 30 and 31 give 58 + 2 = 60 and 58 + 3 = 61.
            const int s1 = bew ? 1 + i % 4 : (i % 4 < 2 ? 50 + i % 2 : 58 + i % 4);
            // Every fifth account is split. For i = 5, 7000 (70 %) goes to key 2 and 3000 to key
            // 1; an undivided account has 10000 and -1 as its second key.
            const bool geteilt = i % 5 == 0;
            k.bind("KNR", 4000 + 10 * i).bind("KBEZ", QStringLiteral("Kosten %1").arg(i)).bind("KBEW", bew ? "J" : "N");
            k.bind("KKST", bew && i >= 24 ? 2 : 1).bind("S1", s1).bind("P1", geteilt ? 7000 : 10000);
            k.bind("S2", geteilt ? basis : -1).bind("P2", geteilt ? 3000 : 0).exec();
        }
        Query w(c, QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ, ART) VALUES (1, :ENR, :EBEZ, 'Whg.')"));
        for (int e = 1; e <= kEinheiten; ++e)
            w.bind("ENR", e).bind("EBEZ", QStringLiteral("Wohnung %1").arg(e)).exec();
        Query alt(c, QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KBEW) VALUES (1, :KNR, :ENR, :KL, 'Alt', :KBEW)"));
        Query altB(c, QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BNAME) VALUES (1, :KNR, :ENR, GEN_ID(BEW_EIG_ID_GEN, 1), 'Vormieter')"));
        // The former resident's number is one above the successor's: unit 10 has 101001 beside
        // 101000. The marks and dates below tell the two apart by that last digit.
        for (int e = 10; e <= kEinheiten; e += 10) {
            alt.bind("KNR", 100001 + 100 * e).bind("ENR", e).bind("KL", 60).bind("KBEW", "J").exec();
            altB.bind("KNR", 100001 + 100 * e).bind("ENR", e).exec();
        }
        // Runs after the former residents are inserted, so they get the amounts too. 500, 150 and
        // 80 are what the postings below charge each month.
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Mieter', BVNAME = 'Max', Z1 = 500, Z2 = 150, Z3 = 80 WHERE ONR = 1"));
        // The integer division drops the last two digits, so both residents of a unit get equal
        // shares: 101000 and 101001 give 1010, and S1 = 60 + 10 = 70. ANTEILE is only updated
        // here, so its rows must exist by now.
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 60 + MOD(KNR / 100, 40), S3 = 12, S50 = 100 + MOD(KNR / 100, 7), "
                            "S60 = 1 WHERE ONR = 1"));
        // Consumption is the unit number modulo 50: unit 7 ends at 107, and unit 50 at 100 with
        // nothing used.
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 100, ZENDE1 = 100 + MOD(KNR / 100, 50), ZUMRECH1 = 1 WHERE ONR = 1"));
        // Takes the accounts from KONTEN, so it has to follow their inserts. The range covers
        // residents (1xxxxx) and owners (2xxxxx), with one to three persons each.
        exec(QStringLiteral("INSERT INTO PERSONEN (ONR, KNR, PTNR, AB, ANZ) SELECT ONR, KNR, 1, '2026-01-01', 1 + MOD(KNR / 100, 3) "
                            "FROM KONTEN WHERE ONR = 1 AND KNR >= 100000 AND KNR < 300000"));
        // The run's marks: the former residents until the change, their successors from it.
        exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 2, IHRABRVON = '2026-01-01', IHRABRBIS = '2026-12-31' "
                            "WHERE ONR = 1 AND KNR >= 100000"));
        exec(QStringLiteral("UPDATE KONTEN SET IHRABRBIS = '2026-06-30' WHERE ONR = 1 AND KNR >= 100000 AND MOD(KNR, 100) = 1"));
        // A successor is recognised by the account one number higher: 101000 starts in July
        // because 101001 exists, 100100 keeps 1 January.
        exec(QStringLiteral("UPDATE KONTEN SET IHRABRVON = '2026-07-01' WHERE ONR = 1 AND KNR < 200000 AND MOD(KNR, 100) = 0 "
                            "AND EXISTS (SELECT 1 FROM KONTEN A WHERE A.ONR = 1 AND A.KNR = KONTEN.KNR + 1)"));
        // The house's keys, the occupancy behind the marks and the owners' address book entries, as
        // the choice dialog reads them.
        Query bs(c, QStringLiteral("INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) VALUES (:L, :NR, 1, :BEZ, 'qm', :ART, :Z)"));
        Query es(c, QStringLiteral("INSERT INTO EUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) VALUES (:L, :NR, 1, :BEZ, 'qm', :ART, :Z)"));
        // Numbers below 50 go to BUSCHLU, the others to EUSCHLU.
        for (const Schluessel& s : kSchluessel)
            (s.nr < 50 ? bs : es).bind("L", 100 + s.nr).bind("NR", s.nr).bind("BEZ", QStringLiteral("Schlüssel %1").arg(s.nr))
                .bind("ART", s.art).bind("Z", s.maske).exec();
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2020-01-01' WHERE ONR = 1"));
        exec(QStringLiteral("UPDATE BEWOHNER SET VENDE = '2026-06-30' WHERE ONR = 1 AND MOD(KNR, 100) = 1"));
        // Repeats in BEWOHNER the split made in KONTEN above; it follows the general start date,
        // which would otherwise overwrite it.
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2026-07-01' WHERE ONR = 1 AND MOD(KNR, 100) = 0 AND EXISTS "
                            "(SELECT 1 FROM BEWOHNER A WHERE A.ONR = 1 AND A.KNR = BEWOHNER.KNR + 1)"));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) SELECT ENR, 'Eigentümer', 'Eva' FROM WOHNUNG WHERE ONR = 1"));
        // Links each owner to the address just inserted, as both use the unit number for EIGNR.
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = ENR, EZBEGINN = '2020-01-01' WHERE ONR = 1"));
        c.commit();

        // A year of postings, written without the balance upkeep, which the statement does not read.
        for (const char* trigger : {"BUCHUNG_BIU", "BUCHUNG_AI"})
            c.executeImmediate(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(trigger)));
        // Firebird applies a trigger change at commit, so the triggers are off only from here.
        c.commit();
        Query ins(c, QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, MWST, "
                                    "ARTSOLL, ARTHABEN, OPNR, OPBETRAG, ARTOP, MWSTOP) VALUES (:BNR, 1, 1, :KSOLL, :KHABEN, :DATUM, "
                                    ":WDATUM, :BETRAG, :MWST, :ARTSOLL, :ARTHABEN, :OPNR, :OPBETRAG, :ARTOP, :MWSTOP)"));
        int bnr = 0;
        auto buchen = [&](int soll, int artSoll, int haben, int artHaben, const QDate& datum, const QDate& wdatum, double betrag,
                          double mwst, const db::DbValue& opnr, const db::DbValue& opbetrag, const db::DbValue& artop) {
            ins.bind("BNR", ++bnr).bind("KSOLL", soll).bind("KHABEN", haben).bind("DATUM", datum).bind("WDATUM", wdatum);
            ins.bind("BETRAG", db::Decimal::fromDouble(betrag, 2)).bind("MWST", db::Decimal::fromDouble(mwst, 2));
            ins.bind("ARTSOLL", artSoll).bind("ARTHABEN", artHaben).bind("OPNR", opnr).bind("OPBETRAG", opbetrag);
            // The VAT rate of the open item is written only together with ARTOP; otherwise the
            // column stays null.
            ins.bind("ARTOP", artop).bind("MWSTOP", db::isNull(artop) ? db::DbValue() : db::DbValue(db::Decimal::fromDouble(mwst, 2)));
            ins.exec();
            return bnr;
        };
        const db::DbValue keins;
        // Each month holds 40 cost postings and eight per unit, so 500 units make 12 x 4,040 =
        // 48,480 in the year.
        for (int m = 1; m <= 12; ++m) {
            const QDate faellig(2026, m, 1), bezahlt(2026, m, 4);
            for (int i = 0; i < 40; ++i)
                buchen(4000 + 10 * i, 1, 1800, 20, QDate(2026, m, 15), QDate(2026, m, 15), 100 + 10 * i, i % 3 == 0 ? 7 : 19,
                       keins, keins, keins);
            for (int e = 1; e <= kEinheiten; ++e) {
                const bool wechsel = e % 10 == 0;
                // Unit 10 is charged to 101001 from January to June and to 101000 from July, in
                // line with the marks.
                const int bew = 100000 + 100 * e + (wechsel && m < 7 ? 1 : 0);
                struct Art
                {
                    int konto, klasse;
                    double betrag;
                };
                for (const Art& a : {Art{60000, 10, 500}, Art{60010, 11, 150}, Art{60020, 12, 80}}) {
                    // buchen raises bnr before it binds it, so this is the number the next posting
                    // gets. The target posting names itself in OPNR, and its payment names the
                    // same item.
                    const int item = bnr + 1;
                    buchen(bew, 60, a.konto, a.klasse, faellig, faellig, a.betrag, 0, db::DbValue(int64_t(item)),
                           db::DbValue(db::Decimal::fromDouble(0, 2)), keins);
                    buchen(1800, 20, bew, 60, bezahlt, bezahlt, a.betrag, 0, db::DbValue(int64_t(item)), keins,
                           db::DbValue(int64_t(a.klasse)));
                }
                const int eig = 200000 + 100 * e;
                const int item = bnr + 1;
                buchen(eig, 62, 60100, 15, faellig, faellig, 250, 0, db::DbValue(int64_t(item)),
                       db::DbValue(db::Decimal::fromDouble(0, 2)), keins);
                buchen(1800, 20, eig, 62, bezahlt, bezahlt, 250, 0, db::DbValue(int64_t(item)), keins, db::DbValue(int64_t(15)));
            }
        }
        // The postings are committed before the triggers come back on, so that what is measured
        // later finds the triggers active.
        c.commit();
        for (const char* trigger : {"BUCHUNG_BIU", "BUCHUNG_AI"})
            c.executeImmediate(QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(QLatin1String(trigger)));
        c.commit();
        // The house as the program leaves it after its next start.
        (void)IndexStatistik::aktualisieren(c, nullptr);
        c.commit();
    }
};

} // namespace kovaro::bench::nkhaus
