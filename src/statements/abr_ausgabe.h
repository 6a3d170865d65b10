#pragma once

#include "statements/abr_empfaenger.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
namespace reports {
class PrintTarget;
}

/// Which statement rows of a house are open for the output (`VermietendeEigentuemer`: the owners
/// who do not live in their unit, for the tenants' household-services certificates).
enum class NkMasterAuswahl { Alle, Eigentuemer, Bewohner, VermietendeEigentuemer };

/// Output modes passed through the statement output: print, e-mail, fax, proofs (PDF kept and archived).
inline constexpr int kAusgabeDrucken = 3;
inline constexpr int kAusgabeEMail = 18;
inline constexpr int kAusgabeFax = 44;
inline constexpr int kAusgabeNachweise = 99;

/// The report kind (`QRREPORT.TYP`) a finished run prints: by mode and house kind (`OBJEKTE.BSONST`);
/// `bewohnerTeil` is the residents' pass after the owners of mode 2.
[[nodiscard]] QString AbrBerichtTyp(int modus, int hausArt, bool bewohnerTeil = false);

/// One printout after a run: the report kind, the rows it prints and whether they are residents'
/// statements (`BewAusgabe`); `zielNeu` rebuilds the recipient lines from these rows first.
struct AbrDruckSchritt
{
    QString berichtTyp;
    NkMasterAuswahl auswahl;
    bool bewAusgabe = false;
    bool zielNeu = false;
};

/// The printouts after a run of `modus` in a house of kind `hausArt`; in mode 2 of a mixed house
/// `bewohnerFragen` asks "Wollen Sie jetzt die Abrechnung für die Bewohner erstellen?" after the
/// owners' printout (asked when the steps are walked, see `AbrDruckAblauf`).
using AbrDruckFrage = std::function<bool()>;
/// Walks the printouts of a run: `drucken` is called per step in order; the residents' step of mode 2
/// only when the question is answered Yes.
void AbrDruckAblauf(int modus, int hausArt, const AbrDruckFrage& bewohnerFragen,
                    const std::function<void(const AbrDruckSchritt&)>& drucken);

/// The number of a further owner address after the two tabs of a recipient line; −1 when the line
/// carries none or the text is no number.
[[nodiscard]] int AdressbuchNrDerZeile(const QString& zeile);
/// The line without its address-book part (from the two tabs on).
[[nodiscard]] QString ZeileOhneAdressbuch(const QString& zeile);
/// Whether a recipient line goes out in an output mode (99: every line).
[[nodiscard]] bool ZeileGehoertZuAusgabe(const QString& zeile, int ausgabe);

/// The columns of a statement row (or a heating-cost recipient) that the output reads.
struct AbrAusgabeZeile
{
    int knr = 0;
    QString knrStr, kbez, name, vname, email, fax;
    QDate ihrAbrVon, ihrAbrBis;
    bool mailNichtErlaubt = false; ///< the person has an address but has not allowed mail ("E-Mail erlaubt")
};

/// The statement rows of a house in account order.
[[nodiscard]] std::vector<AbrAusgabeZeile> LeseNkMasterZeilen(db::Connection& conn, int onr, NkMasterAuswahl auswahl);

/// `FillEmpfaengerAusNKMaster`: one recipient line per statement row, with the address part the
/// " Senden an:  " entry asks for (fax and e-mail as the row holds them). A row without an address
/// whose person has not allowed mail says so (" (E-Mail nicht erlaubt)") where mail is asked for.
[[nodiscard]] QStringList EmpfaengerZeilenAusNkMaster(const std::vector<AbrAusgabeZeile>& zeilen, SendenAn senden);

/// The texts of one produced document (`NachweisTexte`).
struct NachweisTextSatz
{
    QString art;       ///< kind word ("NK-Abrechnung", "WEG-Abrechnung", …)
    QString betreff;
    QString bemerkung;
    QString pfad;      ///< the PDF path in the documents folder (not yet made unique)
};
[[nodiscard]] NachweisTextSatz NachweisTexte(int abrModus, const AbrAusgabeZeile& row, const QString& zeile,
                                             const QString& nachweisPfad, const QDateTime& jetzt);

/// What produces one recipient's statement: the report component with a stored layout loaded,
/// printing or exporting the statement row of one account.
class AbrAusgabeGeraet
{
public:
    virtual ~AbrAusgabeGeraet() = default;
    /// Loads the layout; false when there is none (nothing is produced then).
    virtual bool layoutLaden(int layoutNr) = 0;
    /// Prints the statement of one account on the printer.
    virtual bool drucken(int onr, int knr) = 0;
    /// Exports the statement of one account as PDF; false without a PDF filter or on failure.
    virtual bool pdfExportieren(int onr, int knr, const QString& pfad) = 0;
    virtual void layoutSchliessen() {}
    /// The printer that drucken() prints on; not owned.
    virtual void setPrintTarget(reports::PrintTarget* /*target*/) {}
    /// Why the last output failed; empty after success and when the user cancelled the printer choice.
    [[nodiscard]] virtual QString fehler() const { return {}; }
};

/// One run of the output loop.
struct AbrAusgabeAuftrag
{
    int onr = -1;
    int abrModus = 1;        ///< statement mode (1..5, 10, 200)
    int ausgabe = kAusgabeDrucken;
    int layoutNr = -1;
    bool veroeffentlichen = false; ///< "Im Internet-Portal veröffentlichen"
    int ordnerNr = 0;        ///< archive folder of the proofs
    QStringList zeilen;      ///< the chosen recipient lines in order
    QString nachweisPfad;    ///< the documents folder, ending in a separator
    QDateTime jetzt;         ///< when the outputs are made (names and records)
    int periodenJahr = 0;    ///< year of the statement period start (portal file names)
};

/// What an output run produced.
struct AbrAusgabeErgebnis
{
    int anzahl = 0;            ///< outputs produced
    QStringList gewaehlt;      ///< the lines handed to the bulk sender (without address-book part)
    QStringList dateien;       ///< the PDFs made, in order
    bool abgebrochen = false;
    QString fehler;            ///< why an output failed (a print run stops at the first failure)
};

/// Progress of an output run: the status before each recipient; false stops after that recipient.
using AbrFortschritt = std::function<bool(const QString& status)>;

/// The progress heading of an output run ("Einzelabrechnung wird gedruckt..." …).
[[nodiscard]] QString AusgabeUeberschrift(int ausgabe, bool heizkosten);

/// `AusgabeAbrechnungen`: every line of the output mode in order, each with its own statement row;
/// a further owner address addresses only its own output (the row's address block is restored
/// afterwards, on every way out). Proofs append their archive records and are committed (retaining)
/// at the end. Errors of the database reach the caller.
AbrAusgabeErgebnis AusgabeAbrechnungen(db::Connection& conn, const AbrAusgabeAuftrag& auftrag, AbrAusgabeGeraet& geraet,
                                       const AbrFortschritt& fortschritt = {});

/// The layout an output uses: the remembered number (`KOVA.INI` [Berichtvorein]), else the first of
/// the report kind; number 0 and an empty name when none is stored.
struct AbrLayoutWahl
{
    int nr = 0;
    QString name;
};
[[nodiscard]] AbrLayoutWahl LeseAbrLayout(db::Connection& berichte, const QString& typ, int nr);

/// An archive folder that proofs can be filed in (main groups left out).
struct AbrArchivOrdner
{
    int nr = 0;
    QString bez;
};
/// The archive folders in name order.
[[nodiscard]] std::vector<AbrArchivOrdner> LeseArchivOrdnerFuerNachweise(db::Connection& conn);

/// The recipient query of the heating-cost statement, restricted to one account.
class HeizkostenEmpfaenger
{
public:
    virtual ~HeizkostenEmpfaenger() = default;
    [[nodiscard]] virtual std::optional<AbrAusgabeZeile> empfaenger(int knr) = 0;
};

/// `AusgabeHeizkostenabrechnungen` (mode 10): as above with the heating-cost recipients; a further
/// owner address switches the owner's `EIGENTUEMER.EIGNR` for its output only and sets it back on
/// every way out, failures included, before anything is committed. When no line was output, the
/// produced files are deleted and the work of the run is rolled back (retaining).
AbrAusgabeErgebnis AusgabeHeizkostenabrechnungen(db::Connection& conn, const AbrAusgabeAuftrag& auftrag,
                                                 HeizkostenEmpfaenger& quelle, AbrAusgabeGeraet& geraet,
                                                 const AbrFortschritt& fortschritt = {});

} // namespace kovaro
