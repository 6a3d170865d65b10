#pragma once

#include <QString>

#include <functional>

namespace kovaro {

class TMain_DM;

namespace db {
class Connection;
}

/// The points of a reorganisation run that `ReorgParameter::beiSchritt` hears of.
enum class ReorgSchritt {
    Geschlossen, ///< the database is closed to others, the backup comes next
    SicherungBeendet, ///< the backup tool has let go of the database, the run's own attachment comes next
    Gesichert, ///< the backup is written and the run holds the database, the restore comes next
    Ersetzen,  ///< the restored file is checked and about to take the database's place in one rename
    Ersetzt,   ///< the restored file is the database now, the run tidies up
};

/// What the reorganisation needs to know; the program fills it from `TVars` and `TMain_DM`.
struct ReorgParameter
{
    QString gbak;      ///< the database tool; empty when it is not installed
    QString datenbank; ///< the connection string of the main database (`TVars.DatabaseName`)
    QString datenDir;  ///< where the backup files lie (`TVars.DataDir`, with a trailing "/")
    QString benutzer;  ///< the administrator login
    QString passwort;  ///< handed to the tool in its environment, never on its command line
    /// Hears of each point of the run (may be empty); an exception thrown here ends the run where
    /// it stands, as an ended process would.
    std::function<void(ReorgSchritt)> beiSchritt = {};
};

/// How a reorganisation ended.
struct ReorgErgebnis
{
    enum class Art {
        Fertig,              ///< the restored database replaced the old one (kept beside it)
        ToolFehlt,           ///< the tool could not be started
        SicherungFehler,     ///< the backup ended with an exit code other than 0
        SicherungOhneDatei,  ///< the backup ended with 0 but left no file
        RuecksicherungFehler,///< the restore failed or its result does not open: the old database stays
        DateiNichtErreichbar,///< the database file is not on this PC: only the server PC can replace it
        KeinAlleinzugriff,   ///< another user is attached: the database cannot be closed to others
        ZugriffNachSicherung,///< someone worked in the database after the backup began: nothing replaced
    };
    Art art = Art::Fertig;
    int exitCode = 0;
    QString ausgabe; ///< the last lines the tool wrote, for a failed step
    /// The run stopped, and the database is still closed to others: another attachment took the one
    /// place the closed database has. The note stays, and the next start opens it again.
    bool nochGeschlossen = false;
};

/// What the start found of a reorganisation that did not end.
struct ReorgWiederaufnahme
{
    enum class Art {
        Keine,          ///< no run was interrupted
        Bisherige,      ///< it ended before the swap: the database is the one it was before
        Reorganisierte, ///< it ended after the swap: the database is the rebuilt one
        Laeuft,         ///< a run of another program on this PC is under way: nothing is touched
        Geschlossen,    ///< an ended run left the database closed, and another attachment keeps it so
    };
    Art art = Art::Keine;
};

/// Rebuilds the main database through a backup and a restore with Firebird's `gbak`. The backup
/// goes to "kovaro2009.fdg" in the data folder (a previous one is kept as "kovaro2009_alt.fdg");
/// the restore writes a new file beside the database, and only when the tool succeeded and that
/// file opens as a database does it take the database's place, the old file staying beside it
/// with "_alt" in its name. For the whole run the database is closed to every other attachment
/// (Firebird's single-user shutdown) and it opens again after the swap. The one attachment the
/// closed database lets in is the tool's during the backup and the run's own after it; someone who
/// came in the moment between them shows in the numbers of the transactions started meanwhile, and
/// the run stops without replacing anything. The swap is one rename, and a note beside the database
/// ("kovaro2009.reorg") lets the next start finish a run that ended on the way. The caller
/// disconnects first and connects again unless `Fertig`.
class DatenbankReorg
{
public:
    /// Another user is attached to the database besides this connection.
    [[nodiscard]] static bool AndereAngemeldet(db::Connection& conn);
    /// Disconnects both databases of `dm`, runs the reorganisation and, unless it ended with
    /// `Fertig` (the program then ends for a restart) or left the database closed (`nochGeschlossen`:
    /// the program ends, its next start opens it), connects again; a failed connect throws.
    [[nodiscard]] static ReorgErgebnis Reorganisieren(TMain_DM& dm, const ReorgParameter& p);
    /// The backup, restore and replacement alone, on a disconnected database.
    [[nodiscard]] static ReorgErgebnis Ausfuehren(const ReorgParameter& p);

    /// At the start, before the database is opened: finishes what an interrupted run left (its
    /// unfinished file, the database closed to others) and says which database is in use.
    [[nodiscard]] static ReorgWiederaufnahme Wiederaufnehmen(const ReorgParameter& p);

    /// The message for a result that is not `Fertig`.
    [[nodiscard]] static QString Meldung(const ReorgErgebnis& e);
    /// The message for an interrupted run; empty for `Keine`.
    [[nodiscard]] static QString Meldung(const ReorgWiederaufnahme& w);

    /// The file of a connection string without its server prefix ("localhost:/a/b.fdb" → "/a/b.fdb").
    [[nodiscard]] static QString DateiPfad(const QString& datenbank);
    /// The prefix of a connection string ("localhost:"; empty for a plain path).
    [[nodiscard]] static QString ServerPraefix(const QString& datenbank);
    /// The file the restore writes, and the name the replaced database keeps.
    [[nodiscard]] static QString NeueDatei(const QString& datei);
    [[nodiscard]] static QString AlteDatei(const QString& datei);
    /// The note beside the database while a run is under way ("kovaro2009.reorg").
    [[nodiscard]] static QString MerkerDatei(const QString& datei);

    static const QString SicherungsDatei;      ///< "kovaro2009.fdg"
    static const QString AlteSicherungsDatei;  ///< "kovaro2009_alt.fdg"
};

} // namespace kovaro
