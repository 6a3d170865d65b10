/*
 * Holds one archive record as a map from column name to value, checks what the record dialog hands
 * over, and writes the row back. A record comes from `laden` or `neu`, and `PortalStand::von`
 * keeps its published values, which only serves its purpose if taken before the dialog alters the
 * record. `ArchivSatzSpeichern` then runs its checks, writes the assignment, lets
 * `PortalUebergang` derive the portal columns from old and new state, and ends with `speichern`.
 * Numbers use −1 for "none" throughout, which the setters turn into NULL. Nothing here commits;
 * the caller does.
 */
#include "documents/archiv_satz.h"

#include "documents/nachweis_satz.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"
#include "masterdata/person_konto.h"

#include <QFileInfo>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

// Counterpart of `archivSatzOptional`: an absent value becomes NULL. Unlike `setZahl`, a negative
// number would be stored as it is.
DbValue archivSatzZahl(const std::optional<int>& v)
{
    return v ? DbValue(int64_t(*v)) : DbValue();
}

// Keeps NULL apart as `nullopt`, so that `PortalUebergang` can compare assignments directly: two
// NULLs count as equal, NULL and a number as different.
std::optional<int> archivSatzOptional(const ArchivSatz& s, const QString& spalte)
{
    if (s.isNull(spalte))
        return std::nullopt;
    return s.zahl(spalte);
}

// Judges by the text after the last dot, without regard to case; the file itself is not opened.
// "plan.Pdf" passes, "foto.jpeg" does not.
bool archivSatzPdfOderJpg(const QString& datei)
{
    const QString endung = QFileInfo(datei).suffix().toUpper();
    return endung == QLatin1String("PDF") || endung == QLatin1String("JPG");
}

} // namespace

// The reference stays valid for the whole run because both lists are static. Some texts differ by
// target ("Tel.-Nr." for owners, "Tel.Nr." for residents), so a category taken from one list need
// not exist in the other.
const QStringList& PortalKategorien(int ziel)
{
    static const QStringList eigentuemer{
        QStringLiteral("Adressen u. Tel.-Nr."), QStringLiteral("Bescheide"), QStringLiteral("Beschlusssammlung"),
        QStringLiteral("Eigentümerversammlung"), QStringLiteral("Energieausweis"), QStringLiteral("Formulare"),
        QStringLiteral("Fotos"), QStringLiteral("Gerichtsverfahren"), QStringLiteral("Grundrisspläne"),
        QStringLiteral("Gutachten"), QStringLiteral("Handwerkerangebote"), QStringLiteral("Hausgeldabrechnung"),
        QStringLiteral("Hausabrechnung"), QStringLiteral("Hausordnung"), QStringLiteral("Hausreinigung"),
        QStringLiteral("Heizkostenabrechnung"), QStringLiteral("Rücklagenentwicklung"),
        QStringLiteral("Sicherheitseinrichtungen"), QStringLiteral("Teilungserklärung"), QStringLiteral("Terminpläne"),
        QStringLiteral("Urlaubsvertretung"), QStringLiteral("Versicherungsscheine"), QStringLiteral("Verwaltervertrag"),
        QStringLiteral("Vorlagen"), QStringLiteral("WEG-Recht"), QStringLiteral("Wirtschaftsplan"),
        QStringLiteral("Sonstiges")};
    static const QStringList bewohner{
        QStringLiteral("Adressen u. Tel.Nr."), QStringLiteral("Bescheide"), QStringLiteral("Energieausweis"),
        QStringLiteral("Formulare"), QStringLiteral("Gerichtsverfahren"), QStringLiteral("Grundrisspläne"),
        QStringLiteral("Gutachten"), QStringLiteral("Handwerkerangebote"), QStringLiteral("Hausordnung"),
        QStringLiteral("Hausreinigung"), QStringLiteral("Heizkostenabrechnung"), QStringLiteral("Müllabfuhr"),
        QStringLiteral("Nebenkostenabrechnung"), QStringLiteral("Sicherheitseinrichtungen"), QStringLiteral("Terminpläne"),
        QStringLiteral("Urlaubsvertretung"), QStringLiteral("Versicherungsscheine"), QStringLiteral("Verwaltervertrag"),
        QStringLiteral("Vorlagen"), QStringLiteral("Sonstiges")};
    return ziel == kZielBewohner ? bewohner : eigentuemer;
}

int PortalZielFuerHausArt(int hausArt, int bisher)
{
    if (hausArt == 0)
        return kZielBewohner;
    if (hausArt == 1)
        return kZielEigentuemer;
    // A `bisher` of 0 or less counts as no earlier target.
    return bisher > kZielKeins ? bisher : kZielEigentuemer;
}

// --- The record ----------------------------------------------------------------------------------------

ArchivSatz ArchivSatz::laden(db::Connection& conn, int nr)
{
    // `m_neu` stays false, so a later `speichern` updates. Without a row the map stays empty:
    // `leer()` is true and `nr()` gives −1.
    ArchivSatz s;
    Query q(conn, QStringLiteral("select * from NACHWEIS where NR = :NR"));
    q.bind(u"NR", nr).exec();
    if (!q.next())
        return s;
    // Leaving `DATEI` out here also keeps it out of the update, since `speichern` builds its
    // column list from the keys of this map.
    for (const NachweisSpalte& spalte : NachweisSpalten())
        if (spalte.name != QLatin1String("DATEI"))
            s.m_werte.insert(spalte.name, q.value(spalte.name));
    return s;
}

ArchivSatz ArchivSatz::neu(db::Connection& conn, int ordner, std::optional<int> gnr)
{
    ArchivSatz s;
    s.m_neu = true;
    // Every column starts as NULL so that the insert names them all. This has to come before the
    // values below, which it would otherwise wipe out.
    for (const NachweisSpalte& spalte : NachweisSpalten())
        if (spalte.name != QLatin1String("DATEI"))
            s.m_werte.insert(spalte.name, DbValue());
    // The number is drawn from the generator now, not at saving, so a new record that is abandoned
    // leaves a gap in `NR`.
    s.m_werte.insert(QStringLiteral("NR"), DbValue(int64_t(conn.nextGeneratorValue(QStringLiteral("NACHWEIS_NR_GEN"), 1))));
    s.setDatum(QDate::currentDate());
    s.setZahl(QStringLiteral("ARCHIV_TREE_NR"), ordner);
    s.set(QStringLiteral("GNR"), archivSatzZahl(gnr));
    s.setText(QStringLiteral("ERLEDIGT"), QStringLiteral("N"));
    return s;
}

int ArchivSatz::nr() const
{
    return zahl(QStringLiteral("NR"));
}

// Integers come back as decimal digits; NULL, a missing column and other types such as dates give
// an empty text.
QString ArchivSatz::text(const QString& spalte) const
{
    const DbValue v = m_werte.value(spalte);
    if (const QString* t = std::get_if<QString>(&v))
        return *t;
    if (const int64_t* i = std::get_if<int64_t>(&v))
        return QString::number(*i);
    return {};
}

// Also reads numbers held as text ("12" gives 12). Text that is no number gives −1 just like NULL,
// so callers who must tell NULL apart ask `isNull` first.
int ArchivSatz::zahl(const QString& spalte) const
{
    const DbValue v = m_werte.value(spalte);
    if (const int64_t* i = std::get_if<int64_t>(&v))
        return int(*i);
    if (const QString* t = std::get_if<QString>(&v)) {
        bool ok = false;
        const int n = t->toInt(&ok);
        return ok ? n : -1;
    }
    return -1;
}

// Accepts a date or a timestamp, whose time is dropped; anything else gives an invalid date.
QDate ArchivSatz::datum() const
{
    const DbValue v = m_werte.value(QStringLiteral("DATUM"));
    if (const QDate* d = std::get_if<QDate>(&v))
        return *d;
    if (const QDateTime* dt = std::get_if<QDateTime>(&v))
        return dt->date();
    return {};
}

// Empty text is stored as NULL, so clearing a field and never filling it look the same in the
// table.
void ArchivSatz::setText(const QString& spalte, const QString& text)
{
    m_werte.insert(spalte, text.isEmpty() ? DbValue() : DbValue(text));
}

void ArchivSatz::setZahl(const QString& spalte, int wert)
{
    m_werte.insert(spalte, wert < 0 ? DbValue() : DbValue(int64_t(wert)));
}

// `DATUM` and `WOTAG` are written together here; setting `DATUM` through `set` would leave the old
// weekday standing.
void ArchivSatz::setDatum(const QDate& datum)
{
    m_werte.insert(QStringLiteral("DATUM"), datum.isValid() ? DbValue(datum) : DbValue());
    setText(QStringLiteral("WOTAG"), DeutscherWochentag(datum));
}

// Column and parameter names both come from the map's keys, so a key given to `set` must be a real
// column of NACHWEIS. `NR` is bound separately: as the new key on insert, as the row selector on
// update.
void ArchivSatz::speichern(db::Connection& conn)
{
    QStringList spalten;
    for (auto it = m_werte.cbegin(); it != m_werte.cend(); ++it)
        if (it.key() != QLatin1String("NR") && it.key() != QLatin1String("IMWEB"))
            spalten << it.key();
    QString sql;
    if (m_neu) {
        QStringList params;
        for (const QString& s : spalten)
            params << QLatin1Char(':') + s;
        sql = QStringLiteral("insert into NACHWEIS (NR, %1) values (:NR, %2)")
                  .arg(spalten.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (const QString& s : spalten)
            sets << s + QStringLiteral(" = :") + s;
        sql = QStringLiteral("update NACHWEIS set %1 where NR = :NR").arg(sets.join(QStringLiteral(", ")));
    }
    Query q(conn, sql);
    q.bind(u"NR", m_werte.value(QStringLiteral("NR")));
    for (const QString& s : spalten)
        q.bind(s, m_werte.value(s));
    q.exec();
    // Reached only after the statement has run; from here on a second save of the same object
    // updates the row instead of inserting its key again.
    m_neu = false;
}

PortalStand PortalStand::von(const ArchivSatz& satz)
{
    PortalStand p;
    // With `BEWEIG` NULL the house, unit and document are not copied either. `PortalUebergang`
    // does not need them, as it looks at the old values only when the old target is 1 or more.
    if (satz.isNull(QStringLiteral("BEWEIG")))
        return p;
    p.ziel = satz.zahl(QStringLiteral("BEWEIG"));
    p.kategorie = satz.text(QStringLiteral("PORTALKATEGORIE"));
    p.name = satz.text(QStringLiteral("PORTALDOKUMENT"));
    p.objekt = archivSatzOptional(satz, QStringLiteral("OBJEKT"));
    p.knr = archivSatzOptional(satz, QStringLiteral("KNR"));
    p.enr = archivSatzOptional(satz, QStringLiteral("ENR"));
    p.dokument = satz.text(QStringLiteral("DOKUMENT"));
    p.personId = satz.zahl(QStringLiteral("BEWEIG_ID"));
    return p;
}

// --- Checks -----------------------------------------------------------------------------------------------

QString PortalDokumentFehler(const QString& dokument, bool hausAlle, const QString& portalKontoId, bool* nameLeeren)
{
    // Reset first, so that only the refusal for the file type leaves it true.
    if (nameLeeren)
        *nameLeeren = false;
    if (dokument.isEmpty())
        return QStringLiteral("Noch kein Dokument ausgewählt. Klicken Sie zuerst oben auf das Ordnersymbol und wählen Sie "
                              "ein Dokument (PDF oder JPG) aus.");
    if (hausAlle)
        return QStringLiteral("Ein veröffentlichtes Dokument im Internet muss einem Objekt zugeordnet sein. Sie können "
                              "auch eine Einheit auswählen, wenn nur der Bewohner/Eigentümer dieser Einheit das Dokument "
                              "im Internet sehen soll. Wählen Sie bitte zuerst ein Objekt aus (siehe \"Zugeordnet zu:\", "
                              "nicht <alle>).");
    if (portalKontoId.trimmed().isEmpty())
        return QStringLiteral("Bevor Sie zum 1. Mal Dokumente im Internet veröffentlichen können, müssen Sie sich an das "
                              "Portal anmelden.\nBitte dazu Register Sonstiges - Schalter Module - \"Dokumente im "
                              "Internet veröffentlichen\" auswählen.");
    if (!archivSatzPdfOderJpg(dokument)) {
        if (nameLeeren)
            *nameLeeren = true;
        return QStringLiteral("Der Dokumenttyp muss entweder eine .PDF oder .JPG (Bild) Datei sein. Der von Ihnen "
                              "ausgewählte Dokumenttyp kann nicht im Internet veröffentlicht werden.");
    }
    return {};
}

// Refuses control characters below 32 as well as the listed ones. An empty name passes;
// `ArchivSatzSpeichern` catches that beforehand.
QString PortalNameFehler(const QString& name)
{
    static const QString verboten = QStringLiteral("\"*/:<>?\\|");
    for (const QChar c : name)
        if (c.unicode() < 32 || verboten.contains(c))
            return QStringLiteral("Die Zeichen: \n\n\\ / : * \" < > |\n\nsind unerlaubte Zeichen für einen Dateinamen "
                                  "(Bezeichnung des Dokuments im Internet). Bitte ändern.");
    return {};
}

QString PortalNameMitEndung(const QString& name, const QString& dokument)
{
    // A name that already ends in PDF or JPG is kept even if the document is of the other type.
    // Otherwise the document's ending is added in its own spelling: "Plan.v2" with "scan.pdf"
    // becomes "Plan.v2.pdf".
    if (archivSatzPdfOderJpg(name))
        return name;
    const QString endung = QFileInfo(dokument).suffix();
    return endung.isEmpty() ? name : name + QLatin1Char('.') + endung;
}

// --- Saving ------------------------------------------------------------------------------------------------

void PortalUebergang(ArchivSatz& satz, const PortalStand& alt, int neuZiel, const QString& kategorie,
                     const QString& name, int personId, const QString& pcName)
{
    // NULL reads as −1 and so counts as not on the portal. This flag decides below whether
    // published values must be preserved or may simply be replaced.
    const bool imWeb = satz.zahl(QStringLiteral("IMWEB")) == 1;
    // Writes the new publication in full. It reads `KNR` from the record, so the assignment must
    // already be in place.
    const auto schreiben = [&](int status) {
        satz.setZahl(QStringLiteral("PORTALSTATUS"), status);
        satz.setZahl(QStringLiteral("SYNC"), 1);
        satz.setText(QStringLiteral("PORTALKATEGORIE"), kategorie);
        satz.setText(QStringLiteral("PORTALDOKUMENT"), name);
        satz.setZahl(QStringLiteral("BEWEIG"), neuZiel);
        const int konto = satz.zahl(QStringLiteral("KNR"));
        if (konto > 100000) {
            // The unit number is what remains above the account range, without the last two
            // digits: 200301 gives (200301 − 200000) / 100 = 3, and 100502 gives 5.
            satz.setZahl(QStringLiteral("ENR"), konto >= 200000 ? (konto - 200000) / 100 : (konto - 100000) / 100);
            satz.setZahl(QStringLiteral("BEWEIG_ID"), personId);
        } else {
            // Published for the whole house: no unit and no person may linger from an earlier target.
            satz.setZahl(QStringLiteral("ENR"), -1);
            satz.setZahl(QStringLiteral("BEWEIG_ID"), -1);
        }
        satz.setText(QStringLiteral("PC_NAME"), pcName.left(60));
    };

    if (alt.ziel >= 1 && neuZiel == kZielKeins) {
        // The document is still on the portal, so the row gets its published values back,
        // overriding the assignment just written, and carries the removal request. `ENR` needs no
        // restoring because saving has not touched it on this path.
        if (imWeb) {
            satz.setZahl(QStringLiteral("BEWEIG"), alt.ziel);
            satz.setText(QStringLiteral("PORTALKATEGORIE"), alt.kategorie);
            satz.setText(QStringLiteral("PORTALDOKUMENT"), alt.name);
            satz.set(QStringLiteral("OBJEKT"), archivSatzZahl(alt.objekt));
            satz.set(QStringLiteral("KNR"), archivSatzZahl(alt.knr));
            satz.setText(QStringLiteral("DOKUMENT"), alt.dokument);
            satz.setZahl(QStringLiteral("BEWEIG_ID"), alt.personId);
            satz.setZahl(QStringLiteral("PORTALSTATUS"), kPortalEntfernen);
            satz.setZahl(QStringLiteral("SYNC"), 1);
            satz.setText(QStringLiteral("PC_NAME"), pcName.left(60));
        } else {
            // Not on the portal, so there is nothing to remove there: the portal columns are
            // emptied and the new assignment stays.
            for (const char* spalte : {"PORTALSTATUS", "SYNC", "PORTALKATEGORIE", "PORTALDOKUMENT", "BEWEIG", "ENR",
                                       "BEWEIG_ID", "PC_NAME"})
                satz.set(QString::fromLatin1(spalte), DbValue());
        }
        return;
    }
    if (alt.ziel < 1 && neuZiel >= 1) {
        schreiben(kPortalFreigegeben);
        return;
    }
    // Leaves only the case of a target both before and now; a record that was and stays
    // unpublished keeps its portal columns untouched.
    if (alt.ziel < 1 || neuZiel < 1)
        return;
    // Name and document path are compared without regard to case, the category exactly. `ENR` is
    // left out because it follows from `KNR`. Without a difference nothing is written, so no new
    // upload is requested.
    const bool geaendert = alt.ziel != neuZiel || alt.objekt != archivSatzOptional(satz, QStringLiteral("OBJEKT")) ||
                           alt.knr != archivSatzOptional(satz, QStringLiteral("KNR")) ||
                           alt.name.toUpper() != name.toUpper() || alt.kategorie != kategorie ||
                           alt.dokument.toUpper() != satz.text(QStringLiteral("DOKUMENT")).toUpper() ||
                           alt.personId != personId;
    if (!geaendert)
        return;
    // The previous values go to the `_ALT` columns before `schreiben` replaces the current ones.
    // Off the portal there is no earlier copy to keep track of, so the record is simply released
    // again.
    if (imWeb) {
        satz.setZahl(QStringLiteral("BEWEIG_ALT"), alt.ziel);
        satz.setText(QStringLiteral("PORTALKATEGORIE_ALT"), alt.kategorie);
        satz.setText(QStringLiteral("PORTALDOKUMENT_ALT"), alt.name);
        satz.set(QStringLiteral("OBJEKT_ALT"), archivSatzZahl(alt.objekt));
        satz.set(QStringLiteral("KNR_ALT"), archivSatzZahl(alt.knr));
        satz.set(QStringLiteral("ENR_ALT"), archivSatzZahl(alt.enr));
        satz.setText(QStringLiteral("DOKUMENT_ALT"), alt.dokument);
        satz.setZahl(QStringLiteral("BEWEIG_ID_ALT"), alt.personId);
        schreiben(kPortalGeaendert);
    } else {
        schreiben(kPortalFreigegeben);
    }
}

// `e` is taken by value because the portal name is completed on the way. All refusals return
// before the first write to `satz`, which keeps the record unchanged; a new check belongs above
// that point too.
ArchivSpeichernErgebnis ArchivSatzSpeichern(db::Connection& conn, ArchivSatz& satz, const PortalStand& alt,
                                            ArchivSpeichernEingabe e, const QString& pcName)
{
    ArchivSpeichernErgebnis r;
    if (e.ordnerPflicht && e.ordner <= 0) {
        r.meldung = QStringLiteral("Bitte einen Ordner auswählen.");
        r.fokus = ArchivFokus::Ordner;
        return r;
    }
    const QString dokument = satz.text(QStringLiteral("DOKUMENT"));
    if (e.portal) {
        if (e.kategorie.isEmpty()) {
            r.meldung = QStringLiteral("Sie möchten das Dokument im Internet veröffentlichen. Bitte eine Kategorie auswählen.");
            r.fokus = ArchivFokus::Kategorie;
            return r;
        }
        r.meldung = PortalDokumentFehler(dokument, e.onr < 0, e.portalKontoId, &r.portalNameLeeren);
        if (!r.ok())
            return r;
        if (e.portalName.trimmed().isEmpty()) {
            r.meldung = QStringLiteral("Geben Sie eine Bezeichnung für das Dokument im Internet ein.");
            r.fokus = ArchivFokus::PortalName;
            return r;
        }
        r.meldung = PortalNameFehler(e.portalName);
        if (!r.ok()) {
            r.fokus = ArchivFokus::PortalName;
            return r;
        }
        e.portalName = PortalNameMitEndung(e.portalName, dokument);
        // Accounts from 200000 up are owners, those below are residents: 200301 is refused for
        // target 1, 100502 for target 2. With −1 (the whole house) neither check applies.
        if (e.knr >= 0 && e.ziel == kZielBewohner && e.knr >= 200000) {
            r.meldung = QStringLiteral("Sie möchten ein Dokument im Portal für einen Bewohner veröffentlichen. Wählen Sie "
                                       "bitte bei \"Einheit:\" einen Bewohner aus.");
            return r;
        }
        if (e.knr >= 0 && e.ziel == kZielEigentuemer && e.knr < 200000) {
            r.meldung = QStringLiteral("Sie möchten ein Dokument im Portal für einen Eigentümer veröffentlichen. Wählen "
                                       "Sie bitte bei \"Einheit:\" einen Eigentümer aus.");
            return r;
        }
    }
    // Required with or without publishing. The date is only checked here; `DATUM` is saved as
    // `satz` already holds it.
    if (!e.datum.isValid()) {
        r.meldung = QStringLiteral("Bitte ein Datum eingeben!");
        r.typ = mtError;
        return r;
    }
    if (e.ordnerPflicht)
        satz.setZahl(QStringLiteral("ARCHIV_TREE_NR"), e.ordner);
    satz.setZahl(QStringLiteral("OBJEKT"), e.onr);
    // A unit means nothing without its house, so `KNR` becomes NULL when no house is chosen.
    satz.setZahl(QStringLiteral("KNR"), e.onr < 0 ? -1 : e.knr);
    satz.setZahl(QStringLiteral("LIEF"), e.lief);
    satz.setZahl(QStringLiteral("EIG"), e.eig);
    satz.setText(QStringLiteral("BEARBEITER"), e.bearbeiter.left(25));
    const int knr = satz.zahl(QStringLiteral("KNR"));
    // Without a unit there is no person to look up; −1 also matches the snapshot of a whole-house
    // publication, so that it does not count as changed.
    const int personId = knr < 0 ? -1 : PersonIdZuKonto(conn, satz.zahl(QStringLiteral("OBJEKT")), knr);
    // Must follow the assignment above, since it compares and derives from the new `OBJEKT` and
    // `KNR`, and must precede `speichern`, which writes its results.
    PortalUebergang(satz, alt, e.portal ? e.ziel : kZielKeins, e.kategorie, e.portalName, personId, pcName);
    satz.speichern(conn);
    return r;
}

} // namespace kovaro
