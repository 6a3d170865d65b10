/*
 * Turns resident or owner accounts into the text lines of a recipient dialog and reads such lines
 * back into house, account and unit numbers. LadeEmpfaenger runs one of two queries, tests each
 * row against the send mode and the filters, and puts its line on the left or right list. Besides
 * the dunning states, the line text is all that links a list entry to its account. EmpfaengerZeile
 * and the parsers therefore have to agree on the position of every part.
 */
#include "documents/an_wen_empfaenger.h"

#include "foundation/db/query.h"
#include "foundation/konto_nummer.h"

namespace kovaro {

namespace {

// Residents of rental and mixed houses, owners of associations and mixed houses. Only the house
// condition and the order vary, both from this file's own texts.
const char* const kAnWenBewohnerSql =
    "select konten.ONR, konten.KNR, konten.KNRSTR, konten.KBEZ, bewohner.BFAX AS FAX, bewohner.BEMAIL AS EMAIL, "
    "bewohner.FAX_JA, bewohner.EMAIL_JA, bewohner.DRUCKWAS, objekte.BSONST, konten.KMAHNSTUFE, konten.MAHNLAUF, konten.OPBETRAG "
    "from konten, bewohner, objekte "
    "where konten.KNR > 99999 and konten.KNR < 200000 "
    "and konten.ONR = bewohner.ONR and konten.KNR = bewohner.KNR "
    "and konten.ONR = objekte.ONR "
    "and objekte.BSONST <> 1";
// The aliases FAX and EMAIL give both queries the same column names, so one loop reads either. The
// address comes from eigadr, while DRUCKWAS comes from the owner's own record. Houses whose BSONST
// is neither 0 nor 1 pass both queries.
const char* const kAnWenEigentuemerSql =
    "select konten.ONR, konten.KNR, konten.KNRSTR, konten.KBEZ, eigadr.EFAX AS FAX, eigadr.EEMAIL AS EMAIL, "
    "eigadr.FAX_JA, eigadr.EMAIL_JA, eigentuemer.DRUCKWAS, objekte.BSONST, konten.KMAHNSTUFE, konten.MAHNLAUF, konten.OPBETRAG "
    "from konten, eigentuemer, eigadr, objekte "
    "where konten.KNR > 200000 "
    "and konten.ONR = eigentuemer.ONR and konten.KNR = eigentuemer.KNR "
    "and konten.ONR = objekte.ONR "
    "and eigadr.EIGNR = eigentuemer.EIGNR "
    "and objekte.BSONST <> 0";

// Blanks and case don't matter, so "j " grants permission; empty text doesn't.
bool anWenJa(const QString& wert)
{
    return wert.trimmed().compare(QStringLiteral("J"), Qt::CaseInsensitive) == 0;
}

// Only the first eight characters count, which is the length of "B.001.00". B becomes 1 and any
// other first letter 2, then the dots go: "E.003.01" turns into "2.003.01" and 200301.
EmpfaengerKonto anWenKonto(const QString& kontoText)
{
    EmpfaengerKonto k;
    QString konto = kontoText.left(8);
    if (konto.isEmpty())
        return k;
    konto[0] = konto[0] == u'B' ? u'1' : u'2';
    konto.remove(u'.');
    bool ok = false;
    const int knr = konto.trimmed().toInt(&ok);
    // Text that is no number, or too short a one such as "B.1" (11), leaves account and unit at
    // -1.
    if (!ok || knr < 100000)
        return k;
    k.knr = knr;
    bool sub = false;
    KontoNrToEinheit(knr, sub, k.enr);
    return k;
}

} // namespace

// Padding to three digits puts the account text of houses up to 999 at index 5, where
// ParseEmpfaengerZeile cuts it out.
QString EmpfaengerZeile(int onr, const QString& kontoText, const QString& name, const QString& suffix)
{
    // The account text always stands in the line: reading a chosen line takes it from there, so a
    // person without a name still gets an account and data. Only the empty name is left out.
    QString zeile = QStringLiteral("H%1 %2").arg(onr, 3, 10, QLatin1Char('0')).arg(kontoText.trimmed());
    if (!name.trimmed().isEmpty())
        zeile += u' ' + name.trimmed();
    return zeile + suffix;
}

// Permission is tested before the address, so an existing address stays hidden when sending to it
// isn't allowed.
QString AdressZusatz(bool fax, bool erlaubt, const QString& adresse)
{
    // A line without address says so before anything is sent; the mark holds no " <", so no
    // address is ever read from it.
    if (!erlaubt)
        return fax ? QStringLiteral(" (Fax nicht erlaubt)") : QStringLiteral(" (E-Mail nicht erlaubt)");
    const QString a = adresse.trimmed();
    if (a.isEmpty())
        return fax ? QStringLiteral(" (ohne Fax-Nummer)") : QStringLiteral(" (ohne E-Mail-Adresse)");
    return fax ? QStringLiteral(" <Fax: ") + a + u'>' : QStringLiteral(" <") + a + u'>';
}

AnWenListen LadeEmpfaenger(db::Connection& conn, const AnWenLadeOptionen& o)
{
    AnWenListen out;
    QString sql = QString::fromLatin1(o.bewohner ? kAnWenBewohnerSql : kAnWenEigentuemerSql);
    // The condition and its binding below hang on the same test; changing one alone leaves a
    // parameter without a value or a value without a parameter.
    if (o.onr != -1)
        sql += QStringLiteral(" and konten.ONR = :IONR");
    sql += o.nachName ? QStringLiteral(" order by konten.KBEZ") : QStringLiteral(" order by konten.ONR, konten.KNR");
    db::Query q(conn, sql);
    if (o.onr != -1)
        q.bind("IONR", o.onr);
    q.exec();
    while (q.next()) {
        const int onr = int(q.asInt(QStringLiteral("ONR")));
        const int knr = int(q.asInt(QStringLiteral("KNR")));
        const QString name = q.asString(QStringLiteral("KBEZ")).trimmed();

        // The permission test of the send mode, with the address it adds to the line.
        bool erlaubt = true;
        QString suffix;
        const bool email = anWenJa(q.asString(QStringLiteral("EMAIL_JA")));
        const bool fax = anWenJa(q.asString(QStringLiteral("FAX_JA")));
        if (o.berichtAusgabe == kBerichtEMail) {
            erlaubt = email;
            suffix = AdressZusatz(false, erlaubt, q.asString(QStringLiteral("EMAIL")));
        } else if (o.berichtAusgabe == kBerichtFax) {
            erlaubt = fax;
            suffix = AdressZusatz(true, erlaubt, q.asString(QStringLiteral("FAX")));
        } else if (o.ohneErlaubnis) {
            // Here the flag means "belongs to the group asked for", so the test is reversed. With
            // e-mail allowed and fax not, the row passes for Fax but fails for EMail and for
            // EMailUndFax, which needs both missing.
            erlaubt = o.ohne == AnWenOhne::EMail ? !email : o.ohne == AnWenOhne::Fax ? !fax : !email && !fax;
        }
        const QString zeile = EmpfaengerZeile(onr, q.asString(QStringLiteral("KNRSTR")), name, suffix);

        // Dunning mode ends here for every row: the person filter below is not applied and only
        // the right list is filled.
        if (o.mahnModus) {
            if (o.mahnstufe < 1 || q.asInt(QStringLiteral("KMAHNSTUFE")) != o.mahnstufe)
                continue;
            // An open amount equal to the minimum stays in. Accounts without a name are left out
            // here, though a line could be built for them.
            if (Money::fromDecimal(q.asDecimal(QStringLiteral("OPBETRAG"))) < o.mahnenAb || name.isEmpty())
                continue;
            if (erlaubt) {
                out.rechts << zeile;
                // Stored only together with its line, so each state belongs to a listed account.
                // The house is part of the key because an account number is only unique within it.
                out.mahnStaende.insert({onr, knr}, {int(q.asInt(QStringLiteral("KMAHNSTUFE"))), int(q.asInt(QStringLiteral("MAHNLAUF")))});
            }
            continue;
        }
        // The last two digits tell the persons of a unit apart: 100100 is current, 100101 an
        // earlier one. A continue drops the row, while a break only leaves the switch and keeps
        // it.
        switch (o.personen) {
        case AnWenPersonen::Aktuelle:
            if (knr % 100 != 0)
                continue;
            break;
        case AnWenPersonen::Fruehere:
            if (knr % 100 == 0)
                continue;
            break;
        case AnWenPersonen::Alle:
            break;
        case AnWenPersonen::Erhoehung:
            if (q.asInt(QStringLiteral("DRUCKWAS")) != 1)
                continue;
            break;
        }
        // Residents who fail the permission test stay available on the left, but owners who fail
        // it vanish from both lists. Permitted owners go left as well, except the owner of the
        // case on the first showing.
        if (o.bewohner)
            (erlaubt ? out.rechts : out.links) << zeile;
        else if (erlaubt)
            (o.ersteAnzeige && knr == o.eigentuemerKnr ? out.rechts : out.links) << zeile;
    }
    return out;
}

// A house number that can't be read leaves only the house at -1; the account is still taken from
// the rest of the line.
EmpfaengerKonto ParseEmpfaengerZeile(const QString& zeile)
{
    if (!zeile.startsWith(u'H'))
        return {};
    bool ok = false;
    const int onr = zeile.mid(1, 3).toInt(&ok);
    EmpfaengerKonto k = anWenKonto(zeile.mid(5));
    k.onr = ok ? onr : -1;
    return k;
}

EmpfaengerKonto ParseKontoText(const QString& zeile)
{
    return anWenKonto(zeile);
}

QList<int> EmpfaengerTreffer(const QStringList& liste, const QString& suchtext)
{
    QList<int> treffer;
    // Every text contains the empty one, so without this test an empty search would hit all lines.
    if (suchtext.isEmpty())
        return treffer;
    const QString such = suchtext.toUpper();
    for (int i = 0; i < liste.size(); ++i)
        if (liste[i].toUpper().contains(such))
            treffer << i;
    return treffer;
}

} // namespace kovaro
