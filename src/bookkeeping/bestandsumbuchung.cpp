/*
 * Turns a transfer between two asset accounts into one posting. The text list and the statement
 * preset fill the entry before it is made, the check answers with a refusal text or an empty
 * string, and the write builds a posting record and hands it to the data module. Check and write
 * are separate steps: the write takes both banks as they come, so the check has to pass first.
 */
#include "bookkeeping/bestandsumbuchung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

QStringList UmbuchungsTextListe(const QStringList& gespeichert)
{
    QStringList liste = gespeichert;
    for (const QString& t : {QStringLiteral("Auszahlung"), QStringLiteral("Umbuchung")})
        if (!liste.contains(t))
            liste << t;
    liste.sort(Qt::CaseInsensitive);
    return liste;
}

QString PruefeBestandsUmbuchung(const BestandsUmbuchung& u)
{
    if (u.BetragLeer)
        return QStringLiteral("Bitte geben Sie einen Betrag ein.");
    if (u.VonBank < 0 || u.AufBank < 0)
        return QStringLiteral("Bitte wählen Sie beide Bestandskonten für die Umbuchung aus.");
    if (u.VonBank == u.AufBank)
        return QStringLiteral("Bitte wählen Sie unterschiedliche Konten aus. Umbuchung nicht möglich.");
    return {};
}

UmbuchKAuszug LeseUmbuchKAuszug(db::Connection& conn, int aufBank, bool mitKAuszugNr)
{
    UmbuchKAuszug k;
    if (aufBank < 0)
        return k;
    db::Query q(conn, QStringLiteral("select Art, KAuszugNr, KAuszugBlatt from banken where NR=:IBNR"));
    q.bind("IBNR", aufBank);
    if (!q.execFirst())
        return k;
    // An account whose ART is not 0 still gets its stored number and sheet; just the fields stay
    // hidden.
    k.Sichtbar = mitKAuszugNr && q.asInt(QStringLiteral("ART")) == 0;
    if (mitKAuszugNr) {
        k.Vorbelegt = true;
        k.Nr = int(q.asInt(QStringLiteral("KAUSZUGNR")));
        k.Blatt = int(q.asInt(QStringLiteral("KAUSZUGBLATT")));
    }
    return k;
}

int SchreibeBestandsUmbuchung(TDM_2& dm, const BestandsUmbuchung& u)
{
    TBuchungDaten b;
    b.Onr = u.Onr;
    b.KSoll = dm.GetBankKontoNr(u.Onr, u.AufBank);
    b.KlasseSoll = 20;
    b.BankSoll = u.AufBank;
    b.KHaben = dm.GetBankKontoNr(u.Onr, u.VonBank);
    b.KlasseHaben = 20;
    b.BankHaben = u.VonBank;
    b.Datum = b.WDatum = u.Datum;
    b.Mwst = 0;
    b.Betrag = u.Betrag;
    b.BelegNr = u.BelegNr;
    b.KAuszugNr = u.KAuszugNr;
    b.KAuszugBlatt = u.KAuszugBlatt;
    b.Text = u.Text.trimmed().isEmpty() ? QStringLiteral("Umbuchung") : u.Text;
    b.Art = 1;
    // The writer takes this number by reference; a plain transfer passes -1 and drops what comes
    // back.
    int keinOP = -1;
    return dm.WriteBuchung(b, keinOP);
}

} // namespace kovaro
