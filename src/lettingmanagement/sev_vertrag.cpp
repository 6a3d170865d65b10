// The letting contract's codes and shared rules, and the sub-accounts a house gets with its first
// contract.
#include "lettingmanagement/sev_vertrag.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"

namespace kovaro::sev {

// The list index is the distance from the first account of the group: 62 gives entry 2 of the
// income captions, 53 gives entry 3 of the expense captions. While Vars is not set the caption is
// empty, and legeUnterkontenAn would store it that way.
QString unterkontoName(int knr)
{
    if (!Vars)
        return QString();
    const QStringList& namen = knr >= kErstesEinnahmeKonto ? Vars->SevEinnahmeArten : Vars->SevAusgabeArten;
    const int i = knr - (knr >= kErstesEinnahmeKonto ? kErstesEinnahmeKonto : kErstesAusgabeKonto);
    // The numbers 55 to 59 fall into the expense branch with an index of 5 to 9, so the test i > 4
    // rejects them even if the list is longer.
    if (knr < kErstesAusgabeKonto || knr > KtoSonstigeEinnahmen || i < 0 || i >= namen.size() || i > 4)
        return QString();
    return namen[i];
}

bool legeUnterkontenAn(db::Connection& conn, int onr)
{
    {
        // Account 60 stands for the whole set, which holds because the ten rows are created
        // together or not at all.
        db::Query q(conn, QStringLiteral("select count(*) from KONTEN where ONR=:ONR and KNR=60"));
        q.bind("ONR", onr);
        if (q.execFirst() && db::toInt(q.value(0)) > 0)
            return false;
    }
    // A house with only some of the ten would have its contracts' rows on missing accounts: all or none.
    db::SavepointScope scope(conn, QStringLiteral("SEV_UNTERKONTEN"));
    db::Query ins(conn, QStringLiteral(
                            "insert into KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE, EA, KBRUTTO, OPBETRAG, KUST, KWBRUTTO, "
                            "KWBRUTTOALT, KBRUTTOWJ, KWERTBRUTTO, RFREI1, KVERTEILUNG, KBEW, MAWAGNIS, KKSTNR, SEV) "
                            "values (:ONR, :KNR, :KNRSTR, :KBEZ, :KKLASSE, :EA, 0, 0, 0, 0, 0, 0, 0, 0, 'N', 'N', 'N', 3, 1)"));
    for (int knr : {60, 61, 62, 63, 64, 50, 51, 52, 53, 54}) {
        const bool einnahme = knr >= kErstesEinnahmeKonto;
        ins.bind("ONR", onr)
            .bind("KNR", knr)
            .bind("KNRSTR", QString::number(knr))
            .bind("KBEZ", unterkontoName(knr))
            .bind("KKLASSE", einnahme ? 19 : 1)
            .bind("EA", einnahme ? 2 : 1)
            .exec();
    }
    // Reached once all ten inserts have succeeded; an exception before this leaves the scope
    // unreleased, and the rows already inserted are undone.
    scope.release();
    return true;
}

void setzeVertragAmEigentuemerkonto(db::Connection& conn, int onr, int eigKnr, int sevKnr)
{
    db::Query(conn, QStringLiteral("update KONTEN set SEVKNR=:SEVKNR where ONR=:ONR and KNR=:KNR"))
        .bind("SEVKNR", sevKnr)
        .bind("ONR", onr)
        .bind("KNR", eigKnr)
        .exec();
}

QDate offenerBeginn()
{
    return {1753, 1, 1};
}

QDate offenesEnde()
{
    return {5000, 12, 31};
}

QDate speicherDatumVon(const QDate& d)
{
    return d.isValid() ? d : offenerBeginn();
}

QDate speicherDatumBis(const QDate& d)
{
    return d.isValid() ? d : offenesEnde();
}

QDate anzeigeDatum(const QDate& d)
{
    return d == offenerBeginn() || d == offenesEnde() ? QDate() : d;
}

int zahlartenMaske(const QList<int>& arten)
{
    int maske = 0;
    // Kinds outside 1..8 are skipped because zahlartBit would shift by a negative count for 0.
    // Duplicates do no harm: {1, 3, 3} gives 1 | 4 = 5.
    for (int art : arten)
        if (art >= 1 && art <= 8)
            maske |= zahlartBit(art);
    return maske;
}

// The reverse of zahlartenMaske, in ascending order: 5 gives {1, 3}. Bits above the eighth are
// ignored.
QList<int> zahlartenAus(int maske)
{
    QList<int> arten;
    for (int art = 1; art <= 8; ++art)
        if (maske & zahlartBit(art))
            arten << art;
    return arten;
}

int hgIntervallMonate(int hgSoll)
{
    static const int laengen[] = {1, 3, 6, 12, 2};
    // An unknown code gives 0, so a caller must check the result before dividing by it.
    return hgSoll >= 0 && hgSoll < 5 ? laengen[hgSoll] : 0;
}

bool istFaellig(int art, int start, int monat)
{
    int n = 0;
    switch (art) {
    case 1: return true;
    case 2: n = 3; break;
    case 3: n = 6; break;
    case 4: n = 12; break;
    case 5: n = 2; break;
    default: return false;
    }
    const int rest = monat % n;
    // A remainder of 0 means the last month of the period, which start counts as n. Quarterly with
    // start 3 is due in months 3, 6, 9 and 12, with start 1 in 1, 4, 7 and 10. A start outside
    // 1..n is not due in any month.
    return start == (rest == 0 ? n : rest);
}

} // namespace kovaro::sev
