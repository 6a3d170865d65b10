#pragma once

// What the manual assignment of a statement line decides and writes: the payer's bank details taken
// over into a master row, the links of contacts to house accounts, the learned purpose texts with
// their list, the account checks of typed numbers, the candidates of a payer found several times and
// the transfer batches and letting collectors of an amount. The windows only show and ask.

#include "foundation/money.h"
#include "payments/mt940_suchlauf.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

class ResultTableModel;

namespace db {
class Connection;
}

/// The longest learned text the column holds.
inline constexpr int kLerntextMaxLaenge = 100;
/// The shortest learned text accepted.
inline constexpr int kLerntextMinLaenge = 5;

// --- Payer bank data ------------------------------------------------------------------------------

/// A bank code of exactly 8 characters with a blank after its 3rd and 6th ("123 456 78"); any other
/// length as it is.
[[nodiscard]] QString BlzGruppiert(const QString& blz);

/// The master row whose bank columns a take-over writes: a contact (LIEFERAN), a resident
/// (BEWOHNER) or an owner's address row (EIGADR).
struct KBStammsatz
{
    enum class Tabelle { Lieferant, Bewohner, Eigentuemer };
    Tabelle tabelle = Tabelle::Lieferant;
    int onr = 0;
    int knr = 0;   ///< LIEFERAN.KNR or the personal account
    int eignr = 0; ///< EIGADR.EIGNR of an owner
    QString ueberschrift; ///< "Lieferant", "Bewohner", "Eigentümer"
    QString namenszeile;
    QString bank, konto, blz; ///< as stored
};

/// Reads the row of kind `art` ("L": contact `knr`; "B": account `knr` of house `onr`, a resident
/// below 200000, else the owner's address row). Nothing when the row or the owner link is missing.
[[nodiscard]] std::optional<KBStammsatz> KBStammsatzLesen(db::Connection& conn, QChar art, int onr, int knr);

/// The transmitted bank connection as it would be stored: the bank name of the code (empty when
/// unknown), the account as transmitted and the code grouped when it has 8 characters.
struct KBNeu
{
    QString bank, konto, blz;
};
[[nodiscard]] KBNeu KBNeuAusUmsatz(const QString& bankName, const QString& konto, const QString& blz);

/// The stored account and bank code equal the new ones as exact texts.
[[nodiscard]] bool KBGleich(const KBStammsatz& satz, const KBNeu& neu);

/// Writes the three bank columns of the one row; no commit. Throws DbError.
void KBUebernehmen(db::Connection& conn, const KBStammsatz& satz, const KBNeu& neu);

/// The items of the linked-account choice: each number padded to five digits, a blank and the
/// account's name in house `onr` (empty when there is no such account), in the order given.
[[nodiscard]] QStringList LiefKontoEintraege(db::Connection& conn, int onr, const QList<int>& knrs);

// --- Learned texts --------------------------------------------------------------------------------

/// Loads the learned texts with the number and name of their account, ordered by text.
void LerntexteLaden(db::Connection& conn, ResultTableModel& model);
/// Deletes the rows by their numbers, in the order given; no commit. Throws DbError.
void LerntexteLoeschen(db::Connection& conn, const QList<int>& nrs);

enum class LerntextFehler { Keiner, ZuKurz, ZuLang, Vorhanden };
/// Checks a changed text of row `nr`: at least 5 and at most 100 characters, and no other row with
/// exactly this text.
[[nodiscard]] LerntextFehler LerntextAenderungPruefen(db::Connection& conn, int nr, const QString& text);
/// The message of a refusal (empty for Keiner).
[[nodiscard]] QString LerntextMeldung(LerntextFehler fehler, const QString& text);
/// Sets the text of row `nr`; no commit. Throws DbError.
void LerntextAendern(db::Connection& conn, int nr, const QString& text);

/// A stored learned text.
struct LerntextZeile
{
    int nr = 0;
    int onr = 0;
    int knr = 0;
};
/// The row that holds exactly `text`, or nothing.
[[nodiscard]] std::optional<LerntextZeile> LerntextSuchen(db::Connection& conn, const QString& text);
/// The text the learn page stores: the marked text, with "||" and the payer's name when the name is
/// to count, cut to 100 characters.
[[nodiscard]] QString LerntextAufbereiten(const QString& text, bool mitName, const QString& nameKunde);
/// The question when `text` belongs to another house or account already.
[[nodiscard]] QString LerntextUmhaengenFrage(const QString& text, const LerntextZeile& vorhanden, int onr, int knr);
/// Inserts the text for house and account, or rewrites row `nr` with them; no commit. Throws DbError.
void LerntextSchreiben(db::Connection& conn, std::optional<int> nr, int onr, int knr, const QString& text);

// --- Accounts of the assignment --------------------------------------------------------------------

/// Display number, name and class of an account of the house or of the global accounts (house 0).
struct KontoDaten
{
    int knr = 0;
    QString knrStr;
    QString kbez;
    int klasse = 0;
};
[[nodiscard]] std::optional<KontoDaten> GetKontoDaten(db::Connection& conn, int onr, int knr);
/// An income account: a class that is none of 1, 71 and 24.
[[nodiscard]] constexpr bool IstEinnahmeKlasse(int klasse)
{
    return klasse != 1 && klasse != 71 && klasse != 24;
}

/// The number of a typed account: a leading B/b becomes 1 and E/e 2, blanks become zeros, the display
/// form becomes digits; nothing when no number is left.
[[nodiscard]] std::optional<int> KontoEingabeNr(const QString& text);

/// Which field a typed number was entered in.
enum class KontoFeld { BewohnerEigentuemer, Sachkonto };
/// The outcome of a typed account: its data, or the refusal's message.
struct KontoPruefung
{
    std::optional<KontoDaten> konto;
    QString meldung;
};
/// Checks a typed number against the field's kind: an income account for residents and owners,
/// class 1, 71 or 24 for the expense field.
[[nodiscard]] KontoPruefung CheckKontoEingabe(db::Connection& conn, int onr, const QString& text, KontoFeld feld);

/// A reserve bank account of a house as its choice box lists it.
struct RuecklagenEintrag
{
    int nr = 0;
    int knr = 0;
    QString text;
};
[[nodiscard]] QList<RuecklagenEintrag> RuecklagenKonten(db::Connection& conn, int onr);

/// A contact with a creditor account as the contacts boxes list it.
struct KontaktEintrag
{
    int knr = 0;
    int liefKnr = 0;
    QString name;
    QString text; ///< name, branch, place, account and bank code
};
/// Every contact with a creditor account, by name.
[[nodiscard]] QList<KontaktEintrag> KontakteMitKreditor(db::Connection& conn);
/// The contacts carrying the creditor accounts, in the order given (missing ones left out).
[[nodiscard]] QList<KontaktEintrag> KontakteZuKreditoren(db::Connection& conn, const QList<int>& liefKnrs);
/// One contact, or nothing.
[[nodiscard]] std::optional<KontaktEintrag> KontaktLesen(db::Connection& conn, int knr);

/// The accounts of house `onr` that contact `lnr` is linked to, by account.
[[nodiscard]] QList<int> LiefVerknuepfungen(db::Connection& conn, int lnr, int onr);
/// Links contact `lnr` to account `knr` of house `onr` with the contact's creditor account, unless
/// that link exists; no commit. True when it was added. Throws DbError.
bool AddLiefZuordnung(db::Connection& conn, int lnr, int onr, int knr);
/// A new contact number from the generator.
[[nodiscard]] int NeueKontaktNummer(db::Connection& conn);
/// The confirmation after a contact was created here.
[[nodiscard]] QString KontaktAngelegtMeldung(const QString& name);

/// The candidates of a payer found under several accounts: accounts of residents and owners in the
/// given houses, and contacts.
struct ZuordnungKandidaten
{
    QList<KontoDaten> konten;       ///< with `onr` in `haeuser`
    QList<int> kontenHaeuser;       ///< the house of each account
    QList<KontaktEintrag> kontakte;
    QStringList texte;              ///< "house/account" of each account candidate
    [[nodiscard]] bool alleEigentuemer() const;
    [[nodiscard]] bool leer() const { return konten.isEmpty() && kontakte.isEmpty(); }
};
/// Reads the candidates of the lookup entries `treffer` (B and E in `haeuser` give accounts, L
/// contacts).
[[nodiscard]] ZuordnungKandidaten KandidatenLesen(db::Connection& conn, const QList<OnlineSuchlauf::Bankverbindung>& treffer,
                                                  const QList<int>& haeuser);

/// A transfer batch or a letting-management collector that an amount may settle.
struct SammlerZeile
{
    int lbnr = 0;
    QDate datum;
    QString text;
    Money betrag;
};
/// The transfer batches (UEBDTA kind 3) within 0.01 of `betrag`.
[[nodiscard]] QList<SammlerZeile> UeberweisungsSammler(db::Connection& conn, Money betrag);
/// The letting-management collectors whose posted rents add up to exactly `betrag`.
[[nodiscard]] QList<SammlerZeile> SevSammler(db::Connection& conn, Money betrag);

} // namespace kovaro
