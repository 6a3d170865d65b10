#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// Entries of " Senden an:  ": which address part a recipient line carries.
enum class SendenAn { Drucker = 0, EMailDrucker = 1, FaxDrucker = 2, EMailFaxDrucker = 3, FaxEMailDrucker = 4 };

/// A person's e-mail and fax data as the recipient lines read them.
struct Kontaktdaten
{
    bool emailJa = false;
    bool faxJa = false;
    QString email;
    QString fax;
};

/// The address part behind a recipient line for the chosen " Senden an:  " entry (empty: print).
[[nodiscard]] QString AdressTeil(SendenAn senden, const Kontaktdaten& k);

/// How a target line goes out: by fax when it holds "Fax: " and ">", by e-mail when it holds "@"
/// and ">", else it is printed.
enum class AusgabeArt { Drucken, EMail, Fax };
[[nodiscard]] AusgabeArt AusgabeArtDerZeile(const QString& zeile);

/// The counters of the target lines (`AnzDrucken`, `AnzEMail`, `AnzFax`).
struct EmpfaengerZaehler
{
    int drucken = 0;
    int email = 0;
    int fax = 0;
};
[[nodiscard]] EmpfaengerZaehler ZaehleEmpfaenger(const QStringList& zeilen);

/// One occupancy of a unit within the statement period (KONTEN.IHRABRVON/IHRABRBIS).
struct Belegung
{
    int enr = 0;
    int knr = 0;
    QString kontoText; ///< KNRSTR, a blank and KBEZ
    QDate von, bis;
};

/// A gap in a unit's occupancy, named by one of the occupancies next to it.
struct Luecke
{
    QString zeile;     ///< the display line of the problems list
    QString konto;     ///< the account text of the occupancy it names
    QDate von, bis;    ///< first and last day of the gap
};

/// The gaps of one unit's occupancies (ordered by their start) in `abrVon`..`abrBis`: before the
/// first, between two that are more than one day apart (twice, naming each side), and after the
/// last. Overlapping occupancies leave no gap.
[[nodiscard]] std::vector<Luecke> FindLuecken(const std::vector<Belegung>& einheit, const QDate& abrVon,
                                              const QDate& abrBis);

/// What the recipient lists are built from: the house, the mode, the periods and the two combos.
struct EmpfaengerAnfrage
{
    int onr = 0;
    int modus = 1;     ///< statement mode
    int hausArt = 0;   ///< OBJEKTE.BSONST
    QDate abrVon, abrBis;
    QDate wiplAltVon, wiplAltBis; ///< the old business year of a budget plan
    SendenAn senden = SendenAn::Drucker;
    bool auswahlEingeschraenkt = false; ///< " Auswahl: " on its second entry (mixed houses only)
};

/// The recipient lists of a run as the front end shows them.
struct EmpfaengerListe
{
    QStringList quelle;           ///< the offered lines (main lines and co-owner lines)
    int abrSeite = 7;             ///< 7 residents, 8 owners, 9 owners with their units' residents
    bool problemeAngeboten = false; ///< the problems tab is offered (not in budget plans)
    std::vector<Luecke> probleme;
};

/// Builds the source list of house `a.onr`: resets every account's KABRECHNEN, marks the persons in
/// the period with their own part of it (1, or 3 for a former person set aside in a budget plan),
/// and looks for gaps. An empty `quelle` means nobody is in the period. Commits (retaining) unless
/// a unit of work is open. Errors reach the caller.
[[nodiscard]] EmpfaengerListe FillEmpfaenger(db::Connection& conn, const EmpfaengerAnfrage& a);

/// Chooses the accounts of the target lines for the engine: KABRECHNEN 2 for the accounts named by
/// the lines' first 8 characters (among those in the period); with side 9 also the residents in the
/// period of the chosen units; in budget plans only the set-aside former persons of chosen units
/// stay set aside. Every value is bound. No commit.
void SetzeAbrechnen(db::Connection& conn, int onr, int modus, int abrSeite, const QStringList& zielZeilen);

/// The account number at the start of a recipient or problem line ("B.001.00 ..." -> 100100); 0
/// when it cannot be read.
[[nodiscard]] int KontoDerZeile(const QString& zeile);

/// The stored occupancy of an account within the period (KONTEN.IHRABRVON/IHRABRBIS).
struct EigenerZeitraum
{
    QDate von, bis;
};
[[nodiscard]] EigenerZeitraum LeseEigenenZeitraum(db::Connection& conn, int onr, int knr);

/// Result of an occupancy correction.
enum class ZeitraumAenderung { Gespeichert, Unveraendert, EndeVorBeginn };

/// Corrects the move-in and move-out of the person of account `knr` (owners above 199999, else
/// residents) from the dates shown (`gezeigt`) to the edited ones: only a date the user changed is
/// written, so a move-in before the period or an open end stays as stored. A start after the end is
/// refused. No commit.
[[nodiscard]] ZeitraumAenderung ZeitraumAendern(db::Connection& conn, int onr, int knr, const EigenerZeitraum& gezeigt,
                                                const EigenerZeitraum& neu);

/// "Vergessenen Wechsel einfügen" is refused for a current person (a main account) whose
/// occupancy ends before the period end: a change of person is entered in the master data.
[[nodiscard]] bool WechselNurInStammdaten(int knr, const QDate& ihrBis, const QDate& abrBis);

} // namespace kovaro
