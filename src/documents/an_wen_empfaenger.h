#pragma once

#include "foundation/money.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kovaro {

namespace db {
class Connection;
} // namespace db

/// Send modes of the correspondence (`BerichtAusgabe`).
inline constexpr int kBerichtDruck = 3;
inline constexpr int kBerichtEMail = 18;
inline constexpr int kBerichtFax = 44;

/// The persons the resident and owner lists offer outside dunning mode (`cbBEAktuell`).
enum class AnWenPersonen : int { Aktuelle = 0, Fruehere = 1, Alle = 2, Erhoehung = 3 };
/// Who "Zeige Empfänger ohne" shows: without e-mail, without fax, or without either permission.
enum class AnWenOhne : int { EMail = 0, Fax = 1, EMailUndFax = 2 };

/// How the resident or owner lists of the recipient dialog are loaded.
struct AnWenLadeOptionen
{
    bool bewohner = true;          ///< residents (recipient group 1), else owners
    int onr = -1;                  ///< one house, −1 every house ("<alle>")
    int berichtAusgabe = kBerichtDruck;
    bool nachName = false;         ///< sorted by name, else by house and account
    AnWenPersonen personen = AnWenPersonen::Aktuelle;
    bool mahnModus = false;
    int mahnstufe = 0;             ///< the chosen level 1..3; 0 none chosen (nothing is listed)
    Money mahnenAb;                ///< the dunning minimum of the open amount
    bool ohneErlaubnis = false;    ///< print mode: "Zeige Empfänger ohne" shown and checked
    AnWenOhne ohne = AnWenOhne::EMailUndFax;
    bool ersteAnzeige = true;      ///< the owner of the case is chosen on the first showing only
    int eigentuemerKnr = -1;
};

/// An account's dunning state as a dunning run read it when it listed the account: the run books
/// its fee only while the account still has it.
struct MahnStand
{
    int stufe = 0; ///< `KMAHNSTUFE`
    int lauf = 0;  ///< `MAHNLAUF`: how many dunning runs have claimed the account
    bool operator==(const MahnStand&) const = default;
};
/// Dunning states by house and account.
using MahnStaende = QHash<QPair<int, int>, MahnStand>;

/// The available (left) and chosen (right) recipient lines.
struct AnWenListen
{
    QStringList links;
    QStringList rechts;
    MahnStaende mahnStaende; ///< dunning mode: the state of each listed account
};

/// Loads the residents or owners under the filters: each row becomes a recipient line
/// "H" + house number (three digits) + blank + account text [+ blank + name] [+ address suffix].
[[nodiscard]] AnWenListen LadeEmpfaenger(db::Connection& conn, const AnWenLadeOptionen& o);

/// The address part of a recipient line in e-mail or fax mode: " <address>" or " <Fax: number>",
/// or a mark that the line has none: " (E-Mail nicht erlaubt)" without permission, " (ohne
/// E-Mail-Adresse)" with permission but no address (the fax forms alike).
[[nodiscard]] QString AdressZusatz(bool fax, bool erlaubt, const QString& adresse);
/// The line of one resident or owner; `suffix` the address part of the send mode (may be empty).
[[nodiscard]] QString EmpfaengerZeile(int onr, const QString& kontoText, const QString& name, const QString& suffix = {});

/// House, account and unit a chosen resident or owner line stands for (−1 where it names none).
struct EmpfaengerKonto
{
    int onr = -1;
    int knr = -1;
    int enr = -1;
};
/// Reads "H005 B.001.00 Name …": house 5, account 100100, unit 1.
[[nodiscard]] EmpfaengerKonto ParseEmpfaengerZeile(const QString& zeile);
/// The same for a line that starts with the account text ("E.003.01 Name"); the house stays −1.
[[nodiscard]] EmpfaengerKonto ParseKontoText(const QString& zeile);

/// The lines of `liste` that contain `suchtext`, compared in upper case (positions in order).
[[nodiscard]] QList<int> EmpfaengerTreffer(const QStringList& liste, const QString& suchtext);

} // namespace kovaro
