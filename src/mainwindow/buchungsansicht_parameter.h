#pragma once

#include "foundation/datasets/query_dataset.h"
#include "foundation/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The rules of the main window's postings view and of the bookkeeping page: both show the rows of
/// `GET_LAST_BUCHUNG` for a view, a period and a scope, and offer the same popup on a row.
namespace buchungsansicht {

/// The view combo: 0 "Bankbuchungen", 1 "Alle Buchungen", 2 "Alle Buchungen (Split)".
[[nodiscard]] QStringList AnsichtTexte();
/// The period combo: 0 "Letzten 20 Buchungen", 1 .. 4 the last 7, 14, 30 and 90 days.
[[nodiscard]] QStringList ZeitraumTexte();
/// How many days back a period index reaches (0 for the last 20 postings).
[[nodiscard]] int TageZurueck(int zeitraum);

/// What the user chose: view, period and whether only the current house is shown.
struct Auswahl
{
    int ansicht = 0;
    int zeitraum = 0;
    bool nurAktHaus = true;
};

/// The parameters of one call of `GET_LAST_BUCHUNG`.
struct Parameter
{
    int aktHaus = -1;
    QDate abDatum;
    int anzeige = 0;
    int letzt20 = 0;
    std::array<int, 20> b = leer();

    [[nodiscard]] static std::array<int, 20> leer()
    {
        std::array<int, 20> a{};
        a.fill(-1);
        return a;
    }
};

/// The posting numbers of BUCHLETZT20.INI for a section (house number, 0 for all houses).
using Letzte20Leser = std::function<std::array<int, 20>(int section)>;

/// The next call's parameters. The last 20 postings read the numbers of the house shown (section
/// "0" for all houses) and start today; a period of days starts that many days before today and
/// keeps the posting numbers of the previous call, which the procedure does not read then.
[[nodiscard]] Parameter Berechnen(const Auswahl& auswahl, int aktObjekt, const QDate& heute, const Parameter& vorher,
                                  const Letzte20Leser& letzte20);

/// The captions of the two account columns: "Konto"/"B-Konto" for the bank view, else
/// "Konto (S)"/"Konto (H)".
[[nodiscard]] std::pair<QString, QString> KontoSpalten(int anzeige);

/// The statement of the view with its parameters bound.
[[nodiscard]] QString Sql();
void Binden(QueryDataset& query, const Parameter& p);

/// The row of the view a popup or a command works on.
struct Zeile
{
    int bnr = -1;
    std::optional<int> lbnr;
    QString ksollStr;
    QString khabenStr;
    QString bemerkung;
    Money betrag;

    /// A collective direct debit or transfer ("SLE").
    [[nodiscard]] bool sammler() const { return bemerkung.trimmed() == u"SLE"; }
};

/// The popup's captions for a row (items "Buchung ändern", "Buchung löschen", the two account
/// statements, the open items and the payment overview).
struct PopupTexte
{
    QString aendern;
    QString loeschen;
    QString konto;
    QString gegenkonto;
    QString offenePosten;
    QString zahlungen;
};
[[nodiscard]] PopupTexte PopupBeschriftung(const Zeile& zeile);

/// What a posting says about its two sides ("select ONRSOLL, ONRHABEN, KSOLL, ... from buchung").
struct BuchungSeiten
{
    int kSoll = 0;
    int kHaben = 0;
    int artSoll = 0;
    int artHaben = 0;
    int bankSoll = 0;
    int bankHaben = 0;
};
/// The sides of posting `bnr`; nullopt when it does not exist (a collector's number). Throws DbError.
[[nodiscard]] std::optional<BuchungSeiten> LeseSeiten(db::Connection& conn, int bnr);

/// Go-to codes of the main window.
inline constexpr int GotoKontoauszug = 2;
inline constexpr int GotoOffenePosten = 30;
inline constexpr int GotoZahlungsuebersicht = 33;
inline constexpr int GotoBankuebersicht = 17;

/// Where an account item of the popup leads: a go-to command for an account, or the collector
/// viewer of a collective row.
struct Sprung
{
    bool sammlerZeigen = false;
    int befehl = 0;
    int knr = -1;
};
/// The jump of popup item `tag` (1 account, 2 counter account, 3 open items, 4 payment overview)
/// for a row and its posting; `gotoKnr` is the account of the previous jump, kept where neither
/// side has a bank.
[[nodiscard]] Sprung KontoSprung(int tag, const Zeile& zeile, const BuchungSeiten& seiten, int gotoKnr);

} // namespace buchungsansicht
} // namespace kovaro
