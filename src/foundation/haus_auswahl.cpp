#include "foundation/haus_auswahl.h"

#include "foundation/tvars.h"

namespace kovaro {

int AktHausArt = 0;

HausAuswahl::HausAuswahl(TVars& vars) : m_vars(vars) {}

void HausAuswahl::Aendern(const AuswahlAenderung& a)
{
    bool geaendert = false;
    if (a.objekt && *a.objekt != m_vars.AktObjekt) {
        m_vars.AktObjekt = *a.objekt;
        geaendert = true;
        m_hausOffen = true;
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

void HausAuswahl::melden()
{
    const bool offen = m_offen || m_immerMelden;
    const bool haus = m_hausOffen;
    m_offen = m_hausOffen = m_immerMelden = false;
    if (offen)
        Q_EMIT Geaendert(haus);
}

HausAuswahl::Sammlung::Sammlung(HausAuswahl& auswahl, bool immerMelden) : m_auswahl(auswahl), m_immerMelden(immerMelden)
{
    ++m_auswahl.m_sammeln;
}

HausAuswahl::Sammlung::~Sammlung()
{
    m_auswahl.m_immerMelden = m_auswahl.m_immerMelden || m_immerMelden;
    if (--m_auswahl.m_sammeln == 0)
        m_auswahl.melden();
}

} // namespace kovaro
