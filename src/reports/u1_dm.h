#pragma once

#include "foundation/datasets/memory_dataset.h"
#include "foundation/datasets/query_dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kovaro {

class TMain_DM;

/// A database procedure run without result set, its name one of the program's own.
class StoredProc
{
public:
    StoredProc(db::Connection& conn, QString procedure) : m_conn(conn), m_procedure(std::move(procedure)) {}
    /// The procedure the next ExecProc runs (the lists page points the general one at another).
    void setProcedure(const QString& procedure) { m_procedure = procedure; }
    [[nodiscard]] const QString& procedure() const { return m_procedure; }
    /// Runs the procedure with its parameters in order. Throws DbError.
    void ExecProc(const std::vector<db::DbValue>& params = {});

private:
    db::Connection& m_conn;
    QString m_procedure;
};

/// The list and report data module: the datasets of the lists and of the stored report layouts,
/// with their display texts and calculated fields. Layouts bind these datasets and their fields by
/// name, so the names are part of the contract with every stored layout. Callers set the
/// parameters, open a dataset, print or show it and close it again; the module keeps no state of its
/// own beyond the fields below.
class TU1_DM
{
public:
    explicit TU1_DM(TMain_DM& mainDM);
    ~TU1_DM();
    TU1_DM(const TU1_DM&) = delete;
    TU1_DM& operator=(const TU1_DM&) = delete;

    using QueryDataset = reports::QueryDataset;
    using MemoryDataset = reports::MemoryDataset;

    // --- Lists and reports ---------------------------------------------------------------------------
    QueryDataset SaldenlisteIBQuery;
    QueryDataset EinzKausIBQuery;
    QueryDataset EinzkausVortragIBQuery;
    QueryDataset BankSaldoAltProcIBQuery;
    QueryDataset UebersichtBankkontoProcIBQuery;
    QueryDataset ZahlUebersichtIBQuery;
    QueryDataset KAuszugIBQuery;
    QueryDataset JournalIBQuery;
    QueryDataset JournalEinfachIBQuery;
    QueryDataset OPListeIBQuery;
    QueryDataset EinnIBQuery;
    QueryDataset BilanzIBQuery;
    QueryDataset UnterschIBQuery;
    QueryDataset StaffMietIBQuery;
    QueryDataset BEAusEinzugQuery;
    QueryDataset FestAntQuery;
    QueryDataset EURQMQuery;
    QueryDataset ListenIBQuery;
    QueryDataset TempIBQuery;
    QueryDataset Temp2IBQuery;
    QueryDataset TempIBSQL;
    QueryDataset TempIBTable;
    QueryDataset UeberbankIBDataSet;
    QueryDataset UeberbankIBDataSet2;
    MemoryDataset FinanzStatusIBDataSet;
    /// The person × days rows of the last print (one per account and occupant-count interval).
    MemoryDataset PTIBDataSet;
    StoredProc KontoStaendeAktIBStoredProc;
    StoredProc aIBStoredProc;

    // --- Bookkeeping -------------------------------------------------------------------------------
    QueryDataset ZeigLEVInhaltIBQuery;
    QueryDataset ZeigLEVInhaltOPIBQuery;
    QueryDataset ZeigSammelLEVIBQuery;

    // --- Payments ----------------------------------------------------------------------------------
    QueryDataset LastSchrIBQuery;
    QueryDataset MahnlistIBQuery;
    QueryDataset KautListProcIBQuery;
    MemoryDataset ASollMemData;

    // --- Statements --------------------------------------------------------------------------------
    QueryDataset AbrIBQuery;
    QueryDataset UstListeIBQuery;
    QueryDataset SUstListeIBQuery;
    QueryDataset WEGBankenQuery;
    QueryDataset IBDataSetHD;
    QueryDataset AbrZaehlerIBQuery;
    QueryDataset AbrAnteileIBQuery;
    QueryDataset AbrAntZaehlIBSQL;

    // --- Owners' association -----------------------------------------------------------------------
    QueryDataset RLBuchIBQuery;
    QueryDataset BeschlussIBDataSet;
    QueryDataset BeschlussVermerkIBDataSet;
    QueryDataset BeschlussDokumenteIBDataSet;
    QueryDataset RAPIBQuery;
    MemoryDataset dxMemDataWEGVermoegen;
    MemoryDataset dxMemDataRLEinzeln;

    // --- Master data, main window ------------------------------------------------------------------
    QueryDataset FotosIBDataSet;
    MemoryDataset SuchIBDataSet;
    MemoryDataset TAPILetzt20MemData;

    /// The logged-in manager's address for the letterheads of the stored layouts (no login data);
    /// opened for `TVars.AktVerwalter` whenever a layout has been loaded.
    QueryDataset VerwalterIBQuery;

    // --- Fields set by callers ---------------------------------------------------------------------
    bool UnterschAnteil = false;  ///< the signature list computes a share per row
    bool UnterschNachKNR = false; ///< ... looked up by account (true) or by owner address (false)
    bool FotosEinheit = false;    ///< the photo list belongs to the unit dialog (else the house dialog)
    QString SuchText;             ///< the main window's global search text
    /// The house's operating-cost period behind FestAntQuery.IMZEIT (BKVON..BKBIS of the house row the
    /// fixed-amounts list reads before it opens the query).
    QDate FestAntBKVon, FestAntBKBis;
    /// The period of the open statement dialog behind WEGBankenQuery.KSTANDALT and .KSTAND.
    QDate WEGBankenVon, WEGBankenBis;

    // --- Where the module's row changes show (installed by the windows that show them) -------------
    /// The main window's search group box: "Treffer 3 von 12 für \"Müller\"".
    std::function<void(const QString& text)> ShowSuchTreffer;
    /// The photo of the current FotosIBDataSet row in the unit (true) or house (false) dialog.
    std::function<void(bool einheit)> ShowFoto;

    /// The name of a bank by its sort code: the digits of the text, looked up in ONLBBLZ; empty
    /// when the text holds no digit or no bank has that code.
    [[nodiscard]] QString GetBankNameByBLZ(const QString& blzText) const;
    /// After a sort code was edited: an empty bank name takes the found name; a different one is
    /// replaced when the user agrees. True when `bankName` changed.
    bool UpdateBankNameFromBLZ(const QString& blzText, QString& bankName) const;

    /// "Treffer " + row + " von " + rows + " für " + SuchText in double quotes, for the current search hit.
    [[nodiscard]] QString SuchTrefferText() const;

    // --- Global search of the main window (u1_dm_suche.cpp) ------------------------------------------
    /// Kinds of hits, as SuchIBDataSet.DATENBANK names them by their prefix text.
    enum SuchArt { SuchObjekt = 1, SuchWohnung, SuchBewohner, SuchEigentuemer, SuchKontakt, SuchTermin, SuchNachweis,
                   SuchBuchung, SuchLieferant };
    /// What one global search looks in ("Suchen in:") and how it compares.
    struct SuchOptionen
    {
        bool objekte = true, wohnungen = false, kontakte = false, buchungen = false, ganzeWoerter = false;
        int monate = 3;   ///< appointments, documents and postings from today minus 30 days per month
        QDate heute;      ///< today; invalid takes the system date
        /// Reads every row into the program and compares there only, without the engine's
        /// preselection (slower; the reference the preselection is checked against).
        bool jedeZeileLesen = false;
    };
    [[nodiscard]] static QString SuchArtText(int art);       ///< 1 -> "Objekt->"; "" for an unknown kind
    [[nodiscard]] static int SuchArtVonText(const QString& text); ///< "Objekt->" -> 1; 0 for an unknown text
    /// The statement of a kind (5 serves 5 and 9); `proVerwalter` adds the manager condition :verwnr.
    [[nodiscard]] static QString SuchStatement(int art, bool proVerwalter);
    /// Fills SuchIBDataSet with the hits of `text` (at most 51). False when a query failed; the hits
    /// found before stay and SuchFehler holds the error.
    bool GlobalSuche(const QString& text, const SuchOptionen& optionen);
    /// Set to stop a running search (a new search asked for, more than 50 hits, a failure).
    bool SuchStop = false;
    QString SuchFehler; ///< the error that ended the last search; empty when it ran through
    /// The result box's caption while the search runs ("Suche läuft. Bitte warten...", "Treffer 3").
    std::function<void(const QString& text)> ShowSuchStatus;
    /// Lets the window handle its pending events while a search runs (so a new search can start).
    std::function<void()> SuchEreignisse;
    /// Counts the searches started; a caller whose search was replaced by a newer one sees it change.
    [[nodiscard]] int SuchLauf() const { return m_suchLauf; }

private:
    void setUpDisplayHandlers();
    void setUpCalculatedFields();
    void setUpMemoryTables();
    void registerDatasets();

    TMain_DM& m_mainDM;
    QStringList m_registered;

    // Letting management and household services (u1_dm_sev.cpp).
    static db::Connection& sevConn(TMain_DM& dm);
    void setUpSevDatasets();
    [[nodiscard]] QString sevEigText(int onr, int eigNr, int enr) const;
    [[nodiscard]] QString schluesselBez(int onr, int nr, bool bewohner) const;
    [[nodiscard]] QString lieferantText(int liefKnr) const;
    void sevAbstimmung(QueryDataset& ds, bool mindestgarantie);
    void sevAbrMaster(QueryDataset& ds);
    void SucheInQuery(db::Query& q, int art, const QString& text, bool ganzeWoerter, int& treffer);
    int m_suchLauf = 0;

public:
    // --- Letting management for owners ---------------------------------------------------------------
    QueryDataset SEVIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVStandardIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVSollGestIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVMietenIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVKAuszugIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVUebIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVLastIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVBuchenIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVUebMietUeberSchussIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVSammlerIBQuery{sevConn(m_mainDM)};
    QueryDataset SEVSollstellungenIBQuery{sevConn(m_mainDM)};
    QueryDataset SEVMUSollstellungenIBQuery{sevConn(m_mainDM)};
    QueryDataset SEVAbrMasterIBDataSet{sevConn(m_mainDM)};
    QueryDataset SEVAbrDetailIBQuery{sevConn(m_mainDM)};
    QueryDataset AbstimmGarantiemieteIBQuery{sevConn(m_mainDM)};
    QueryDataset AbstimmMindestmietgarantieIBQuery{sevConn(m_mainDM)};
    QueryDataset SEVEigNameIBQuery{sevConn(m_mainDM)};
    QueryDataset SEVEigNameEBezIBQuery{sevConn(m_mainDM)};
    QueryDataset SEVEigAdrIBQuery{sevConn(m_mainDM)};
    QueryDataset SEVGetSEVKNR_EigentuemerIBQuery{sevConn(m_mainDM)};
    QueryDataset SEVSollstellungCheckIBQuery{sevConn(m_mainDM)};

    // --- Household services (§35a) -------------------------------------------------------------------
    QueryDataset HDBuchBewIBQuery{sevConn(m_mainDM)};
    QueryDataset HDBuchEigIBQuery{sevConn(m_mainDM)};
    QueryDataset HDJournalIBQuery{sevConn(m_mainDM)};
    QueryDataset UschlBezIBQuery{sevConn(m_mainDM)};
    QueryDataset LiefAdrIBQuery{sevConn(m_mainDM)};

    /// Minimum surplus of the contract filter; -1 filters by the owner name (`TVars.SEVSuchText`).
    double MinUeberschuss = -1;
    /// The contracts chosen for a statement run: house in three digits + "->" + GetSEVEigName's text.
    QStringList SEVAuswahl;
    /// The execution date of the direct-debit run in progress (the filter of LastSchrIBQuery).
    QDate LastschriftDatum;

    /// Applies the record filters of the contract datasets again after MinUeberschuss, the search
    /// text or SEVAuswahl changed.
    void RefilterSEV();

    /// Account display text of the contract + " " + owner name + " " + first name + ", " + unit.
    void GetSEVEigName(int onr, int sevKnr, QString& text) const;
    /// The letting contract (owner account + 100000) that takes the house money of owner account
    /// `knr` at `datum`; 0 when the account is no owner account, there is no such contract, the date
    /// lies outside it or the house money is not taken from the owner (`HGWEG` other than 0).
    [[nodiscard]] int GetSEVKontoAtDate(int onr, int knr, const QDate& datum) const;
    /// False exactly for an owner account (above 200000) whose unit has a letting contract that does
    /// not leave the house money with the owner (`HGWEG` other than 1); `ueberspringen` passes all.
    [[nodiscard]] bool CheckSEVHausgeld(int onr, int knr, bool ueberspringen) const;
    /// Operating or heating costs (cost kind below 3), a heating account or one with a heating share.
    [[nodiscard]] bool IsUmlageKonto(int onr, int knr) const;
};

/// The one instance, created by the program block after `Main_DM` (and by test fixtures).
extern TU1_DM* U1_DM;

} // namespace kovaro
