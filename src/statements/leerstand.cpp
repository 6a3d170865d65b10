// Vacancy accounts for gaps in a unit's occupancy.
#include "statements/leerstand.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/konto_nummer.h"

namespace kovaro {

using db::Query;

// Works out the unit from the given account, takes one more than the highest occupant number in
// that unit's block, and writes the account row and then the occupant row under this number. Both
// inserts run inside a savepoint that is released only after the second one, and the retaining
// commit comes last, so an exception on the way skips both the release and the commit.
QString InsertLeerstandKonto(db::Connection& conn, int onr, int knr, const QDate& von, const QDate& bis)
{
    bool sub = false;
    int enr = 0;
    KontoNrToEinheit(knr, sub, enr);
    const bool bewohner = knr < 200000;
    // Each unit owns a block of 100 numbers per side: unit 5 starts at 100500 for residents and at
    // 200500 for owners.
    const int untergrenze = (bewohner ? 100000 : 200000) + 100 * enr;

    db::SavepointScope einheit(conn);
    // Sub-number 99 is not looked at, so the new number stays inside the unit's block; with 98
    // taken the insert below meets the existing 99 and fails before anything is written.
    Query m(conn, bewohner ? QStringLiteral("select max(KNR) as NR from bewohner where ONR=:IONR and KNR>=:IUG and KNR<:IOG")
                           : QStringLiteral("select max(KNR) as NR from eigentuemer where ONR=:IONR and KNR>=:IUG and KNR<:IOG"));
    m.bind("IONR", onr).bind("IUG", untergrenze).bind("IOG", untergrenze + 99);
    // An empty block falls back to its lower bound, so the first occupant of unit 5 gets 100501,
    // never 100500 itself.
    const int neu = int((m.execFirst() ? m.asInt(QStringLiteral("NR"), untergrenze) : untergrenze) + 1);
    m.close();

    Query k(conn, bewohner ? QStringLiteral("insert into konten (ONR, KNR, ENR, KKLASSE, KBEZ, KKSTNR,KBEW,KUST) "
                                            "values(:IONR, :IKNR, :IENR, 60, 'Leerstand',1,'J',0)")
                           : QStringLiteral("insert into konten (ONR, KNR, ENR, KKLASSE, KBEZ, KKSTNR,KBEW,KUST) "
                                            "values(:IONR, :IKNR, :IENR, 62, 'Unbelegt',1,'N',0)"));
    k.bind("IONR", onr).bind("IKNR", neu).bind("IENR", enr).exec();

    // Residents and owners draw their IDs from the same generator, whichever table the row goes
    // to.
    const int64_t id = conn.nextGeneratorValue(QStringLiteral("BEW_EIG_ID_GEN"));
    Query p(conn, bewohner
                      ? QStringLiteral("insert into BEWOHNER (ONR, ENR, KNR, ID, BNAME, VBEGINN, VENDE, BEWSTATUS, STAFFEL, "
                                       "BLASTJA, BMAHNSPERRE, BMWSTAUSW, Z1, Z2, Z3, Z4, Z5, Z6, Z7, Z8) values (:ONR, :ENR, "
                                       ":KNR, :ID, 'Leerstand', :VON, :BIS, 1, 'N', 'N', 'N', 'N', 0, 0, 0, 0, 0, 0, 0, 0)")
                      : QStringLiteral("insert into EIGENTUEMER (ONR, ENR, KNR, EIGNR, USTID, RECHNR, ID, EZBEGINN, EZENDE, "
                                       "ELASTJA, EMAHNSPERRE, EMWSTAUSW, Z1, Z2, Z3, Z4, Z5, Z6, Z7, Z8) values (:ONR, :ENR, "
                                       ":KNR, -1, '', 0, :ID, :VON, :BIS, 'N', 'N', 'N', 0, 0, 0, 0, 0, 0, 0, 0)"));
    p.bind("ONR", onr).bind("ENR", enr).bind("KNR", neu).bind("ID", id).bind("VON", von).bind("BIS", bis).exec();
    einheit.release();
    conn.commitRetaining();
    return KontoNrToText(neu);
}

} // namespace kovaro
