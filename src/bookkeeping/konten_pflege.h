#pragma once

#include "bookkeeping/dm_2.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kovaro {

class TMain_DM;

namespace db {
class Connection;
class Zeilensperre;
}

/// The rules of chart maintenance: which accounts may be created, changed or deleted, the checks of
/// the account editor that read the database, the writes of an edited account, and the chart
/// templates (import into a house, a house's chart saved as a template).
namespace KontenPflege {

/// Numbers a new account may not take: the 20 payment-kind positions 60000..60190 and the two global
/// accounts 98000 and 99990.
[[nodiscard]] const QList<int>& ReservierteNummern();
/// The refusal of a reserved number, listing every reserved number.
[[nodiscard]] QString ReserviertMeldung();

/// An account of that number exists in the house (or template) or among the global accounts.
[[nodiscard]] bool NummerVorhanden(db::Connection& conn, bool vorlage, int onr, int knr);
/// Postings on the account, debit or credit side.
[[nodiscard]] int AnzahlBuchungen(db::Connection& conn, int onr, int knr);

/// The class a new account of a tree node gets; 0 for the nodes that refuse or create a supplier.
[[nodiscard]] int NeuKlasse(const QString& knoten);
/// The refusal of "&Neu" for a tree node; empty when the node allows it.
[[nodiscard]] QString NeuSperre(const QString& knoten);
/// The refusal of "&Ändern" for a class maintained elsewhere (ends with the DATEV question); empty
/// when the editor may open.
[[nodiscard]] QString AendernSperre(int klasse);
/// The refusal of "&Löschen" by class; empty when the class may be deleted here.
[[nodiscard]] QString LoeschenSperre(int klasse);

/// Writes an account of the editor: inserted with every field of `zeile` when `alterSchluessel` is
/// empty, else the editor's columns of the row of that (ONR, KNR) updated. No commit.
void KontoSchreiben(db::Connection& conn, bool vorlage, const DatensatzKopie& zeile,
                    std::optional<std::pair<int, int>> alterSchluessel);
/// Holds the account (KONTEN or, for a template, STAMMKTO) for the editor; null when another
/// holds it.
[[nodiscard]] std::unique_ptr<db::Zeilensperre> KontoSperren(db::Connection& conn, bool vorlage, int onr, int knr);
/// Puts the stored values of the account's row into `zeile` (what another saved since the list read
/// it); false when the row is gone.
bool KontoAuffrischen(db::Connection& conn, bool vorlage, int onr, int knr, DatensatzKopie& zeile);
/// Deletes the account (KONTEN or, for a template, STAMMKTO). No commit.
void KontoLoeschen(db::Connection& conn, bool vorlage, int onr, int knr);

/// The heating-item values of the external billing list by entry (0..5).
[[nodiscard]] int HeizExtWert(int eintrag);
/// True when house `onr` bills its heating costs externally (OBJEKTE.HEIZEXTERN 'J').
[[nodiscard]] bool HeizkostenExtern(db::Connection& conn, int onr);
/// The entry of the external billing list for a stored IHEIZEXT (0 for none or unknown).
[[nodiscard]] int HeizExtEintrag(int iheizext);

/// Imports the accounts of template `mkrnr` that the house lacks (side 0 residents, 1 owners, other
/// both) with their first allocation key where that key is free in the house; the stored balances are
/// recomputed when at least one account came over. Works with the keys of house `onr` and loads the
/// current house's keys back afterwards. Commits; an error rolls the import back (retaining) and
/// reaches the caller. Returns the number of accounts imported.
int ImportiereVorlage(TMain_DM& mainDM, int mkrnr, int onr, int seite);
/// Saves the house's expense, income and balance accounts with the house's keys as a new template
/// of that name, in one unit of work: committed together, or rolled back (retaining) as a whole
/// with the error passed on. Loads the current house's keys back afterwards. Returns the template's
/// number.
int SpeichereAlsVorlage(TMain_DM& mainDM, TDM_2& dm2, int onr, const QString& name, int land);

/// The "Es wurden n Konten importiert." report.
[[nodiscard]] QString ImportMeldung(int anzahl);

} // namespace KontenPflege

} // namespace kovaro
