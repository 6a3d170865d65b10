#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace kovaro {

class TMain_DM;

/// The global state of the running program: current house, unit, manager and period, the
/// settings shared by all workstations (the STATUS row), the logged-in manager's profile, the stock
/// message texts and the pick lists. One instance, `Vars`, lives for the whole run; dialogs read
/// it instead of taking parameters.
class TVars
{
public:
    TVars();
    ~TVars();
    TVars(const TVars&) = delete;
    TVars& operator=(const TVars&) = delete;

    // --- Folders and connection ---------------------------------------------------------------
    QString ProgDir;      ///< installation folder, with a trailing "/"
    QString DataDir;      ///< ProgDir + "daten/"
    QString DatabaseName; ///< connection string of the main database (optional "host:" prefix)
    QString GbakName;     ///< the same with the file name kovaro2009.fdg (the backup tool's address)

    // --- Current selection ----------------------------------------------------------------------
    int AktObjekt = -1;   ///< ONR of the current house; -1 when the manager has no house
    int AktEinheit = 0;   ///< ENR of the current unit
    int AktVerwalter = -1;///< NR of the logged-in manager; -1 after a cancelled login
    QDateTime ZeitraumVon, ZeitraumBis;
    QDateTime FreiVon, FreiBis;
    int AbrModus = 0;
    bool NurVorschau = false;    ///< a choose-only print run: the preview offers neither printing nor sending
    bool AbrDialogOffen = false; ///< the statement output dialog is open: no e-mail or fax from previews
    int GotoBefehl = 0;
    int GotoKNR = 0;

    // --- Settings of the STATUS row (LoadStatusSettings) -------------------------------------------
    int SollTag = 1;
    int MahnTage1 = 0, MahnTage2 = 0, MahnTage3 = 0;
    double MahnGeb1 = 0, MahnGeb2 = 0, MahnGeb3 = 0;
    double MahnenAb = 0;
    int IstBuchhaltung = 255; ///< 255: not yet chosen
    bool AlleObjekteZeigen = true;
    bool ZaehlerAnfangEnde = false;
    double DMKonv = 0;
    double EuroKonv = 1.0;
    bool BDMVorein = true;
    QString GeldSymbol;
    QString WarGeldSymbol;
    int Land = 1; ///< 1 Germany, 2 Austria, 3 Switzerland
    QDate LastBackup;
    std::array<double, 9> MwstSatz{}; ///< indexes 1..8
    int AbrNachkommastellen = 2;

    // Pick lists (sorted), created by LoadStatusSettings and freed by SaveAktAuswahl(true).
    std::unique_ptr<QStringList> Anreden, BriefAnreden, Titel, ObjektArten, EinheitArten, Kategorien,
        AusgabeTexte, EinnahmeTexte, UmbuchungsTexte, HdTaetigkeiten, HdDienstleistungen;

    // --- Profile of the logged-in manager (LoadVerwalter) ------------------------------------------
    QString VerwName, VerwFirma, VerwStr, VerwOrt, VerwTel, VerwFax, VerwMail;
    bool MailOutlook = false;
    bool MailLogin = false;
    QString MailServer, MailBenutzer, FaxServer, LoginName;
    int MailPort = 0;
    bool EMailMoeglich = false;
    bool FaxMoeglich = false;

    // --- Stock message texts ----------------------------------------------------------------------
    const QString MsgInBearbeitung;
    const QString MsgNetzZugriff;
    const QString MsgUngueltigesDatum;
    const QString MsgNichtGefunden;
    const QString MsgKeinEintrag;
    const QString MsgBitteAuswaehlen;
    const QString MsgBelegNr;
    const QString MsgKontenGesperrt;
    const QString MsgNurServer;
    const QString MsgBuchungGesperrt;

    // Letting-management kinds (index 0..4).
    QStringList SevEinnahmeArten;
    QStringList SevAusgabeArten;

    /// The portal account id, descrambled from STATUS.WBZSONST1 when the portal feature is on.
    QString PortalKontoId;
    bool PortalAktiv = false;
    /// Turns the stored, scrambled portal id into the id; may throw. The documents subsystem
    /// installs the real routine; until then no id can be read.
    std::function<QString(const QString&)> DescramblePortalId;

    /// Rebuilds the chart-template dataset of the bookkeeping module for the loaded country
    /// ("select * from musterkr where land=" + Land); installed by that module.
    std::function<void(int land)> SetMusterLand;

    // --- Operations ---------------------------------------------------------------------------------
    /// The creation handler: folders and stock texts; no database access.
    void OnCreate(const QString& progDir);
    /// Loads settings and pick lists from the STATUS row. Database errors reach the caller.
    void LoadStatusSettings();
    /// Loads the manager profile and checks the remembered house and unit. Errors reach the caller.
    void LoadVerwalter(int verwNr, QString& loginName);
    /// Writes the selection and the settings kept here back; full commit. Always true.
    bool SaveAktAuswahl(bool freeLists);
    void FormDestroy();

    /// The STATUS memo column `fieldName` as a list (one entry per line); NULL gives an empty list.
    [[nodiscard]] QStringList ReadStatusList(const QString& fieldName);
    /// Writes the list into the memo column (empty list: empty text, not NULL). No commit.
    void WriteStatusList(const QStringList& list, const QString& fieldName);

    // --- Account numbers and lookups --------------------------------------------------------------
    /// The display form of an account number: house accounts as digits, personal accounts with
    /// their letter and dots (100100 -> "B.001.00", 201203 -> "E.012.03", 300101 -> "S.001.01").
    [[nodiscard]] static QString KontoNrToText(int64_t knr);
    /// The digits of a display form: B, E, S become 1, 2, 3; blanks, apostrophes and dots go.
    [[nodiscard]] static QString KontoTextToNr(const QString& text);
    /// The unit of a personal account (ENR -1 below 100000, where IsSubKonto stays as it was) and
    /// whether it is a former person's sub-account.
    static void KontoNrToEinheit(int64_t knr, bool& isSubKonto, int& enr);
    /// KBEZ of an account; empty when it does not exist.
    [[nodiscard]] QString GetKontoBez(int onr, int64_t knr) const;
    /// "Haus 005->" (kind, number, arrow; left out with noPrefix) + name + " " + street + ", " + town.
    [[nodiscard]] QString HausCaption(int onr, bool noPrefix) const;

    [[nodiscard]] int ReadQRDIdx(const QString& section) const;
    void WriteQRDIdx(const QString& section, int index) const;
    [[nodiscard]] bool ReadMitVortrag() const;

    /// MsgDlg(MsgInBearbeitung, information, OK).
    void ShowInBearbeitung() const;

    /// The data module this state reads from (set by the program block).
    TMain_DM* mainDM = nullptr;

private:
    /// What this run changed, so that SaveAktAuswahl writes back only those values and a
    /// workstation closing later does not overwrite what another one changed meanwhile.
    struct Loaded
    {
        bool valid = false;
        bool zaehlerAnfangEnde = false;
        bool bdmVorein = true;
        int land = 1;
        double dmKonv = 0;
        QDate lastBackup;
        QStringList hdTaetigkeiten, hdDienstleistungen;
    } m_loaded;
};

/// The one instance, created by the program block (and by test fixtures).
extern TVars* Vars;

} // namespace kovaro
