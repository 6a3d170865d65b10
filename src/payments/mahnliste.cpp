/*
 * Builds the dunning list for one house or all of them and supplies what a letter run needs around
 * it: level defaults, account pairs and fee booking. Mahnlauf::Lade recomputes the levels on
 * request, opens the dataset and stores count and total, so the two text methods show the state of
 * the last Lade. The free functions share no state apart from the callback object behind
 * MahnbriefCallSites. Account numbers above 199999 are treated as owner accounts, lower ones as
 * resident accounts.
 */
#include "payments/mahnliste.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "reports/personenlisten.h"

namespace kovaro {

QString MahnlisteSql()
{
    // The strict comparison also drops account 100000 itself. Negative amounts stay in the list
    // and reduce the total.
    return QStringLiteral("select * from GET_MAHNLISTE(:ONRVON,:ONRBIS,:MAHNST,:RMAHNAB) where KONTO>100000 and Betrag<>0 "
                          "order by haus, konto");
}

void Mahnlauf::Lade(int haus, int stufe, bool neuberechnen, int mahnTage1, Money mahnenAb, const QDate& heute)
{
    // Any negative number selects all houses; 0 is queried as an ordinary house number.
    const bool alle = haus < 0;
    if (neuberechnen) {
        // All three levels are recomputed whatever stufe asks for, so a later Lade for another
        // level can go without recomputing.
        for (int s = 1; s <= 3; ++s)
            BerechneMahnliste(m_mainDM, s, alle, haus, mahnTage1, heute);
        // Changes only with a recomputation; a plain reload for another range leaves it as it was.
        m_alleBerechnet = alle;
    }
    m_liste.close();
    m_liste.setSql(MahnlisteSql());
    m_liste.setParam(QStringLiteral("ONRVON"), int64_t(alle ? 1 : haus));
    m_liste.setParam(QStringLiteral("ONRBIS"), int64_t(alle ? 999 : haus));
    m_liste.setParam(QStringLiteral("MAHNST"), int64_t(stufe));
    m_liste.setParam(QStringLiteral("RMAHNAB"), mahnenAb.toDecimal());
    m_liste.open();
    m_anzahl = m_liste.rowCount();
    m_summe = Money();
    // Summing moves the dataset's current row, so the position is remembered here and restored
    // below. A position of -1 becomes row 0, and an empty list is left alone.
    const int aktuell = m_liste.currentRow();
    for (int r = 0; r < m_anzahl; ++r) {
        m_liste.setCurrentRow(r);
        m_summe += moneyOfValue(m_liste.fieldValue(QStringLiteral("BETRAG")));
    }
    if (m_anzahl > 0)
        m_liste.setCurrentRow(aktuell < 0 ? 0 : aktuell);
}

QString Mahnlauf::anzahlText() const
{
    return QStringLiteral(" Anzahl: ") + QString::number(m_anzahl);
}

QString Mahnlauf::summeText(const QString& geldSymbol) const
{
    return QStringLiteral("Summe: ") + m_summe.toString() + u' ' + geldSymbol;
}

int VorgeschlageneMahnstufe(int listenStufe)
{
    // Level 3 and the all-levels choice 4 both fall through to 1.
    return listenStufe == 1 ? 2 : (listenStufe == 2 ? 3 : 1);
}

int BriefMahnstufe(int listenStufe)
{
    return (listenStufe == 2 || listenStufe == 3) ? listenStufe : 1;
}

void SetzeMahnstufe(db::Connection& conn, int onr, int knr, int stufe)
{
    // An account without a KONTEN row matches nothing and the call still returns normally;
    // KontoZeileVorhanden can tell beforehand.
    db::Query q(conn, QStringLiteral("update konten set KMAHNSTUFE=:IMNEU where ONR=:ONR and KNR=:KNR"));
    q.bind("IMNEU", stufe).bind("ONR", onr).bind("KNR", knr).exec();
}

bool KontoZeileVorhanden(db::Connection& conn, int onr, int knr)
{
    db::Query q(conn, QStringLiteral("select LINR from Konten where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    const bool vorhanden = q.execFirst();
    q.close();
    return vorhanden;
}

MahnKontenpaar KontenpaarFuer(int konto, int einheit)
{
    // With unit 7, owner account 200700 is paired with resident 100700, and resident 100703 with
    // owner 200700. The given account is kept as it is; only the counterpart is computed from the
    // unit.
    if (konto > 199999)
        return {.eigentuemer = konto, .bewohner = 100000 + 100 * einheit};
    return {.eigentuemer = 200000 + 100 * einheit, .bewohner = konto};
}

MahnbriefAufrufe& MahnbriefCallSites()
{
    // One object for the whole program, created on the first call. It is returned by reference, so
    // a callback assigned by one caller is seen by the others.
    static MahnbriefAufrufe aufrufe;
    return aufrufe;
}

MahngebuehrWahl LeseMahngebuehrWahl(const IniFile& ini, const QDate& heute)
{
    const QString s = QStringLiteral("MahnGeb");
    MahngebuehrWahl w;
    // Without stored entries all three flags are true; BucheMahngebuehr tests keine first, so
    // these defaults book no fee.
    w.keine = ini.ReadBool(s, QStringLiteral("Keine"), true);
    w.sollstellen = ini.ReadBool(s, QStringLiteral("SOLL"), true);
    w.festbetrag = ini.ReadBool(s, QStringLiteral("FESTB"), true);
    w.datum = heute;
    return w;
}

void SchreibeMahngebuehrWahl(IniFile& ini, const MahngebuehrWahl& wahl)
{
    const QString s = QStringLiteral("MahnGeb");
    ini.WriteBool(s, QStringLiteral("Keine"), wahl.keine);
    ini.WriteBool(s, QStringLiteral("SOLL"), wahl.sollstellen);
    ini.WriteBool(s, QStringLiteral("FESTB"), wahl.festbetrag);
}

QString MahngebuehrUnvollstaendigText()
{
    return QStringLiteral("Sie haben \"Mahngebühren\" angeklickt. Klicken Sie \"Automatisch sollstellen\"  und/oder "
                          "\"Bewohner/Eigentümer mit der Mahngebühr als Festbetrag belasten\" an.");
}

std::optional<int> HausOhneMahngebuehrenKonto(db::Connection& conn, const QList<std::pair<int, int>>& empfaenger)
{
    db::Query q(conn, QStringLiteral("select BKTOMAHN, EKTOMAHN from OBJEKTE where ONR=:ONR"));
    for (const auto& [onr, knr] : empfaenger) {
        q.bind("ONR", onr);
        // The row must be fetched before its column is read, hence the order of the checks. A
        // missing house row, a null and a number of 0 or below all count as no account. Recipient
        // (12, 200300) is checked against EKTOMAHN, (12, 100300) against BKTOMAHN.
        const bool da = q.execFirst() && !q.isNull(knr > 199999 ? QStringLiteral("EKTOMAHN") : QStringLiteral("BKTOMAHN")) &&
                        q.asInt(knr > 199999 ? QStringLiteral("EKTOMAHN") : QStringLiteral("BKTOMAHN")) > 0;
        // Closed before the early return as well as before the next recipient is bound.
        q.close();
        if (!da)
            return onr;
    }
    return std::nullopt;
}

QString MahngebuehrenKontoFehltText(int onr)
{
    return QStringLiteral("Sie haben \"Bewohner/Eigentümer mit der Mahngebühr als Festbetrag belasten\" angeklickt. Sie müssen "
                          "zuerst dem Objekt ") +
           QString::number(onr) +
           QStringLiteral(" ein Konto für Mahngebühren unter Register Verwaltung -> Gruppe Haus -> Schalter Konten -> "
                          "Spezielle Konten zuordnen zuordnen.");
}

void BucheMahngebuehr(TDM_2& dm2, const MahngebuehrWahl& wahl, int onr, int knr, int stufe, int festKz, int festNr,
                      bool nachZahlungsarten, const QString& text)
{
    // This flag wins over the other two, which may still be ticked.
    if (wahl.keine)
        return;
    dm2.BookMahngebuehr(onr, stufe, knr, festKz, festNr, wahl.sollstellen, wahl.festbetrag, nachZahlungsarten, wahl.datum, text);
}

} // namespace kovaro
