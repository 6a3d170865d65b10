#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace kovaro {

class IniFile;
class QueryDataset;
class TDM_2;
class TMain_DM;

namespace db {
class Connection;
}

/// The level choice of the dunning list: 1, 2, 3 one level, 4 all levels.
enum class Mahnstufenwahl { Erste = 1, Zweite = 2, Letzte = 3, Alle = 4 };

/// The statement of the dunning list over `GET_MAHNLISTE`; house range, level and minimum amount
/// are its parameters ONRVON, ONRBIS, MAHNST, RMAHNAB.
[[nodiscard]] QString MahnlisteSql();

/// Runs the dunning list (`TMahnListDlg.LadeMahnliste`) on the list dataset: with `neuberechnen`
/// the levels 1, 2 and 3 are recomputed through `BERECHNE_MAHNLISTE` for the same reference date
/// (`heute` less `mahnTage1`) and the house range (1..999 for `haus` -1), then committed; then the
/// list is opened for the range, the level and `mahnenAb`. Throws DbError.
class Mahnlauf
{
public:
    Mahnlauf(TMain_DM& mainDM, QueryDataset& liste) : m_mainDM(mainDM), m_liste(liste) {}

    void Lade(int haus, int stufe, bool neuberechnen, int mahnTage1, Money mahnenAb, const QDate& heute = QDate::currentDate());

    /// Whether the last recomputation covered all houses.
    [[nodiscard]] bool alleBerechnet() const { return m_alleBerechnet; }
    [[nodiscard]] int anzahl() const { return m_anzahl; }
    [[nodiscard]] Money summe() const { return m_summe; }
    /// " Anzahl: " and the row count.
    [[nodiscard]] QString anzahlText() const;
    /// "Summe: " and the total as "#,##0.00 " + currency symbol.
    [[nodiscard]] QString summeText(const QString& geldSymbol) const;

private:
    TMain_DM& m_mainDM;
    QueryDataset& m_liste;
    bool m_alleBerechnet = false;
    int m_anzahl = 0;
    Money m_summe;
};

/// The level `TMahnAenDlg` proposes: 2 from the first-reminder list, 3 from the second, else 1.
[[nodiscard]] int VorgeschlageneMahnstufe(int listenStufe);

/// The level the recipient dialog of the dunning letters is preset to: 1 for the first reminder and
/// all levels, 2 for the second, 3 for the last reminder.
[[nodiscard]] int BriefMahnstufe(int listenStufe);

/// Sets the dunning level of one account ("update konten set KMAHNSTUFE=:IMNEU ..."); the caller
/// commits. Throws DbError.
void SetzeMahnstufe(db::Connection& conn, int onr, int knr, int stufe);

/// The resident and owner account a dunning letter is written for: an owner account gives itself
/// and the unit's resident account 100000 + 100 x unit, a resident account itself and the owner
/// account 200000 + 100 x unit.
struct MahnKontenpaar
{
    int eigentuemer = 0;
    int bewohner = 0;
};
[[nodiscard]] MahnKontenpaar KontenpaarFuer(int konto, int einheit);

/// True when the house keeps an account row (`KONTEN`) for `knr`: a former person's sub-account then
/// opens through that row.
[[nodiscard]] bool KontoZeileVorhanden(db::Connection& conn, int onr, int knr);

/// A dunning letter as the list hands it to the documents subsystem.
struct MahnbriefAuftrag
{
    int haus = 0;           ///< the row's house; the recipient dialog gets `alleHaeuser` as -1
    int einheit = 0;
    int stufe = 1;          ///< level the recipient dialog is preset to
    MahnKontenpaar konten;
    bool alleHaeuser = false;
};

/// Where the dunning list hands its letters to the documents subsystem (`TAnWenDlg` in dunning
/// mode with `TtxTvDlg.EditLetter` or `TTVWasDlg.StartLetter`); installed by the main window. While
/// it is empty the list's letter command stays unavailable.
struct MahnbriefAufrufe
{
    std::function<void(const MahnbriefAuftrag& auftrag)> Mahnbrief;
};
MahnbriefAufrufe& MahnbriefCallSites();

/// The dunning-fee choice of a letter run (`TMahnGebStatusDlg`), kept in section `MahnGeb`.
struct MahngebuehrWahl
{
    bool keine = true;       ///< "Keine Mahngebühren sollstellen"
    bool sollstellen = true; ///< "Automatisch sollstellen"
    bool festbetrag = true;  ///< "Bewohner/Eigentümer mit der Mahngebühr als Festbetrag belasten"
    QDate datum;             ///< date of the target postings, not stored

    /// A choice of fees needs at least one of the two options.
    [[nodiscard]] bool vollstaendig() const { return keine || sollstellen || festbetrag; }
};
/// The stored choice (defaults: no fee, both options ticked); the date is `heute`.
[[nodiscard]] MahngebuehrWahl LeseMahngebuehrWahl(const IniFile& ini, const QDate& heute);
void SchreibeMahngebuehrWahl(IniFile& ini, const MahngebuehrWahl& wahl);
/// The message for an incomplete choice.
[[nodiscard]] QString MahngebuehrUnvollstaendigText();

/// With "Festbetrag" every house of the letters' recipients (house, account) needs its dunning-fee
/// account (`OBJEKTE.BKTOMAHN` for residents, `EKTOMAHN` for owners): the first house without one,
/// or nothing. Throws DbError.
[[nodiscard]] std::optional<int> HausOhneMahngebuehrenKonto(db::Connection& conn, const QList<std::pair<int, int>>& empfaenger);
/// The message naming that house.
[[nodiscard]] QString MahngebuehrenKontoFehltText(int onr);

/// The dunning fee of one letter as the choice says: nothing with "Keine Mahngebühren sollstellen",
/// else `TDM_2.BookMahngebuehr` for the level with the choice's options and date. Throws DbError.
void BucheMahngebuehr(TDM_2& dm2, const MahngebuehrWahl& wahl, int onr, int knr, int stufe, int festKz, int festNr,
                      bool nachZahlungsarten, const QString& text);

} // namespace kovaro
