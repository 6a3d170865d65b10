#pragma once

#include "foundation/db/db_value.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
class Zeilensperre;
}

/// Base accounts of unit `enr`: residents 100000 + 100·ENR, owners 200000 + 100·ENR.
[[nodiscard]] constexpr int BewohnerKonto(int enr) { return 100000 + 100 * enr; }
[[nodiscard]] constexpr int EigentuemerKonto(int enr) { return 200000 + 100 * enr; }

/// Inserts the unit row of a new unit; the data layer makes its person, account, share and meter
/// rows. No commit.
void NeueEinheitEinfuegen(db::Connection& conn, int onr, int enr);
/// The unit numbers of a house in ascending order.
[[nodiscard]] QList<int> EinheitNummern(db::Connection& conn, int onr);
/// The highest unit number of the house + 1, or 1 when it has no unit.
[[nodiscard]] int VorschlagEinheitNr(db::Connection& conn, int onr);

/// KONTEN.MAWAGNIS of the account is 'J'.
[[nodiscard]] bool UmlageausfallwagnisLesen(db::Connection& conn, int onr, int knr);
void UmlageausfallwagnisSchreiben(db::Connection& conn, int onr, int knr, bool an);
/// KONTEN.KBEZ of the account := text. No commit.
void KontoBezSetzen(db::Connection& conn, int onr, int knr, const QString& text);

/// What the unit dialog shows of an owner address (`EIGADR`).
struct EigentuemerAdresse
{
    bool gefunden = false;
    QString name, vname, blz, konto;
    QString tel1, tel2, handy; ///< ETEL1, ETEL2, EHANDY: the numbers the caller lookup knows the owner by
};
[[nodiscard]] EigentuemerAdresse EigentuemerAdresseLesen(db::Connection& conn, int eignr);

/// The account name written into KONTEN.KBEZ: "Name, Vorname Bezeichnung", only the surname when
/// the first name is empty, "Unbelegt" when both are.
[[nodiscard]] QString KontoNameText(const QString& name, const QString& vname, const QString& ebez);

/// The interval label of a payment kind's SOLL ("12x", "4x", "2x", "1x", "6x"); empty otherwise.
[[nodiscard]] QString ZahlIntervallText(int soll);
/// The monthly total: the payments whose interval label is "12x" (index 1..8; an invisible
/// column has soll 0).
[[nodiscard]] Money Monatssumme(const std::array<Money, 9>& zahlungen, const std::array<int, 9>& soll);

/// Net and VAT of a gross amount at rate r (a fraction), as the system computes them: net =
/// gross / (1 + r), VAT = gross − net.
struct MwstTeile
{
    Money netto, mwst, brutto;
};
[[nodiscard]] MwstTeile MwstAufteilen(Money brutto, double satz);
/// MWSTSATZ_G of the house's first payment kind of the class (Austria); 0 when none.
[[nodiscard]] double MwstSatzDerKlasse(db::Connection& conn, int onr, int kklasse);

/// A share as the share grids show it: four decimals, decimal comma, padded left to 11 characters.
[[nodiscard]] QString AnteilText(double wert);
/// A typed share ("12,5", "1.234,5"); nullopt when it is no number. An empty text is 0.
[[nodiscard]] std::optional<double> AnteilLesen(const QString& text);
/// The message for a share text that is no number.
[[nodiscard]] QString KeineGueltigeZahl(const QString& text);

/// The consumption of an account over the meters of `mask`; per meter only a positive difference
/// of end and start reading counts. 0 when the account has no meter row.
[[nodiscard]] double ZaehlerVerbrauch(db::Connection& conn, int onr, int knr, int mask);

/// What the save checks of the unit dialog look at.
struct EinheitEingaben
{
    int hausArt = 0;
    QString ebez;
    bool faxErlaubt = false;
    QString fax;
    bool emailErlaubt = false;
    QString email;
    std::optional<int> eignr; ///< nullopt: EIGNR is NULL
    bool eLastschrift = false;
    bool eigentuemerBankVollstaendig = true;
    bool bLastschrift = false;
    QString bbank, bblz, bkonto;
    bool personenzahlErinnerung = false; ///< a new unit whose occupant count was not entered yet
    int land = 1;
    bool gewerblich = false;
    int mwstIndex = -1;
};

/// The first failing check of the unit dialog: its messages, where it sends the user and the
/// control to focus.
struct EinheitPruefFehler
{
    enum class Fokus { Bezeichnung, Fax, EMail, Auswaehlen, Eigentuemer, Bank, Blz, Konto, Personenzahl, Mwst };
    enum class Seite { Bewohner, Eigentuemer };
    QStringList meldungen;
    int typ = 2; ///< message kind (error or information)
    Seite seite = Seite::Bewohner;
    int innereSeite = 0;
    Fokus fokus = Fokus::Bezeichnung;
    bool frage = false; ///< the occupant-count question: Yes fails, No goes on
};
[[nodiscard]] std::optional<EinheitPruefFehler> PruefeEinheit(const EinheitEingaben& e);

/// One graduated-rent step as typed: the date field's text and the amount.
struct StaffelEingabe
{
    QString datumText;
    double betrag = 0;
};
struct StaffelFehler
{
    QString meldung;
    int staffel = 0;          ///< 1..10
    bool fokusBetrag = false; ///< else the date
};
/// The checks of the graduated-rent dialog over steps 1..10 (index 0 unused).
[[nodiscard]] std::optional<StaffelFehler> PruefeStaffeln(const std::array<StaffelEingabe, 11>& staffeln);

/// One row of the unit picker.
struct BewEigZeile
{
    int enr = 0;
    QString name, name2, ebez, art;
    int knr = 0;
};
/// The units of house `haus` with their current persons, or their former ones when `konto` is a
/// former person's account; owners when `konto` is an owner account. The search text is matched
/// literally in the names, whatever the case.
[[nodiscard]] QList<BewEigZeile> BewEigListe(db::Connection& conn, int haus, int konto, const QString& suchText);

/// The note that a new unit got another number than the one chosen.
[[nodiscard]] QString EinheitNrAusgewichenMeldung(int gewaehlt, int genommen);
/// Unit `enr` of house `onr` held for its master-data window against every other window, of this
/// or another workstation, for as long as the window edits it; null when another one holds it.
[[nodiscard]] std::unique_ptr<db::Zeilensperre> EinheitSperren(db::Connection& conn, int onr, int enr);

} // namespace kovaro
