/*
 * Holds the checks, the loading and the storing of a scheduled payment, all working on one
 * ZTerminEingabe. Loading fills it from the payment row and, for a split head, from the rows of
 * its group; the checks return the first message that applies or nothing. The writer then stores
 * it as a single row, a series or a split inside one unit of work. It does not run the checks
 * itself and relies on them, for instance on a series having at least one date.
 */
#include "payments/zt_edit.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"


namespace kovaro {

using db::Query;

namespace {

const QString kZTGesamtZuerst = QStringLiteral("Geben Sie bitte zuerst den Gesamtbetrag ein, der gesplittet werden soll.");

/// A text cut to its column's length; NULL for an empty text.
db::DbValue ztSpalte(const QString& text, int laenge)
{
    return text.isEmpty() ? db::DbValue() : db::DbValue(text.left(laenge));
}

bool ztHatAnteile(const HDAnteile& a)
{
    for (int art = 1; art <= 4; ++art)
        if (!a.Zeile[size_t(art)].Betrag.isZero())
            return true;
    return false;
}

// Account 99990 with house 12 gives 0, another account with house 12 keeps 12. Later lookups by
// the stored house therefore search the transit account under house 0.
int ztHausFuer(int konto, int haus)
{
    return konto == kZTDurchlaufKonto ? 0 : haus;
}

} // namespace

QString ZTFuerCaption(int uart)
{
    return uart == kZTRuecklage ? QStringLiteral("Rücklagen:") : QStringLiteral("Lieferant:");
}

// The first check that fails decides the message, so the order of the checks is the order in which
// the user is led through the pages.
std::optional<ZTMeldung> ZTPruefen(const ZTerminEingabe& e)
{
    // Changed payments may have amount 0, and a series brings its amounts with its dates. Negative
    // amounts pass.
    if (e.neu() && !e.Serie && e.Betrag.isZero())
        return ZTMeldung{QStringLiteral("Geben Sie bitte einen Betrag ungleich Null ein."), 2, ZTMeldung::Fokus::Betrag};
    if (e.LiefNr < 0)
        return ZTMeldung{QStringLiteral("Bitte wählen Sie \"%1\" aus.").arg(ZTFuerCaption(e.UArt)), 1};
    if (!e.Split && e.Konto < 0)
        return ZTMeldung{QStringLiteral("Bitte wählen Sie ein Konto aus."), 1};
    if (e.Split && e.Teile.isEmpty())
        return ZTMeldung{QStringLiteral("Geben Sie mindestens einen Split ein (Schalter \"+\" klicken)."), 1};
    // Name, account and bank code of the payee are required, and blanks count as empty. The bank's
    // name is not checked.
    if (e.Ueberweisung &&
        (e.Empfaenger.trimmed().isEmpty() || e.EmpfKonto.trimmed().isEmpty() || e.EmpfBlz.trimmed().isEmpty()))
        return ZTMeldung{QStringLiteral("Sie möchten bei Fälligkeit eine Überweisung erzeugen. Bitte geben Sie die "
                                        "Empfängerdaten vollständig ein."),
                         3};
    // A split is left out because its rows take their texts from the parts, not from this field.
    if (!e.Split && e.Text.trimmed().isEmpty())
        return ZTMeldung{QStringLiteral("Geben Sie bitte einen Buchungstext ein."), 1, ZTMeldung::Fokus::Text};
    return std::nullopt;
}

QString ZTUeberweisungFrage()
{
    return QStringLiteral("Möchten Sie bei Fälligkeit des Zahlungstermins eine Überweisung erzeugen?");
}

QString ZTUeberweisungMarkiert()
{
    return QStringLiteral("\"Bei Fälligkeit Überweisung erzeugen\" wurde markiert. Bitte Daten der Überweisung "
                          "überprüfen (Register Überweisung) und erneut speichern.");
}

// Compares each date with the first: 100, 100, 120 is refused at the third. A series without dates
// falls through to the amount field, which is why callers run ZTOhneGesamtBetrag beforehand.
std::optional<ZTMeldung> ZTGesamtBetrag(const ZTerminEingabe& e, Money& gesamt)
{
    if (e.Serie && !e.Termine.isEmpty()) {
        gesamt = e.Termine.first().Betrag;
        for (const ZTDatum& d : e.Termine)
            if (d.Betrag != gesamt)
                return ZTMeldung{QStringLiteral("Der Gesamtbetrag kann nicht gesplittet werden. Die Eingabe von Splits kann "
                                                "nur für regelmäßige Zahlungen mit gleichen Beträgen generiert werden. Bitte "
                                                "regelmäßige Beträge ändern bzw. für unterschiedliche Beträge separate "
                                                "Zahlungstermine generieren."),
                                 2};
        return std::nullopt;
    }
    gesamt = e.Betrag;
    return std::nullopt;
}

std::optional<ZTMeldung> ZTOhneGesamtBetrag(const ZTerminEingabe& e)
{
    // For a series it is enough that a date exists; its amount is not looked at here.
    if (e.Serie ? e.Termine.isEmpty() : e.Betrag.isZero())
        return ZTMeldung{kZTGesamtZuerst, 2, ZTMeldung::Fokus::Betrag};
    return std::nullopt;
}

Money ZTSummeTeile(const ZTerminEingabe& e)
{
    Money summe;
    for (const ZTSplitTeil& t : e.Teile)
        summe += t.Betrag;
    return summe;
}

std::optional<ZTMeldung> ZTSplitHinzufuegenPruefen(const ZTerminEingabe& e)
{
    if (auto m = ZTOhneGesamtBetrag(e))
        return m;
    // Tested before the new part is added: with seven parts an eighth is allowed, with eight the
    // next is refused.
    if (e.Teile.size() >= kZTMaxSplitTeile)
        return ZTMeldung{QStringLiteral("Es dürfen nicht mehr als 8 Splitbuchungen angegeben werden."), 1};
    Money gesamt;
    // The amount is dropped; what counts here is whether the dates agree on one.
    return ZTGesamtBetrag(e, gesamt);
}

std::optional<ZTMeldung> ZTVorSchreibenPruefen(const ZTerminEingabe& e)
{
    if (e.Split) {
        // Must come before ZTGesamtBetrag, so that an empty series is reported as a missing amount
        // and not compared through the amount field.
        if (auto m = ZTOhneGesamtBetrag(e))
            return m;
        Money gesamt;
        if (auto m = ZTGesamtBetrag(e, gesamt))
            return m;
        const Money summe = ZTSummeTeile(e);
        // The amounts must match exactly: a total of 100.00 with parts of 60.00 and 30.00 is
        // refused, and the message shows 100.00 and 90.00.
        if (summe != gesamt)
            return ZTMeldung{QStringLiteral("Zahlungstermin kann nicht gespeichert werden. Der Gesamtbetrag (%1) muss gleich "
                                            "der Summe der Splitbeträge (%2) sein.")
                                 .arg(gesamt.toString(), summe.toString()),
                             1};
        return std::nullopt;
    }
    // einzelnSpeichern takes the first date without looking whether there is one, so an empty
    // series has to stop here.
    if (e.Serie && e.Termine.isEmpty())
        return ZTMeldung{QStringLiteral("Bitte generieren Sie mindestens einen Zahlungstermin (Datum und Betrag)."), 2};
    return std::nullopt;
}

// Dots are taken as thousands separators and the comma as the decimal sign: "19,00 %" becomes 19
// and "1.234,5" becomes 1234.5.
double ZTUstTextToFloat(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'%'))
        t.chop(1);
    // Dots must go before the comma turns into one; the other way round "19,00" would end as 1900.
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// --- Household-services shares ------------------------------------------------------------------------

void ZTWriteHDBuch(db::Connection& conn, int ztnr, int gruppe, const HDAnteile& anteile, int uart, int liefNr)
{
    if (uart == kZTRuecklage)
        return;
    // Deleting first and inserting anew means that a line whose amount is now 0 vanishes instead
    // of keeping its old row.
    Query(conn, QStringLiteral("delete from hdbuch where ZTNR=:ZTNR")).bind("ZTNR", ztnr).exec();
    Query neu(conn, QStringLiteral("INSERT INTO HDBUCH (NR, ZTNR, ART, BETRAG, TEXT, LIEFKNR, BETRAG_GES, BETRAG_MATERIAL, GROUPNR) "
                                   "VALUES (GEN_ID(HDBUCH_NR_GEN, 1), :ZTNR, :ART, :BETRAG, :TEXT, :LIEFKNR, :GES, :MATERIAL, "
                                   ":GROUPNR)"));
    for (int art = 1; art <= 4; ++art) {
        const HDZeile& z = anteile.Zeile[size_t(art)];
        if (z.Betrag.isZero())
            continue;
        const bool mitRechnung = art >= 3;
        neu.bind("ZTNR", ztnr).bind("ART", art).bind("BETRAG", z.Betrag.toDecimal()).bind("TEXT", ztSpalte(z.Text, 50));
        neu.bind("LIEFKNR", mitRechnung && liefNr >= 0 ? db::DbValue(int64_t(liefNr)) : db::DbValue());
        neu.bind("GES", (mitRechnung ? z.Gesamt : Money()).toDecimal());
        neu.bind("MATERIAL", (mitRechnung ? z.Material : Money()).toDecimal());
        // Group 0 is how callers say that there is no series group; it is stored as NULL.
        neu.bind("GROUPNR", gruppe >= 1 ? db::DbValue(int64_t(gruppe)) : db::DbValue());
        neu.exec();
    }
}

// --- Reading ---------------------------------------------------------------------------------------------

QString ZTKontoBez(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select KBEZ from konten where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() ? q.asString(QStringLiteral("KBEZ")) : QString();
}

std::pair<int, QString> ZTHausDaten(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select BSONST, OBEZ from objekte where ONR=:ONR"));
    q.bind("ONR", onr);
    // An unknown house yields kind 0 and the bare suffix. A house named "Haus A" gives "Haus A
    // Rücklagen".
    if (!q.execFirst())
        return {0, QStringLiteral(" Rücklagen")};
    return {int(q.asInt(QStringLiteral("BSONST"))), q.asString(QStringLiteral("OBEZ")).trimmed() + QStringLiteral(" Rücklagen")};
}

int ZTRLPos(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select RLPOS from konten where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    // A missing account and an account without a position both give -1, so a stored position 0
    // stays distinct from none.
    if (!q.execFirst() || q.isNull(QStringLiteral("RLPOS")))
        return -1;
    return int(q.asInt(QStringLiteral("RLPOS")));
}

std::optional<std::pair<int, QString>> ZTEinzigerKreditor(db::Connection& conn)
{
    // With exactly one account the sum of the numbers is that account's number, so one query
    // answers both questions. With two or more the sum means nothing and is not used.
    Query q(conn, QStringLiteral("select count(KNR) as anz, Sum(KNR) as knr from konten where KKLASSE=71"));
    if (!q.execFirst() || q.asInt(QStringLiteral("ANZ")) != 1)
        return std::nullopt;
    const int knr = int(q.asInt(QStringLiteral("KNR")));
    Query n(conn, QStringLiteral("select KBEZ from konten where KKLASSE=71 and KNR=:KNR"));
    n.bind("KNR", knr);
    return std::pair{knr, n.execFirst() ? n.asString(QStringLiteral("KBEZ")) : QString()};
}

void ZTEmpfaengerLaden(ZTerminEingabe& e)
{
    // Cleared before the guard, so that removing the payee does not leave the previous payee's
    // bank details behind.
    e.Empfaenger.clear();
    e.EmpfKonto.clear();
    e.EmpfBlz.clear();
    e.EmpfBank.clear();
    if (e.LiefNr < 0 || !Main_DM)
        return;
    // For kind 4 the receiver is found by house and reserve investment account, although the guard
    // above looks at LiefNr. A supplier is looked up by its number alone, with -1 in place of a
    // house.
    if (e.UArt == kZTRuecklage)
        Main_DM->GetEmpfaengerBank(kZTRuecklage, e.Haus, e.RlaKnr, e.Empfaenger, e.EmpfKonto, e.EmpfBlz, e.EmpfBank);
    else
        Main_DM->GetEmpfaengerBank(kZTLieferant, -1, e.LiefNr, e.Empfaenger, e.EmpfKonto, e.EmpfBlz, e.EmpfBank);
}

std::optional<ZTerminEingabe> ZTerminLesen(db::Connection& conn, int ztnr)
{
    Query q(conn, QStringLiteral("select * from ztermin where ZTNR=:ZTNR"));
    q.bind("ZTNR", ztnr);
    if (!q.execFirst())
        return std::nullopt;
    ZTerminEingabe e;
    e.Ztnr = ztnr;
    e.LiefNr = int(q.asInt(QStringLiteral("LIEFNR"), -1));
    // Other stored kinds are taken into the editor as kind 2 and would be written back as such.
    e.UArt = q.asInt(QStringLiteral("UART")) == kZTRuecklage ? kZTRuecklage : kZTLieferant;
    if (e.UArt == kZTRuecklage)
        e.RlaKnr = int(q.asInt(QStringLiteral("RLAKNR"), -1));
    e.Haus = int(q.asInt(QStringLiteral("HAUS")));
    e.Konto = int(q.asInt(QStringLiteral("KONTO"), -1));
    e.Text = q.asString(QStringLiteral("TEXT"));
    e.Betrag = moneyOf(q, QStringLiteral("BETRAG"));
    e.Faellig = q.asDate(QStringLiteral("FAELLIG"));
    e.Mwst = moneyOf(q, QStringLiteral("MWST")).toDouble();
    e.Ueberweisung = q.asString(QStringLiteral("SOLLUEB")) == QStringLiteral("J");
    e.GKonto = int(q.asInt(QStringLiteral("GKONTO"), -1));
    e.VZweck1 = q.asString(QStringLiteral("VZWECK1"));
    e.VZweck2 = q.asString(QStringLiteral("VZWECK2"));
    // Only the head has its own number in SPLITNR. Another row of the group, loaded by its number,
    // comes back as a single payment with SplitNr -1.
    const bool kopf = !q.isNull(QStringLiteral("SPLITNR")) && q.asInt(QStringLiteral("SPLITNR")) == ztnr;
    q.close();

    if (kopf) {
        e.Split = true;
        e.SplitNr = ztnr;
        Query t(conn, QStringLiteral("select Haus, Konto, KontoStr as Bezeichnung,Text,Mwst,Betrag from ztermin where "
                                     "SPLITNR=:SPLITNR order by ZTNR"));
        // Brings the head too, as the first part, because the head's number is drawn before those
        // of the other parts.
        t.bind("SPLITNR", ztnr);
        for (t.exec(); t.next();) {
            ZTSplitTeil teil;
            teil.Haus = int(t.asInt(QStringLiteral("HAUS")));
            teil.Konto = int(t.asInt(QStringLiteral("KONTO")));
            teil.KontoStr = t.asString(QStringLiteral("BEZEICHNUNG"));
            teil.Text = t.asString(QStringLiteral("TEXT"));
            teil.Mwst = moneyOf(t, QStringLiteral("MWST")).toDouble();
            teil.Betrag = moneyOf(t, QStringLiteral("BETRAG"));
            e.Teile << teil;
        }
        // The names are fetched in a second pass, after the rows have been read to the end.
        for (ZTSplitTeil& teil : e.Teile)
            teil.Name = ZTKontoBez(conn, teil.Haus, teil.Konto);
        // The head row holds just the first part's amount. Parts of 300 and 200 make the total
        // 500, which ZTVorSchreibenPruefen later compares with their sum.
        e.Betrag = ZTSummeTeile(e);
    }
    e.RLPos = e.UArt == kZTRuecklage ? ZTRLPos(conn, e.Haus, e.Konto) : -1;
    if (e.Konto >= 0)
        e.KontoStr = KontoNrToText(e.Konto) + u' ' + ZTKontoBez(conn, e.Haus, e.Konto);
    // Suppliers are looked up under house 0, a reserve payee under the payment's own house.
    if (e.LiefNr >= 0)
        e.LiefStr = KontoNrToText(e.LiefNr) + u' ' +
                    ZTKontoBez(conn, e.UArt == kZTLieferant ? 0 : e.Haus, e.LiefNr);
    // Comes last because it reads payee kind, payee, house and reserve investment account from the
    // fields filled above.
    ZTEmpfaengerLaden(e);
    return e;
}

std::unique_ptr<db::Zeilensperre> ZTerminSperren(db::Connection& conn, int ztnr)
{
    return db::Zeilensperre::nehmen(conn, QStringLiteral("ZTERMIN"), QString::number(ztnr), [&] {
        // Run for its row lock, not for its data. A row that no longer exists is not reported
        // here; ZTerminLesen returns nothing for it.
        Query q(conn, QStringLiteral("select ZTNR from ztermin where ZTNR=:ZTNR with lock"));
        q.bind("ZTNR", ztnr);
        (void)q.execFirst();
        q.close();
    });
}

// --- Writing ---------------------------------------------------------------------------------------------

int ZTerminSchreiber::zeileSchreiben(const ZTerminEingabe& e, int ztnr, bool neu, int haus, int konto, const QString& kontoStr,
                                     const QString& text, double mwst, const ZTDatum& datum, int splitNr)
{
    // Both statements use the same parameters, so one set of binds serves insert and update; a new
    // column has to go into both and into the binds. ERZEUGT is in neither, so saving leaves the
    // posted mark alone.
    Query q(m_conn, neu ? QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, KONTO, KONTOSTR, GKONTO, GKONTOSTR, "
                                         "LIEFNR, UART, RLAKNR, FAELLIG, MWST, SOLLUEB, VZWECK1, VZWECK2, SPLITNR) VALUES "
                                         "(:ZTNR, :HAUS, :TEXT, :BETRAG, :KONTO, :KONTOSTR, :GKONTO, :GKONTOSTR, :LIEFNR, "
                                         ":UART, :RLAKNR, :FAELLIG, :MWST, :SOLLUEB, :VZWECK1, :VZWECK2, :SPLITNR)")
                       : QStringLiteral("UPDATE ZTERMIN SET HAUS=:HAUS, TEXT=:TEXT, BETRAG=:BETRAG, KONTO=:KONTO, "
                                        "KONTOSTR=:KONTOSTR, GKONTO=:GKONTO, GKONTOSTR=:GKONTOSTR, LIEFNR=:LIEFNR, "
                                        "UART=:UART, RLAKNR=:RLAKNR, FAELLIG=:FAELLIG, MWST=:MWST, SOLLUEB=:SOLLUEB, "
                                        "VZWECK1=:VZWECK1, VZWECK2=:VZWECK2, SPLITNR=:SPLITNR WHERE ZTNR=:ZTNR"));
    q.bind("ZTNR", ztnr).bind("HAUS", ztHausFuer(konto, haus)).bind("TEXT", ztSpalte(text, 70));
    q.bind("BETRAG", datum.Betrag.toDecimal()).bind("KONTO", konto).bind("KONTOSTR", ztSpalte(kontoStr, 120));
    // -1 becomes NULL here, as it does for RLAKNR and SPLITNR. KONTO and LIEFNR are bound as they
    // are, so they must have been chosen before.
    q.bind("GKONTO", e.GKonto >= 0 ? db::DbValue(int64_t(e.GKonto)) : db::DbValue());
    q.bind("GKONTOSTR", ztSpalte(e.LiefStr, 120)).bind("LIEFNR", e.LiefNr).bind("UART", e.UArt);
    // A reserve investment account left over from an earlier choice of payee kind is not stored
    // with a supplier.
    q.bind("RLAKNR", e.UArt == kZTRuecklage && e.RlaKnr >= 0 ? db::DbValue(int64_t(e.RlaKnr)) : db::DbValue());
    q.bind("FAELLIG", datum.Faellig).bind("MWST", Money::fromDouble(mwst).toDecimal());
    q.bind("SOLLUEB", e.Ueberweisung ? "J" : "N");
    q.bind("VZWECK1", ztSpalte(e.VZweck1, 27)).bind("VZWECK2", ztSpalte(e.VZweck2, 27));
    q.bind("SPLITNR", splitNr >= 0 ? db::DbValue(int64_t(splitNr)) : db::DbValue());
    q.exec();
    return ztnr;
}

int ZTerminSchreiber::einzelnSpeichern(const ZTerminEingabe& e)
{
    // SplitNr is set by ZTerminLesen for a split head. The head row itself is then updated with
    // SPLITNR NULL and becomes a single payment.
    if (!e.neu() && e.SplitNr > 0) {
        // A former split head keeps its number; its other parts go.
        Query(m_conn, QStringLiteral("delete from ztermin where splitnr=:is and ztnr<>:inr"))
            .bind("is", e.SplitNr)
            .bind("inr", e.Ztnr)
            .exec();
    }
    const auto neueNummer = [this] { return int(m_conn.nextGeneratorValue(QStringLiteral("ZTERMIN_ZTNR_GEN"), 1)); };
    const auto zeile = [&](int ztnr, bool neu, const ZTDatum& d) {
        return zeileSchreiben(e, ztnr, neu, e.Haus, e.Konto, e.KontoStr, e.Text, e.Mwst, d, -1);
    };
    if (!e.Serie) {
        // A changed payment is updated in place and keeps its number, so shares stored under that
        // number remain attached to it.
        const int ztnr = zeile(e.neu() ? neueNummer() : e.Ztnr, e.neu(), ZTDatum{e.Faellig, e.Betrag});
        // Without a confirmed dialog the stored shares are not touched. Confirmed shares replace
        // them, and if all amounts are 0 none remain.
        if (e.HD)
            ZTWriteHDBuch(m_conn, ztnr, 0, *e.HD, e.UArt, e.LiefNr);
        return ztnr;
    }
    const int erste = zeile(neueNummer(), true, e.Termine.first());
    // From three dates on, the first row's number groups the shares of the series: rows 40, 41 and
    // 42 all get 40. Two dates get 0, stored as NULL.
    const int gruppe = e.Termine.size() >= 3 ? erste : 0;
    if (e.HD)
        ZTWriteHDBuch(m_conn, erste, gruppe, *e.HD, e.UArt, e.LiefNr);
    // Starts at 1 because the first date is already written; its number had to exist before the
    // others could use it as the group.
    for (qsizetype i = 1; i < e.Termine.size(); ++i) {
        const int ztnr = zeile(neueNummer(), true, e.Termine[i]);
        if (e.HD)
            ZTWriteHDBuch(m_conn, ztnr, gruppe, *e.HD, e.UArt, e.LiefNr);
    }
    return erste;
}

int ZTerminSchreiber::splitSpeichern(const ZTerminEingabe& e)
{
    // The rows get new numbers; shares the user did not enter again in this pass go from the old
    // head to the new one instead of being lost with the old rows.
    std::optional<HDAnteile> anteile = e.HD;
    if (!e.neu()) {
        if (!anteile) {
            // Must run before the deletes below. For a former single payment the shares are under
            // its own number, for a split under the head's.
            HDAnteile alt = LeseHDAnteile(m_conn, e.SplitNr > 0 ? e.SplitNr : e.Ztnr, HDEigner::Zahlungstermin);
            if (ztHatAnteile(alt))
                anteile = alt;
        }
        // A former split loses its whole group, the head included; a single payment turned into a
        // split loses its one row.
        if (e.SplitNr > 0)
            Query(m_conn, QStringLiteral("delete from ztermin where SPLITNR=:SPLITNR")).bind("SPLITNR", e.SplitNr).exec();
        else
            Query(m_conn, QStringLiteral("delete from ztermin where ZTNR=:ZTNR")).bind("ZTNR", e.Ztnr).exec();
    }
    QList<QDate> daten;
    if (e.Serie)
        for (const ZTDatum& d : e.Termine)
            daten << d.Faellig;
    else
        daten << e.Faellig;

    int ergebnis = -1;
    for (const QDate& faellig : daten) {
        // Starts anew for each date, so that every date gets a head and a group of its own.
        int kopf = -1;
        for (const ZTSplitTeil& t : e.Teile) {
            const int ztnr = int(m_conn.nextGeneratorValue(QStringLiteral("ZTERMIN_ZTNR_GEN"), 1));
            // The first of several parts becomes the head and gets its own number in SPLITNR. A
            // lone part keeps -1, stored as NULL, and is an ordinary payment.
            if (kopf < 0 && e.Teile.size() > 1)
                kopf = ztnr;
            // The part amounts repeat unchanged for each date, which is why the checks demand
            // equal amounts across a series.
            zeileSchreiben(e, ztnr, true, t.Haus, t.Konto, t.KontoStr, t.Text, t.Mwst, ZTDatum{faellig, t.Betrag}, kopf);
            // Shares are written once per date, on the head or the lone part. Two dates with two
            // parts and the numbers 10 to 13 have heads 10 and 12, and 10 is returned.
            if (ztnr == kopf || e.Teile.size() == 1) {
                if (anteile)
                    ZTWriteHDBuch(m_conn, ztnr, 0, *anteile, e.UArt, e.LiefNr);
                if (ergebnis < 0)
                    ergebnis = ztnr;
            }
        }
    }
    return ergebnis;
}

int ZTerminSchreiber::Speichern(const ZTerminEingabe& e)
{
    // Opened before the first delete or insert, so that old rows removed for a split come back if
    // a later insert or VorCommit fails.
    db::UnitOfWork einheit(m_conn);
    const int ztnr = e.Split ? splitSpeichern(e) : einzelnSpeichern(e);
    if (VorCommit)
        VorCommit();
    einheit.commit();
    return ztnr;
}

} // namespace kovaro
