/*
 * Reads, checks and stores the dated occupant counts of an account, kept separately for each PTNR.
 * PersonenListe supplies the rows in date order, which HatGleichesDatum relies on, and
 * PersonenVorschlagAb uses the same list to choose a starting date. PersonenZeileSpeichern does
 * not validate, so PersonenzahlFehler has to be asked before it.
 */
#include "masterdata/personen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

std::array<int, 3> PersonenSchluessel(bool bewohner)
{
    return bewohner ? std::array<int, 3>{2, 48, 49} : std::array<int, 3>{51, 98, 99};
}

QList<PersonenZeile> PersonenListe(db::Connection& conn, int onr, int knr, int ptnr)
{
    db::Query q(conn, QStringLiteral("select * from personen where ONR=:ONR and KNR=:KNR and PTNR=:IPTNR order by Ab"));
    q.bind("ONR", onr).bind("KNR", knr).bind("IPTNR", ptnr);
    QList<PersonenZeile> liste;
    for (q.exec(); q.next();) {
        PersonenZeile z;
        z.lfnr = q.asInt(QStringLiteral("LFNR"));
        z.onr = onr;
        z.knr = knr;
        z.ptnr = ptnr;
        // A null count stays unset and does not become 0, so PersonenzahlFehler can tell a missing
        // entry from an empty flat.
        if (!q.isNull(QStringLiteral("ANZ")))
            z.anz = q.asDouble(QStringLiteral("ANZ"));
        z.ab = q.asDate(QStringLiteral("AB"));
        liste << z;
    }
    return liste;
}

bool HatGleichesDatum(const QList<PersonenZeile>& liste)
{
    // Comparing neighbours is enough only because the list is sorted by date. Two rows without a
    // date are not reported as equal.
    for (qsizetype i = 1; i < liste.size(); ++i)
        if (liste[i].ab.isValid() && liste[i].ab == liste[i - 1].ab)
            return true;
    return false;
}

QDate PersonenVorschlagAb(db::Connection& conn, int onr, int knr, int ptnr, const QDate& heute)
{
    if (!PersonenListe(conn, onr, knr, ptnr).isEmpty())
        return heute;
    const QString sql = knr >= 200000 ? QStringLiteral("select EZBEGINN as BEGINN from eigentuemer where ONR=:ONR and KNR=:KNR")
                                      : QStringLiteral("select VBEGINN as BEGINN from bewohner where ONR=:ONR and KNR=:KNR");
    db::Query q(conn, sql);
    q.bind("ONR", onr).bind("KNR", knr);
    // Without a person row the proposal is an invalid date.
    return q.execFirst() ? q.asDate(QStringLiteral("BEGINN")) : QDate();
}

QString PersonenzahlFehler(const PersonenZeile& zeile)
{
    // This test comes first because the count is dereferenced below.
    if (!zeile.anz || !zeile.ab.isValid())
        return QStringLiteral("Bitte Daten vollständig eingeben.");
    // Any negative count is refused, a fraction too: it would lower the person-days of the house.
    if (*zeile.anz < 0)
        return QStringLiteral("Bitte eine Personenzahl größer/gleich Null eingeben.");
    return {};
}

void PersonenZeileSpeichern(db::Connection& conn, PersonenZeile& zeile)
{
    if (zeile.lfnr == 0) {
        // The number is written back, so saving the same object again takes the update path.
        zeile.lfnr = conn.nextGeneratorValue(QStringLiteral("PERSONEN_LFNR_GEN"));
        db::Query q(conn, QStringLiteral("insert into personen (LFNR, ONR, KNR, ANZ, AB, PTNR) values (:LFNR, :ONR, :KNR, :ANZ, :AB, :PTNR)"));
        q.bind("LFNR", zeile.lfnr).bind("ONR", zeile.onr).bind("KNR", zeile.knr).bind("PTNR", zeile.ptnr).bind("AB", zeile.ab);
        zeile.anz ? q.bind("ANZ", *zeile.anz) : q.bindNull("ANZ");
        q.exec();
        return;
    }
    // Only count and date can change; a different house, account or PTNR in `zeile` is ignored for
    // a stored row.
    db::Query q(conn, QStringLiteral("update personen set ANZ=:ANZ, AB=:AB where LFNR=:LFNR"));
    q.bind("LFNR", zeile.lfnr).bind("AB", zeile.ab);
    zeile.anz ? q.bind("ANZ", *zeile.anz) : q.bindNull("ANZ");
    q.exec();
}

void PersonenZeileLoeschen(db::Connection& conn, qint64 lfnr)
{
    db::Query q(conn, QStringLiteral("delete from personen where LFNR=:LFNR"));
    q.bind("LFNR", lfnr).exec();
}

} // namespace kovaro
