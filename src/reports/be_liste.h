#pragma once

// The serial-print selection of owners ("Seriendruck") and the house list of the main window: which
// rows they read, in which order, and how an entry of the selection turns into the result the
// callers read.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

class QueryDataset;

namespace db {
class Connection;
}

/// One owner account as the selection lists it.
struct BEListeZeile
{
    int onr = 0;
    int knr = 0;
    QString kbez;
    QString knrStr;
    QDate ezBeginn; ///< null when not entered
    QDate ezEnde;
};

/// The preselection of the selection combo ("Alle", "Aktuelle", "Frühere", "Nur Leerstand").
enum class BEListeAuswahl { Alle = 0, Aktuelle = 1, Fruehere = 2, NurLeerstand = 3 };

/// What the two lists of the dialog hold after filling.
struct BEListeVerteilung
{
    QStringList nichtDrucken; ///< "Diese Einträge nicht drucken:"
    QStringList drucken;      ///< "Diese Einträge drucken:"
};

/// The owner accounts (KNR above 199999 with an owner row) of one house, or of every house with
/// `onr` -1. `sortText` is the caption of the sort combo: "Name" sorts by name, "Haus u. Name" by
/// house and name, anything else by house and account. Throws DbError.
[[nodiscard]] QList<BEListeZeile> LadeBEListe(db::Connection& conn, int onr, const QString& sortText);

/// Splits the rows into the two lists by the preselection. With `listenArt` 20 "Aktuelle" lists the
/// accounts that own at `stichtag` and puts only the current owners into the print list; rows
/// without a name are skipped.
[[nodiscard]] BEListeVerteilung VerteileBEListe(const QList<BEListeZeile>& zeilen, BEListeAuswahl auswahl,
                                                int listenArt, const QDate& stichtag);

/// "H005 E.004.00 Anna Müller".
[[nodiscard]] QString BEListeEintrag(int onr, const QString& knrStr, const QString& kbez);

/// The result of an entry: house, "_", account ("H005 E.004.00 ..." -> "5_200400"); nothing when
/// house or account are no numbers.
[[nodiscard]] std::optional<QString> BEListeErgebnis(const QString& eintrag);

/// The house list ("Hausliste drucken") into `rows`: every house but row 0 when every manager sees
/// all houses, else the houses of `verwalter`; in the order of `sortierung` ([SORTMAIN] OSORT:
/// 0 number, 1 name, 2 street, 3 town). Throws DbError.
void OeffneHausliste(QueryDataset& rows, bool alleObjekte, int verwalter, int sortierung);

} // namespace kovaro
