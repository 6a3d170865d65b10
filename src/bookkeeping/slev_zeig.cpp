/*
 * Loads one collector with its postings into the shared datasets of TU1_DM and writes corrections
 * back. Oeffnen reads the SLEVBUCH row first, because its OPBETRAG decides which contents dataset,
 * statement and posting number apply; ladeInhalt then fills the dataset and derives sum, count and
 * house. Korrigieren and Anpassen work from the numbers and the sum kept by that load, so they
 * need a successful Oeffnen before them.
 */
#include "bookkeeping/slev_zeig.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "reports/u1_dm.h"

namespace kovaro {

using db::Query;

namespace {

// A split contributes one row, its first part (whose number is the split number) with the head's
// amount, so that the listed amounts add up to the collector's.
const QString kSlevSpalten = QStringLiteral("B.BNR, B.DATUM, B.ONR%1 AS ONR, B.KSTR%1 AS KONTOSTR, B.KSTR%2 AS GKONTOSTR, "
                                            "B.BELEGNR, B.TEXT, B.MWST, ");

// Builds both contents statements from one pattern. Open items take house and account from the
// debit side, payments from the credit side, with the contra account opposite. The first half
// lists unsplit postings, the second the split heads: of parts 70, 71 and 72 with split number 70,
// row 70 alone appears, with the amount from SPLITBUCH. ORDER BY uses positions, here date, house
// and account.
QString inhaltSql(bool offenePosten)
{
    const QString spalten = offenePosten ? kSlevSpalten.arg(QStringLiteral("SOLL"), QStringLiteral("HABEN"))
                                         : kSlevSpalten.arg(QStringLiteral("HABEN"), QStringLiteral("SOLL"));
    const QString betrag = offenePosten ? QStringLiteral("OPBETRAG") : QStringLiteral("BETRAG");
    const QString rolle = offenePosten ? QStringLiteral("IS NOT NULL") : QStringLiteral("IS NULL");
    return QStringLiteral("SELECT ") + spalten + QStringLiteral("B.") + betrag +
           QStringLiteral(" AS BETRAG FROM BUCHUNG B WHERE B.LBNR = :LBNR AND B.OPBETRAG ") + rolle +
           QStringLiteral(" AND B.SPLITNR IS NULL UNION ALL SELECT ") + spalten + QStringLiteral("S.") + betrag +
           QStringLiteral(" AS BETRAG FROM BUCHUNG B JOIN SPLITBUCH S ON S.BNR = B.BNR WHERE B.LBNR = :LBNR AND B.OPBETRAG ") +
           rolle + QStringLiteral(" AND B.SPLITNR = B.BNR ORDER BY 2, 3, 4");
}

} // namespace

// Both statements are built at program start from kSlevSpalten. Within one source file
// initialisation follows the order of definition, so that constant must stay above these lines.
const QString SammlerInhalt::kZahlungenSql = inhaltSql(false);
const QString SammlerInhalt::kOffenePostenSql = inhaltSql(true);

// Two steps: the posting's LBNR is read, then matched against the collectors' own numbers and
// their open-item numbers. An unknown posting or a NULL LBNR gives -1 before the second query
// runs.
int SammlerNrVonBuchung(db::Connection& conn, int bnr)
{
    Query b(conn, QStringLiteral("SELECT LBNR FROM BUCHUNG WHERE BNR = :BNR"));
    if (!b.bind("BNR", bnr).execFirst() || b.isNull(QStringLiteral("LBNR")))
        return -1;
    const int lbnr = int(b.asInt(QStringLiteral("LBNR")));
    b.close();
    // Payments carry the collector's number, open items the collector's open-item number.
    Query s(conn, QStringLiteral("SELECT LBNR FROM SLEVBUCH WHERE LBNR = :NR UNION ALL SELECT LBNR FROM SLEVBUCH WHERE OPNR = :NR"));
    const int sammler = s.bind("NR", lbnr).execFirst() ? int(s.asInt(QStringLiteral("LBNR"))) : -1;
    s.close();
    return sammler;
}

SammlerInhalt::SammlerInhalt(TU1_DM& u1, TDM_2& dm2) : m_u1(u1), m_dm2(dm2)
{
}

SammlerInhalt::~SammlerInhalt()
{
    Schliessen();
}

// The choice follows the header last read, so the reference can point to the other dataset after
// the next Oeffnen; fetch it again instead of keeping it.
QueryDataset& SammlerInhalt::Inhalt() const
{
    return m_kopf.MitOffenenPosten ? m_u1.ZeigLEVInhaltOPIBQuery : m_u1.ZeigLEVInhaltIBQuery;
}

QString SammlerInhalt::BerichtTyp() const
{
    return m_kopf.MitOffenenPosten ? QStringLiteral("TSLEVOPZeigDlg") : QStringLiteral("TSLEVZeigDlg");
}

bool SammlerInhalt::Oeffnen(int lbnr)
{
    Schliessen();
    Query q(MainConnection(), QStringLiteral("SELECT * FROM SLEVBUCH WHERE LBNR = :LBNR"));
    if (!q.bind("LBNR", lbnr).execFirst()) {
        // Resetting the header sets its number to -1, which turns a later NeuLaden into a no-op.
        m_kopf = SammlerZeile();
        return false;
    }
    m_kopf.Lbnr = lbnr;
    m_kopf.Datum = q.asDate(QStringLiteral("DATUM"));
    m_kopf.Onr = int(q.asInt(QStringLiteral("ONR")));
    m_kopf.BelegNr = int(q.asInt(QStringLiteral("BELEGNR")));
    m_kopf.Text = q.asString(QStringLiteral("TEXT"));
    m_kopf.Betrag = Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")));
    m_kopf.BankNr = int(q.asInt(QStringLiteral("BANKNR"), -1));
    m_kopf.OpNr = int(q.asInt(QStringLiteral("OPNR"), -1));
    // Must be set before the number is chosen and ladeInhalt runs, since both depend on it.
    m_kopf.MitOffenenPosten = !q.isNull(QStringLiteral("OPBETRAG"));
    q.close();

    m_u1.ZeigSammelLEVIBQuery.setParam(QStringLiteral("LIBNR"), int64_t(lbnr));
    m_u1.ZeigSammelLEVIBQuery.open();
    m_inhaltNr = m_kopf.MitOffenenPosten ? m_dm2.GetSammlerOPNr(lbnr) : lbnr;
    ladeInhalt();
    return true;
}

// Sets the statement only where the dataset has none, so one already present stays in use and has
// to offer the LBNR parameter and the fields BETRAG and ONR. Adding up moves the current row; it
// is put back on the first row at the end.
void SammlerInhalt::ladeInhalt()
{
    QueryDataset& ds = Inhalt();
    ds.close();
    if (ds.sql().isEmpty())
        ds.setSql(m_kopf.MitOffenenPosten ? kOffenePostenSql : kZahlungenSql);
    ds.setParam(QStringLiteral("LBNR"), int64_t(m_inhaltNr));
    ds.open();
    m_summe = Money();
    m_anzahl = ds.rowCount();
    m_haus = -1;
    const int betrag = ds.fieldIndex(QStringLiteral("BETRAG"));
    const int onr = ds.fieldIndex(QStringLiteral("ONR"));
    for (int row = 0; row < ds.rowCount(); ++row) {
        ds.setCurrentRow(row);
        m_summe += Money::fromDecimal(db::toDecimal(ds.value(betrag)));
        if (row == 0)
            m_haus = int(db::toInt(ds.value(onr), -1));
    }
    if (ds.rowCount() > 0)
        ds.setCurrentRow(0);
}

void SammlerInhalt::NeuLaden()
{
    if (m_kopf.Lbnr >= 0)
        Oeffnen(m_kopf.Lbnr);
}

// Closes both contents datasets, because the previous collector may have used the other one. The
// header stays, so NeuLaden can still reopen the same collector afterwards.
void SammlerInhalt::Schliessen()
{
    m_u1.ZeigSammelLEVIBQuery.close();
    m_u1.ZeigLEVInhaltIBQuery.close();
    m_u1.ZeigLEVInhaltOPIBQuery.close();
    m_summe = Money();
    m_anzahl = 0;
    m_haus = -1;
}

// The two updates use different keys: for open items the postings carry the collector's open-item
// number, say 93, while the collector row has its own, say 40. For payments both are 40. The
// reload comes after the commit, so an error in it no longer undoes the change.
void SammlerInhalt::Korrigieren(const QDate& datum, int belegNr)
{
    db::Connection& c = MainConnection();
    try {
        Query b(c, QStringLiteral("UPDATE BUCHUNG SET DATUM = :DT, BELEGNR = :BELNR WHERE LBNR = :ILBNR"));
        b.bind("DT", datum).bind("BELNR", belegNr).bind("ILBNR", m_inhaltNr).exec();
        Query s(c, QStringLiteral("UPDATE SLEVBUCH SET DATUM = :DT, BELEGNR = :BELNR WHERE LBNR = :ILBNR"));
        s.bind("DT", datum).bind("BELNR", belegNr).bind("ILBNR", m_kopf.Lbnr).exec();
        c.commitRetaining();
    } catch (...) {
        c.rollbackRetaining();
        throw;
    }
    NeuLaden();
}

// Writes the sum from the last load and does not query the postings again, so reload first if they
// have changed. The header in memory follows after the commit and keeps its old amount if the
// update fails.
void SammlerInhalt::Anpassen()
{
    db::Connection& c = MainConnection();
    Query q(c, QStringLiteral("UPDATE SLEVBUCH SET BETRAG = :BETRAG WHERE LBNR = :LBNR"));
    q.bind("BETRAG", m_summe.toDecimal()).bind("LBNR", m_kopf.Lbnr).exec();
    c.commitRetaining();
    m_kopf.Betrag = m_summe;
}

} // namespace kovaro
