#pragma once

// Posting the matched statement lines of the banking window: what a line's status asks for before
// the posting dialog is called, what the line records once posted, setting a line aside and back,
// the assignment a user chose, deleting an unposted line, the window's lists and balances, the
// recent-postings file after a run and the maintenance runs. The windows only show and ask.

#include "foundation/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

class ResultTableModel;

namespace db {
class Connection;
}

/// What posting a line starts with, by its status.
enum class ZeilenAktion {
    Suchlauf,      ///< 0: the matching run first, nothing posted
    OffenePosten,  ///< open-item mode
    SammlerWahl,   ///< 333: the transfer batch is chosen first
    Kasse,         ///< 4, 5, 444, 555: the bank-cash transfer
    Eintrag,       ///< plain mode
    Mehrere,       ///< 888: several candidates
    SlevAbgelehnt, ///< 2222: a collective direct debit not made here
    Manuell,       ///< 6666, 8888: the manual assignment
    Nichts,
};
[[nodiscard]] ZeilenAktion ZeilenAktionFuer(int status);
/// The "green" lines a batch posts: statuses 1, 2, 3, 5, 6 and 8.
[[nodiscard]] bool IstStapelStatus(int status);
/// A line set aside for posting by hand carries its status plus this.
inline constexpr int kZurueckgestellt = 10000;

/// The picture of a line's status in the banking window's grids: green lines are matched (the
/// batch posts those of IstStapelStatus), yellow ones need a look, red ones a hand assignment,
/// grey ones are not searched yet (unposted) or set aside (posted list).
enum class StatusBild { Keines, Grau, Gruen, Gelb, Rot };
/// The picture of an unposted line by the status the matching run gave it.
[[nodiscard]] StatusBild UmsatzStatusBild(int status);
/// The picture of a row of the posted list: grey when set aside, else green.
[[nodiscard]] StatusBild GebuchtStatusBild(int status);
/// What the status of an unposted line means, as its picture's tool tip says it; empty for a
/// status the matching run never writes.
[[nodiscard]] QString UmsatzStatusText(int status);
/// The tool tip of a row of the posted list.
[[nodiscard]] QString GebuchtStatusText(int status);

/// The status after the candidates dialog: an account above 99999 with a code other than 9 is 111.
[[nodiscard]] int StatusNachKandidat(int status, int gvc, int knr);
/// Whether a line of the candidates dialog is posted in open-item mode.
[[nodiscard]] bool OPModusNachKandidat(int status, int gvc);
/// The status after the manual assignment (reserve bank account, code 9, class 71).
[[nodiscard]] int StatusNachZuordnung(int status, int gvc, int knr, int klasse, bool ruecklage);
/// Whether a manually assigned line is posted in open-item mode.
[[nodiscard]] bool OPModusNachZuordnung(int status);

/// The number of open items of account `knr` in house `onr` that a payment through bank `bank` may
/// settle (`debit`: money left the bank).
[[nodiscard]] int OffenePostenZahl(db::Connection& conn, int onr, int knr, bool debit, int bank);

/// The assignment a user chose for a line.
struct UmsatzZuordnung
{
    int onr = 0;
    int knr = 0;
    int art = 0;
    QString knrStr;
    QString kbez;
    std::optional<int> rueckBkto;
    int status = 0;
};
/// Writes the assignment into line `nr`; no commit.
void UmsatzZuordnen(db::Connection& conn, int nr, const UmsatzZuordnung& z);
/// Clears house, account, display number and name of line `nr` (and with `status` also BETRAGOPC,
/// setting that status); no commit.
void UmsatzZuordnungLoeschen(db::Connection& conn, int nr, std::optional<int> status);

/// What a posted line records.
struct GebuchtVermerk
{
    QString text;
    int belNr = 0;
    std::optional<int> knr;  ///< the posted account (its display form goes to KNRSTR)
    std::optional<int> onr;
    QString bankKurz;
    int bank = -1;
    int bnr = -1;
    double mwst = 0;
};
/// Flags line `nr` as posted; no commit.
void UmsatzGebuchtVermerken(db::Connection& conn, int nr, const GebuchtVermerk& v);
/// The voucher number a posted line records: the one handed over by a collective posting, else the
/// current one (one less for statuses 3 and 333, whose posting counted on already).
[[nodiscard]] int VermerkBelegNr(int status, int uebergeben, int aktuell);

/// Sets line `nr` aside ("Später manuell buchen") for bank `bank`: posted, status plus 10000, the
/// first 70 characters of the trimmed purpose as text; no commit.
void UmsatzZurueckstellen(db::Connection& conn, int nr, int bank);
/// Returns a set-aside line to unposted with its former status; no commit. False when the line is
/// not set aside.
bool ZurueckstellungAufheben(db::Connection& conn, int nr);
/// Deletes line `nr` when it is unposted; no commit. False when it is posted or gone.
bool UmsatzLoeschen(db::Connection& conn, int nr);
/// After a posting was changed: the line takes the new posting's number and data; no commit.
void UmsatzNachAenderung(db::Connection& conn, int nr, int bnr, const QString& text, int belNr, int knr, int onr,
                         double mwst);
/// After posting `bnr` was changed in the posting dialog: the line takes that posting's text, house,
/// VAT rate and account (the credit account of a transfer, else the debit account); no commit.
/// False when the posting is gone.
bool UmsatzNachGeaenderterBuchung(db::Connection& conn, int nr, int bnr, int belNr);
/// Remembers house and account as the fee account of bank `bank`; no commit.
void GebuehrenKontoMerken(db::Connection& conn, int bank, int onr, int knr);

/// "1 Umsatz" or the count and " Umsätze".
[[nodiscard]] QString UmsatzAnzahlText(int anzahl);
/// A comma-separated list of bank numbers as the window keeps it.
[[nodiscard]] QString BankListeText(const QList<int>& banken);

/// The statement of the unposted lines of the banks, by date and number.
[[nodiscard]] QString UmsaetzeSql(const QList<int>& banken);
/// The statement of the lines posted or set aside since the last import of the banks.
[[nodiscard]] QString GebuchteSql(const QList<int>& banken);
/// The lines posted or set aside since the last import of the banks, by date and number.
void GebuchteLaden(db::Connection& conn, const QList<int>& banken, ResultTableModel& model);
/// The sum of the set-aside lines ('H' plus) and that of the other posted lines of the model.
struct GebuchteSummen
{
    Money zurueckgestellt;
    Money gebucht; ///< what the printout sums: 'H' plus, else minus
};
[[nodiscard]] GebuchteSummen GebuchteSummenBilden(const ResultTableModel& model);

/// One row of the bank lists, with the online columns as the lists show them.
struct BankListenZeile
{
    int nr = 0;
    bool neu = false; ///< ONLNEU 'J'
    QString kurzbez, bezeichnung, konto, blz;
    QString zuletzt;  ///< "Zuletzt abg.": ONLZULVON - ONLZULBIS as "dd.mm"
    QString neuAbgeholt; ///< "Neu abgeh.": ONLVON - ONLBIS
    QString onlStand; ///< "Onl.-Stand": ONLUMSBIS, empty while ONLVON is empty
};
/// The banks with new data or unposted lines: of house `onr` when it is above 0, else of the
/// manager's houses unless `verwalterFilter` is -1; by bank code and account.
[[nodiscard]] QList<BankListenZeile> BankenListeLesen(db::Connection& conn, int onr, int verwalterFilter, const QString& symbol);
/// The houses linked to any of the banks, as "007 Bezeichnung Straße, PLZ Ort" with their numbers.
[[nodiscard]] QList<std::pair<int, QString>> HaeuserDerBanken(db::Connection& conn, const QList<int>& banken);

/// The program balance (KSTAND) and the online balance text of a bank.
struct BankStand
{
    Money programm;
    QString online; ///< ONLUMSBIS as "#,##0.00 " and the symbol; empty while ONLVON is empty
};
[[nodiscard]] BankStand BankStandLesen(db::Connection& conn, int bank, const QString& symbol);
/// The number of statement lines of bank `bank`.
[[nodiscard]] int UmsatzZahl(db::Connection& conn, int bank);

/// Bank code and account pairs stored twice among the bank accounts of the manager's houses, as
/// "BLZ ..., Konto ...".
[[nodiscard]] QStringList DoppelteBankkonten(db::Connection& conn, int verwalter);
/// The message that stops the module for them.
[[nodiscard]] QString DoppelteBankkontenText(const QStringList& paare);

/// The highest posting number of the posted lines (0 without any).
[[nodiscard]] int HoechsteGebuchteBnr(db::Connection& conn);
/// Puts the postings of lines posted since `hoechste` in front of the recent-postings lists of
/// their houses and of all houses ("0") in `iniPfad`, newest first, 20 at most.
void UpdateLetzte20(db::Connection& conn, int hoechste, const QString& iniPfad);

/// Whether another attachment than this one is on the database.
[[nodiscard]] bool AndereBenutzerAngemeldet(db::Connection& conn);
/// Deletes every statement line of every bank; no commit.
void UmsaetzeLeeren(db::Connection& conn);
/// Deletes every learned text and the remembered fee accounts and cash boxes; no commit.
void LerndateiLoeschen(db::Connection& conn);

} // namespace kovaro
