/*
 * Reads, lists, copies and saves appointment rows of TERMINE, and moves records between that table
 * and the archive table NACHWEIS. Rows travel as maps from column name to value:
 * NachweisZeileLesen fills one, the copying functions pick columns from it into a new map, and the
 * store appends that map as a new row. The dialog takes another path, where TerminSpeichern checks
 * the input, fills a TerminSatz and lets it write the row. The remaining functions derive calendar
 * entries, processor names and document recipients from such rows or from plain input. The
 * functions leave the commit to the caller, so several calls can form one transaction.
 */
#include "documents/termine.h"

#include "documents/nachweis_satz.h"
#include "foundation/db/connection.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/such_bedingung.h"
#include "foundation/konto_nummer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

const QString kAlle = QStringLiteral("<alle>");
// Shared limit for BetreffNummeriert and TerminSpeichern, so that a numbered copy and a typed
// subject obey the same length.
constexpr int kBetreffLaenge = 80;

DbValue zahlWert(int v)
{
    // The cast selects the int64_t alternative of DbValue, the integer type that zahlOderNull,
    // textWert and TerminSatz::zahl look for.
    return DbValue(int64_t(v));
}

/// A column's number, 0 for NULL or an empty value (as the copies read it).
int zahlOderNull(const QMap<QString, DbValue>& w, const QString& spalte)
{
    // A column missing from the map yields a default value here, which ends in the 0 at the bottom
    // just like NULL.
    const DbValue v = w.value(spalte);
    if (const int64_t* i = std::get_if<int64_t>(&v))
        return int(*i);
    // Numbers held as text are accepted too; " 12 " gives 12, and text that is no number gives 0.
    if (const QString* t = std::get_if<QString>(&v))
        return t->trimmed().toInt();
    return 0;
}

QString textWert(const QMap<QString, DbValue>& w, const QString& spalte)
{
    // Only text and integers are converted. Other types, such as dates, and NULL come back as an
    // empty string.
    const DbValue v = w.value(spalte);
    if (const QString* t = std::get_if<QString>(&v))
        return *t;
    if (const int64_t* i = std::get_if<int64_t>(&v))
        return QString::number(*i);
    return {};
}

/// Copies the assignment columns that hold a number other than 0.
void zuordnungKopieren(const QMap<QString, DbValue>& von, QMap<QString, DbValue>& nach)
{
    for (const char* s : {"KNR", "OBJEKT", "LIEF", "EIG"}) {
        const QString spalte = QString::fromLatin1(s);
        const int n = zahlOderNull(von, spalte);
        // A 0 must not be carried over: TerminSatz::zuordnung tests EIG and LIEF for NULL only, so
        // a copied EIG of 0 would turn a house appointment into an owner's.
        if (n != 0)
            nach.insert(spalte, zahlWert(n));
    }
}

/// Copies the columns as they stand (NULL stays NULL).
void spaltenKopieren(const QMap<QString, DbValue>& von, QMap<QString, DbValue>& nach, std::initializer_list<const char*> spalten)
{
    for (const char* s : spalten) {
        const QString spalte = QString::fromLatin1(s);
        const DbValue v = von.value(spalte);
        // A NULL column gets no entry in the target, so a value put there earlier survives.
        if (!db::isNull(v))
            nach.insert(spalte, v);
    }
}

void nrBinden(Query& q, int nr)
{
    q.bind(u"NR", nr);
}

} // namespace

// --- The list -----------------------------------------------------------------------------------

NachweisAbfrage TerminListeAbfrage(const TerminFilter& f)
{
    NachweisAbfrage a;
    QStringList s;
    // The condition that is always true lets each later one start with "and", whichever filters
    // are set.
    s << QStringLiteral("select * from TERMINE where 1 = 1");
    ListenBedingungenAnhaengen({f.von, f.bis, f.modus, f.onr, f.knr, f.eig, f.lief, f.bearbeiter, f.suchText, f.gnr}, s, a);
    // Mirrors TerminSatz::zuordnung, where a row counts as a house appointment only if neither
    // owner nor contact is set.
    if (f.modus == NachweisZuordnung::ObjektEinheit)
        s << QStringLiteral("and LIEF IS NULL and EIG IS NULL");
    // In SQL a NULL in ERLEDIGT satisfies neither comparison, so such a row appears only under
    // Alle. New appointments and copies therefore need their explicit 'N'.
    if (f.erledigt == TerminErledigt::Offen)
        s << QStringLiteral("and ERLEDIGT <> 'J'");
    else if (f.erledigt == TerminErledigt::Erledigt)
        s << QStringLiteral("and ERLEDIGT = 'J'");
    if (f.nurMitDokument)
        s << QStringLiteral("and DOKUMENT IS NOT NULL");
    s << QStringLiteral("order by DATUM,ZEIT");
    a.sql = s.join(QLatin1Char(' '));
    return a;
}

std::vector<NachweisZeile> TerminListeLesen(db::Connection& conn, const TerminFilter& filter)
{
    return ListenZeilenLesen(conn, TerminListeAbfrage(filter), false);
}

void TerminDatasetSetzen(QueryDataset& dataset, const TerminFilter& filter)
{
    const NachweisAbfrage a = TerminListeAbfrage(filter);
    // The dataset is closed before its statement changes, and the old parameters are cleared
    // before the new ones are set. Otherwise a filter with fewer conditions would leave values
    // behind that the new select does not name.
    dataset.close();
    dataset.setSql(a.sql);
    dataset.clearParams();
    for (auto it = a.params.cbegin(); it != a.params.cend(); ++it)
        dataset.setParam(it.key(), it.value());
}

// --- Numbered names ----------------------------------------------------------------------------

QString BetreffNummeriert(const QString& betreff)
{
    // Matches only digits in brackets at the very end, apart from trailing spaces; "Angebot (neu)"
    // or "(2) Angebot" counts as unnumbered.
    static const QRegularExpression nummer(QStringLiteral("\\((\\d+)\\)\\s*$"));
    const QRegularExpressionMatch m = nummer.match(betreff);
    QString basis = betreff;
    qlonglong n = 1;
    if (m.hasMatch()) {
        // The text is cut at the opening bracket and the space before it stays: "Angebot (2)"
        // becomes "Angebot " with n = 3, so "Angebot (3)". A plain "Angebot" becomes "Angebot(1)"
        // without a space.
        basis = betreff.left(m.capturedStart());
        // A number too long for qlonglong converts to 0, so the count starts again at 1.
        n = m.captured(1).toLongLong() + 1;
    }
    const QString zusatz = QStringLiteral("(%1)").arg(n);
    // The subject is shortened, never the number. With "(1)" up to 77 characters of it remain,
    // with "(10)" up to 76.
    return basis.left(kBetreffLaenge - zusatz.size()) + zusatz;
}

QString FreierNummerierterName(const QString& pfad, NamensRegel naechster)
{
    const QFileInfo fi(pfad);
    const QString ordner = fi.path();
    QString name = fi.fileName();
    // The rule numbers the name before its first full stop; a folder with a full stop stays out of it.
    do {
        // The rule runs at least once, so the source's own name is not simply handed back. Each
        // round numbers the previous result, so the loop ends only if naechster keeps producing
        // new names.
        name = naechster(name);
    } while (QFileInfo::exists(ordner + QLatin1Char('/') + name));
    return ordner + QLatin1Char('/') + name;
}

// --- Copies ------------------------------------------------------------------------------------

QMap<QString, DbValue> NachweisZeileLesen(db::Connection& conn, NachweisTabelle tabelle, int nr)
{
    QMap<QString, DbValue> w;
    // A table name cannot be a bound parameter, so it is put into the text from the enum; the
    // number is bound.
    Query q(conn, QStringLiteral("select * from %1 where NR = :NR").arg(NachweisTabellenName(tabelle)));
    nrBinden(q, nr);
    q.exec();
    // The empty map is the sign for a missing record, which callers test with isEmpty().
    if (!q.next())
        return w;
    // NachweisSpalten decides which columns enter the map, not the result set. NULL columns are
    // entered as well, so a found row differs from a missing one; DATEI is left out and thus never
    // reaches a copy.
    for (const NachweisSpalte& spalte : NachweisSpalten())
        if (spalte.name != QLatin1String("DATEI"))
            w.insert(spalte.name, q.value(spalte.name));
    return w;
}

int NachweisWiedervorlage(db::Connection& conn, int nr, const QDateTime& jetzt)
{
    const QMap<QString, DbValue> alt = NachweisZeileLesen(conn, NachweisTabelle::Nachweis, nr);
    if (alt.isEmpty())
        return 0;
    QMap<QString, DbValue> neu;
    neu.insert(QStringLiteral("DATUM"), DbValue(jetzt.date()));
    // Rebuilding the time from its parts drops the milliseconds: 14:05:09.732 is stored as
    // 14:05:09.
    neu.insert(QStringLiteral("ZEIT"), DbValue(QTime(jetzt.time().hour(), jetzt.time().minute(), jetzt.time().second())));
    // The weekday is a stored column, so it has to be computed from the new date and not copied
    // from the old row.
    neu.insert(QStringLiteral("WOTAG"), DbValue(DeutscherWochentag(jetzt.date())));
    neu.insert(QStringLiteral("BETREFF"), DbValue(BetreffNummeriert(textWert(alt, QStringLiteral("BETREFF")))));
    zuordnungKopieren(alt, neu);
    // DOKUMENT is copied as a path, so both records point to the same file until
    // NachweisDokumentKopieren is called with the number returned here.
    spaltenKopieren(alt, neu,
                    {"BEARBEITER", "KATEGORIE", "BEMERKUNG", "GEAENDERT", "GEAENDERTVON", "DOKUMENT", "ARCHIV_TREE_NR"});
    neu.insert(QStringLiteral("ERLEDIGT"), DbValue(QStringLiteral("N")));
    NachweisStore store(conn, NachweisTabelle::Nachweis);
    return store.anhaengen(neu);
}

QString NachweisDokumentKopieren(db::Connection& conn, int kopieNr, NamensRegel naechster, QString* fehler)
{
    // kopieNr is the number of the copy, not of the original. Its row must already exist and still
    // hold the original's path, which serves as the source.
    const QMap<QString, DbValue> satz = NachweisZeileLesen(conn, NachweisTabelle::Nachweis, kopieNr);
    const QString quelle = textWert(satz, QStringLiteral("DOKUMENT"));
    // Lets each failure fill the optional message and return the empty path in one statement;
    // fehler may be null.
    const auto scheitern = [fehler](const QString& text) {
        if (fehler)
            *fehler = text;
        return QString();
    };
    if (quelle.isEmpty())
        return scheitern(QStringLiteral("Kein Dokument zugeordnet."));
    const QString ziel = FreierNummerierterName(quelle, naechster);
    QFile datei(quelle);
    // QFile::copy does not overwrite, so a target created since the name was chosen leads to the
    // error message. Copying comes before the update, so after a failure the row still names the
    // old file. The new file is outside the transaction and stays on disk after a rollback.
    if (!datei.copy(ziel))
        return scheitern(QStringLiteral("Die Datei \"%1\" kann nicht nach \"%2\" kopiert werden: %3")
                             .arg(quelle, ziel, datei.errorString()));
    Query q(conn, QStringLiteral("update NACHWEIS set DOKUMENT = :DOKUMENT where NR = :NR"));
    q.bind(u"DOKUMENT", ziel);
    nrBinden(q, kopieNr);
    q.exec();
    return ziel;
}

int NachweisInTermin(db::Connection& conn, int nr, const QDate& datum, const QTime& zeit)
{
    const QMap<QString, DbValue> alt = NachweisZeileLesen(conn, NachweisTabelle::Nachweis, nr);
    QMap<QString, DbValue> neu;
    neu.insert(QStringLiteral("DATUM"), DbValue(datum));
    neu.insert(QStringLiteral("ZEIT"), DbValue(QTime(zeit.hour(), zeit.minute(), zeit.second())));
    // Computed from the entered date, since the record's own weekday belongs to its old date.
    neu.insert(QStringLiteral("WOTAG"), DbValue(DeutscherWochentag(datum)));
    neu.insert(QStringLiteral("BETREFF"), DbValue(textWert(alt, QStringLiteral("BETREFF"))));
    zuordnungKopieren(alt, neu);
    // ARCHIV_TREE_NR stays behind, unlike in NachweisWiedervorlage; on the way back
    // TerminInNachweis takes the folder from its caller.
    spaltenKopieren(alt, neu, {"BEARBEITER", "KATEGORIE", "BEMERKUNG", "GEAENDERT", "GEAENDERTVON", "DOKUMENT"});
    neu.insert(QStringLiteral("ERLEDIGT"), DbValue(QStringLiteral("N")));
    NachweisStore store(conn, NachweisTabelle::Termine);
    return store.anhaengen(neu);
}

int TerminWiedervorlage(db::Connection& conn, int nr)
{
    const QMap<QString, DbValue> alt = NachweisZeileLesen(conn, NachweisTabelle::Termine, nr);
    if (alt.isEmpty())
        return 0;
    QMap<QString, DbValue> neu;
    // DATUM and WOTAG are taken over together and so still match. The subject gets no number here,
    // unlike a resubmission in the archive.
    spaltenKopieren(alt, neu, {"DATUM", "ZEIT", "BETREFF", "WOTAG"});
    zuordnungKopieren(alt, neu);
    spaltenKopieren(alt, neu, {"BEARBEITER", "KATEGORIE", "BEMERKUNG", "GEAENDERT", "GEAENDERTVON", "DOKUMENT"});
    // Set explicitly instead of copied, so the copy of a finished appointment is open again.
    neu.insert(QStringLiteral("ERLEDIGT"), DbValue(QStringLiteral("N")));
    NachweisStore store(conn, NachweisTabelle::Termine);
    return store.anhaengen(neu);
}

int TerminInNachweis(db::Connection& conn, int nr, int ordner, bool loeschen)
{
    const QMap<QString, DbValue> alt = NachweisZeileLesen(conn, NachweisTabelle::Termine, nr);
    if (alt.isEmpty())
        return 0;
    QMap<QString, DbValue> neu;
    spaltenKopieren(alt, neu, {"DATUM", "ZEIT", "BETREFF", "WOTAG"});
    zuordnungKopieren(alt, neu);
    spaltenKopieren(alt, neu, {"BEARBEITER", "KATEGORIE", "BEMERKUNG", "GEAENDERT", "GEAENDERTVON", "DOKUMENT"});
    neu.insert(QStringLiteral("ARCHIV_TREE_NR"), zahlWert(ordner));
    // The archive record is written before the appointment is deleted. Both belong in one commit,
    // or the entry could end up in both tables or in neither.
    const int neuNr = NachweisStore::nachweisAnhaengen(conn, neu);
    if (loeschen)
        TermineLoeschen(conn, {nr});
    return neuNr;
}

void TermineLoeschen(db::Connection& conn, const QList<int>& nrs)
{
    // One statement is bound anew for each number; an empty list executes nothing.
    Query q(conn, QStringLiteral("delete from TERMINE where NR = :NR"));
    for (int nr : nrs) {
        nrBinden(q, nr);
        q.exec();
    }
}

// --- The calendar entry ------------------------------------------------------------------------

QString TerminBeschreibung(db::Connection& conn, const QMap<QString, DbValue>& satz, const TerminKalenderTexte& texte)
{
    QStringList zeilen{QStringLiteral("Vereinbart mit:")};
    const int objekt = zahlOderNull(satz, QStringLiteral("OBJEKT"));
    const int knr = zahlOderNull(satz, QStringLiteral("KNR"));
    const int lief = zahlOderNull(satz, QStringLiteral("LIEF"));
    const int eig = zahlOderNull(satz, QStringLiteral("EIG"));
    // NULL, an empty value and 0 all read as 0 and give no line. The unit is nested because it is
    // named only together with its house.
    if (objekt > 0) {
        zeilen << QStringLiteral(" Objekt: ") + texte.hausCaption;
        if (knr > 0)
            zeilen << QStringLiteral(" Einheit: ") + texte.einheitBez;
    }
    if (lief > 0) {
        Query q(conn, QStringLiteral("select knr,Name,Branche,Ort,Tel1,Tel2 from lieferan where KNR = :KNR"));
        q.bind(u"KNR", lief).exec();
        // A contact no longer in the table just gets no line. The arg call with several strings
        // replaces the places in one pass, so a "%2" inside a name is not taken for a placeholder.
        if (q.next())
            zeilen << QStringLiteral(" Kontakt/Lieferant: %1, %2 %3, Tel. %4")
                          .arg(q.asString(QStringLiteral("NAME")), q.asString(QStringLiteral("BRANCHE")),
                               q.asString(QStringLiteral("ORT")), q.asString(QStringLiteral("TEL2")));
    }
    if (eig > 0) {
        Query q(conn, QStringLiteral("select ENAME, EVNAME, ESTR, ETEL1 from eigadr where EIGNR = :EIGNR"));
        q.bind(u"EIGNR", eig).exec();
        if (q.next())
            zeilen << QStringLiteral(" Eigentümer: %1 %2, %3, Tel. %4")
                          .arg(q.asString(QStringLiteral("ENAME")), q.asString(QStringLiteral("EVNAME")),
                               q.asString(QStringLiteral("ESTR")), q.asString(QStringLiteral("ETEL1")));
    }
    // The first line break ends the last line, the other two make the empty lines.
    QString text = zeilen.join(QLatin1Char('\n')) + QStringLiteral("\n\n\n");
    const QString bemerkung = textWert(satz, QStringLiteral("BEMERKUNG"));
    // Only the test trims; the note itself goes in with its spaces and line breaks.
    if (!bemerkung.trimmed().isEmpty())
        text += QStringLiteral("Bemerkung:\n") + bemerkung;
    return text;
}

KalenderTermin TerminKalenderEintrag(db::Connection& conn, const QMap<QString, DbValue>& satz,
                                     const TerminKalenderTexte& texte, bool mitKategorie, const QDate& datum,
                                     const QTime& zeit)
{
    KalenderTermin t;
    const DbValue d = satz.value(QStringLiteral("DATUM"));
    const DbValue z = satz.value(QStringLiteral("ZEIT"));
    // Order of choice: the valid argument, then the row's value if it is held as a QDate, then
    // today.
    t.datum = datum.isValid() ? datum : (std::holds_alternative<QDate>(d) ? std::get<QDate>(d) : QDate::currentDate());
    // The same order for the time, with midnight when neither source has one.
    const QTime roh = zeit.isValid() ? zeit : (std::holds_alternative<QTime>(z) ? std::get<QTime>(z) : QTime(0, 0));
    t.zeit = QTime(roh.hour(), roh.minute());
    t.betreff = textWert(satz, QStringLiteral("BETREFF"));
    t.beschreibung = TerminBeschreibung(conn, satz, texte);
    const QString kategorie = textWert(satz, QStringLiteral("KATEGORIE"));
    if (mitKategorie && !kategorie.trimmed().isEmpty())
        t.kategorien << kategorie.trimmed();
    return t;
}

QStringList BearbeiterErgaenzt(const QStringList& liste, const QString& name, bool* neu)
{
    QStringList namen;
    // The existing list is cleaned on the way, keeping the order of first occurrence. The
    // comparison is case-sensitive. With "<alle>", "A", "A" and the typed name "B" the result is
    // "A", "B" and neu is true.
    for (const QString& n : liste)
        if (n != kAlle && !n.isEmpty() && !namen.contains(n))
            namen << n;
    const bool hinzu = !name.isEmpty() && name != kAlle && !namen.contains(name);
    if (hinzu)
        namen << name;
    if (neu)
        *neu = hinzu;
    return namen;
}

// --- Sending -----------------------------------------------------------------------------------

DokumentVersandZiel DokumentVersandZielBestimmen(const DokumentVersandEingabe& e)
{
    DokumentVersandZiel z;
    // Derives both accounts from the unit number: unit 3 gives resident account 100300 and owner
    // account 200300.
    const auto kontenDerEinheit = [&z](int enr) {
        z.enr = enr;
        z.bewohnerKnr = 100000 + 100 * enr;
        z.eigentuemerKnr = 200000 + 100 * enr;
    };
    switch (e.modus) {
    case NachweisZuordnung::Eigentuemer:
        z.empfaengerGruppe = 5;
        z.einzelEmpfaenger = e.eig.has_value();
        z.onr = e.listenHaus;
        // Owner and contact rows carry no unit of their own here, so house and unit come from the
        // window's current selection.
        kontenDerEinheit(e.aktEinheit);
        z.eigNr = e.eig.value_or(-1);
        break;
    case NachweisZuordnung::Kontakt:
        z.empfaengerGruppe = 4;
        z.einzelEmpfaenger = e.lief.has_value();
        z.onr = e.listenHaus;
        kontenDerEinheit(e.aktEinheit);
        z.kontaktKnr = e.lief.value_or(-1);
        break;
    case NachweisZuordnung::ObjektEinheit:
        z.onr = e.objekt.value_or(-1);
        z.einzelEmpfaenger = e.knr.has_value();
        if (e.knr) {
            bool unterkonto = false;
            int enr = 0;
            // unterkonto is only needed to receive the call's second result; the unit number is
            // what the code goes on with.
            KontoNrToEinheit(*e.knr, unterkonto, enr);
            z.enr = enr;
            // The row's own account is kept as it is and only its counterpart is derived from the
            // unit. Exactly 200000 still falls on the resident side. For account 200300 with unit
            // 3, the owner account stays 200300, the resident account becomes 100300 and the group
            // is 2.
            if (*e.knr <= 200000) {
                z.bewohnerKnr = *e.knr;
                z.eigentuemerKnr = 200000 + 100 * enr;
                z.empfaengerGruppe = 1;
            } else {
                z.eigentuemerKnr = *e.knr;
                z.bewohnerKnr = 100000 + 100 * enr;
                z.empfaengerGruppe = 2;
            }
        } else if (e.hausArt) {
            z.empfaengerGruppe = *e.hausArt == 1 ? 2 : 1;
        }
        break;
    }
    return z;
}

QString FaxOhneServerText()
{
    return QStringLiteral("Faxen nicht möglich. In den Verwalter-Stammdaten wurde noch kein Fax-Server konfiguriert.");
}

// --- The appointment record --------------------------------------------------------------------

TerminSatz TerminSatz::laden(db::Connection& conn, int nr)
{
    TerminSatz s;
    // For an unknown number the record is empty, which leer() reports. m_neu stays false, so this
    // record would be saved as an update.
    s.m_werte = NachweisZeileLesen(conn, NachweisTabelle::Termine, nr);
    return s;
}

TerminSatz TerminSatz::neu(db::Connection& conn, NachweisZuordnung modus, int onr, int knr, int eig, int lief,
                           std::optional<int> gnr)
{
    TerminSatz s;
    s.m_neu = true;
    // Every column but DATEI is entered as NULL first, so the later insert names the full set of
    // columns, including those that are never filled.
    for (const NachweisSpalte& spalte : NachweisSpalten())
        if (spalte.name != QLatin1String("DATEI"))
            s.m_werte.insert(spalte.name, DbValue());
    const QDate heute = QDate::currentDate();
    s.set(QStringLiteral("DATUM"), DbValue(heute));
    // The number is drawn now and not on saving, so nr() is already valid while the record is
    // unsaved.
    s.set(QStringLiteral("NR"), DbValue(int64_t(conn.nextGeneratorValue(QStringLiteral("TERMINE_NR_GEN"), 1))));
    if (gnr)
        s.set(QStringLiteral("GNR"), zahlWert(*gnr));
    s.set(QStringLiteral("WOTAG"), DbValue(DeutscherWochentag(heute)));
    s.set(QStringLiteral("ERLEDIGT"), DbValue(QStringLiteral("N")));
    switch (modus) {
    case NachweisZuordnung::ObjektEinheit:
        if (onr >= 0)
            s.set(QStringLiteral("OBJEKT"), zahlWert(onr));
        // A unit is kept only together with a house.
        if (onr >= 0 && knr >= 0)
            s.set(QStringLiteral("KNR"), zahlWert(knr));
        break;
    case NachweisZuordnung::Eigentuemer:
        // 0 instead of NULL makes zuordnung() report an owner although none is chosen yet.
        // TerminSpeichern refuses an owner of 0, so a real choice must follow; the contact below
        // works the same way.
        s.set(QStringLiteral("EIG"), zahlWert(eig >= 0 ? eig : 0));
        break;
    case NachweisZuordnung::Kontakt:
        s.set(QStringLiteral("LIEF"), zahlWert(lief >= 0 ? lief : 0));
        break;
    }
    return s;
}

TerminSatz TerminSatz::aus(const QMap<QString, DbValue>& werte)
{
    TerminSatz s;
    // The values must include the NR of a stored row, because speichern updates by it. Columns
    // missing from the map are not named in the update and keep their stored contents.
    s.m_werte = werte;
    return s;
}

int TerminSatz::nr() const
{
    return zahl(QStringLiteral("NR"));
}

QString TerminSatz::text(const QString& spalte) const
{
    return textWert(m_werte, spalte);
}

int TerminSatz::zahl(const QString& spalte) const
{
    // Unlike zahlOderNull this keeps 0 and NULL apart and does not convert numbers held as text;
    // those give −1.
    const DbValue v = m_werte.value(spalte);
    if (const int64_t* i = std::get_if<int64_t>(&v))
        return int(*i);
    return -1;
}

QDate TerminSatz::datum(const QString& spalte) const
{
    const DbValue v = m_werte.value(spalte);
    if (const QDate* d = std::get_if<QDate>(&v))
        return *d;
    if (const QDateTime* d = std::get_if<QDateTime>(&v))
        return d->date();
    return {};
}

QTime TerminSatz::zeit() const
{
    const DbValue v = m_werte.value(QStringLiteral("ZEIT"));
    if (const QTime* t = std::get_if<QTime>(&v))
        return *t;
    // The invalid time means that none is set, as distinct from midnight, which is valid.
    return {};
}

NachweisZuordnung TerminSatz::zuordnung() const
{
    // Tests for NULL, not for 0, so the 0 that neu() stores counts as an assignment. The owner
    // wins if both columns are filled.
    if (!db::isNull(m_werte.value(QStringLiteral("EIG"))))
        return NachweisZuordnung::Eigentuemer;
    if (!db::isNull(m_werte.value(QStringLiteral("LIEF"))))
        return NachweisZuordnung::Kontakt;
    return NachweisZuordnung::ObjektEinheit;
}

void TerminSatz::speichern(db::Connection& conn)
{
    // NR and DATEI are taken out of a copy, so the record itself keeps its number. DATEI is not
    // written, which leaves the stored contents untouched on an update.
    QMap<QString, DbValue> w = m_werte;
    w.remove(QStringLiteral("DATEI"));
    const int nummer = nr();
    w.remove(QStringLiteral("NR"));
    // Insert and update name the same columns: the row is written as a whole.
    QStringList namen, params, zuweisungen;
    for (auto it = w.cbegin(); it != w.cend(); ++it) {
        // Keys go into the SQL text, so they must be real column names; the values are bound.
        // Filling the lists in one pass keeps columns and placeholders in step: BETREFF and DATUM
        // give "(NR,BETREFF,DATUM) values (:NR,:BETREFF,:DATUM)". At least one column besides NR
        // is needed for a valid statement.
        namen << it.key();
        params << QLatin1Char(':') + it.key();
        zuweisungen << it.key() + QStringLiteral(" = :") + it.key();
    }
    const QString sql = m_neu ? QStringLiteral("insert into TERMINE (NR,%1) values (:NR,%2)")
                                    .arg(namen.join(QLatin1Char(',')), params.join(QLatin1Char(',')))
                              : QStringLiteral("update TERMINE set %1 where NR = :NR").arg(zuweisungen.join(QLatin1Char(',')));
    Query q(conn, sql);
    for (auto it = w.cbegin(); it != w.cend(); ++it)
        q.bind(it.key(), it.value());
    nrBinden(q, nummer);
    q.exec();
    // From now on the row exists, so saving the same record again updates it instead of inserting
    // the number twice.
    m_neu = false;
}

TerminSpeichernErgebnis TerminSpeichern(db::Connection& conn, TerminSatz& satz, const TerminEingabe& e)
{
    TerminSpeichernErgebnis r;
    if (!e.datum.isValid()) {
        r.meldung = QStringLiteral("Bitte ein Datum eingeben!");
        r.typ = 1;
        r.fokus = TerminFokus::Datum;
        return r;
    }
    // All changes go to a copy, so after a refusal the caller's record is as it was and the dialog
    // can go on with it.
    TerminSatz neu = satz;
    const DbValue leer;
    switch (e.art) {
    case NachweisZuordnung::ObjektEinheit:
        // A house number of 0 is accepted, whereas contact and owner must be above 0, since 0
        // stands for no choice there.
        if (e.onr < 0) {
            r.meldung = QStringLiteral("Bitte ein Objekt auswählen.");
            r.fokus = TerminFokus::Haus;
            return r;
        }
        // The other kinds' columns are cleared because zuordnung() and the house view judge a row
        // by which of them is NULL.
        neu.set(QStringLiteral("LIEF"), leer);
        neu.set(QStringLiteral("EIG"), leer);
        neu.set(QStringLiteral("OBJEKT"), zahlWert(e.onr));
        // NULL means the appointment concerns the house without a particular unit.
        neu.set(QStringLiteral("KNR"), e.knr >= 0 ? zahlWert(e.knr) : leer);
        break;
    case NachweisZuordnung::Kontakt:
        if (e.lief <= 0) {
            r.meldung = QStringLiteral("Bitte einen Kontakt auswählen");
            r.fokus = TerminFokus::Kontakt;
            return r;
        }
        neu.set(QStringLiteral("LIEF"), zahlWert(e.lief));
        neu.set(QStringLiteral("EIG"), leer);
        neu.set(QStringLiteral("KNR"), leer);
        neu.set(QStringLiteral("OBJEKT"), leer);
        break;
    case NachweisZuordnung::Eigentuemer:
        if (e.eig <= 0) {
            r.meldung = QStringLiteral("Bitte einen Eigentümer auswählen");
            r.fokus = TerminFokus::Eigentuemer;
            return r;
        }
        neu.set(QStringLiteral("EIG"), zahlWert(e.eig));
        neu.set(QStringLiteral("LIEF"), leer);
        neu.set(QStringLiteral("KNR"), leer);
        neu.set(QStringLiteral("OBJEKT"), leer);
        break;
    }
    neu.set(QStringLiteral("DATUM"), DbValue(e.datum));
    neu.set(QStringLiteral("WOTAG"), DbValue(DeutscherWochentag(e.datum)));
    // An invalid time is stored as NULL, so "no time" stays different from 0:00; a valid one loses
    // its milliseconds.
    neu.set(QStringLiteral("ZEIT"), e.zeit.isValid() ? DbValue(QTime(e.zeit.hour(), e.zeit.minute(), e.zeit.second())) : leer);
    neu.set(QStringLiteral("ERLEDIGT"), DbValue(db::flagText(e.erledigt)));
    neu.set(QStringLiteral("BETREFF"), DbValue(e.betreff.left(kBetreffLaenge)));
    neu.set(QStringLiteral("BEMERKUNG"), e.bemerkung.isEmpty() ? leer : DbValue(e.bemerkung));
    // The text is stored as typed up to 25 characters, even "<alle>"; only the list of names from
    // BearbeiterErgaenzt leaves that entry out.
    neu.set(QStringLiteral("BEARBEITER"), DbValue(e.bearbeiter.left(25)));
    neu.set(QStringLiteral("DOKUMENT"), e.dokument.isEmpty() ? leer : DbValue(e.dokument));
    // The change date belongs to the document, so removing the document clears it even if a valid
    // date was passed.
    neu.set(QStringLiteral("GEAENDERT"), e.geaendert.isValid() && !e.dokument.isEmpty() ? DbValue(e.geaendert) : leer);
    neu.speichern(conn);
    // Handed back only after writing, and with it the cleared new flag, so the caller's next save
    // is an update.
    satz = neu;
    return r;
}

} // namespace kovaro
