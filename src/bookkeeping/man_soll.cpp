/*
 * Holds the state of one manual target posting and writes it to the database. Vorbereiten sets the
 * starting values, KontoGewaehlt and HausWechsel keep account, label and text in step with the
 * user's choices, and Sollstellen writes the posting. UeberweisungErstellen may run before that:
 * it leaves the order number in Auftrag, which Sollstellen then links to the new posting. Konto at
 * -1 means that no account is chosen, and both actions refuse to run in that state. Account
 * numbers from 200000 count as the owner side, lower ones as the resident side.
 */
#include "bookkeeping/man_soll.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

#include <algorithm>

namespace kovaro {

using db::Query;


ManuelleSollstellung::ManuelleSollstellung(db::Connection& conn, TDM_2& dm2, TVars& vars)
    : m_conn(conn)
    , m_dm2(dm2)
    , m_vars(vars)
{
}

// The day is clamped to the range from 1 to the length of the month, so 0 gives the 1st and 31
// gives 28 in a February of 28 days.
QDate ManuelleSollstellung::SollDatum(int sollTag, const QDate& heute)
{
    const QDate erster(heute.year(), heute.month(), 1);
    // A day the month does not have (31 in April) would give no date at all: the month's last.
    const int tag = std::clamp(sollTag, 1, erster.daysInMonth());
    return QDate(heute.year(), heute.month(), tag);
}

QString ManuelleSollstellung::LeseKontoLabel(int onr, int knr)
{
    Query q(m_conn, QStringLiteral("SELECT KNRSTR, KBEZ FROM KONTEN WHERE ONR = :ONR AND KNR = :KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return QString();
    return q.asString(QStringLiteral("KNRSTR")).trimmed() + u' ' + q.asString(QStringLiteral("KBEZ")).trimmed();
}

// With an eight-character number the rest of the label starts with the blank that LeseKontoLabel
// inserted, so "Miete" and a label ending in " Meier" give "Miete Meier". A label of eight
// characters or fewer leaves just the prefix.
QString ManuelleSollstellung::TextFuer(int knr, const QString& label) const
{
    // The label's name part follows the eight characters of the formatted account number.
    return (knr > 199999 ? PrefixEig : PrefixBew) + label.mid(8);
}

// Gn must be set before this call, because it decides whether the prefixes are fixed or read from
// the settings. Datum is computed ahead of the account lookup since SevKontoAmDatum needs it. A
// preset account that does not exist in the house is ignored, and Konto stays -1.
void ManuelleSollstellung::Vorbereiten(int haus, int kontoVorgabe, const QDate& heute)
{
    Ergebnis = Auftrag = -1;
    Haus = haus;
    HausArt = HausKontext::laden(m_conn, haus).value_or(HausKontext{}).hausArt();
    if (Gn) {
        PrefixBew = PrefixEig = QStringLiteral("G/N");
        Text = QStringLiteral("G/N");
    } else {
        const IniFile ini = kovaIni();
        PrefixBew = ini.ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("BSOLLTEXT"), QStringLiteral("Miete"));
        PrefixEig = ini.ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("ESOLLTEXT"), QStringLiteral("Hausgeld"));
        Text = HausArt == 1 ? PrefixEig : PrefixBew;
    }
    TextGeaendert = false;
    Konto = -1;
    KontoLabel.clear();
    SevKonto = 0;
    Datum = SollDatum(m_vars.SollTag, heute);
    if (kontoVorgabe > 0) {
        const QString label = LeseKontoLabel(haus, kontoVorgabe);
        if (!label.isEmpty()) {
            Konto = kontoVorgabe;
            KontoLabel = label;
            Text = TextFuer(Konto, KontoLabel);
            if (SevKontoAmDatum)
                SevKonto = SevKontoAmDatum(Haus, Konto, Datum);
        }
    }
}

// Text, Datum and the prefixes stay as they are; only the house data and the account fields
// change.
void ManuelleSollstellung::HausWechsel(int haus)
{
    Haus = haus;
    HausArt = HausKontext::laden(m_conn, haus).value_or(HausKontext{}).hausArt();
    Konto = -1;
    KontoLabel.clear();
    SevKonto = 0;
}

bool ManuelleSollstellung::KontoGewaehlt(int knr, const QString& label)
{
    // Both sides are compared before Konto is overwritten. Going from 100100 to 100200 returns
    // false, from 100100 to 200100 true, and a first choice returns true whatever its side.
    const bool seiteVorher = Konto > 0 && Konto < 200000;
    const bool seiteNeu = knr < 200000;
    const bool gewechselt = Konto <= 0 || seiteVorher != seiteNeu;
    Konto = knr;
    KontoLabel = label;
    SevKonto = SevKontoAmDatum ? SevKontoAmDatum(Haus, Konto, Datum) : 0;
    if (!TextGeaendert)
        Text = TextFuer(Konto, KontoLabel);
    return gewechselt;
}

// The amount must be negative here: -50 becomes an order over 50. Auftrag is overwritten by the
// dialog's result, and zero or less is normalised to -1, so later code can test for a prepared
// order with Auftrag > 0.
bool ManuelleSollstellung::UeberweisungErstellen(Money betrag, TMain_DM& mainDM, const UeberweisungDialog& dialog)
{
    if (Konto < 0) {
        showInformation(QStringLiteral("Bitte klicken Sie zuerst den Schalter \"K\" und wählen Sie ein Konto aus."));
        return false;
    }
    if (betrag.isZero()) {
        showInformation(QStringLiteral("Bitte geben Sie einen Betrag ein."));
        return false;
    }
    if (betrag > Money()) {
        showInformation(QStringLiteral("Eine Überweisung kann nur für ein Guthaben (-Betrag) erstellt werden."));
        return false;
    }
    UeberweisungsVorgabe v;
    v.Onr = Haus;
    v.Knr = Konto;
    v.Betrag = -betrag;
    v.VZweck1 = Text;
    mainDM.GetEmpfaengerBank(Konto > 199999 ? 1 : 3, Haus, Konto, v.Empf, v.EmpfKonto, v.EmpfBlz, v.EmpfBank);
    Query q(m_conn, QStringLiteral("SELECT LEVBANKNR, LEVBANKNR2, BSONST FROM OBJEKTE WHERE ONR = :ONR"));
    q.bind("ONR", Haus);
    if (q.execFirst()) {
        // The second bank applies just to owner accounts in a house whose BSONST is 2; everyone
        // else is paid from LEVBANKNR.
        const bool zweite = Konto > 199999 && q.asInt(QStringLiteral("BSONST")) == 2;
        v.BankNr = int(q.asInt(zweite ? QStringLiteral("LEVBANKNR2") : QStringLiteral("LEVBANKNR")));
    }
    q.close();
    Auftrag = dialog ? dialog(v) : -1;
    if (Auftrag <= 0)
        Auftrag = -1;
    return Auftrag > 0;
}

bool ManuelleSollstellung::Sollstellen(const SlotBetraege& betraege, Money betrag)
{
    if (Konto < 0) {
        showInformation(QStringLiteral("Bitte klicken Sie den Schalter \"K\" und wählen Sie ein Konto aus."));
        return false;
    }
    Money summe = betrag;
    // Outside the credit mode the betrag argument is ignored and slots 1 to 8 are added up; index
    // 0 is not counted. Slots that cancel out, such as 50 and -50, are refused like an empty
    // input.
    if (!Gn) {
        summe = Money();
        for (int n = 1; n <= 8; ++n)
            summe += betraege[size_t(n)];
    }
    if (summe.isZero()) {
        showInformation(QStringLiteral("Bitte geben Sie einen Betrag ein."));
        return false;
    }
    // The payment kinds of the side of the house written to; a credit note is one item and needs none.
    const VZArten_Typ arten = Gn ? VZArten_Typ{} : HausKontext::laden(m_conn, Haus).value_or(HausKontext{}).vzArten(Konto);
    try {
        Ergebnis = m_dm2.WriteSollstellung(Haus, Konto, Datum, QString(), 0, summe, QString(), Text, -1, arten,
                                           Gn ? SlotBetraege{} : betraege, Gn, SevKonto, 7);
        // The posting has to be written first because its number is what the order stores in OP.
        // Both changes share one commit, so an error in the second also takes back the first.
        if (Auftrag > 0) {
            Query u(m_conn, QStringLiteral("UPDATE AUFTRAG SET OP = :OP WHERE ANR = :ANR"));
            u.bind("OP", Ergebnis).bind("ANR", Auftrag).exec();
        }
        m_conn.commitRetaining();
    } catch (...) {
        m_conn.rollbackRetaining();
        throw;
    }
    return true;
}

// Text, TextGeaendert and Datum survive, so an edited text is reused for the next posting. With
// Konto back at -1, the next KontoGewaehlt reports a change of side and has the payment kinds
// loaded again.
void ManuelleSollstellung::Weitere()
{
    Konto = -1;
    Auftrag = -1;
    KontoLabel.clear();
    SevKonto = 0;
}

// The unit is the account number without its side offset, divided by 100 and rounded down: 100312
// and 200300 both give unit 3. Without an account, unit 3 leads to 200300 when hausArt is 1 and to
// 100300 otherwise.
std::pair<int, int> ManuelleSollstellung::GotoZiel(int konto, int hausArt, int aktEinheit)
{
    if (konto > 0)
        return {konto, konto < 200000 ? (konto - 100000) / 100 : (konto - 200000) / 100};
    return {aktEinheit * 100 + (hausArt == 1 ? 200000 : 100000), aktEinheit};
}

// The zero check comes first and applies to online turnovers too. The comparison with onlineBetrag
// is exact to the cent and is skipped when ohneOnlinePruefung is set.
std::optional<QString> ManSollBPruefen(Money summe, bool nullErlaubt, bool online, bool ohneOnlinePruefung, Money onlineBetrag,
                                       const QString& geldSymbol)
{
    if (summe.isZero() && !nullErlaubt)
        return QStringLiteral("Bitte einen Betrag eingeben.");
    if (!online || ohneOnlinePruefung || summe == onlineBetrag)
        return std::nullopt;
    return QStringLiteral("Sie buchen einen Online-Umsatz. Die Summe der eingegebenen Zahlungen muss ") + onlineBetrag.toString() +
           u' ' + geldSymbol + QStringLiteral(" sein.");
}

} // namespace kovaro
