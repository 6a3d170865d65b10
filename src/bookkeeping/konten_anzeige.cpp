/*
 * Works out the info text and the balance that an account list shows for each row. LadeHaus and
 * LadeSalden read the database into hash maps, and Info and Saldo then answer for a single row
 * from those maps without a query. LadeHaus has to run first, because LadeSalden relies on the
 * house number and template flag it leaves behind.
 */
#include "bookkeeping/konten_anzeige.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

void KontenAnzeige::LadeHaus(db::Connection& conn, int nr, bool vorlage)
{
    m_haus = nr;
    m_vorlage = vorlage;
    m_bankInfo.clear();
    m_schluessel.clear();
    m_bsonst = 0;
    const QString schluesselSpalte = vorlage ? QStringLiteral("MKRNR") : QStringLiteral("ONR");
    // Both key tables fill one map by key number, so a number found in both keeps the name read
    // last, the one from EUSCHLU.
    for (const QString& tabelle : {QStringLiteral("BUSCHLU"), QStringLiteral("EUSCHLU")}) {
        Query q(conn, QStringLiteral("SELECT NR, BEZ FROM %1 WHERE %2 = :NR").arg(tabelle, schluesselSpalte));
        q.bind("NR", nr).exec();
        while (q.next())
            m_schluessel.insert(int(q.asInt(QStringLiteral("NR"))), q.asString(QStringLiteral("BEZ")).trimmed());
    }
    // A template stops here with m_bsonst still 0, so Info adds neither "(Bew.)" nor "(Eig.)" to
    // its accounts.
    if (vorlage)
        return;
    {
        Query h(conn, QStringLiteral("SELECT BSONST FROM OBJEKTE WHERE ONR = :ONR"));
        if (h.bind("ONR", nr).execFirst())
            m_bsonst = int(h.asInt(QStringLiteral("BSONST")));
    }
    Query b(conn, QStringLiteral("select konten.knr, banken.kurzbez, banken.konto, banken.blz from konten,banken "
                                 "where konten.onr=:IONR and konten.banknr=banken.nr"));
    b.bind("IONR", nr).exec();
    while (b.next()) {
        QString text = b.asString(QStringLiteral("KURZBEZ")).trimmed();
        const QString konto = b.asString(QStringLiteral("KONTO")).trimmed();
        if (!konto.isEmpty())
            text += QStringLiteral(", Kto.-Nr. ") + konto;
        m_bankInfo.insert(int(b.asInt(QStringLiteral("KNR"))), text);
    }
    Query r(conn, QStringLiteral("select konten.knr, rueckbkt.bez, rueckbkt.konto, rueckbkt.blz from konten,rueckbkt "
                                 "where konten.onr=:IONR and (konten.rlpos=rueckbkt.rueckpos and konten.knr=rueckbkt.knr)"));
    r.bind("IONR", nr).exec();
    while (r.next()) {
        const int knr = int(r.asInt(QStringLiteral("KNR")));
        // An account the bank query has already described keeps that text; the reserve join only
        // fills in the others.
        if (m_bankInfo.contains(knr))
            continue;
        QString text = r.asString(QStringLiteral("BEZ")).trimmed();
        const QString konto = r.asString(QStringLiteral("KONTO")).trimmed();
        const QString blz = r.asString(QStringLiteral("BLZ")).trimmed();
        if (!konto.isEmpty())
            text += QStringLiteral(", Kto. ") + konto;
        if (!blz.isEmpty())
            text += QStringLiteral(" BLZ ") + blz;
        m_bankInfo.insert(knr, text);
    }
}

void KontenAnzeige::LadeSalden(db::Connection& conn, bool ebModus)
{
    m_ebModus = ebModus;
    m_bankStand.clear();
    m_ebWerte.clear();
    Query b(conn, QStringLiteral("SELECT NR, KSTAND FROM BANKEN"));
    b.exec();
    while (b.next())
        m_bankStand.insert(int(b.asInt(QStringLiteral("NR"))), Money::fromDecimal(b.asDecimal(QStringLiteral("KSTAND"))));
    if (!ebModus || m_vorlage)
        return;
    // The opening value is the posting of the account against 98000 of house 0; the first one counts.
    Query e(conn, QStringLiteral("select KSOLL, KHABEN, ONRSOLL, BETRAG from buchung where (ONRSOLL=:ONR and ONRHABEN=0 and "
                                 "KHABEN=98000) or (ONRHABEN=:ONR and ONRSOLL=0 and KSOLL=98000) order by BNR"));
    e.bind("ONR", m_haus).exec();
    while (e.next()) {
        // Tells which side holds the account and which holds 98000. The house number alone does
        // not settle it when house 0 itself is listed, since both sides then carry 0: with KSOLL
        // 98000 the number test makes this false, and the account is taken from KHABEN.
        const bool soll = e.asInt(QStringLiteral("ONRSOLL")) == m_haus && e.asInt(QStringLiteral("KSOLL")) != 98000;
        const int knr = int(e.asInt(soll ? QStringLiteral("KSOLL") : QStringLiteral("KHABEN")));
        if (!m_ebWerte.contains(knr))
            m_ebWerte.insert(knr, Money::fromDecimal(e.asDecimal(QStringLiteral("BETRAG"))));
    }
}

// LadeHaus and LadeSalden leave these two values alone, so whoever moves to another house must set
// them again or call LoescheSonderSalden.
void KontenAnzeige::SetzeSonderSalden(Money saldo98000, Money saldo99990)
{
    m_sonder98000 = saldo98000;
    m_sonder99990 = saldo99990;
}

QString KontenAnzeige::schluesselText(int nr) const
{
    return QString::number(nr).rightJustified(2, u'0') + u' ' + m_schluessel.value(nr);
}

QString KontenAnzeige::Info(const Konto& k) const
{
    if (k.klasse == 1 || k.klasse == 19) {
        if (k.kkstNr == 3 || (k.kkstNr == 2 && k.kbew == u"N"))
            return QStringLiteral("Nicht uml.");
        if (k.schluessel1 < 1)
            return QString();
        QString text = schluesselText(k.schluessel1);
        // A second key counts only with a share above 0: keys 1 and 12 named A and B give "01 A/12
        // B" with proz2 40, but just "01 A" with proz2 0.
        if (k.schluessel2 >= 1 && k.proz2 > 0)
            text += u'/' + schluesselText(k.schluessel2);
        if (m_bsonst == 2 && k.kbew == u"J")
            text += QStringLiteral(" (Bew.)");
        else if (m_bsonst == 2 && k.kbew == u"N")
            text += QStringLiteral(" (Eig.)");
        return text;
    }
    if (k.klasse == 20 || k.klasse == 22)
        return m_bankInfo.value(k.knr);
    return QString();
}

// The sources are tried in a fixed order. In opening-balance mode nothing but the opening values
// counts, and class 27 shows them with the sign turned, 500 as -500. Otherwise a bank account
// takes its bank's balance, 98000 and 99990 take the values set for them, and whatever has no such
// entry falls back to the stored kbruttoWJ.
Money KontenAnzeige::Saldo(const Konto& k) const
{
    if (m_ebModus) {
        const Money wert = m_ebWerte.value(k.knr);
        return k.klasse == 27 ? -wert : wert;
    }
    if (k.klasse == 20 && m_bankStand.contains(k.bankNr))
        return m_bankStand.value(k.bankNr);
    if (k.knr == 98000 && m_sonder98000)
        return *m_sonder98000;
    if (k.knr == 99990 && m_sonder99990)
        return *m_sonder99990;
    return k.kbruttoWJ;
}

} // namespace kovaro
