/*
 * Keeps the four fee account numbers of one house, stored in OBJEKTE, and two switches, stored in
 * the ini file, with a copy of both in the object. LoadSpezKonten has to run first, because the
 * getters and checks work from that copy. Choosing or clearing an account writes to the database
 * at once, while a changed switch reaches the ini file only through SchreibeSchalter.
 * SchliessenPruefen holds the copy against KONTEN and the key tables and returns the first
 * objection it meets.
 */
#include "bookkeeping/spez_konten.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"

namespace kovaro {

namespace {

/// The OBJEKTE columns of the four accounts, in the order of TSpezKonten::Konto.
const std::array<QString, 4> kSpezKontoSpalten{QStringLiteral("BKTORUECKLAS"), QStringLiteral("BKTOMAHN"), QStringLiteral("EKTORUECKLAS"),
                                      QStringLiteral("EKTOMAHN")};
const QString kAbschnitt = QStringLiteral("RLMAHNGEBUEHR");
const QString kNichtZugeordnet = QStringLiteral("Noch nicht zugeordnet...");
// Two separate codes that share the value 3: this one is compared with KONTEN.KKSTNR, the next
// with ART of a key table.
constexpr int kNichtUmlagefaehig = 3;
constexpr int kFestbetrag = 3;

} // namespace

TSpezKonten::TSpezKonten(db::Connection& conn, int onr) : m_conn(conn), m_onr(onr) {}

void TSpezKonten::LoadSpezKonten()
{
    const IniFile ini = kovaIni();
    NichtBewUmlage = ini.ReadBool(kAbschnitt, QStringLiteral("NICHTBEWUMLAGE"), true);
    NichtEigUmlage = ini.ReadBool(kAbschnitt, QStringLiteral("NICHTEIGUMLAGE"), true);
    db::Query q(m_conn, QStringLiteral("select BSONST, BKtoRueckLas, EKtoRueckLas, BktoMahn, EKtoMahn from objekte where ONR=:ONR"));
    q.bind("ONR", m_onr);
    // Zeroed before the row is read, so a house without a row in OBJEKTE ends up with four unset
    // accounts.
    m_konten = {};
    if (q.execFirst()) {
        m_bsonst = int(q.asInt(QStringLiteral("BSONST")));
        // k indexes the column table and m_konten alike, so both must keep the order of Konto: 2
        // is ERueckLas and reads EKTORUECKLAS.
        for (int k = 0; k < 4; ++k)
            m_konten[k] = int(q.asInt(kSpezKontoSpalten[k], 0));
        q.close();
    }
}

QString TSpezKonten::KontoText(int knr)
{
    if (knr == 0)
        return kNichtZugeordnet;
    db::Query q(m_conn, QStringLiteral("select KNRSTR || ' ' || KBEZ as KNR_BEZ from konten where ONR=:ONR and KNR = :IKNR"));
    q.bind("ONR", m_onr).bind("IKNR", knr);
    if (!q.execFirst())
        return kNichtZugeordnet;
    const QString text = q.asString(QStringLiteral("KNR_BEZ"));
    q.close();
    return text;
}

void TSpezKonten::schreibe(Konto k, std::optional<int> knr)
{
    // The column comes from the table above, never from input.
    try {
        // A column name cannot be a bound parameter, so it goes into the text: BMahn gives "update
        // objekte set BKTOMAHN = :IKNR".
        db::Query q(m_conn, QStringLiteral("update objekte set %1 = :IKNR where ONR = :ONR").arg(kSpezKontoSpalten[k]));
        // Clearing stores NULL, while m_konten holds 0 for the same state.
        if (knr)
            q.bind("IKNR", *knr);
        else
            q.bindNull("IKNR");
        q.bind("ONR", m_onr).exec();
        m_conn.commitRetaining();
    } catch (...) {
        m_conn.rollbackRetaining();
        throw;
    }
    // Reached only after the commit, so a failed update leaves the copy at the old account.
    m_konten[k] = knr.value_or(0);
}

void TSpezKonten::Setzen(Konto k, int knr)
{
    schreibe(k, knr);
}

void TSpezKonten::ClearSpezKonto(Konto k)
{
    schreibe(k, std::nullopt);
}

// The side's switch picks the test. When it is on, the account's KKSTNR must be 3; when it is off,
// the key in KUSCHLNR1 must have ART 3, looked up in EUSCHLU for owners and BUSCHLU for residents.
QString TSpezKonten::CheckSpezKonto(Konto k)
{
    const int knr = m_konten[k];
    // An unset account fits, so a house may leave some or all of the four open.
    if (knr == 0)
        return {};
    const bool eigentuemer = k == ERueckLas || k == EMahn;
    const bool nichtUmlage = eigentuemer ? NichtEigUmlage : NichtBewUmlage;
    const QString text = KontoText(knr);
    if (nichtUmlage) {
        db::Query q(m_conn, QStringLiteral("select KKSTNR from konten where ONR=:ONR and KNR=:KNR"));
        q.bind("ONR", m_onr).bind("KNR", knr);
        const bool passt = q.execFirst() && q.asInt(QStringLiteral("KKSTNR"), -1) == kNichtUmlagefaehig;
        q.close();
        if (passt)
            return {};
        return QStringLiteral("Bitte wählen Sie für \"") + text + QStringLiteral("\" ein nicht umlagefähiges Konto ") +
               QStringLiteral("aus bzw. ändern Sie das Konto auf \"Nicht umlagefähig\".");
    }
    db::Query q(m_conn, eigentuemer ? QStringLiteral("SELECT art from konten, euschlu where konten.onr=:onr and konten.knr=:knr "
                                                     "and euschlu.nr=konten.kuschlnr1 and euschlu.onr=konten.onr")
                                    : QStringLiteral("SELECT art from konten, buschlu where konten.onr=:onr and konten.knr=:knr "
                                                     "and buschlu.nr=konten.kuschlnr1 and buschlu.onr=konten.onr"));
    q.bind("onr", m_onr).bind("knr", knr);
    // A key that does not exist for this house makes the join empty, which counts as not fitting.
    const bool passt = q.execFirst() && q.asInt(QStringLiteral("ART"), -1) == kFestbetrag;
    q.close();
    if (passt)
        return {};
    return QStringLiteral("Bitte wählen Sie für ") + text + QStringLiteral(" ein Konto ") +
           QStringLiteral("mit einem Festbetrags-Umlageschlüssel aus.");
}

std::optional<TSpezKonten::Ablehnung> TSpezKonten::SchliessenPruefen()
{
    const QString gleich = QStringLiteral("Bitte wählen Sie unterschiedliche Konten für Rücklastschrift- und Mahngebühren aus.");
    // The test for 0 lets two unset accounts pass as different. The same account on the resident
    // and the owner side is allowed, as only pairs within a side are compared.
    if (m_konten[BRueckLas] != 0 && m_konten[BRueckLas] == m_konten[BMahn])
        return Ablehnung{gleich, false};
    if (m_konten[ERueckLas] != 0 && m_konten[ERueckLas] == m_konten[EMahn])
        return Ablehnung{gleich, true};
    for (Konto k : {BRueckLas, BMahn, ERueckLas, EMahn}) {
        const QString meldung = CheckSpezKonto(k);
        if (!meldung.isEmpty())
            return Ablehnung{meldung, k == ERueckLas || k == EMahn};
    }
    return std::nullopt;
}

// Writes the fields as they stand, so without a prior LoadSpezKonten the defaults (true) would
// replace the stored switches.
void TSpezKonten::SchreibeSchalter() const
{
    IniFile ini = kovaIni();
    ini.WriteBool(kAbschnitt, QStringLiteral("NICHTBEWUMLAGE"), NichtBewUmlage);
    ini.WriteBool(kAbschnitt, QStringLiteral("NICHTEIGUMLAGE"), NichtEigUmlage);
}

} // namespace kovaro
