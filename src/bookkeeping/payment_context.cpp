#include "bookkeeping/payment_context.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "foundation/haus_auswahl.h"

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
    if (!Aendern) {
        SaveBelegNr(m_letztesHaus);
        AktBelegNr = ReadBelegNr(onr);
    }
    m_vars.LoadVZArten(onr);
    m_letztesHaus = onr;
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
    q.bind("BELNR", AktBelegNr).bind("ONR", onr).exec();
}

PaymentContext::Stand PaymentContext::Sichern() const
{
    return Stand{AktBelegNr, m_letztesHaus, BankKontoNr};
}

void PaymentContext::Zuruecksetzen(const Stand& stand)
{
    AktBelegNr = stand.belegNr;
    BankKontoNr = stand.bankKontoNr;
    if (stand.letztesHaus != m_letztesHaus) {
        m_letztesHaus = stand.letztesHaus;
        if (m_letztesHaus > 0)
            m_vars.LoadVZArten(m_letztesHaus);
    }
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
