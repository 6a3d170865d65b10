#pragma once

#include "documents/dokument_vorlagen.h"
#include "foundation/result_table_model.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kovaro {

class TMain_DM;
class TxDocument;

namespace db {
class Connection;
}

/// One row of the house list of the master-data tree (`ObjekteIBQuery`).
struct ObjektZeile
{
    int onr = 0;
    QString obez, ostrasse, oplzort, art, hmname, hmtel;
    int bsonst = 0;
};

/// One unit of a house with its current resident and owner (`EinhIBQuery`).
struct EinheitZeile
{
    int onr = 0;
    int enr = 0;
    QString ebez, art, bname, ename, btel, etel1, bname2, ename2, btel2, etel2, bhandy, ehandy;

    // Display texts by the kind of the house (0 rental, 1 owners' association, 2 both).
    [[nodiscard]] QString bnameText(int hausArt) const; ///< BNAME[, BNAME2]; empty in an owners' association
    [[nodiscard]] QString enameText(int hausArt) const; ///< ENAME[, ENAME2]; empty in a rental house
    [[nodiscard]] QString btelText(int hausArt) const;  ///< the non-blank phone numbers joined by "; "
    [[nodiscard]] QString etelText(int hausArt) const;
};

/// One row of the main window's house picker (`HausListMainFormIBQuery`).
struct HausListZeile
{
    int onr = 0;
    QString obez, ostrasse, art, hmname, hmtel, oplzort;

    /// "000  OBEZ".
    [[nodiscard]] QString bezeichnung() const;
    /// "000  OBEZ, OSTRASSE, OPLZORT": the caption of the classic picker.
    [[nodiscard]] QString langText() const;
};

/// One row of the main window's unit picker (`WhgListMainFormIBQuery`).
struct WhgListZeile
{
    int onr = 0;
    int enr = 0;
    QString ebez, art;
    QString bname, bname2, bvname, btel, btel2, bhandy;
    QString ename, ename2, evname, etel1, etel2, ehandy;
    std::optional<int> eignr;
    int bsonst = 0;

    /// "000  EBEZ".
    [[nodiscard]] QString bezeichnung() const;
    /// The occupants by the house kind: residents, owners, or both joined by " / ".
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString telBew() const; ///< "Tel. Bew."
    [[nodiscard]] QString telEig() const; ///< "Tel. Eig."
};

/// The house and unit lists the master-data tree and the main window's pickers are bound to, and
/// two services for other subsystems. Created at start-up, alive for the whole run.
///
/// The two tree lists behave like a master and a detail dataset: each has a current row, and every
/// change of the current row reports to `AuswahlChanged` (house level, then unit level), which the
/// main window connects to its selection update.
class TU2_DM
{
    // First, as DokumentVorlagen refers into it.
    std::unique_ptr<TDokumentVorlagen> m_vorlagen;

public:
    explicit TU2_DM(TMain_DM& dm);
    ~TU2_DM();
    TU2_DM(const TU2_DM&) = delete;
    TU2_DM& operator=(const TU2_DM&) = delete;

    // --- House and unit tree (ObjekteIBQuery, EinhIBQuery) ---------------------------------------
    /// Opens the house list for the manager range and the unit list of house `onr`, positions the
    /// house list on `onr` (the first house when it is missing) and reports both levels.
    void OpenLists(int verwVon, int verwBis, int onr);
    /// Closes both lists (the current rows are gone; nothing is reported).
    void CloseLists();
    [[nodiscard]] bool ListsOpen() const { return m_open; }
    [[nodiscard]] const std::vector<ObjektZeile>& Objekte() const { return m_objekte; }
    /// The units of the current house.
    [[nodiscard]] const std::vector<EinheitZeile>& Einheiten() const { return m_einheiten; }
    /// The units of any house, read anew (for a tree that shows every house's units).
    [[nodiscard]] std::vector<EinheitZeile> EinheitenVon(int onr);
    /// The units of every house by house number, read anew in one go (for the tree of all houses).
    [[nodiscard]] std::map<int, std::vector<EinheitZeile>> EinheitenAllerHaeuser();
    /// The houses for which `EinheitenVon` finds units, without reading them.
    [[nodiscard]] std::set<int> HaeuserMitEinheiten();
    [[nodiscard]] int ObjektRow() const { return m_objektRow; }
    [[nodiscard]] int EinheitRow() const { return m_einheitRow; }
    [[nodiscard]] const ObjektZeile* AktObjektZeile() const;
    [[nodiscard]] const EinheitZeile* AktEinheitZeile() const;
    /// Makes a house row current: reopens the unit list for it, reports the house and then the unit
    /// level. Nothing happens when the row is current already.
    void SetObjektRow(int row);
    /// Makes a unit row of the current house current and reports the unit level.
    void SetEinheitRow(int row);
    /// The row of house `onr` (-1 when missing) and of unit `enr` of the current house.
    [[nodiscard]] int FindObjekt(int onr) const;
    [[nodiscard]] int FindEinheit(int enr) const;
    /// Reopens the unit list of the current house and positions it on unit `enr` (reported).
    void ReopenEinheiten(int enr);

    /// Told of every change of a current row: true for the house level, false for the unit level.
    std::function<void(bool houseLevel)> AuswahlChanged;

    // --- The main window's pickers ----------------------------------------------------------------
    /// The house `onr` as the classic picker shows it; nullopt when it does not exist.
    [[nodiscard]] std::optional<HausListZeile> HausListZeileVon(int onr);
    /// The houses of the classic picker (all from ONR 1 on, or those of manager `verwNr`), sorted by
    /// number (0), name (1), street (2) or postal code and town (3).
    [[nodiscard]] std::vector<HausListZeile> HausListMainForm(bool alleObjekte, int verwNr, int sortOrder);
    /// The unit `enr` of house `onr` with its current resident and owner; nullopt when missing.
    [[nodiscard]] std::optional<WhgListZeile> WhgListZeileVon(int onr, int enr);
    /// The units of house `onr` for the classic picker, sorted by number (0), name (1) or occupant
    /// (2: the owner in an owners' association, `hausArt` 1, else the resident).
    [[nodiscard]] std::vector<WhgListZeile> WhgListMainForm(int onr, int sortOrder, int hausArt);

    // --- Document templates ----------------------------------------------------------------------
    /// The template store of the documents subsystem, alive as long as this data module; the template
    /// list is its list (one list, no second store).
    [[nodiscard]] TDokumentVorlagen& Vorlagen() { return *m_vorlagen; }
    using VorlagenAuswahl = kovaro::VorlagenAuswahl;
    using DokumentVorlage = kovaro::DokumentVorlage;
    /// The template list (`DokumentVorlagenIBDataSet`) of the folder range.
    ResultTableModel& DokumentVorlagen;
    void OpenDokumentVorlagen(int nrVon, int nrBis);

    // --- Services ---------------------------------------------------------------------------------
    /// The ID of the resident (KNR up to 199999) or owner row of the account; -1 when none.
    [[nodiscard]] int GetPersonId(int onr, int knr);
    /// Whether documents of the house, of the account (enr -1) or of the unit are still published on
    /// the owners' portal; when so, says so and returns true (the caller then refuses to delete).
    /// -1 means "not given".
    [[nodiscard]] bool CheckPortalDokumente(int onr, int enr, int knr);

private:
    void loadEinheiten(int onr);
    void report(bool houseLevel);

    TMain_DM& m_dm;
    bool m_open = false;
    std::vector<ObjektZeile> m_objekte;
    std::vector<EinheitZeile> m_einheiten;
    int m_objektRow = -1;
    int m_einheitRow = -1;
};

/// The one instance, created by the program block (and by test fixtures).
extern TU2_DM* U2_DM;

/// A number as the pickers show it: at least three digits, padded with "0" (7 -> "007", 1234 ->
/// "1234").
[[nodiscard]] QString Nr3(int nr);

} // namespace kovaro
