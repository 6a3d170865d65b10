#pragma once

// House account statements of one or several houses: the house statement (with the stock accounts
// as a second page), the surplus statement and the VAT list. What the dialog decides and what it
// hands to the stored procedures HAUSABR_EA and USTLISTE lives here, free of widgets.

#include "foundation/ini_file.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace kovaro {

namespace db {
class Connection;
}

namespace hausabr {

/// The statement kinds of the combo "Abrechnung:".
enum Art { Hausabrechnung = 0, EinnahmeUeberschuss = 1, UstListe = 2, UstNurZusammenfassung = 3 };

/// Period kind of the shared list that stands for the whole period and hides the date edits.
inline constexpr int kGesamterZeitraum = 8;
/// Period kind of an entered period.
inline constexpr int kFreierZeitraum = 7;
/// The list under which the dialog keeps its period kind.
inline constexpr const char* kZeitraumListe = "2";

/// The options kept in KOVA.INI, section HAUSABR.
struct Optionen
{
    bool buchDatum = true;                                ///< `Buch-Datum`: posting (true) or value date
    QString sammelTitel = QStringLiteral("Sammelabrechnung"); ///< `SAMMELT`: title of collective statements
    bool mitGutNach = true;                               ///< `MITGH`: credits and back payments included
    bool erstFragen = true;                               ///< `MITFRAGE`: report selection before each statement
    bool bestandskonten = true;                           ///< `KStand`: second page with the stock accounts

    [[nodiscard]] static Optionen lesen(const IniFile& ini);
    void schreiben(IniFile& ini) const;
};

/// The items of the kind combo in single or collective mode.
[[nodiscard]] QStringList ArtTexte(bool sammel);
/// "Hausabrechnungen" or "Sammel-Hausabrechnungen".
[[nodiscard]] QString Fenstertitel(bool sammel);
/// Help topic: 51 in collective mode, else 48, 49 or 50 by kind.
[[nodiscard]] int Hilfethema(bool sammel, int art);

/// A house line of the two lists: "007  Bez, Straße, Ort", the parts that are not empty.
[[nodiscard]] QString HausZeile(int onr, const QString& obez, const QString& strasse, const QString& plzOrt);
/// The house number a line starts with (its first three characters); -1 when they are no number.
[[nodiscard]] int HausNummer(const QString& zeile);
/// The lines of every house but row 0, or of the houses of manager `verwalter`. Throws DbError.
[[nodiscard]] QStringList LadeHausZeilen(db::Connection& conn, bool alleObjekte, int verwalter);

/// First and last day of quarter `quartal` (1..4) of `jahr`.
[[nodiscard]] std::pair<QDate, QDate> Quartal(int quartal, int jahr);

/// What the procedures get for one statement, in the order of their inputs.
struct Parameter
{
    QDate von, bis;
    int vonOnr = 0, bisOnr = 0;
    bool wDatum = false;
    bool gutNach = true;
    bool banken = false;
    bool mieteNein = false;
    int hausTyp = 2;
    QDate bisPlus; ///< the day after `bis`
    bool ist = true;
};

/// The choices of the dialog the statement follows.
struct Auswahl
{
    int art = Hausabrechnung;
    bool sammel = false;
    bool ist = true;         ///< cash accounting; accrual otherwise
    bool wertDatum = false;  ///< "Wertstellungsdatum" chosen
    bool gutNach = true;     ///< "&Guth./Nachz. abrechnen"
    bool mieteNein = false;  ///< "Mieten nicht abrechnen"
    bool bestand = false;    ///< "Bestandskonten drucken (2. Seite)" ticked
    int beiMietWeg = 0;      ///< 0 'Bew. & Eig.', 1 'Nur Eig.', 2 'Nur Bew.'
    bool nachObjekt = false; ///< "Sortierung nach Objekt-Nr."
    QString sammelTitel;
    int zeitraumArt = 1;
    QDate von, bis;
};

/// Whether the stock accounts option is offered: house statement with cash accounting by
/// posting date.
[[nodiscard]] bool BestandskontenSichtbar(const Auswahl& a);
/// The period the procedures get: the whole period for kind 8 (date value 0 to 31.12.9998).
[[nodiscard]] std::pair<QDate, QDate> Zeitraum(const Auswahl& a);
/// The caption "Zeitraum: ..." of the layouts.
[[nodiscard]] QString BerichtZeitraum(const Auswahl& a, const QString& zeitraumText);
/// IS_HAUSTYP for a house of kind `hausArt`: the house statement of a house of kind 2 follows
/// 'Nur Eig.' (1) and 'Nur Bew.' (0); the surplus statement always takes the house's kind.
[[nodiscard]] int HausTyp(const Auswahl& a, int hausArt);
/// The inputs of HAUSABR_EA for the houses `vonOnr`..`bisOnr`; the surplus statement always
/// counts cash by posting date with credits, back payments and rents.
[[nodiscard]] Parameter HausAbrParameter(const Auswahl& a, int vonOnr, int bisOnr, int hausTyp);

/// The statement over HAUSABR_EA; `haeuser` (the parsed house numbers) limit a collective
/// statement over several houses, which sorts by house first with `nachObjekt`.
[[nodiscard]] QString HausAbrSql(const QList<int>& haeuser, bool mehrere, bool nachObjekt);
/// The VAT list of one house, or the summary over `haeuser`.
[[nodiscard]] QString UstListeSql();
[[nodiscard]] QString UstSummeSql(const QList<int>& haeuser);

/// The title of one output: accounting suffix for kinds 0, 2, 3; in collective mode the
/// collective title instead, else " Haus " and the house number.
[[nodiscard]] QString Titel(const Auswahl& a, const QString& text, int onr);

/// One row of HAUSABR_EA as the second page's totals read it.
struct EaZeile
{
    int ea = 0;
    Money saldo, saldoGesEk, saldoGesAp;
};
/// The totals "ERG1" and "ERG2" of the stock accounts' page: collective the sums of SALDO over the
/// EA 1 rows and over the others, single the house totals of the last row.
[[nodiscard]] std::pair<Money, Money> BestandsSummen(const QList<EaZeile>& zeilen, bool sammel);
/// "1.234,56 €".
[[nodiscard]] QString Geldtext(Money betrag, const QString& symbol);

} // namespace hausabr
} // namespace kovaro
