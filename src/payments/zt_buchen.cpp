/*
 * Posts the marked payments one after another, each in a unit of work of its own, so payments
 * committed earlier stay posted when a later one fails. For each payment the row is claimed first,
 * then read, posted through the posting writer, linked to its household-services shares and, if
 * asked for, turned into a transfer order, all before the commit. The result object travels
 * through the whole run and collects what happened; entries of a payment whose commit fails are
 * taken out again. Cancelling and errors travel as exceptions up to the run loop, which turns them
 * into the run's ending.
 */
#include "payments/zt_buchen.h"

#include "bookkeeping/payment_context.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"

#include <optional>

namespace kovaro {

using db::Query;

namespace {

/// The fuel-quantity question was cancelled: the payment goes back and the run ends.
struct ZTBuchenAbgebrochen
{
};

/// One row of a payment as it is posted.
struct ZTBuchZeile
{
    int Haus = 0;
    int Konto = 0;
    int LiefNr = -1;
    QDate Faellig;
    double Mwst = 0;
    Money Betrag;
    QString Text;
    int GKonto = -1;
};

// Serves a single payment, a split head and the parts of a split alike, so they all reach the
// posting with the same fallbacks, -1 for payee and paying bank.
ZTBuchZeile ztBuchZeile(const Query& q)
{
    ZTBuchZeile z;
    z.Haus = int(q.asInt(QStringLiteral("HAUS")));
    z.Konto = int(q.asInt(QStringLiteral("KONTO")));
    z.LiefNr = int(q.asInt(QStringLiteral("LIEFNR"), -1));
    z.Faellig = q.asDate(QStringLiteral("FAELLIG"));
    z.Mwst = q.asDouble(QStringLiteral("MWST"));
    z.Betrag = moneyOf(q, QStringLiteral("BETRAG"));
    z.Text = q.asString(QStringLiteral("TEXT"));
    z.GKonto = int(q.asInt(QStringLiteral("GKONTO"), -1));
    return z;
}

} // namespace

// Kind 4 differs from the others in both values: 4 gives class 27 with kind of posting 2, while 2
// gives class 71 with 7. The -1 of an unknown kind makes zahlungBuchen throw before anything is
// posted.
ZTHabenArt ZTHabenKlasse(int uart)
{
    switch (uart) {
    case 1: return {62, 7};
    case 2: return {71, 7};
    case 3: return {60, 7};
    case 4: return {27, 2};
    default: return {-1, 7};
    }
}

QString ZTFehlerMeldung(const QString& terminText, const QString& fehler)
{
    return QStringLiteral("Zahlungstermin \"") + terminText + QStringLiteral("\" kann nicht sollgestellt werden.\n\n") + fehler;
}

QString ZTAbschlussMeldung(const ZTLaufErgebnis& r)
{
    QString text;
    // The reserve sentence is nested here because LetzterRuecklage keeps the value of the last
    // payment posted, even when a later marked row was passed over.
    if (r.LetzterGebucht) {
        text = QStringLiteral("Offene Posten/Überweisungen wurden erstellt.");
        if (r.LetzterRuecklage)
            text += QStringLiteral(" Rücklagekonto gebucht.");
    }
    // Independent of the last row: a run whose last row was passed over still names these
    // payments, then without the first paragraph and its blank line.
    if (!r.OhneKonto.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("Ohne Überweisung gebucht (die zahlende Bank hat keine Kontonummer):\n") +
                r.OhneKonto.join(u'\n');
    }
    return text;
}

ZTLaufErgebnis ZTBuchungslauf::Buchen(const QList<int>& markiert)
{
    ZTLaufErgebnis r;
    for (const int ztnr : markiert) {
        // Reset for each row, so a row passed over or ending in an exception leaves false. With
        // the marks 12 and -1, payment 12 is in Gebucht, yet the flag ends as false.
        r.LetzterGebucht = false;
        if (ztnr < 0)
            continue;
        // ZTBuchenAbgebrochen does not derive from std::exception, so it needs its own handler.
        // Both handlers end the run, and the remaining marks are not tried.
        try {
            r.LetzterGebucht = zahlungBuchen(ztnr, r);
        } catch (const ZTBuchenAbgebrochen&) {
            r.Ende = ZTLaufEnde::Abgebrochen;
            return r;
        } catch (const std::exception& e) {
            r.Ende = ZTLaufEnde::Fehler;
            // Runs after zahlungBuchen has been left and its unit of work is gone. The text stays
            // empty when the row no longer exists.
            Query q(m_mainDM.IBDatabase1, QStringLiteral("select TEXT from ZTERMIN where ZTNR = :ZTNR"));
            q.bind("ZTNR", ztnr);
            try {
                r.FehlerTermin = q.execFirst() ? q.asString(QStringLiteral("TEXT")) : QString();
            } catch (const std::exception&) {
                // The connection is gone; the error itself says enough.
            }
            // The messages thrown in this code contain umlauts in plain char literals, hence the
            // decoding as UTF-8.
            r.FehlerText = QString::fromUtf8(e.what());
            return r;
        }
    }
    return r;
}

// The order matters: claim, read, post, shares, transfer order, commit. Leaving early by return or
// exception skips the commit, so the claim does not outlast a payment that was not posted.
bool ZTBuchungslauf::zahlungBuchen(int ztnr, ZTLaufErgebnis& r)
{
    db::Connection& conn = m_mainDM.IBDatabase1;
    db::UnitOfWork einheit(conn);

    // The claim: only a payment still open is marked, so that two workstations never post it twice.
    Query claim(conn, QStringLiteral("update ZTERMIN set ERZEUGT = :HEUTE where ZTNR = :ZTNR and ERZEUGT is null"));
    claim.bind("HEUTE", Heute).bind("ZTNR", ztnr);
    try {
        claim.exec();
    } catch (const db::DbError& e) {
        // A lock conflict is an expected outcome and lets the run go on with the next mark; other
        // database errors end it.
        if (!e.isLockConflict())
            throw;
        r.Vergeben << ztnr; // another workstation is posting it right now
        return false;
    }
    // Zero rows means the payment was already marked posted or its row is gone; both are reported
    // in Vergeben.
    if (claim.rowsAffected() != 1) {
        r.Vergeben << ztnr;
        return false;
    }

    // Read after the claim, so the values posted come from the row this unit of work has just
    // updated.
    Query q(conn, QStringLiteral("select * from ZTERMIN where ZTNR = :ZTNR"));
    q.bind("ZTNR", ztnr);
    if (!q.execFirst())
        throw std::runtime_error("Der Zahlungstermin wurde gelöscht.");
    const ZTBuchZeile kopf = ztBuchZeile(q);
    const int uart = int(q.asInt(QStringLiteral("UART"), 2));
    const int rlaKnr = int(q.asInt(QStringLiteral("RLAKNR"), -1));
    const bool ueberweisen = q.asString(QStringLiteral("SOLLUEB")).trimmed() == u"J";
    const QString vzweck1 = q.asString(QStringLiteral("VZWECK1"));
    const QString vzweck2 = q.asString(QStringLiteral("VZWECK2"));
    // The editor gives all rows of a split the head's number in SPLITNR and leaves it NULL for a
    // split with one part, which is therefore posted as a single payment.
    const bool split = !q.isNull(QStringLiteral("SPLITNR"));
    q.close();

    const ZTHabenArt haben = ZTHabenKlasse(uart);
    if (haben.Klasse < 0)
        throw std::runtime_error("Unbekannte Art des Empfängers.");
    // Debits the row's account in class 1 and credits its payee in the class of the head's payee
    // kind. That kind holds for all parts; house, account, amount, VAT and text come from the row
    // itself.
    const auto buchen = [&](const ZTBuchZeile& z, int& opNr) {
        TBuchungDaten b;
        b.Onr = z.Haus;
        b.KSoll = z.Konto;
        b.KlasseSoll = 1;
        b.KHaben = z.LiefNr;
        b.KlasseHaben = haben.Klasse;
        b.Art = haben.Art;
        b.Betrag = z.Betrag;
        b.Mwst = z.Mwst;
        b.Datum = b.WDatum = z.Faellig;
        b.Text = z.Text;
        b.LastBank = z.GKonto;
        b.FrageBrennstoffmenge = FrageBrennstoffmenge;
        const int bnr = m_dm2.WriteBuchung(b, opNr);
        // A negative number means the posting was cancelled. Throwing also skips the parts still
        // to come and the commit.
        if (bnr < 0)
            throw ZTBuchenAbgebrochen();
        return bnr;
    };

    int bnr = -1;
    Money summe = kopf.Betrag;
    if (!split) {
        int opNr = -1;
        bnr = buchen(kopf, opNr);
    } else {
        // The head is itself the first part and carries its own number in SPLITNR, so the sum
        // includes it. With parts of 300 and 200 the head row holds 300, while the transfer must
        // be over 500.
        Query s(conn, QStringLiteral("select sum(BETRAG) as BETRAG from ZTERMIN where SPLITNR = :SPLITNR"));
        s.bind("SPLITNR", ztnr);
        summe = s.execFirst() ? moneyOf(s, QStringLiteral("BETRAG")) : Money();
        s.close();
        QList<ZTBuchZeile> teile;
        Query g(conn, QStringLiteral("select * from ZTERMIN where SPLITNR = :SPLITNR order by ZTNR"));
        g.bind("SPLITNR", ztnr);
        for (g.exec(); g.next();)
            teile << ztBuchZeile(g);
        // One open item under a split head of the group total; the mode is off again on every way out.
        SplitModusScope modus(m_dm2, summe);
        // Declared outside the loop so that all parts hand the same variable to the posting
        // writer.
        int opNr = -1;
        for (const ZTBuchZeile& t : teile) {
            const int teil = buchen(t, opNr);
            // The first part's number stands for the whole split in HDBUCH and in the transfer
            // order: postings 51 and 52 give 51.
            if (bnr < 0)
                bnr = teil;
        }
    }

    Query hd(conn, QStringLiteral("update HDBUCH set BNR = :BNR where ZTNR = :ZTNR"));
    hd.bind("BNR", bnr).bind("ZTNR", ztnr).exec();

    // Remembered before the order is made, so that the lists can be cut back if the commit does
    // not succeed.
    const int vorher = r.Auftraege.size();
    const int ohneKonto = r.OhneKonto.size();
    if (ueberweisen)
        auftragMachen(uart, kopf.Haus, kopf.LiefNr, rlaKnr, kopf.Konto, kopf.GKonto, summe, kopf.Text, vzweck1, vzweck2,
                      bnr, r);
    einheit.hausGeaendert(kopf.Haus);
    try {
        if (VorCommit)
            VorCommit(ztnr);
        einheit.commit();
    } catch (...) {
        // The caller must not see an order or a text of a payment that was not committed. The
        // rethrow then lets Buchen report the original error.
        r.Auftraege.resize(vorher);
        r.OhneKonto.resize(ohneKonto);
        throw;
    }
    r.Gebucht << ztnr;
    r.LetzterRuecklage = uart == 4;
    return true;
}

// Works inside the caller's unit of work, so a stored order disappears together with the posting
// if the commit fails.
void ZTBuchungslauf::auftragMachen(int uart, int haus, int liefNr, int rlaKnr, int konto, int gkonto, Money betrag,
                                   const QString& text, const QString& vzweck1, const QString& vzweck2, int bnr,
                                   ZTLaufErgebnis& r)
{
    db::Connection& conn = m_mainDM.IBDatabase1;
    Query bank(conn, QStringLiteral("select INHABER, KONTO, BLZ, BEZEICHNUNG from BANKEN where NR = :NR"));
    bank.bind("NR", gkonto);
    UebAuftrag a;
    if (bank.execFirst()) {
        a.Ageber = bank.asString(QStringLiteral("INHABER"));
        a.AgeberKonto = bank.asString(QStringLiteral("KONTO"));
        a.AgeberBlz = bank.asString(QStringLiteral("BLZ"));
        a.AgeberBank = bank.asString(QStringLiteral("BEZEICHNUNG"));
    }
    bank.close();
    // An unknown bank leaves the field empty and takes this path as well. The posting itself goes
    // on; just the order is left out and the payment's text noted.
    if (a.AgeberKonto.trimmed().isEmpty()) {
        r.OhneKonto << text;
        return;
    }
    m_mainDM.GetEmpfaengerBank(uart, haus, uart == 4 ? rlaKnr : liefNr, a.Empf, a.EmpfKonto, a.EmpfBlz, a.EmpfBank);
    a.Datum = Heute;
    a.Betrag = betrag;
    a.VZweck1 = vzweck1;
    a.VZweck2 = vzweck2;
    a.BankNr = gkonto;
    a.Onr = haus;
    // For kind 4 the order names the reserve investment account that receives the money, otherwise
    // the account charged.
    a.Knr = uart == 4 ? rlaKnr : konto;
    a.OP = bnr;
    SpeichereUebAuftrag(conn, a, GeldSymbol == u"€" ? QStringLiteral("EUR") : GeldSymbol);
    r.Auftraege << a;
}

} // namespace kovaro
