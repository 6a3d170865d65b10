#pragma once

#include "association/versammlung.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

// The meeting wizard's work on a meeting: its labels, the vote rows (`VERERG`, one per participant
// and voted item, exactly one of yes, no, abstention and absent), the prints of agenda, attendance
// list, ballot and results with their band rules, and the transfer of agenda items into the
// resolution collection.

/// The wizard's three labels and the title of a meeting.
struct VersammlungsAnzeige
{
    QString zeile1; ///< "<nr>. ordentliche Eigentümerversammlung der WEG"
    QString zeile2; ///< house street " in " house town
    QString zeile3; ///< place, date and time
    QString titel;  ///< VersammlungTitelText
};
[[nodiscard]] VersammlungsAnzeige AnzeigeFuer(const VersammlungsDaten& v);

/// The highest meeting number of a house; 0 when it has none.
[[nodiscard]] int HoechsteVersammlung(db::Connection& conn, int onr);
/// How many items of the meeting are put to the vote.
[[nodiscard]] int AbstimmungsThemen(db::Connection& conn, int onr, int vernr);
/// Whether the meeting has vote rows.
[[nodiscard]] bool HatStimmen(db::Connection& conn, int onr, int vernr);

/// A participant as the vote entry lists it.
struct AuswertungsTeilnehmer
{
    int nr = 0;   ///< `VEREIG.NR`
    QString text; ///< "Name, Vorname", or the one that is given
};
/// The meeting's participants by name and first name.
[[nodiscard]] QList<AuswertungsTeilnehmer> AuswertungsTeilnehmerListe(db::Connection& conn, int onr, int vernr);

/// Brings the vote rows in line with the agenda when the vote entry opens: the rows of items no
/// longer put to the vote go, and every participant without a row for a voted item gets one
/// voting yes. No commit.
void StimmenAbgleichen(db::Connection& conn, int onr, int vernr);

/// One vote row.
struct Stimme
{
    int id = 0;
    QString name; ///< the item's short description
    bool ja = true;
    bool nein = false;
    bool enthaltung = false;
    bool abwesend = false;
};
/// The choices of a vote row, in the order of its four boxes.
enum class StimmWahl { Ja, Nein, Enthaltung, NichtAnwesend };
/// The exclusive choice: checking one box clears the other three; unchecking the one checked box
/// checks it again.
void StimmeSetzen(Stimme& s, StimmWahl wahl, bool an);
/// A participant's vote rows in the order they were made.
[[nodiscard]] QList<Stimme> StimmenVon(db::Connection& conn, int onr, int vernr, int eigid);
/// Writes the four flags of a vote row. No commit.
void SchreibeStimme(db::Connection& conn, const Stimme& s);

/// The statements behind the prints; each binds `:IONR` and `:IVERNR`.
[[nodiscard]] QString TagesordnungDruckSql(bool mitHaus);
[[nodiscard]] QString AnwesenheitDruckSql();
[[nodiscard]] QString ErgebnisDruckSql();

/// What the meeting prints run: 1 agenda, 3 ballots, 4 results (0 none yet).
enum class DruckModus { Keiner = 0, Tagesordnung = 1, Stimmzettel = 3, Ergebnis = 4 };
/// The row a band rule looks at.
struct DruckZeile
{
    int utp = 0;
    QString abstimmung; ///< 'J', 'N' or empty
    bool textDa = false;
};
/// Whether band "BAND2", "BAND5" or "BAND6" prints for the row; bands and modes not listed print.
[[nodiscard]] bool BandDrucken(DruckModus modus, const QString& band, const DruckZeile& z, bool nurAbgestimmte,
                               bool mitBeschreibung);
/// Whether the ballot's tick boxes of the row show (all but an item plainly not put to the vote).
[[nodiscard]] inline bool StimmfelderZeigen(const DruckZeile& z)
{
    return z.abstimmung != u"N";
}

/// An agenda item flagged for the resolution collection.
struct UebernahmeThema
{
    int id = 0;
    int beschlid = -1;
    QString kurzbez;
    QByteArray text; ///< RTF
    QString oplzort;
    QDate verdat;
};
[[nodiscard]] QList<UebernahmeThema> UebernahmeThemen(db::Connection& conn, int onr, int vernr);
/// Takes the items into the house's collection: an item whose resolution still exists updates its
/// topic and wording; any other makes a new resolution with the next number and remembers it.
/// Returns how many were made anew. No commit.
int ThemenUebernehmen(db::Connection& conn, int onr, const QList<UebernahmeThema>& themen);

} // namespace kovaro
