// A statement run from the deletion of the previous results to the computed rows, as one unit of
// work, and the claim of the house that keeps a second workstation out meanwhile.
#include "statements/abr_ausfuehrung.h"

#include "bookkeeping/bank_sperre.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/progress.h"
#include "statements/abr_anteile.h"
#include "statements/abr_empfaenger.h"
#include "statements/abr_lauf.h"
#include "statements/abr_optionen.h"
#include "statements/abr_schluessel.h"
#include "statements/abrechnung.h"

namespace kovaro {

using db::Query;

// Tries to claim the house and keeps the outcome in m_gehalten. The destructor goes by it, so an
// object whose claim was refused releases nothing.
AbrHausSperre::AbrHausSperre(db::Connection& conn, int onr) : m_conn(conn), m_onr(onr)
{
    m_gehalten = BankSperre(conn).Sperren(satz(onr));
}

AbrHausSperre::~AbrHausSperre()
{
    if (!m_gehalten)
        return;
    // An exception that left the destructor would end the program.
    try {
        BankSperre(m_conn).Freigeben(satz(m_onr));
    } catch (const std::exception&) {
        // A lost connection releases nothing; the start-up clears the row of a gone attachment.
    }
}

// The inner join makes a house without a matching VERWALTER row look like an unknown house: both
// give an empty string.
QString VerwalterOrtDesHauses(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select v.VERWORT from OBJEKTE o join VERWALTER v on v.NR = o.VERWNR where o.ONR = :IONR"));
    q.bind("IONR", onr);
    return q.execFirst() ? q.asString(QStringLiteral("VERWORT")).trimmed() : QString();
}

// Fills the defaults of a run from the house row, then looks up the heating account, the two bank
// texts and, in modes 4 and 5, the number of months. Without a house row the fields read from it
// keep what `v` held before, while the heating account and bank texts are still set anew.
void LeseHausVorgaben(db::Connection& conn, int onr, int modus, AbrVorgaben& v)
{
    Query h(conn, QStringLiteral("select Art, OStrasse, OPLZOrt, HEIZEXTERN, WiplHeizK, GesHeizK, GesHeizKNetto, GesWWK, "
                                 "GesKWKosten, GESKWNETTO, LEVBankNr, LEVBankNr2, WIDATENALT from objekte where ONR=:IONR"));
    h.bind("IONR", onr);
    // The -1 stays when there is no house row, and the bank lookups still run with it. A number
    // without a BANKEN row gives an empty text.
    int bank1 = -1, bank2 = -1;
    if (h.execFirst()) {
        v.hausArtText = h.asString(QStringLiteral("ART")).trimmed();
        v.hausAnschrift = v.hausArtText + u' ' + h.asString(QStringLiteral("OSTRASSE")).trimmed() + QStringLiteral(", ") +
                          h.asString(QStringLiteral("OPLZORT")).trimmed();
        v.heizIntern = h.asString(QStringLiteral("HEIZEXTERN")) == u'N';
        // Modes 4 and 5 take the planned amount alone and leave the net amount and the tax rate in
        // `v` untouched.
        if (modus == 4 || modus == 5) {
            v.heizKGesamt = RoundBetrag(h.asDouble(QStringLiteral("WIPLHEIZK")));
        } else {
            v.heizKGesamt = RoundBetrag(h.asDouble(QStringLiteral("GESHEIZK")) + h.asDouble(QStringLiteral("GESWWK")) +
                                        h.asDouble(QStringLiteral("GESKWKOSTEN")));
            v.heizKNetto = RoundBetrag(h.asDouble(QStringLiteral("GESHEIZKNETTO")) + h.asDouble(QStringLiteral("GESKWNETTO")));
            // The rate follows from gross and net: 1190 / 1000 - 1 = 0.19. A net amount of 0 gives
            // rate 0 instead of a division by zero.
            v.heizKUstSatz = v.heizKNetto == 0 ? 0 : RoundBetrag(v.heizKGesamt / v.heizKNetto - 1);
        }
        v.widatenAlt = h.asString(QStringLiteral("WIDATENALT")).trimmed() == u'J';
        bank1 = int(h.asInt(QStringLiteral("LEVBANKNR"), -1));
        bank2 = int(h.asInt(QStringLiteral("LEVBANKNR2"), -1));
    }
    h.close();
    v.heizKonto.clear();
    // When several accounts carry the mark, the lowest account number wins; without internal
    // heating the field stays empty.
    if (v.heizIntern) {
        Query k(conn, QStringLiteral("select KNR from konten where ONR=:ONR and BHEIZ=:BHEIZ order by KNR"));
        k.bind("ONR", onr).bind("BHEIZ", "J");
        if (k.execFirst())
            v.heizKonto = QString::number(k.asInt(QStringLiteral("KNR")));
    }
    auto bankText = [&](int nr) -> QString {
        Query b(conn, QStringLiteral("select Bezeichnung, Konto, BLZ, Inhaber from banken where NR=:IONR"));
        b.bind("IONR", nr);
        if (!b.execFirst())
            return QString();
        return b.asString(QStringLiteral("BEZEICHNUNG")).trimmed() + QStringLiteral(", Konto ") +
               b.asString(QStringLiteral("KONTO")).trimmed() + QStringLiteral(", BLZ ") + b.asString(QStringLiteral("BLZ")).trimmed() +
               u' ' + b.asString(QStringLiteral("INHABER")).trimmed();
    };
    v.bankText1 = bankText(bank1);
    v.bankText2 = bankText(bank2);
    if (modus == 4 || modus == 5) {
        Query z(conn, QStringLiteral("select SOLL from Vorausz where ONR=:IONR and KKLASSE=15"));
        z.bind("IONR", onr);
        // The previous value of zahlMonate goes into the conversion, so the caller has to set it
        // beforehand. Without a row of class 15 the number becomes 0.
        v.zahlMonate = z.execFirst() ? ZahlMonateAusSoll(int(z.asInt(QStringLiteral("SOLL"))), v.zahlMonate) : 0;
    }
}

namespace {

// Clears the house for a new run. The three result tables are emptied for the house whatever the
// period, whereas NKANPASS loses rows of other periods only, and only in modes 1 to 5.
void loescheErgebnisse(db::Connection& conn, int onr, int modus, const QDate& von, const QDate& bis)
{
    // A row goes only when both its start and its end differ from the run's; one that shares just
    // the start date stays.
    auto folgezeilen = [&](const char* tabelle) {
        Query q(conn, QStringLiteral("delete from %1 where ONR = :IONR and (AbrVon <> :DT1 and AbrBis <> :DT2)")
                          .arg(QLatin1String(tabelle)));
        q.bind("IONR", onr).bind("DT1", von).bind("DT2", bis).exec();
    };
    // The credits and back payments (NKGUTNA) are left alone: rows of other periods may still be
    // waiting to be posted, and those of this period are brought up to the new result per account.
    if (modus >= 1 && modus <= 5)
        folgezeilen("nkanpass");
    for (const char* tabelle : {"nkmaster", "nkdetail", "abranteile"})
        Query(conn, QStringLiteral("delete from %1 where ONR = :IONR").arg(QLatin1String(tabelle))).bind("IONR", onr).exec();
}

// Gives both kinds of run the same starting point. Loading comes first, because the marking works
// on the filled slots.
AbrSchluessel markierteSchluessel(db::Connection& conn, int onr)
{
    AbrSchluessel s = LadeUmlageschluessel(conn, onr, false);
    MarkiereBenutzteUmlageschluessel(conn, onr, s);
    return s;
}

} // namespace

// Runs a statement from deletion to commit. Each return before the commit, and each exception,
// leaves the unit of work uncommitted and thus the old results in place; `ausgefuehrt` is set only
// after the commit, so the caller can tell the outcomes apart.
AbrErgebnis FuehreAbrechnungAus(TMain_DM& dm, TDM_2& dm2, const AbrAuftrag& a, const FestbetragSchritt& festbetraege,
                                ProgressReporter* progress)
{
    db::Connection& conn = dm.IBDatabase1;
    const AbrUmgebung& u = a.umgebung;
    const int onr = u.onr();
    AbrErgebnis e;
    e.rechNr = a.rechNr;
    // Opened before the first deletion. WriteAbrAnteile sees the open unit and skips its own
    // commits, which would otherwise make the deletion permanent before the new results exist.
    db::UnitOfWork einheit(conn);
    loescheErgebnisse(conn, onr, u.modus, a.vorgaben.abrVon, a.vorgaben.abrBis);

    AbrLauf lauf;
    lauf.schluessel = markierteSchluessel(conn, onr);
    CalcSchluesselTotals(conn, u, lauf.schluessel, a.basisBis);
    // The step is optional: an empty function is skipped. It receives the slots with their totals
    // already calculated, and false ends the run.
    if (festbetraege && !festbetraege(a.vorgaben.abrSeite, lauf.schluessel))
        return e; // the unit rolls back: the previous results stay

    // The accounts have to be chosen before WriteAbrAnteile and the recipient count below, which
    // both select by KABRECHNEN.
    SetzeAbrechnen(conn, onr, u.modus, a.vorgaben.abrSeite, a.zielZeilen);
    // Generators do not take part in a rollback, so an abandoned run leaves a gap in the ids.
    e.abrId = int(conn.nextGeneratorValue(QStringLiteral("KOVA_GEN")));
    WriteAbrAnteile(conn, u, lauf.schluessel, e.abrId, a.vorgaben.abrSeite, a.basisBis);

    lauf.rechNr = a.rechNr;
    lauf.rlAnteile = a.rlAnteile;
    if (progress) {
        // One step per recipient: the chosen residents' and owners' accounts.
        Query n(conn, QStringLiteral("select count(*) as ANZ from konten where ONR=:IONR and KABRECHNEN=2 and KNR>=100000"));
        n.bind("IONR", onr);
        const int anzahl = n.execFirst() ? int(n.asInt(QStringLiteral("ANZ"))) : 0;
        n.close();
        // 25 recipients give steps of 4 percent; with none, a single step of 100 avoids the
        // division by zero.
        progress->setStep(anzahl > 0 ? 100.0 / anzahl : 100.0);
    }
    try {
        ComputeAbrechnung(dm, dm2, u, a.vorgaben, lauf, progress);
    } catch (const AbrechnungAbgebrochen&) {
        // Only the cancellation becomes a result; other exceptions pass on to the caller, and the
        // unit rolls back then too.
        e.abgebrochen = true;
        return e; // the unit rolls back: the previous results stay
    }
    // Determined inside the unit, after the computation, so that it works on the new rows before
    // they are committed.
    e.nichtVerteilt = NichtVerteilteKosten(conn, dm2,
                                           {.onr = onr,
                                            .modus = u.modus,
                                            .hausArt = u.haus.hausArt(),
                                            .von = a.vorgaben.abrVon,
                                            .bis = a.vorgaben.abrBis,
                                            .kostenArt = a.vorgaben.kostenArt,
                                            .heizIntern = a.vorgaben.heizIntern});
    NichtVerteiltMerken(onr, e.nichtVerteilt);

    if ((u.modus == 3 || u.modus == 4) && u.haus.hausArt() == 1) {
        // One row is enough to know that another number than 1 occurs. Without any detail rows
        // nurAbrNr1 becomes true as well.
        Query n(conn, QStringLiteral("select first 1 ABRNR as Anz from nkdetail where ONR=:ONR and ABRNR<>1"));
        n.bind("ONR", onr);
        e.nurAbrNr1 = !n.execFirst();
    }
    einheit.hausGeaendert(onr);
    einheit.commit();
    e.ausgefuehrt = true;
    // Replaces the starting number set at the top with the one the run's state holds after the
    // computation.
    e.rechNr = lauf.rechNr;
    e.schluessel = lauf.schluessel;
    return e;
}

// The short form of a run: it prepares the key values but computes no statement, and returns the
// id under which the rows were written.
int FuehreHeizkostenLaufAus(db::Connection& conn, const AbrUmgebung& u, const QStringList& zielZeilen, const QDate& von,
                            const QDate& bis)
{
    const int onr = u.onr();
    db::UnitOfWork einheit(conn);
    // The heating statement writes key values of its own run only (one row per account: the last
    // run's key values go), removed again once its statements are out. The results the house's last
    // statement run left, which the owners' reconciliation reads, stay as they are.
    Query(conn, QStringLiteral("delete from abranteile where ONR = :IONR")).bind("IONR", onr).exec();
    // House kind 1 is settled on the owners' side (8), the other kinds on the residents' side (7).
    const int seite = u.haus.hausArt() == 1 ? 8 : 7;
    AbrSchluessel schluessel = markierteSchluessel(conn, onr);
    CalcSchluesselTotals(conn, u, schluessel, bis);
    SetzeAbrechnen(conn, onr, 10, seite, zielZeilen);
    const int abrId = int(conn.nextGeneratorValue(QStringLiteral("KOVA_GEN")));
    WriteAbrAnteile(conn, u, schluessel, abrId, seite, bis);
    einheit.hausGeaendert(onr);
    einheit.commit();
    return abrId;
}

// Puts chosen accounts (2) back to 1, which takes them out of the "KABRECHNEN above 1" selection;
// accounts marked 3 keep their mark.
void BescheinigungVorbereiten(db::Connection& conn, int onr)
{
    db::UnitOfWork einheit(conn);
    Query(conn, QStringLiteral("update konten set kabrechnen=1 where kabrechnen=2 and onr=:IONR")).bind("IONR", onr).exec();
    einheit.commit();
}

// Stores the invoice number after a run. No unit of work is opened here, so a caller that needs
// both updates to stand or fall together has to open one.
void RechNrUebernehmen(db::Connection& conn, int onr, int rechNr, bool imAuftragEigentuemer)
{
    if (imAuftragEigentuemer) {
        // Relies on the KABRECHNEN marks of the run still being set. The owners' numbers count up
        // by one while the house number is set outright, so a second call would raise the owners'
        // numbers again.
        Query e(conn, QStringLiteral("update eigentuemer set RECHNR=RECHNR+1 where ONR=:IONR "
                                     "and KNR IN(select KNR from konten where ONR=:IONR2 and KABRECHNEN=2)"));
        e.bind("IONR", onr).bind("IONR2", onr).exec();
    }
    Query(conn, QStringLiteral("update objekte set RECHNR=:IR where ONR=:IONR")).bind("IR", rechNr).bind("IONR", onr).exec();
}

// An unknown house gives 0.
int GespeicherteRechNr(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select rechnr from objekte where ONR=:IONR"));
    q.bind("IONR", onr);
    return q.execFirst() ? int(q.asInt(QStringLiteral("RECHNR"))) : 0;
}

namespace {

// The order is tied to the indices used in TexteInVorgaben, because reading and writing go by
// position. AbrTexte must not have more elements than this list, or the loops would run past its
// end.
const char* const kAbrTextSpalten[] = {"ABRNKEINLTEXT",  "ABRNKABSCHLTEXTNACHZ",  "ABRNKABSCHLTEXTGUTH", "ABRWEGEINLTEXT",
                                       "ABRWEGABSCHLTEXTNACHZ", "ABRWEGABSCHLTEXTGUTH", "WIPLEINLTEXT", "WIPLABSCHLTEXT"};

// Line ends are unified first, so that no carriage return stays at the end of a line. Only the
// first three lines are kept: "a", "b", "c", "d" on four lines gives a, b, c. An empty text gives
// one empty line, not an empty list.
QStringList abrTextZeilen(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(u'\n').mid(0, 3);
}

} // namespace

AbrTexte LeseAbrTexte(db::Connection& conn, int onr)
{
    QStringList spalten;
    for (const char* s : kAbrTextSpalten)
        spalten << QLatin1String(s);
    Query q(conn, QStringLiteral("select %1 from objekte where ONR=:IONR").arg(spalten.join(QStringLiteral(", "))));
    q.bind("IONR", onr);
    AbrTexte t;
    if (q.execFirst())
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = q.asString(QLatin1String(kAbrTextSpalten[i]));
    return t;
}

// Writes every text at once through the parameters T0, T1 and so on. A caller that changes one
// text has to fill the others first, for instance with LeseAbrTexte, or they are overwritten.
void SchreibeAbrTexte(db::Connection& conn, int onr, const AbrTexte& texte)
{
    QStringList zuweisungen;
    for (size_t i = 0; i < texte.size(); ++i)
        zuweisungen << QStringLiteral("%1=:T%2").arg(QLatin1String(kAbrTextSpalten[i])).arg(i);
    Query u(conn, QStringLiteral("update objekte set %1 where ONR=:IONR").arg(zuweisungen.join(QStringLiteral(", "))));
    for (size_t i = 0; i < texte.size(); ++i)
        u.bind(QStringLiteral("T%1").arg(i), texte[i]);
    u.bind("IONR", onr).exec();
}

// The limit of three lines applies to the copies in `v` only; the stored texts stay whole.
void TexteInVorgaben(const AbrTexte& t, AbrVorgaben& v)
{
    v.einlBewohner = abrTextZeilen(t[NkEinl]);
    v.abschlBewohnerNachzahlung = abrTextZeilen(t[NkNachz]);
    v.abschlBewohnerGuthaben = abrTextZeilen(t[NkGuth]);
    v.einlEigentuemer = abrTextZeilen(t[WegEinl]);
    v.abschlEigentuemerNachzahlung = abrTextZeilen(t[WegNachz]);
    v.abschlEigentuemerGuthaben = abrTextZeilen(t[WegGuth]);
    v.einlWipl = abrTextZeilen(t[WiplEinl]);
    v.abschlWipl = abrTextZeilen(t[WiplAbschl]);
}

} // namespace kovaro
