/*
 * Stores, reads, searches and deletes the resolutions of a house together with their notes and
 * document rows, as plain functions over a connection handed in by the caller. A search turns the
 * filters into SQL text plus a list of values, which the caller puts on a query with `binden`.
 * Insert and update share one binding function, so a column is cut and nulled the same way on both
 * paths. `PruefeBeschluss` is meant to run before storing, since the write functions do not repeat
 * its checks. Nothing here commits: the caller ends the transaction, and can therefore group
 * several calls into one.
 */
#include "association/beschluss_sammlung.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/free_numbers.h"
#include "foundation/such_bedingung.h"

#include <limits>

namespace kovaro {

using db::Query;

namespace {

// An invalid date becomes null, so a resolution without a date is stored as undated and reads back
// as such.
db::DbValue beschlussDatum(const QDate& d)
{
    return d.isValid() ? db::DbValue(d) : db::DbValue();
}

// An empty string becomes null; text made up of blanks is kept as it is.
db::DbValue beschlussText(const QString& s)
{
    return s.isEmpty() ? db::DbValue() : db::DbValue(s);
}

// Fills the parameters shared by the insert in `BeschlussAnlegen` and the update in
// `SchreibeBeschluss`; a new column needs a line here and a place in both statements. Texts are
// cut to a fixed length on the way to the database, while `b` itself keeps the full text.
void beschlussBinden(Query& q, const Beschluss& b)
{
    q.bind("ONR", b.onr).bind("LFDNR", b.lfdnr);
    q.bind("DATUM", beschlussDatum(b.datum));
    q.bind("ORT", beschlussText(b.ort.left(90)));
    q.bind("ART", b.art).bind("STATUS", b.status);
    // Bound without `beschlussText`, so an empty topic goes in as an empty string and not as null.
    q.bind("THEMA", b.thema.left(255));
    q.bind("BEARBEITER", beschlussText(b.bearbeiter.left(60)));
    q.bind("OEFFNUNGSKLAUSEL", db::flagText(b.oeffnungsklausel));
    q.bind("TEXT", beschlussText(b.text));
    // Null means that the resolution belongs to no other; `LeseBeschluss` turns it back into an
    // empty optional.
    q.bind("GEHOERTZU", b.gehoertzu ? db::DbValue(int64_t(*b.gehoertzu)) : db::DbValue());
    // Trimmed before it is cut, because `BeschlussSelect` compares keywords for equality and a
    // stray blank in front would make a second keyword out of the same word.
    q.bind("THEMA_INDEX", beschlussText(b.themaIndex.trimmed().left(60)));
    q.bind("STATUS_TEXT", beschlussText(b.statusText.left(60)));
    q.bind("DATUM_BEARBEITET", beschlussDatum(b.datumBearbeitet));
    q.bind("VERMERK", beschlussText(b.vermerk));
}

} // namespace

const QStringList& BeschlussArtEintraege()
{
    // The order must match the short texts in `BeschlussArtKurz`, since both lists are indexed by
    // the same stored number. Inserting an entry in the middle would change the meaning of rows
    // already stored.
    static const QStringList eintraege = {
        QStringLiteral("o. EV     = Ordentliche Eigentümerversammlung  "),
        QStringLiteral("o. WV    = Ordentliche Wiederholungsversammlung "),
        QStringLiteral("a.o. EV   = Außerordentliche Eigentümerversammlung"),
        QStringLiteral("a.o. WV = Außerordentliche Wiederholungsversammlung "),
        QStringLiteral("FSV       = Fortsetzungsversammlung "),
        QStringLiteral("Gericht  = Gerichtsentscheidung "),
        QStringLiteral("Umlauf   = Umlaufbeschluss"),
    };
    return eintraege;
}

QString BeschlussArtKurz(int art)
{
    static const QStringList kurz = {QStringLiteral("o. EV"),  QStringLiteral("o. WV"), QStringLiteral("a.o. EV"),
                                     QStringLiteral("a.o. WV"), QStringLiteral("FSV"),   QStringLiteral("Gericht"),
                                     QStringLiteral("Umlauf")};
    // A number outside the list, such as -1 or 7, gives an empty text instead of reading past the
    // end.
    return art >= 0 && art < kurz.size() ? kurz[art] : QString();
}

void GebundeneAbfrage::binden(db::Query& q) const
{
    // The names are kept without the colon that marks them in the SQL text.
    for (const auto& [name, wert] : parameter)
        q.bind(name, wert);
}

// Adds a condition and its value side by side, so the statement never names a parameter that is
// missing from the list. A filter that is not set leaves no trace in either.
GebundeneAbfrage BeschlussSelect(const BeschlussFilter& f)
{
    GebundeneAbfrage a;
    QStringList bedingungen;
    // Both dates must be valid when the period is restricted: an invalid one is bound as null, and
    // a comparison with null matches no row. For the same reason undated resolutions drop out
    // here.
    if (!f.ganzerZeitraum) {
        bedingungen << QStringLiteral("DATUM >= :DVON") << QStringLiteral("DATUM <= :DBIS");
        a.parameter.emplace_back(QStringLiteral("DVON"), beschlussDatum(f.von));
        a.parameter.emplace_back(QStringLiteral("DBIS"), beschlussDatum(f.bis));
    }
    if (!f.bearbeiter.isEmpty()) {
        bedingungen << QStringLiteral("BEARBEITER = :BEARBEITER");
        a.parameter.emplace_back(QStringLiteral("BEARBEITER"), f.bearbeiter);
    }
    // Added whatever the filters say, so the list of conditions is not empty and the `where` in
    // the statement has something to follow it.
    bedingungen << QStringLiteral("ONR = :ONR");
    a.parameter.emplace_back(QStringLiteral("ONR"), int64_t(f.onr));
    // 0 is a real kind, so the test is for negative numbers and not for zero.
    if (f.art >= 0) {
        bedingungen << QStringLiteral("ART = :ART");
        a.parameter.emplace_back(QStringLiteral("ART"), int64_t(f.art));
    }
    if (!f.stichwort.isEmpty()) {
        bedingungen << QStringLiteral("THEMA_INDEX = :STICHWORT");
        a.parameter.emplace_back(QStringLiteral("STICHWORT"), f.stichwort);
    }
    // Both halves refer to the same parameter `SUCHE`, which is why its value is added once. The
    // brackets keep the `or` from loosening the conditions joined by `and`.
    if (!f.suche.isEmpty()) {
        bedingungen << QStringLiteral("(%1 or %2)")
                           .arg(TextEnthalten(QStringLiteral("SUCHE"), QStringLiteral("UPPER(THEMA)")),
                                TextEnthalten(QStringLiteral("SUCHE"), QStringLiteral("UPPER(TEXT)")));
        a.parameter.emplace_back(QStringLiteral("SUCHE"), f.suche.left(kMaxSuchText));
    }
    a.sql = QStringLiteral("select * from BESCHLUSS where ") + bedingungen.join(QStringLiteral(" and ")) +
            QStringLiteral(" order by ONR, LFDNR");
    return a;
}

int NaechsteLfdNr(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select max(LFDNR) + 1 as LFDNR from BESCHLUSS where ONR = :IONR"));
    q.bind("IONR", onr);
    // The aggregate returns a row even for a house without resolutions, but with null in it; the
    // fallback 1 covers that. With the numbers 1, 2 and 7 the result is 8.
    const int nr = q.execFirst() ? int(q.asInt(QStringLiteral("LFDNR"), 1)) : 1;
    q.close();
    return nr;
}

bool LfdNrVergeben(db::Connection& conn, int onr, int lfdnr)
{
    // The house is part of the condition because the same number may occur in several houses.
    Query q(conn, QStringLiteral("select count(LFDNR) as ANZ from BESCHLUSS where LFDNR = :LFDNR and ONR = :ONR"));
    q.bind("LFDNR", lfdnr).bind("ONR", onr);
    const bool vergeben = q.execFirst() && q.asInt(QStringLiteral("ANZ")) >= 1;
    q.close();
    return vergeben;
}

std::optional<Beschluss> LeseBeschluss(db::Connection& conn, int onr, int lfdnr)
{
    Query q(conn, QStringLiteral("select * from BESCHLUSS where ONR = :ONR and LFDNR = :LFDNR"));
    q.bind("ONR", onr).bind("LFDNR", lfdnr);
    if (!q.execFirst())
        return std::nullopt;
    Beschluss b;
    b.onr = onr;
    b.lfdnr = lfdnr;
    b.datum = q.asDate(QStringLiteral("DATUM"));
    b.ort = q.asString(QStringLiteral("ORT"));
    b.art = int(q.asInt(QStringLiteral("ART")));
    b.status = int(q.asInt(QStringLiteral("STATUS")));
    b.thema = q.asString(QStringLiteral("THEMA"));
    b.bearbeiter = q.asString(QStringLiteral("BEARBEITER"));
    // Anything but `J`, null included, reads as no.
    b.oeffnungsklausel = q.asString(QStringLiteral("OEFFNUNGSKLAUSEL")) == u"J";
    b.text = q.asString(QStringLiteral("TEXT"));
    // Asked for null first, because a plain integer read could not tell a missing link from a
    // number.
    if (!q.isNull(QStringLiteral("GEHOERTZU")))
        b.gehoertzu = int(q.asInt(QStringLiteral("GEHOERTZU")));
    b.themaIndex = q.asString(QStringLiteral("THEMA_INDEX"));
    b.statusText = q.asString(QStringLiteral("STATUS_TEXT"));
    b.datumBearbeitet = q.asDate(QStringLiteral("DATUM_BEARBEITET"));
    b.vermerk = q.asString(QStringLiteral("VERMERK"));
    q.close();
    return b;
}

// Works on `b` in place: the number it came with is overwritten, and after the call it holds the
// one under which the row was stored.
void BeschlussAnlegen(db::Connection& conn, Beschluss& b)
{
    b.lfdnr = NaechsteLfdNr(conn, b.onr);
    Query q(conn, QStringLiteral("insert into BESCHLUSS (ONR, LFDNR, DATUM, ORT, ART, STATUS, THEMA, BEARBEITER, "
                                 "OEFFNUNGSKLAUSEL, TEXT, GEHOERTZU, THEMA_INDEX, STATUS_TEXT, DATUM_BEARBEITET, VERMERK) "
                                 "values (:ONR, :LFDNR, :DATUM, :ORT, :ART, :STATUS, :THEMA, :BEARBEITER, :OEFFNUNGSKLAUSEL, "
                                 ":TEXT, :GEHOERTZU, :THEMA_INDEX, :STATUS_TEXT, :DATUM_BEARBEITET, :VERMERK)"));
    // Another workstation's new resolution may hold the number (not yet committed, so the highest
    // read here does not show it): the next free one is taken. The window shows the number taken.
    b.lfdnr = NummerNehmen(conn, b.lfdnr, std::numeric_limits<int>::max(), [&](int nr) {
        // Set before binding, because `beschlussBinden` takes the number from `b`. Each attempt
        // binds the whole row again with the number being tried.
        b.lfdnr = nr;
        beschlussBinden(q, b);
        q.exec();
    });
}

// The new number comes from `b`, the row to change from `alteLfdnr`. Renumbering 5 to 9 binds
// `LFDNR` = 9 and `ALTLFDNR` = 5. The house appears in the condition alone, so a resolution cannot
// be moved to another house this way.
void SchreibeBeschluss(db::Connection& conn, const Beschluss& b, int alteLfdnr)
{
    Query q(conn, QStringLiteral("update BESCHLUSS set LFDNR = :LFDNR, DATUM = :DATUM, ORT = :ORT, ART = :ART, "
                                 "STATUS = :STATUS, THEMA = :THEMA, BEARBEITER = :BEARBEITER, "
                                 "OEFFNUNGSKLAUSEL = :OEFFNUNGSKLAUSEL, TEXT = :TEXT, GEHOERTZU = :GEHOERTZU, "
                                 "THEMA_INDEX = :THEMA_INDEX, STATUS_TEXT = :STATUS_TEXT, "
                                 "DATUM_BEARBEITET = :DATUM_BEARBEITET, VERMERK = :VERMERK "
                                 "where ONR = :ONR and LFDNR = :ALTLFDNR"));
    beschlussBinden(q, b);
    q.bind("ALTLFDNR", alteLfdnr);
    q.exec();
}

void BeschlussLoeschen(db::Connection& conn, int onr, int lfdnr)
{
    Query q(conn, QStringLiteral("delete from BESCHLUSS where ONR = :ONR and LFDNR = :LFDNR"));
    q.bind("ONR", onr).bind("LFDNR", lfdnr).exec();
}

// The checks on the fields come first and the database is asked last, so an incomplete resolution
// costs no query. Wording or topic made up of blanks counts as empty.
BeschlussPruefung PruefeBeschluss(db::Connection& conn, const Beschluss& b, int lfdnrBeimOeffnen)
{
    if (b.text.trimmed().isEmpty())
        return BeschlussPruefung::KeinText;
    if (b.thema.trimmed().isEmpty())
        return BeschlussPruefung::KeinThema;
    if (b.lfdnr <= 0)
        return BeschlussPruefung::KeineLfdNr;
    // An unchanged number is not looked up, since the query would find the resolution itself.
    // Opened as 5 and saved as 5 passes; changed to 7 it passes if the house has no 7 yet.
    if (b.lfdnr != lfdnrBeimOeffnen && LfdNrVergeben(conn, b.onr, b.lfdnr))
        return BeschlussPruefung::LfdNrVergeben;
    return BeschlussPruefung::Ok;
}

QStringList BeschlussStichworte(db::Connection& conn)
{
    Query q(conn, QStringLiteral("select distinct THEMA_INDEX from BESCHLUSS where THEMA_INDEX is not null and "
                                 "THEMA_INDEX <> '' order by THEMA_INDEX"));
    QStringList l;
    // The query is run in the loop header, and `next` moves to the first row before the body reads
    // it.
    for (q.exec(); q.next();)
        l << q.asString(QStringLiteral("THEMA_INDEX"));
    return l;
}

// Returns the query bound but not yet run; the caller executes it.
db::Query VermerkeAbfrage(db::Connection& conn, int onr, int lfdnr)
{
    Query q(conn, QStringLiteral("select NR, DATUM, VERMERK, BEARBEITER from BESCHLUSS_V where LFDNR = :LFDNR and ONR = :ONR "
                                 "order by DATUM, NR"));
    q.bind("LFDNR", lfdnr).bind("ONR", onr);
    return q;
}

std::optional<BeschlussVermerk> LeseVermerk(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("select * from BESCHLUSS_V where NR = :NR"));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    BeschlussVermerk v;
    v.nr = nr;
    v.onr = int(q.asInt(QStringLiteral("ONR")));
    v.lfdnr = int(q.asInt(QStringLiteral("LFDNR")));
    v.datum = q.asDate(QStringLiteral("DATUM"));
    v.bearbeiter = q.asString(QStringLiteral("BEARBEITER"));
    v.vermerk = q.asString(QStringLiteral("VERMERK"));
    q.close();
    return v;
}

void SchreibeVermerk(db::Connection& conn, BeschlussVermerk& v)
{
    // Decided before the key is drawn, because afterwards `v.nr` is positive in both cases and
    // could no longer choose the statement.
    const bool neu = v.nr <= 0;
    if (neu)
        v.nr = int(conn.nextGeneratorValue(QStringLiteral("BESCHLUSS_V_GEN")));
    Query q(conn, neu ? QStringLiteral("insert into BESCHLUSS_V (NR, ONR, LFDNR, DATUM, BEARBEITER, VERMERK) "
                                       "values (:NR, :ONR, :LFDNR, :DATUM, :BEARBEITER, :VERMERK)")
                      : QStringLiteral("update BESCHLUSS_V set ONR = :ONR, LFDNR = :LFDNR, DATUM = :DATUM, "
                                       "BEARBEITER = :BEARBEITER, VERMERK = :VERMERK where NR = :NR"));
    // Insert and update use the same parameter names, so one set of binds serves both.
    q.bind("NR", v.nr).bind("ONR", v.onr).bind("LFDNR", v.lfdnr).bind("DATUM", beschlussDatum(v.datum));
    q.bind("BEARBEITER", beschlussText(v.bearbeiter.left(60))).bind("VERMERK", v.vermerk);
    q.exec();
}

void VermerkLoeschen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("delete from BESCHLUSS_V where NR = :NR"));
    q.bind("NR", nr).exec();
}

db::Query DokumenteAbfrage(db::Connection& conn, int onr, int lfdnr)
{
    Query q(conn, QStringLiteral("select NR, PFAD from BESCHLUSS_ANH where LFDNR = :LFDNR and ONR = :ONR order by NR"));
    q.bind("LFDNR", lfdnr).bind("ONR", onr);
    return q;
}

int DokumentAnhaengen(db::Connection& conn, int onr, int lfdnr, const QString& pfad)
{
    // Drawn before the insert so that the key can be bound and also returned to the caller.
    const int nr = int(conn.nextGeneratorValue(QStringLiteral("BESCHLUSS_ANH_NR_GEN")));
    Query q(conn, QStringLiteral("insert into BESCHLUSS_ANH (NR, ONR, LFDNR, PFAD) values (:NR, :ONR, :LFDNR, :PFAD)"));
    q.bind("NR", nr).bind("ONR", onr).bind("LFDNR", lfdnr).bind("PFAD", pfad.left(255)).exec();
    return nr;
}

QString DokumentPfad(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("select PFAD from BESCHLUSS_ANH where NR = :NR"));
    q.bind("NR", nr);
    // A missing row gives an empty path, so the caller needs no separate test for it.
    const QString pfad = q.execFirst() ? q.asString(QStringLiteral("PFAD")) : QString();
    q.close();
    return pfad;
}

void DokumentEntfernen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("delete from BESCHLUSS_ANH where NR = :NR"));
    q.bind("NR", nr).exec();
}

BeschlussDruckStil DruckStil(int status, bool oeffnungsklausel)
{
    BeschlussDruckStil s;
    s.themaDurchgestrichen = status == 3 || status == 4;
    // Striking out wins over emphasis: status 3 with an opening clause gives a struck topic
    // without emphasis and leaves the wording plain, while status 0 with the clause gives the
    // emphasis alone.
    s.themaHervorgehoben = !s.themaDurchgestrichen && oeffnungsklausel;
    s.textDurchgestrichen = status == 4;
    return s;
}

} // namespace kovaro
