/*
 * Writes the current house and unit into the shared TVars and keeps the context of that house
 * beside them. Each write raises a pending flag; melden turns the flags into signals, at once or,
 * while a Sammlung is open, when the last one closes. The context is replaced as a whole, by a
 * loaded or an empty one, so it never mixes two houses.
 */
#include "foundation/haus_auswahl.h"

#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"

namespace kovaro {

HausAuswahl::HausAuswahl(TVars& vars) : m_vars(vars) {}

void HausAuswahl::Aendern(const AuswahlAenderung& a)
{
    bool geaendert = false;
    if (a.objekt) {
        if (*a.objekt != m_vars.AktObjekt) {
            objektSetzen(*a.objekt);
            geaendert = true;
        }
        // Compared with the context and not with AktObjekt, so a house that is already current but
        // has no context yet is still read.
        if (*a.objekt != m_kontext.onr()) {
            // Without an open database (a run before the login) there is no context to read.
            if (Main_DM && Main_DM->IBDatabase1.isConnected())
                kontextLaden(Main_DM->IBDatabase1, *a.objekt);
            else if (m_kontext.gueltig())
                kontextLeeren();
        }
    }
    if (a.einheit && *a.einheit != m_vars.AktEinheit) {
        m_vars.AktEinheit = *a.einheit;
        geaendert = true;
    }
    if (a.hausText && *a.hausText != m_vars.AktHausText) {
        m_vars.AktHausText = *a.hausText;
        geaendert = true;
    }
    if (a.anzEinheiten && *a.anzEinheiten != m_vars.AnzEinheiten) {
        m_vars.AnzEinheiten = *a.anzEinheiten;
        geaendert = true;
    }
    m_offen = m_offen || geaendert;
    if (m_sammeln == 0)
        melden();
}

bool HausAuswahl::Waehlen(db::Connection& conn, int onr)
{
    // Read first, so that a database error leaves AktObjekt and the old context as they were.
    kontextLaden(conn, onr);
    if (onr != m_vars.AktObjekt) {
        objektSetzen(onr);
        m_offen = true;
    }
    if (m_sammeln == 0)
        melden();
    return m_kontext.gueltig();
}

const HausKontext& HausAuswahl::NeuLaden(db::Connection& conn)
{
    kontextLaden(conn, m_vars.AktObjekt);
    if (m_sammeln == 0)
        melden();
    return m_kontext;
}

void HausAuswahl::objektSetzen(int onr)
{
    m_vars.AktObjekt = onr;
    m_hausOffen = true;
}

void HausAuswahl::kontextLaden(db::Connection& conn, int onr)
{
    std::optional<HausKontext> k = onr >= 0 ? HausKontext::laden(conn, onr) : std::nullopt;
    if (!k) {
        kontextLeeren();
        return;
    }
    m_kontext = std::move(*k);
    m_kontextOffen = true;
    m_kontextGelesen = m_sammeln > 0;
}

void HausAuswahl::kontextLeeren()
{
    m_kontext = HausKontext{};
    m_kontextOffen = true;
    m_kontextGelesen = m_sammeln > 0;
}

void HausAuswahl::melden()
{
    const bool offen = m_offen || m_immerMelden;
    const bool haus = m_hausOffen;
    const bool kontext = m_kontextOffen;
    // Cleared before emitting: a slot that calls back into this object then starts with fresh
    // flags and does not report the same change twice.
    m_offen = m_hausOffen = m_immerMelden = m_kontextOffen = false;
    if (kontext)
        Q_EMIT KontextGeaendert(m_kontext);
    if (offen)
        Q_EMIT Geaendert(haus);
}

HausAuswahl::Sammlung::Sammlung(HausAuswahl& auswahl, bool immerMelden) : m_auswahl(auswahl), m_immerMelden(immerMelden)
{
    ++m_auswahl.m_sammeln;
}

HausAuswahl::Sammlung::~Sammlung()
{
    // Passed on to the shared flag because a nested collection ends silently: with two open, the
    // counter goes from 2 to 1 without a report, and from 1 to 0 with one.
    m_auswahl.m_immerMelden = m_auswahl.m_immerMelden || m_immerMelden;
    if (--m_auswahl.m_sammeln == 0) {
        m_auswahl.m_kontextGelesen = false;
        m_auswahl.melden();
    }
}

} // namespace kovaro
