/*
 * Keeps an account's opening value as a single posting against the carry-forward account, and a
 * house's planning periods as columns of its OBJEKTE row plus two INI entries. For the opening
 * value, Laden finds the posting and remembers its number and direction, and Buchen then decides
 * from that state whether to insert, update or delete. For the periods, Laden fills gaps with
 * defaults, Pruefen checks the entries and Speichern writes them. The INI values travel separately
 * through LeseSpitze and SchreibeSpitze.
 */
#include "bookkeeping/anfangsbestand.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/konto_klassen.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"

namespace kovaro {

namespace {
constexpr int kVerbindlichkeit = 27;
constexpr int kBestandskonto = 20;
} // namespace

TAnfangsbestand::TAnfangsbestand(db::Connection& conn, int onr, int knr, int klasse, int bankNr)
    : m_conn(conn), m_onr(onr), m_knr(knr), m_klasse(klasse), m_bankNr(bankNr)
{
}

Money TAnfangsbestand::gespeichert(Money gezeigt) const
{
    // The sign flips when exactly one of the two conditions holds. Flipping twice restores the
    // amount, so the same function serves both directions, from stored to shown and back. A class
    // 27 account debited with -500 shows 500; if its posting is reversed, the stored 500 is shown
    // unchanged.
    const bool negiert = (m_klasse == kVerbindlichkeit) != m_umgekehrt;
    return negiert ? -gezeigt : gezeigt;
}

void TAnfangsbestand::Laden(const QDate& heute)
{
    db::Query q(m_conn, QStringLiteral("select bnr, onrsoll, onrhaben, datum, betrag from buchung where "
                                       "(ONRSOLL=:ONR and KSOLL=:KNR and ONRHABEN=0 and KHABEN=:SV1) or "
                                       "(ONRHABEN=:ONR and KHABEN=:KNR and ONRSOLL=0 and KSOLL=:SV2)"));
    q.bind("ONR", m_onr).bind("KNR", m_knr).bind("SV1", kSaldovortrag).bind("SV2", kSaldovortrag);
    if (q.execFirst()) {
        m_bnr = int(q.asInt(QStringLiteral("BNR")));
        // Written the other way round, 98000 on the debit side: the amount counts against the account.
        m_umgekehrt = q.asInt(QStringLiteral("ONRSOLL")) == 0 && q.asInt(QStringLiteral("ONRHABEN")) != 0;
        // gespeichert reads m_umgekehrt, so the direction has to be determined before the amount
        // is converted.
        m_betrag = gespeichert(Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG"))));
        m_datum = q.asDate(QStringLiteral("DATUM"));
        q.close();
    } else {
        // All four fields are reset, so a repeated Laden keeps nothing of a posting that has since
        // disappeared.
        m_bnr = 0;
        m_umgekehrt = false;
        m_betrag = Money();
        m_datum = QDate(heute.year() - 1, 12, 31);
    }
}

bool TAnfangsbestand::Buchen(Money betrag, const QDate& datum)
{
    // Laden has to run first: m_bnr starts at 0, and an existing opening value would otherwise be
    // taken as missing and posted a second time.
    if (!Vorhanden()) {
        if (betrag.isZero())
            return false;
        // A new posting has the account on the debit side, and this must be set before gespeichert
        // converts the amount below.
        m_umgekehrt = false;
        TBuchungDaten b;
        b.Onr = m_onr;
        b.KSoll = m_knr;
        b.KlasseSoll = m_klasse;
        b.KHaben = kSaldovortrag;
        b.KlasseHaben = 30;
        b.BankSoll = m_klasse == kBestandskonto ? m_bankNr : -1;
        b.Datum = b.WDatum = datum;
        b.Mwst = 0;
        b.Betrag = gespeichert(betrag);
        b.Text = QStringLiteral("EB-Wert");
        b.Art = 1;
        int opNr = -1;
        try {
            m_bnr = DM_2->WriteBuchung(b, opNr);
            m_conn.commitRetaining();
        } catch (...) {
            // The number may already be assigned when the commit fails. Without this reset
            // Vorhanden would report a posting that was rolled back.
            m_bnr = 0;
            m_conn.rollbackRetaining();
            throw;
        }
        m_betrag = betrag;
        m_datum = datum;
        return true;
    }
    // An unchanged value writes nothing but still returns true, because false is reserved for an
    // empty entry on an account without an opening value.
    if (betrag == m_betrag && datum == m_datum)
        return true;
    // Zero deletes only if the previous amount was not zero. A stored opening value of 0 that
    // merely gets another date is updated instead.
    if (!betrag.isZero() || m_betrag.isZero()) {
        try {
            db::Query q(m_conn, QStringLiteral("update buchung set Betrag=:BETRAG, Datum=:DATUM, WDATUM=:DATUM2 where BNR=:BNR"));
            // The update leaves the two sides of the posting alone, so the amount is converted
            // with the direction found by Laden.
            q.bind("BETRAG", gespeichert(betrag).toDecimal()).bind("DATUM", datum).bind("DATUM2", datum).bind("BNR", m_bnr).exec();
            m_conn.commitRetaining();
        } catch (...) {
            m_conn.rollbackRetaining();
            throw;
        }
    } else {
        // An opening value is only ever removed silently: the deletion asks nothing of it.
        DM_2->DeleteBuchung(m_bnr, false, m_betrag, true);
        // With the number cleared, the next Buchen takes the insert branch again.
        m_bnr = 0;
        m_umgekehrt = false;
    }
    m_betrag = betrag;
    m_datum = datum;
    return true;
}

WiplZeitraum WiplZeitraum::Laden(db::Connection& conn, int onr, const QDate& heute)
{
    WiplZeitraum z;
    db::Query q(conn, QStringLiteral("select WIBDATUM, WIDATENALT, WIBEGIN, WIENDE, WIALTBEGIN, WIALTENDE from objekte where ONR=:ONR"));
    q.bind("ONR", onr);
    // Without a house row the dates stay invalid and Vorgaben stays false, so VorgabenSpeichern
    // has nothing to do.
    if (!q.execFirst())
        return z;
    // The two flags lean opposite ways: anything but "N" means by posting date, while only an
    // explicit "J" shows the old year.
    z.NachBuchungsdatum = q.asString(QStringLiteral("WIBDATUM")) != u"N";
    z.DatenAlt = q.asString(QStringLiteral("WIDATENALT")) == u"J";
    z.Beginn = q.asDate(QStringLiteral("WIBEGIN"));
    z.Ende = q.asDate(QStringLiteral("WIENDE"));
    z.AltBeginn = q.asDate(QStringLiteral("WIALTBEGIN"));
    z.AltEnde = q.asDate(QStringLiteral("WIALTENDE"));
    q.close();
    // This has to be evaluated before the gaps are filled, since afterwards all four dates are
    // valid.
    z.Vorgaben = !z.Beginn.isValid() || !z.Ende.isValid() || !z.AltBeginn.isValid() || !z.AltEnde.isValid();
    // Each date is filled on its own. With today in 2024 the defaults are 1.1. to 31.12.2025 for
    // the new year and 1.1. to 31.12.2024 for the old one, and stored dates may stand beside them.
    if (!z.Beginn.isValid())
        z.Beginn = QDate(heute.year() + 1, 1, 1);
    if (!z.Ende.isValid())
        z.Ende = QDate(heute.year() + 1, 12, 31);
    if (!z.AltBeginn.isValid())
        z.AltBeginn = QDate(heute.year(), 1, 1);
    if (!z.AltEnde.isValid())
        z.AltEnde = QDate(heute.year(), 12, 31);
    return z;
}

bool WiplZeitraum::VorgabenSpeichern(db::Connection& conn, int onr) const
{
    if (!Vorgaben)
        return true;
    try {
        // Beside the shared transaction: what other windows have pending is neither committed
        // with the dates nor waited for.
        db::inEigenerTransaktion(conn, [&] {
            // coalesce keeps a date that is already stored, and the last condition avoids touching
            // a row in which nothing is missing.
            db::Query u(conn, QStringLiteral("update objekte set WIBEGIN=coalesce(WIBEGIN, :B), WIENDE=coalesce(WIENDE, :E), "
                                             "WIALTBEGIN=coalesce(WIALTBEGIN, :AB), WIALTENDE=coalesce(WIALTENDE, :AE) where ONR=:ONR "
                                             "and (WIBEGIN is null or WIENDE is null or WIALTBEGIN is null or WIALTENDE is null)"));
            u.bind("B", Beginn).bind("E", Ende).bind("AB", AltBeginn).bind("AE", AltEnde).bind("ONR", onr).exec();
        });
    } catch (const db::DbError& e) {
        // Only a lock held by someone else counts as harmless; other database errors go on to the
        // caller. Vorgaben remains set, so a later call tries again.
        if (!e.isLockConflict())
            throw;
        return false;
    }
    return true;
}

QString WiplZeitraum::Pruefen() const
{
    // -1 marks a month count not yet chosen, while 0 is a valid choice.
    if (Spitze && SpitzeMonate < 0)
        return QStringLiteral("Sie haben \"Abrechnungsspitze ausweisen\" angeklickt. Wählen Sie bitte einen Wert für "
                              "\"Anzahl Monate rückwirkend\" aus.");
    const QString endeVorBeginn =
        QStringLiteral("Das \"Ende\"-Datum liegt vor dem \"Beginn\"-Datum. Bitte berichtigen Sie die Eingabe.");
    if (DatenAlt) {
        // Only a new year beginning before the end of the old one is refused; both falling on the
        // same day passes. With DatenAlt off, the old dates are not checked at all.
        if (Beginn < AltEnde)
            return QStringLiteral("Das alte Wirtschaftsjahr muß vor dem neuen Wirtschaftsjahr liegen. Bitte berichtigen Sie die Eingabe.");
        if (Beginn > Ende || AltBeginn > AltEnde)
            return endeVorBeginn;
    } else if (Beginn > Ende) {
        return endeVorBeginn;
    }
    return {};
}

void WiplZeitraum::Speichern(db::Connection& conn, int onr) const
{
    try {
        // The old period is written even when DatenAlt is off, so its dates survive until the
        // option is turned on again.
        db::Query u(conn, QStringLiteral("update objekte set WIBDATUM=:BD, WIDATENALT=:ALT, WIBEGIN=:B, WIENDE=:E, WIALTBEGIN=:AB, "
                                         "WIALTENDE=:AE where ONR=:ONR"));
        u.bind("BD", NachBuchungsdatum ? QStringLiteral("J") : QStringLiteral("N"))
            .bind("ALT", DatenAlt ? QStringLiteral("J") : QStringLiteral("N"))
            .bind("B", Beginn)
            .bind("E", Ende)
            .bind("AB", AltBeginn)
            .bind("AE", AltEnde)
            .bind("ONR", onr)
            .exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

void WiplZeitraum::LeseSpitze(int onr)
{
    const IniFile ini = kovaIni();
    // The house number is part of the key, so house 12 reads SPITZE12 and SPITZEMONATE12. If only
    // the first exists, the month count is -1 and Pruefen asks for it.
    Spitze = ini.ReadBool(QStringLiteral("WIPL"), QStringLiteral("SPITZE%1").arg(onr), false);
    SpitzeMonate = ini.ReadInteger(QStringLiteral("WIPL"), QStringLiteral("SPITZEMONATE%1").arg(onr), -1);
}

void WiplZeitraum::SchreibeSpitze(int onr) const
{
    IniFile ini = kovaIni();
    ini.WriteBool(QStringLiteral("WIPL"), QStringLiteral("SPITZE%1").arg(onr), Spitze);
    ini.WriteInteger(QStringLiteral("WIPL"), QStringLiteral("SPITZEMONATE%1").arg(onr), SpitzeMonate);
}

} // namespace kovaro
