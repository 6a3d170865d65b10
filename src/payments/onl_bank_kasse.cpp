/*
 * Books a bank statement line that is a cash deposit or withdrawal as a transfer between the
 * bank's and the cash box's ledger accounts in one house. KassenDesHauses lists the boxes to
 * choose from, OnlKasse and OnlKasseMerken read and store the box kept with a bank, and
 * BucheKassenUmbuchung writes the posting first and then marks the statement line with its number.
 * Nothing here commits, so the caller has to end the transaction.
 */
#include "payments/onl_bank_kasse.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "payments/mt940_suchlauf.h"

namespace kovaro {

QList<KassenEintrag> KassenDesHauses(db::Connection& conn, int onr)
{
    QList<KassenEintrag> liste;
    db::Query q(conn, QStringLiteral("SELECT NR, KURZBEZ, BEZEICHNUNG FROM BANKEN WHERE NR IN "
                                     "(SELECT BANKNR FROM OBJBANKEN WHERE ONR = :IONR) AND ART = 1 ORDER BY NR"));
    for (q.bind("IONR", onr).exec(); q.next();)
        liste.append({int(q.asInt(QStringLiteral("NR"))),
                      q.asString(QStringLiteral("KURZBEZ")) + u' ' + q.asString(QStringLiteral("BEZEICHNUNG"))});
    return liste;
}

std::optional<int> OnlKasse(db::Connection& conn, int bank)
{
    db::Query q(conn, QStringLiteral("SELECT ONLKASSE FROM BANKEN WHERE NR = :INR"));
    // A missing bank row and a NULL column both count as no box; the check below treats 0 and
    // negative numbers the same way.
    if (!q.bind("INR", bank).execFirst() || q.isNull(QStringLiteral("ONLKASSE")))
        return std::nullopt;
    const int kasse = int(q.asInt(QStringLiteral("ONLKASSE")));
    return kasse > 0 ? std::optional<int>(kasse) : std::nullopt;
}

void OnlKasseMerken(db::Connection& conn, int bank, int kasse)
{
    db::Query q(conn, QStringLiteral("UPDATE BANKEN SET ONLKASSE = :KASSE WHERE NR = :NR"));
    q.bind("KASSE", kasse).bind("NR", bank).exec();
}

KassenUmbuchungErgebnis BucheKassenUmbuchung(db::Connection& conn, TDM_2& dm, const KassenUmbuchungDaten& d)
{
    KassenUmbuchungErgebnis e;
    // Both accounts are resolved before the first write, so a refusal leaves the database
    // unchanged.
    e.kBank = dm.GetBankKontoNr(d.onr, d.bank);
    e.kKasse = dm.GetBankKontoNr(d.onr, d.kasse);
    if (e.kBank < 0 || e.kKasse < 0)
        return e;
    // The trimmed and cut text goes into the posting and the statement line alike, so the two
    // agree.
    e.text = d.text.trimmed().isEmpty() ? QStringLiteral("Umbuchung") : d.text.trimmed().left(70);

    TBuchungDaten b;
    b.Onr = d.onr;
    // A withdrawal debits the cash box and credits the bank; a deposit swaps both sides. BankSoll
    // and BankHaben must follow the same swap as KSoll and KHaben.
    b.KSoll = d.abhebung ? e.kKasse : e.kBank;
    b.KHaben = d.abhebung ? e.kBank : e.kKasse;
    b.KlasseSoll = b.KlasseHaben = 20;
    b.BankSoll = d.abhebung ? d.kasse : d.bank;
    b.BankHaben = d.abhebung ? d.bank : d.kasse;
    b.Datum = b.WDatum = d.datum;
    b.Mwst = 0;
    b.Betrag = d.betrag;
    b.BelegNr = d.belegNr;
    b.KAuszugNr = d.kAuszugNr;
    b.KAuszugBlatt = d.kAuszugBlatt;
    b.Text = e.text;
    b.Art = 1;
    int opNr = -1;
    e.bnr = dm.WriteBuchung(b, opNr);
    // Without a posting number the statement line stays unflagged and can be booked again.
    if (e.bnr < 0)
        return e;

    // Runs after the posting because it stores its number. If it throws, the posting is already
    // written, so the caller must roll back both together.
    db::Query q(conn, QStringLiteral("UPDATE BAUSZUG940 SET GEBUCHT = 'J', GKTOAKT = :BANK, TEXT = :TEXT, KNR = :KNR, "
                                     "KNRSTR = :KNRSTR, BKONTOSTRC = :BKONTOSTRC, BELNR = :BELNR, ONR = :ONR, BNR = :BNR, "
                                     "ART = 20, MWST = 0 WHERE NR = :NR"));
    q.bind("BANK", d.bank)
        .bind("TEXT", e.text)
        .bind("KNR", e.kKasse)
        .bind("KNRSTR", KnrToKnrStr(e.kKasse))
        .bind("BKONTOSTRC", KnrToKnrStr(e.kBank))
        .bind("BELNR", d.belegNr)
        .bind("ONR", d.onr)
        .bind("BNR", e.bnr)
        .bind("NR", d.zeile)
        .exec();
    return e;
}

} // namespace kovaro
