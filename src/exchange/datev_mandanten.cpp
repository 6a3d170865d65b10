/*
 * Reads, stores and deletes DATEV clients and sorts the houses into those a client has and those
 * still free. A client's houses are kept as one text framed by ";", and a house counts as taken
 * when its framed number occurs in another client's text. For choosing, each house becomes a
 * display line that starts with its number, and DatevObjekteAusZeilen turns the chosen lines back
 * into the stored text. The required fields are checked by a separate function that saving does
 * not call, so the caller has to ask it first.
 */
#include "exchange/datev_mandanten.h"

#include "exchange/datev_journal.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

namespace {

// House 12 with name "Parkhaus", no street and town "Ulm" gives "012->Parkhaus, Ulm"; empty parts
// leave no stray comma. The padded number must stay in front, because DatevObjekteAusZeilen reads
// it back from the first three characters.
QString datevMandantHausZeile(int onr, const QString& bez, const QString& str, const QString& ort)
{
    QString zeile = QStringLiteral("%1->").arg(onr, 3, 10, QLatin1Char('0'));
    bool erster = true;
    for (const QString& teil : {bez, str, ort}) {
        if (teil.isEmpty())
            continue;
        if (!erster)
            zeile += QStringLiteral(", ");
        zeile += teil;
        erster = false;
    }
    return zeile;
}

} // namespace

// Only the folder is preset. The client gets its number when it is first saved.
DatevMandantDaten DatevNeuerMandant()
{
    DatevMandantDaten d;
    d.Pfad = DatevStandardPfad();
    return d;
}

std::optional<DatevMandantDaten> DatevMandantLesen(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("select * from DATEVMAN where NR=:NR"));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    auto t = [&](const char* spalte) { return q.asString(QString::fromLatin1(spalte)).trimmed(); };
    // Keeps null apart from 0, so that a number never entered is still recognised as missing by
    // the check of the required fields.
    auto zahl = [&](const char* spalte) -> std::optional<int64_t> {
        if (q.isNull(QString::fromLatin1(spalte)))
            return std::nullopt;
        return q.asInt(QString::fromLatin1(spalte));
    };
    DatevMandantDaten d;
    d.Nr = nr;
    d.Name = t("NAME");
    d.Zusatz = t("ZUSATZ");
    d.Str = t("STR");
    d.PlzOrt = t("PLZORT");
    d.Tel = t("TEL");
    d.Fax = t("FAX");
    d.Mobil = t("MOBIL");
    d.Email = t("EMAIL");
    d.Internet = t("INTERNET");
    d.Steuerberater = t("STEUERBERATER");
    d.BeraterNr = zahl("BERATERNR");
    d.MandantenNr = zahl("MANDANTENNR");
    d.Sachbearb = t("SACHBEARB");
    // The folder is not trimmed like the other texts, so blanks that belong to the path survive.
    d.Pfad = q.asString(QStringLiteral("PFAD"));
    d.Objekte = t("OBJEKTE");
    d.OnrText = t("ONRTEXT") == u"J";
    return d;
}

// Changes the caller's data: a new client receives its number, and the folder its trailing
// separator. A number of 0 or below means new and leads to an insert, any other to an update.
int DatevMandantSpeichern(db::Connection& conn, DatevMandantDaten& d)
{
    const bool neu = d.Nr <= 0;
    if (neu)
        d.Nr = int(conn.nextGeneratorValue(QStringLiteral("DATEVMAN_NR_GEN"), 1));
    // A new client that fails to be written stays new for the next try.
    struct NeuBleibt
    {
        DatevMandantDaten& d;
        bool neu;
        bool fertig = false;
        // Runs on every way out, also when preparing, binding or executing throws. Only a number
        // drawn in this call is taken back; an existing client keeps its own. The next try then
        // draws another number.
        ~NeuBleibt()
        {
            if (neu && !fertig)
                d.Nr = 0;
        }
    } neuBleibt{d, neu};
    d.Pfad = DatevPfadMitTrenner(d.Pfad);
    // Both statements name the same parameters, so the bindings below serve either one; a new
    // column must go into both. DATEVOBE, DATUMDRUCK and KENNWORT get fixed values at the insert
    // and are not touched by an update.
    db::Query q(conn, neu ? QStringLiteral("insert into DATEVMAN (NR, NAME, ZUSATZ, STR, PLZORT, TEL, FAX, MOBIL, EMAIL, "
                                           "INTERNET, STEUERBERATER, BERATERNR, MANDANTENNR, SACHBEARB, PFAD, OBJEKTE, "
                                           "ONRTEXT, DATEVOBE, DATUMDRUCK, KENNWORT) values (:NR, :NAME, :ZUSATZ, :STR, "
                                           ":PLZORT, :TEL, :FAX, :MOBIL, :EMAIL, :INTERNET, :STEUERBERATER, :BERATERNR, "
                                           ":MANDANTENNR, :SACHBEARB, :PFAD, :OBJEKTE, :ONRTEXT, 'J', 'N', 'N')")
                          : QStringLiteral("update DATEVMAN set NAME=:NAME, ZUSATZ=:ZUSATZ, STR=:STR, PLZORT=:PLZORT, "
                                           "TEL=:TEL, FAX=:FAX, MOBIL=:MOBIL, EMAIL=:EMAIL, INTERNET=:INTERNET, "
                                           "STEUERBERATER=:STEUERBERATER, BERATERNR=:BERATERNR, MANDANTENNR=:MANDANTENNR, "
                                           "SACHBEARB=:SACHBEARB, PFAD=:PFAD, OBJEKTE=:OBJEKTE, ONRTEXT=:ONRTEXT "
                                           "where NR=:NR"));
    // Empty texts are stored as null, not as empty strings.
    auto text = [&](const char* name, const QString& wert) {
        if (wert.isEmpty())
            q.bindNull(QString::fromLatin1(name));
        else
            q.bind(QString::fromLatin1(name), wert);
    };
    auto zahl = [&](const char* name, const std::optional<int64_t>& wert) {
        if (wert)
            q.bind(QString::fromLatin1(name), *wert);
        else
            q.bindNull(QString::fromLatin1(name));
    };
    q.bind("NR", d.Nr);
    text("NAME", d.Name);
    text("ZUSATZ", d.Zusatz);
    text("STR", d.Str);
    text("PLZORT", d.PlzOrt);
    text("TEL", d.Tel);
    text("FAX", d.Fax);
    text("MOBIL", d.Mobil);
    text("EMAIL", d.Email);
    text("INTERNET", d.Internet);
    text("STEUERBERATER", d.Steuerberater);
    zahl("BERATERNR", d.BeraterNr);
    zahl("MANDANTENNR", d.MandantenNr);
    text("SACHBEARB", d.Sachbearb);
    text("PFAD", d.Pfad);
    text("OBJEKTE", d.Objekte);
    q.bind("ONRTEXT", db::flagText(d.OnrText));
    q.exec();
    // Must come after exec, since from here on the guard leaves the new number in place.
    neuBleibt.fertig = true;
    return d.Nr;
}

// The house list goes with the row, so the client's houses become free for others. An unknown
// number deletes nothing.
void DatevMandantLoeschen(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("delete from DATEVMAN where NR=:NR"));
    q.bind("NR", nr);
    q.exec();
}

DatevHausListen DatevHaeuserFuerMandant(db::Connection& conn, int mandantNr, const QString& objekte, int verwalter,
                                        bool alleHaeuser)
{
    // The houses of the other clients, framed by ";" as each list is.
    QString andere;
    {
        db::Query q(conn, QStringLiteral("select OBJEKTE from DATEVMAN where NR<>:NR"));
        q.bind("NR", mandantNr);
        for (q.exec(); q.next();)
            andere += QLatin1Char(';') + q.asString(QStringLiteral("OBJEKTE")).trimmed() + QLatin1Char(';');
    }
    // The extra frame makes the search work even if the list came without its outer separators;
    // doubled ones do no harm.
    const QString eigene = QLatin1Char(';') + objekte + QLatin1Char(';');
    DatevHausListen listen;
    db::Query q(conn, alleHaeuser ? QStringLiteral("select ONR, OBEZ, OSTRASSE, OPLZORT from OBJEKTE where ONR<>0 order by ONR")
                                  : QStringLiteral("select ONR, OBEZ, OSTRASSE, OPLZORT from OBJEKTE where ONR<>0 and "
                                                   "VERWNR=:VERWNR order by ONR"));
    // The parameter exists only in the statement restricted to one manager.
    if (!alleHaeuser)
        q.bind("VERWNR", verwalter);
    for (q.exec(); q.next();) {
        const int onr = int(q.asInt(QStringLiteral("ONR")));
        // With its separators ";1;" does not match inside ";12;", which a bare "1" would.
        const QString marke = QStringLiteral(";%1;").arg(onr);
        const QString zeile = datevMandantHausZeile(onr, q.asString(QStringLiteral("OBEZ")).trimmed(),
                                                    q.asString(QStringLiteral("OSTRASSE")).trimmed(),
                                                    q.asString(QStringLiteral("OPLZORT")).trimmed());
        // The client's own list is tested first, so a house that another client also lists still
        // shows as assigned. A house found only with others appears in neither list.
        if (eigene.contains(marke))
            listen.Zugeordnet << zeile;
        else if (!andere.contains(marke))
            listen.Frei << zeile;
    }
    return listen;
}

// "012->Parkhaus, Ulm" and a line starting with "014" become ";12;14;", in the order of the lines.
// No lines give an empty text.
QString DatevObjekteAusZeilen(const QStringList& zeilen)
{
    QList<int> haeuser;
    for (const QString& z : zeilen)
        haeuser << z.left(3).toInt();
    return DatevObjekteText(haeuser);
}

// The texts must hold more than blanks, while the two numbers only need to be present: an entered
// 0 passes.
bool DatevPflichtfelderGesetzt(const DatevMandantDaten& d)
{
    return !d.Name.trimmed().isEmpty() && !d.Steuerberater.trimmed().isEmpty() && d.BeraterNr && d.MandantenNr
           && !d.Sachbearb.trimmed().isEmpty() && !d.Pfad.trimmed().isEmpty();
}

} // namespace kovaro
