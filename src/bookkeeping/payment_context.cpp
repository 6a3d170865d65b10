/*
 * Keeps one running voucher number and a per-house cache of payment kinds in step with the house
 * being paid. HausWechsel swaps the number through SaveBelegNr and ReadBelegNr, and arten fills
 * the cache on first use. Since teilnehmen captures house and bank account at the moment of its
 * call, it has to run before the unit of work changes them.
 */
#include "bookkeeping/payment_context.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"

namespace kovaro {

PaymentContext::PaymentContext(db::Connection& conn, TDM_2& dm2, TVars& vars)
    : m_conn(conn)
    , m_dm2(dm2)
    , m_vars(vars)
{
}

void PaymentContext::HausWechsel(int onr)
{
    if (onr == m_letztesHaus)
        return;
    // There is one counter for all houses, so the old number must be stored before the new one
    // overwrites it. After VergissHaus the old house is -1 and SaveBelegNr skips it.
    if (!Aendern) {
        SaveBelegNr(m_letztesHaus);
        m_beleg.setzen(ReadBelegNr(onr));
    }
    // Makes the next arten call reload this house; references obtained earlier for it end here.
    m_arten.erase(onr);
    m_letztesHaus = onr;
}

void PaymentContext::VergissHaus()
{
    m_letztesHaus = -1;
    m_arten.clear();
}

const VZArten_Typ& PaymentContext::arten(int onr, int64_t knr) const
{
    static const VZArten_Typ keine;
    if (onr <= 0)
        return keine;
    auto it = m_arten.find(onr);
    if (it == m_arten.end()) {
        std::pair<VZArten_Typ, VZArten_Typ> paar;
        LadeVZArten(m_conn, onr, paar.first, paar.second);
        it = m_arten.emplace(onr, std::move(paar)).first;
    }
    return knr > 199999 ? it->second.second : it->second.first;
}

int PaymentContext::ReadBelegNr(int onr)
{
    db::Query q(m_conn, QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = :ONR"));
    q.bind("ONR", onr);
    const int nr = q.execFirst() ? int(q.asInt(QStringLiteral("BELNR"))) : 0;
    q.close();
    return nr;
}

void PaymentContext::SaveBelegNr(int onr)
{
    if (onr <= 0 || Aendern)
        return;
    db::Query q(m_conn, QStringLiteral("UPDATE OBJEKTE SET BELNR = :BELNR WHERE ONR = :ONR"));
    q.bind("BELNR", m_beleg.wert()).bind("ONR", onr).exec();
}

void PaymentContext::teilnehmen(db::UnitOfWork& einheit)
{
    m_beleg.teilnehmen(einheit);
    einheit.beiRuecknahme([this, letztesHaus = m_letztesHaus, bankKontoNr = BankKontoNr] {
        BankKontoNr = bankKontoNr;
        m_letztesHaus = letztesHaus;
    });
}

SplitModusScope::SplitModusScope(TDM_2& dm2, Money betrag)
    : m_dm2(dm2)
{
    m_dm2.SplitModus = 1;
    m_dm2.SplitBetrag = betrag;
}

SplitModusScope::~SplitModusScope()
{
    m_dm2.SplitModus = 0;
    m_dm2.SplitBetrag = Money();
}

} // namespace kovaro
