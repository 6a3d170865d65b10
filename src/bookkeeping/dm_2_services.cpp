/*
 * Fills the selection lists for houses, banks and accounts, adds up the payment amounts of one
 * account and books dunning fees. The list methods fill a text list and a number list in step and
 * return the row to preselect, so a position in one is valid in the other. Both account lists
 * choose an SQL condition by code and hand it to fillKonten, which runs the query and applies the
 * side rule. The payment methods load a house's payment kinds with LadeVZArten, separately for
 * accounts below 200000 and from 200000 on, and use the slots 1 to 8 of the result.
 */
#include "bookkeeping/dm_2.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/share_columns.h"
#include "foundation/tvars.h"

#include <QMap>

namespace kovaro {

using db::Query;

namespace {

/// The manager whose houses the lists show; -1 when every house is shown.
int verwalterFilter()
{
    // Missing settings count as "show every house", so the lists still work without Vars.
    return !Vars || Vars->AlleObjekteZeigen ? -1 : Vars->AktVerwalter;
}

// Each fragment starts with "and" because fillKonten appends it to an existing WHERE clause. A
// fragment containing "or" needs its outer brackets, since AND binds tighter and the house
// condition would otherwise cover only its first part. Codes without a case, such as 6 and 8, give
// an empty text and do not narrow the list.
QString kontenFilterBedingung(int filter)
{
    switch (filter) {
    case 0: return QStringLiteral("and (KNR>=100000 and KNR<200000)");
    case 1: return QStringLiteral("and KNR>=200000");
    case 2: return QStringLiteral("and KNR>=100000");
    case 3: return QStringLiteral("and KKLASSE=1");
    case 4: return QStringLiteral("and KKLASSE=19");
    case 5: return QStringLiteral("and KNR<100000");
    case 7: return QStringLiteral("and ((KKLASSE=19) or (EA=6))");
    case 9: return QStringLiteral("and KKLASSE=71");
    case 10: return QStringLiteral("and ((KKLASSE=1 or KKLASSE=19) and (KKSTNR=1 or KKSTNR=2) and KBEW='J')");
    case 11: return QStringLiteral("and ((KKLASSE=1 or KKLASSE=19) and KKSTNR=1 and KBEW='J')");
    case 12: return QStringLiteral("and (((KKLASSE=1 or KKLASSE=19) and KKSTNR=2 and KBEW='J')  or (IHEIZK>0) or (BHEIZ='J'))");
    case 13: return QStringLiteral("and ((KKLASSE=1 or KKLASSE=19) and KKSTNR<3)");
    case 14: return QStringLiteral("and ((KKLASSE=1 or KKLASSE=19) and KKSTNR=3 and IHEIZK<1 and BHEIZ IS NULL)");
    case 15: return QStringLiteral("and (KKLASSE>=10 and KKLASSE<=19)");
    case 16: return QStringLiteral("and (KKLASSE>=20 and KKLASSE<=24)");
    case 17: return QStringLiteral("and (KKLASSE=27)");
    case 18: return QStringLiteral("and (KKLASSE>=20 and KKLASSE<=27)");
    case 19: return QStringLiteral("and (KKLASSE=1 or KKLASSE=71)");
    // The stored fragment of 101 closed one bracket too many; balanced here.
    case 101: return QStringLiteral("and ((KKLASSE=11 or KKLASSE=19) and ((KBEW='J' and KKSTNR<3) or (KBEW='N' and KKSTNR=1)) and KNR<100000)");
    // Codes 102 to 104 each pick one part of 101: KBEW 'J' with KKSTNR 1, 'J' with KKSTNR 2, and
    // 'N' with KKSTNR 1. A change to the classes or the number limit of 101 belongs in these three
    // as well.
    case 102: return QStringLiteral("and ((KKLASSE=11 or KKLASSE=19) and (KBEW='J' and KKSTNR=1) and KNR<100000)");
    case 103: return QStringLiteral("and ((KKLASSE=11 or KKLASSE=19) and (KBEW='J' and KKSTNR=2) and KNR<100000)");
    case 104: return QStringLiteral("and ((KKLASSE=11 or KKLASSE=19) and (KBEW='N' and KKSTNR=1) and KNR<100000)");
    case 105: return QStringLiteral("and ((KKLASSE=11 or KKLASSE=19) and (IHEIZK>0 or BHEIZ='J') and KNR <100000)");
    case 106: return QStringLiteral("and (EA=3 or EA=4)");
    case 107: return QStringLiteral("and NEUTRAL=1");
    default: return QString();
    }
}

QString kontoZeilenText(int knr, const QString& knrStr, const QString& kbez, bool immerKurz)
{
    // Numbers from 100000 on are shown as stored, followed by one blank. Smaller ones are padded,
    // so 1200 with the name "Bank" gives "01200    Bank". With immerKurz the padded form is used
    // for large numbers too.
    if (knr > 99999 && !immerKurz)
        return knrStr.trimmed() + u' ' + kbez.trimmed();
    // Both values go into a single arg() call, which replaces them in one pass. With two chained
    // calls, a "%2" inside the first value would be taken as a placeholder.
    return QStringLiteral("%1    %2").arg(knrStr.trimmed().rightJustified(5, u'0'), kbez.trimmed());
}

/// Runs the account statement of a list: the house's accounts (with `mitGlobalen` the global ones
/// too) under `bedingung`, with the side rule of the house kind.
int fillKonten(db::Connection& c, int onr, const QString& bedingung, bool mitGlobalen, bool immerKurz, int aktKonto,
               QStringList& liste, QList<int>* knrs)
{
    liste.clear();
    if (knrs)
        knrs->clear();
    // Stays 0 when the house has no row, so the rule for BSONST 0 then applies.
    int bsonst = 0;
    {
        Query h(c, QStringLiteral("SELECT BSONST FROM OBJEKTE WHERE ONR = :ONR"));
        if (h.bind("ONR", onr).execFirst())
            bsonst = int(h.asInt(QStringLiteral("BSONST")));
    }
    const QString hausBedingung = mitGlobalen ? QStringLiteral("(ONR=:ONR or ONR=0)") : QStringLiteral("ONR=:ONR");
    // SEV is tested for NULL separately because SEV<>1 is not true for NULL, and those accounts
    // would drop out of the list.
    Query q(c, QStringLiteral("select KNR, KNRSTR, KBEZ, KBEW, KKLASSE from konten where (SEV<>1 OR SEV IS NULL) and ") + hausBedingung
                   + u' ' + bedingung + QStringLiteral(" order by KNR"));
    q.bind("ONR", onr).exec();
    int index = 0;
    while (q.next()) {
        const int knr = int(q.asInt(QStringLiteral("KNR")));
        const int klasse = int(q.asInt(QStringLiteral("KKLASSE")));
        const QString kbew = q.asString(QStringLiteral("KBEW")).trimmed();
        // Only classes 1 to 19 and 60 to 64 have a side. BSONST 0 hides their 'N' accounts and
        // BSONST 1 their 'J' accounts. Another BSONST or an empty KBEW hides nothing. The check
        // comes before the append, so a hidden account takes up no position.
        if ((klasse >= 1 && klasse <= 19) || (klasse >= 60 && klasse <= 64)) {
            if ((bsonst == 0 && kbew == u"N") || (bsonst == 1 && kbew == u"J"))
                continue;
        }
        // The size before the append is the position this row is about to get. If a global and a
        // house account share the number, the later row wins. An account that is not listed leaves
        // the index at 0.
        if (knr == aktKonto)
            index = int(liste.size());
        liste << kontoZeilenText(knr, q.asString(QStringLiteral("KNRSTR")), q.asString(QStringLiteral("KBEZ")), immerKurz);
        if (knrs)
            knrs->append(knr);
    }
    return index;
}

} // namespace

// aktHaus goes in and out: 0 means no house chosen yet and is replaced by the first one listed. A
// number that is not in the list stays as it is, and the returned index is then 0. An empty list
// also returns 0, so callers must check the size before using the index.
int TDM_2::FillHausList(QStringList& liste, int& aktHaus, int bankNr, QList<int>* nummern)
{
    liste.clear();
    if (nummern)
        nummern->clear();
    Query q(conn(), QStringLiteral("select * from GET_HAUSLIST(:IGKONTO,:IVERWNR)"));
    q.bind("IGKONTO", bankNr).bind("IVERWNR", verwalterFilter()).exec();
    int index = 0;
    while (q.next()) {
        const int onr = int(q.asInt(QStringLiteral("ONR")));
        if (aktHaus == 0)
            aktHaus = onr;
        if (onr == aktHaus)
            index = int(liste.size());
        // House numbers are padded to three digits, so house 7 starts with "007".
        liste << QStringLiteral("%1 %2, %3")
                     .arg(QString::number(onr).rightJustified(3, u'0'), q.asString(QStringLiteral("OBEZ")).trimmed(),
                          q.asString(QStringLiteral("OSTRASSE")).trimmed());
        if (nummern)
            nummern->append(onr);
    }
    return index;
}

// Wraps FillHausList for callers that want the house numbers as text. Either list may be null. The
// full list is built in any case, because the index and aktHaus come from it.
int TDM_2::FillHausCombo(int bankNr, int& aktHaus, QStringList* items, QStringList* nummern)
{
    QStringList zeilen;
    QList<int> onrs;
    const int index = FillHausList(zeilen, aktHaus, bankNr, &onrs);
    if (items)
        *items = zeilen;
    if (nummern) {
        nummern->clear();
        for (int onr : onrs)
            nummern->append(QString::number(onr));
    }
    return index;
}

// Chooses one of three statements, drops repeated banks, moves the house's two main banks to the
// front and then looks for the bank to preselect. onr -1 means no particular house. The art values
// 0 and 1 filter by bank kind, and 2 selects the banks that houses name in LEVBANKNR or
// LEVBANKNR2.
int TDM_2::FillBankList(QStringList& liste, int onr, int art, bool alleHaeuser, QList<int>& nummern, int& aktBank,
                        QList<int>* arten)
{
    liste.clear();
    nummern.clear();
    if (arten)
        arten->clear();
    db::Connection& c = conn();
    int lev1 = -1;
    int lev2 = -1;
    if (onr != -1) {
        Query h(c, QStringLiteral("SELECT LEVBANKNR, LEVBANKNR2 FROM OBJEKTE WHERE ONR = :ONR"));
        if (h.bind("ONR", onr).execFirst()) {
            lev1 = int(h.asInt(QStringLiteral("LEVBANKNR"), -1));
            lev2 = int(h.asInt(QStringLiteral("LEVBANKNR2"), -1));
        }
    }
    const int verw = verwalterFilter();
    QString sql;
    if (art == 2) {
        // The same condition goes into both subselects, since one arg() call replaces every %1.
        // The parameter :VERW then exists only when a manager is set.
        const QString vonVerwalter = verw == -1 ? QString() : QStringLiteral(" WHERE VERWNR = :VERW");
        sql = QStringLiteral("SELECT NR, KURZBEZ, BEZEICHNUNG, ART, KONTO, BLZ, KNR FROM BANKEN, KONTEN "
                             "WHERE BANKEN.NR = KONTEN.BANKNR AND (NR IN (SELECT DISTINCT LEVBANKNR FROM OBJEKTE%1) "
                             "OR NR IN (SELECT DISTINCT LEVBANKNR2 FROM OBJEKTE%1))")
                  .arg(vonVerwalter);
    } else if (alleHaeuser || onr == -1) {
        sql = QStringLiteral("SELECT B.NR, B.KURZBEZ, B.BEZEICHNUNG, B.ART, B.KONTO, B.BLZ, L.KNR FROM BANKEN B, OBJBANKEN L, OBJEKTE O "
                             "WHERE L.BANKNR = B.NR AND O.ONR = L.ONR");
        if (verw != -1)
            sql += QStringLiteral(" AND O.VERWNR = :VERW");
        if (art == 0 || art == 1)
            sql += QStringLiteral(" AND B.ART = :ART");
        sql += QStringLiteral(" ORDER BY B.NR");
    } else {
        sql = QStringLiteral("SELECT BANKNR AS NR, KNR, KURZBEZ, BEZEICHNUNG, ART, KONTO, BLZ FROM OBJBANKEN, BANKEN "
                             "WHERE ONR = :ONR AND OBJBANKEN.BANKNR = BANKEN.NR");
        if (art == 0 || art == 1)
            sql += QStringLiteral(" AND BANKEN.ART = :ART");
        sql += QStringLiteral(" ORDER BY OBJBANKEN.KNR");
    }
    Query q(c, sql);
    // The statements use different parameters, so each is bound only if the chosen text contains
    // it.
    if (q.hasParam(QStringLiteral("VERW")))
        q.bind("VERW", verw);
    if (q.hasParam(QStringLiteral("ONR")))
        q.bind("ONR", onr);
    if (q.hasParam(QStringLiteral("ART")))
        q.bind("ART", art);
    q.exec();
    while (q.next()) {
        const int nr = int(q.asInt(QStringLiteral("NR")));
        // The joins return a bank once for each house or account it belongs to. Only the first row
        // is kept, so the order of the query decides the position.
        if (nummern.contains(nr))
            continue;
        const int bankArt = int(q.asInt(QStringLiteral("ART")));
        QString zeile = q.asString(QStringLiteral("KURZBEZ")).trimmed() + QStringLiteral(" -> ");
        if (bankArt == 0)
            zeile += QStringLiteral("Kto. ") + q.asString(QStringLiteral("KONTO")).trimmed() + QStringLiteral(", BLZ ")
                     + q.asString(QStringLiteral("BLZ")).trimmed() + QStringLiteral(", ");
        zeile += q.asString(QStringLiteral("BEZEICHNUNG")).trimmed();
        liste << zeile;
        nummern << nr;
        if (arten)
            arten->append(bankArt);
    }
    // The lists must be swapped together, or a text would point to another bank's number.
    const auto tausche = [&](qsizetype a, qsizetype b) {
        liste.swapItemsAt(a, b);
        nummern.swapItemsAt(a, b);
        if (arten)
            arten->swapItemsAt(a, b);
    };
    // The second position is searched only after the first swap, because that swap may have moved
    // the bank. With banks 5, 8, 9, LEVBANKNR 9 and LEVBANKNR2 5, the first swap gives 9, 8, 5 and
    // the second gives 9, 5, 8. A bank that is not listed has index -1 and moves nothing.
    if (onr != -1) {
        const qsizetype i1 = nummern.indexOf(lev1);
        if (i1 > 0)
            tausche(i1, 0);
        const qsizetype i2 = nummern.indexOf(lev2);
        if (liste.size() > 2 && lev2 != lev1 && i2 >= 2)
            tausche(i2, 1);
    }
    if (aktBank == -1)
        aktBank = lev1;
    // If the wanted bank is not listed, aktBank is set to the first one so that it agrees with the
    // returned 0. For an empty list it becomes -1.
    const qsizetype index = nummern.lastIndexOf(aktBank);
    if (index < 0) {
        aktBank = nummern.isEmpty() ? -1 : nummern.first();
        return 0;
    }
    return int(index);
}

QString TDM_2::KlassenFilterFragment(int code)
{
    static const char* const fragmente[12] = {
        "and KKLASSE=1",
        "and (KKLASSE>=2 and KKLASSE<=19)",
        "and (KKLASSE=1) and ((KBEW='J' and KKSTNR<3) or (KBEW='N' and KKSTNR=1))",
        "and (KKLASSE=1) and (KKSTNR=3) and KNR<100000",
        "and (KKLASSE=1) and (KBEW='J' and KKSTNR<3) and KNR<100000",
        "and (KKLASSE=1) and (KBEW='N' and KKSTNR=1) and KNR<100000",
        "and (KKLASSE=1) and (KBEW='J' and KKSTNR=1) and KNR<100000",
        "and (((KKLASSE=1) and (KBEW='J' and KKSTNR=2)) or (BHEIZ='J' or IHEIZK>0)) and KNR<100000",
        "and (KKLASSE>=20 and KKLASSE<=24)",
        "and (KKLASSE=27 or KKLASSE=30)",
        "and (KKLASSE>=60 and KKLASSE<=64)",
        "and KKLASSE=71",
    };
    // The limit 12 must match the size of the array above. Codes outside it give no condition.
    return code >= 0 && code < 12 ? QLatin1String(fragmente[code]) : QString();
}

// Gives the filter codes in the order the entries of a page appear, so an entry is a position here
// and not a code. On page 0, entry 4 means code 6, because codes 4 and 5 are left out.
QList<int> TDM_2::KlassenFilterCodes(int seite)
{
    switch (seite) {
    case 0: return {0, 1, 2, 3, 6, 7, 8, 9, 10, 11};
    case 1: return {0, 1, 2, 3, 8, 9, 10, 11};
    default: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    }
}

int TDM_2::FillKontenListByFilter(int filter, int aktKonto, int onr, QStringList& liste, QList<int>* knrs)
{
    // Filter 8 has no condition of its own and instead adds the global accounts of house 0.
    // Filters 3 and 4 always use the padded short form.
    return fillKonten(conn(), onr, kontenFilterBedingung(filter), filter == 8, filter == 3 || filter == 4, aktKonto, liste, knrs);
}

int TDM_2::FillKontenCombo(QStringList& liste, int eintrag, int aktKonto, int onr, int seite, QList<int>* knrs)
{
    const QList<int> codes = KlassenFilterCodes(seite);
    // An entry outside the page's list, such as -1 for no selection, shows all accounts including
    // the global ones.
    if (eintrag < 0 || eintrag >= codes.size())
        return fillKonten(conn(), onr, QString(), true, false, aktKonto, liste, knrs);
    const int code = codes[eintrag];
    // Global accounts are added for code 11, the class 71 filter. The test uses the code because
    // its position differs by page: entry 9 on page 0, entry 7 on page 1.
    return fillKonten(conn(), onr, KlassenFilterFragment(code), code == 11, false, aktKonto, liste, knrs);
}

// Fills betraege in the slots 1 to 8 and returns their sum. Slot 0 and the slots of unused kinds
// stay zero, and so does everything when the account has no row. datum matters only for a
// graduated rent.
Money TDM_2::GetZahlungsarten(int onr, int knr, std::array<Money, 9>& betraege, const QDate& datum, double faktor)
{
    betraege.fill(Money());
    const bool bewohner = knr < 200000;
    VZArten_Typ bewArten, eigArten;
    LadeVZArten(conn(), onr, bewArten, eigArten);
    const VZArten_Typ& arten = bewohner ? bewArten : eigArten;
    // The first statement reads all columns because STAFFEL and the fields for StaffelMietRow are
    // needed from the same row. The second table is read for its amounts only.
    Query q(conn(), bewohner ? QStringLiteral("SELECT * FROM BEWOHNER WHERE ONR = :ONR AND KNR = :KNR")
                             : QStringLiteral("SELECT ONR, Z1, Z2, Z3, Z4, Z5, Z6, Z7, Z8, KNR FROM EIGENTUEMER WHERE ONR = :ONR AND KNR = :KNR"));
    if (!q.bind("ONR", onr).bind("KNR", knr).execFirst())
        return Money();
    Money summe;
    for (int n = 1; n <= 8; ++n) {
        if (!arten.InUse[size_t(n)])
            continue;
        Money betrag = Money::fromDecimal(q.asDecimal(QStringLiteral("Z") + QString::number(n)));
        // A graduated rent replaces the stored amount for kind 1 only, and only for numbers ending
        // in 00: 100300 qualifies, 100301 does not.
        if (n == 1 && bewohner && knr % 100 == 0 && q.asString(QStringLiteral("STAFFEL")).trimmed() == u"J")
            betrag = Money::fromDouble(TMain_DM::GetStaffelMiete(StaffelMietRow::fromQuery(q), datum));
        // The factor (a share, a tax rate) is floating point arithmetic, rounded to the cent; an
        // amount taken as it stands stays exact.
        betraege[size_t(n)] = faktor == 1.0 ? betrag : Money::fromDouble(betrag.toDouble() * faktor);
        // Adds the rounded amounts, so the sum always equals its parts. Three amounts of 33.33 at
        // factor 0.1 give 3.33 each and 9.99 in total, while rounding the total once would give
        // 10.00.
        summe += betraege[size_t(n)];
    }
    q.close();
    return summe;
}

// Works in up to three steps: it assigns the fee to a payment kind, adds it to the fixed-amount
// columns and writes the receivable. The last two depend on separate flags, so either can happen
// without the other. Vars must be set, since the fee comes from there.
void TDM_2::BookMahngebuehr(int onr, int stufe, int knr, int festKz, int festNr, bool sollstellung, bool festbetrag,
                            bool nachZahlungsarten, const QDate& datum, const QString& text)
{
    const double geb = stufe == 1 ? Vars->MahnGeb1 : stufe == 2 ? Vars->MahnGeb2 : stufe == 3 ? Vars->MahnGeb3 : 0;
    const Money gebuehr = Money::fromDouble(geb);
    std::array<Money, 9> betraege{};
    // Booked by payment kinds on the kinds of the fee's house; otherwise as one item, which needs none.
    VZArten_Typ arten;
    if (nachZahlungsarten) {
        VZArten_Typ bewArten, eigArten;
        LadeVZArten(conn(), onr, bewArten, eigArten);
        arten = knr > 199999 ? eigArten : bewArten;
        int art = 1;
        // Accounts below 200000 take the first used kind of class 11, then of class 12, and
        // otherwise kind 1. If kind 3 is the first with class 11, the whole fee goes into slot 3.
        // Other accounts always use kind 1. The helper can return 0 for "not found" because kinds
        // start at 1.
        if (knr < 200000) {
            const auto ersteDerKlasse = [&](int klasse) {
                for (int n = 1; n <= 8; ++n)
                    if (arten.InUse[size_t(n)] && arten.KKLASSE[size_t(n)] == klasse)
                        return n;
                return 0;
            };
            art = ersteDerKlasse(11);
            if (art == 0)
                art = ersteDerKlasse(12);
            if (art == 0)
                art = 1;
        }
        betraege[size_t(art)] = gebuehr;
    }
    if (festbetrag && festKz != -1) {
        const QString* s = festeSpalte("S", festNr);
        const QString* ga = festeSpalte("GA", festNr);
        // Both columns must be known before either table is touched, so the account's share and
        // the house total grow by the same amount or not at all. Column names cannot be bound,
        // which is why they are put into the SQL text from festeSpalte.
        if (s && ga) {
            Query a(conn(), QStringLiteral("update anteile set %1=%1+:IB where ONR=:IONR and KNR=:IKNR").arg(*s));
            a.bind("IB", gebuehr.toDecimal()).bind("IONR", onr).bind("IKNR", knr).exec();
            Query o(conn(), QStringLiteral("update objekte set %1=%1+:IB where ONR=:IONR").arg(*ga));
            o.bind("IB", gebuehr.toDecimal()).bind("IONR", onr).exec();
        }
    }
    if (sollstellung)
        WriteSollstellung(onr, knr, datum, QString(), 0, gebuehr, QString(), QStringLiteral("Mahngebühr ") + text, -1, arten,
                          betraege, !nachZahlungsarten, 0, 2);
}

} // namespace kovaro
