#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

// The agenda of an owners' meeting (`VERTHEMEN`): main points 1..n (`UTP` 0) and under each main
// point h its sub-points h.1..h.m, both without gaps. An item's description is RTF bytes; its vote
// rows (`VERERG`) carry its key in `THEMAID` and a copy of its short description in `NAME`.

/// An item as the agenda tree shows it.
struct ThemaKnoten
{
    int id = 0;
    int htp = 0;
    int utp = 0;
    QString kurzbez;
};

/// One `VERTHEMEN` row for editing.
struct Thema
{
    int id = 0;
    int vernr = 0;
    int onr = 0;
    int htp = 0;
    int utp = 0;
    QString kurzbez;
    QByteArray text; ///< RTF as written by WriteRtf
    bool abstimmung = false;
    bool doppqual = false;
    bool impbeschl = false;
};

/// The items of a meeting in print order (`HTP`, `UTP`).
[[nodiscard]] QList<ThemaKnoten> Tagesordnung(db::Connection& conn, int onr, int vernr);
/// The tree text of an item: "2. Kurz" for a main point, "2.3 Kurz" for a sub-point.
[[nodiscard]] QString ThemaKnotenText(const ThemaKnoten& t);

/// Which moves the item at `index` of an agenda allows: up not for main point 1 nor a first
/// sub-point, down not for the last main point nor the last sub-point of its main point.
struct ThemaVerschiebbar
{
    bool hoch = false;
    bool runter = false;
};
[[nodiscard]] ThemaVerschiebbar Verschiebbar(const QList<ThemaKnoten>& agenda, int index);

[[nodiscard]] std::optional<Thema> LeseThema(db::Connection& conn, int id);
/// Writes the item's short description, text and flags ('J'/'N'). No commit.
void SchreibeThema(db::Connection& conn, const Thema& t);
/// Gives the vote rows of item `id` its short description. No commit.
void StimmenNamenErneuern(db::Connection& conn, int id, const QString& kurzbez);

/// Appends a main point ("Neuer Tagesordnungspunkt") with its first sub-point; returns its number.
/// No commit.
int HauptpunktHinzufuegen(db::Connection& conn, int onr, int vernr);
/// Appends a sub-point ("Neuer Tagesordnungsunterpunkt") to main point `htp`; returns its number.
/// No commit.
int UnterpunktHinzufuegen(db::Connection& conn, int onr, int vernr, int htp);

/// The question before deleting an item: its number and short name and how many sub-points and
/// votes go with it.
[[nodiscard]] QString ThemaLoeschFrage(db::Connection& conn, int onr, int vernr, int htp, int utp, const QString& kurzbez);
/// What deleting an item did.
enum class ThemaLoeschErgebnis { Geloescht, LetzterHauptpunkt };
/// Deletes sub-point (htp, utp), or main point htp (utp 0) with its sub-points, with their vote
/// rows, and closes the gap in the numbering. The last main point of a meeting is refused. No commit.
[[nodiscard]] ThemaLoeschErgebnis ThemaLoeschen(db::Connection& conn, int onr, int vernr, int htp, int utp);

/// Swaps sub-point (htp, utp) with its neighbour above or below, or main point htp (utp 0) with
/// its neighbour together with their sub-points. The caller keeps the move inside the agenda. No commit.
void ThemaVerschieben(db::Connection& conn, int onr, int vernr, int htp, int utp, bool hoch);

} // namespace kovaro
