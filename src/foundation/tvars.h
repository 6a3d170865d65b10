#pragma once

#include "foundation/key_tables.h"
#include "foundation/mail_dienst.h"
#include "foundation/money.h"
#include "foundation/rl_anteile.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kovaro {

class HausAuswahl;
class TMain_DM;
class TelephonyLayer;
struct ManagerRecord;
struct VarsTeile;

/// The global state of the running program: current house, unit, manager and period, and the names
/// the code calls for the parts it forwards to: the settings shared by all workstations
/// (`StatusEinstellungen`), the logged-in manager's profile (`VerwalterProfil`), the pick lists
/// (`Auswahllisten`) and the services (`Dienste`). Those parts belong to a `VarsTeile` bundle that
/// the program's global objects own; the names below are references into it, so that
/// `Vars->SollTag = 3` or `Vars->MailSender = ...` write the part itself. One instance, `Vars`,
/// lives for the whole run; dialogs read it instead of taking parameters.
class TVars
{
    // Declared first: the references below are bound to these parts.
    std::unique_ptr<VarsTeile> m_eigeneTeile; ///< only a TVars built standalone owns its parts
    VarsTeile& m_teile;

public:
    /// The state over parts someone else owns (the program's global objects, or a test); `teile`
    /// must outlive it.
    explicit TVars(VarsTeile& teile);
    /// A state of its own, for a test or a tool that makes a TVars without the global objects: it
    /// owns a fresh bundle of parts and frees it with itself.
    TVars();
    ~TVars();
    TVars(const TVars&) = delete;
    TVars& operator=(const TVars&) = delete;

    /// The parts this state forwards to.
    [[nodiscard]] VarsTeile& Teile() { return m_teile; }

    // --- Folders and connection ---------------------------------------------------------------
    QString ProgDir;      ///< installation folder, with a trailing "/"
    QString DataDir;      ///< ProgDir + "daten/"
    QString DatabaseName; ///< connection string of the main database (optional "host:" prefix)
    QString GbakName;     ///< the same with the file name kovaro2009.fdg (the backup tool's address)

    // --- Current selection ----------------------------------------------------------------------
    /// The one way to change AktObjekt, AktEinheit, AktHausText and AnzEinheiten, which the rest of
    /// the program only reads (foundation/haus_auswahl.h).
    [[nodiscard]] HausAuswahl& Auswahl() { return *m_auswahl; }
    int AktObjekt = -1;   ///< ONR of the current house; -1 when the manager has no house
    int AktEinheit = 0;   ///< ENR of the current unit
    int AktVerwalter = -1;///< NR of the logged-in manager; -1 after a cancelled login
    int AnzObjekte = 0;   ///< houses the manager sees; 0: "Noch kein Haus angelegt."
    int AnzEinheiten = 0; ///< units of the current house
    QString AktHausText;  ///< caption of the current house (set by the main window)
    int RechNr = 0;       ///< running invoice number of the current house (working value)
    int RechNrAlt = 0;    ///< the same as read when the house became current
    QString RechNrStr;    ///< OBJEKTE.RECHNRSTR of the current house
    QString UstId;        ///< OBJEKTE.USTID of the current house
    /// The owners' reserve shares found by the last reserve check (until the next check).
    RLAnteilTabelle RLAnteile;
    QDateTime ZeitraumVon, ZeitraumBis;
    QDateTime FreiVon, FreiBis;
    int AbrModus = 0;
    bool NurVorschau = false;    ///< a choose-only print run: the preview offers neither printing nor sending
    bool AbrDialogOffen = false; ///< the statement output dialog is open: no e-mail or fax from previews
    /// The statement choice dialog exists: the report selection and previews leave sending to it.
    bool AbrAuswOffen = false;
    int GotoBefehl = 0;
    int GotoKNR = 0;
    /// The unit dialog asks the main window for the name search once it is gone.
    bool NamenSucheNachDialog = false;
    /// The page the unit dialog of a mixed house opens on (0 resident, 1 owner).
    int EStammSeite = 0;
    /// The house totals of the allocation keys (index 1..99) while a unit dialog works on them.
    std::array<double, 100> GesamtAnteil{};
    /// A list opened from a reminder of today's page covers all houses and exactly the reminder
    /// period; the lists page clears the flag when it has used it.
    bool ListenAusStammdaten = false;
    QDate ErinnerungVon, ErinnerungBis;

    // --- Settings of the STATUS row: StatusEinstellungen (LoadStatusSettings) -----------------------
    int& SollTag;
    int &MahnTage1, &MahnTage2, &MahnTage3;
    double &MahnGeb1, &MahnGeb2, &MahnGeb3;
    double& MahnenAb;
    int& IstBuchhaltung; ///< 255: not yet chosen
    bool& AlleObjekteZeigen;
    bool& ZaehlerAnfangEnde;
    double& DMKonv;
    double& EuroKonv;
    bool& BDMVorein;
    QString& GeldSymbol;
    QString& WarGeldSymbol;
    int& Land; ///< 1 Germany, 2 Austria, 3 Switzerland
    QDate& LastBackup;
    std::array<double, 9>& MwstSatz; ///< indexes 1..8
    int& AbrNachkommastellen;

    // Pick lists (sorted): Auswahllisten, created by LoadStatusSettings and freed by SaveAktAuswahl(true).
    std::unique_ptr<QStringList> &Anreden, &BriefAnreden, &Titel, &ObjektArten, &EinheitArten, &Kategorien,
        &AusgabeTexte, &EinnahmeTexte, &UmbuchungsTexte, &HdTaetigkeiten, &HdDienstleistungen;

    // --- Profile of the logged-in manager: VerwalterProfil (LoadVerwalter) --------------------------
    QString &VerwName, &VerwFirma, &VerwStr, &VerwOrt, &VerwTel, &VerwFax, &VerwMail;
    bool& MailOutlook;
    bool& MailLogin;
    QString &MailServer, &MailBenutzer, &FaxServer, &LoginName;
    int& MailPort;
    bool& EMailMoeglich;
    bool& FaxMoeglich;
    /// Whose stored SMTP password (SmtpPasswords) the global mail settings use: the manager whose
    /// profile was loaded last.
    int& MailKontoVerwalter;
    /// An SMTP password put into the global mail settings for this run only (the manager dialog's
    /// test mail); without one the sender reads MailKontoVerwalter's. Never stored, never shown.
    std::optional<QString>& MailPasswort;
    /// Start the mail client after mails were handed to it (KOVA.INI [Voreinstellungen]
    /// OutlookEMailStart).
    bool& OutlookEMailStart;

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
    /// The owner-name search text of the letting dialog (filter of the contract lists).
    QString SEVSuchText;

    /// The portal account id, descrambled from STATUS.WBZSONST1 when the portal feature is on.
    QString PortalKontoId;
    bool PortalAktiv = false;
    /// Turns the stored, scrambled portal id into the id; may throw. The documents subsystem
    /// installs the real routine; until then no id can be read (ModulRueckrufe).
    std::function<QString(const QString&)>& DescramblePortalId;

    /// Rebuilds the chart-template dataset of the bookkeeping module for the loaded country
    /// ("select * from musterkr where land=" + Land); installed by that module (ModulRueckrufe).
    std::function<void(int land)>& SetMusterLand;

    // --- Operations ---------------------------------------------------------------------------------
    /// The creation handler: folders and stock texts; no database access.
    void OnCreate(const QString& progDir);
    /// Loads settings and pick lists from the STATUS row. Database errors reach the caller.
    void LoadStatusSettings();
    /// Loads the manager profile and checks the remembered house and unit. Errors reach the caller.
    void LoadVerwalter(int verwNr, QString& loginName);
    /// Takes the manager's name, address, mail and fax settings and abbreviation as the profile
    /// (the SMTP password by reference: MailKontoVerwalter).
    void TakeVerwalterProfile(const ManagerRecord& r);
    /// Writes the selection and the settings kept here back; full commit. Always true.
    bool SaveAktAuswahl(bool freeLists);
    void FormDestroy();

    /// The STATUS memo column `fieldName` as a list (one entry per line); NULL gives an empty list.
    [[nodiscard]] QStringList ReadStatusList(const QString& fieldName);
    /// Writes the list into the memo column (empty list: empty text, not NULL). No commit.
    void WriteStatusList(const QStringList& list, const QString& fieldName);

    [[nodiscard]] int ReadQRDIdx(const QString& section) const;
    void WriteQRDIdx(const QString& section, int index) const;
    [[nodiscard]] bool ReadMitVortrag() const;

    /// MsgDlg(MsgInBearbeitung, information, OK).
    void ShowInBearbeitung() const;
    /// A database error caught by a dialog: a record that another workstation holds (a lock
    /// conflict under nowait) gives MsgInBearbeitung; any other error shows `text` with the
    /// database's own text appended.
    void ShowDbError(const QString& text, const std::exception& e) const;

    /// The data module this state reads from (set by the program block).
    TMain_DM* mainDM = nullptr;

    // =================================================================================================
    // Allocation keys, payment kinds, account numbers and periods
    // =================================================================================================

    // --- Allocation-key table of one house (usually the current one) ---------------------------------
    // The current house's payment kinds are its context's (`Auswahl().Kontext()`); a window on
    // another house reads that house's for itself (LadeVZArten).
    /// Slots 1..99 (index 0 unused): 1..49 the residents' keys, 50..99 the owners' keys.
    std::array<AllocationKeySlot, 100> Schluessel{};
    /// Accounts of the eight payment types of the open item being paid (index 1..8), set by the
    /// posting and payment dialogs before they ask for texts.
    std::array<int, 9> ZahlartKonten{};

    /// Loads the keys of house `nr` or, with `fromSampleChart`, of chart template `nr` (MKRNR). Each
    /// key row goes into the slot of its number; a slot without a row is empty.
    void LoadUmlageschluessel(int nr, bool fromSampleChart);
    /// Marks the keys that the current house uses: by its cost accounts (with their cost kind), by its
    /// heating settings when heating costs are settled here, and by letting contracts with a rent
    /// guarantee (skipped on a database without letting tables).
    void MarkUsedUmlageschluessel();
    /// The meters of a mask in ascending order, each as prefix + number, joined by "+" (mask 5 with
    /// "Z": "Z1+Z3"); with `empty` the text is left as it is.
    static void ZaehlerMaskText(int mask, bool empty, QString& text, const QString& prefix);

    // --- Account numbers and lookups ---------------------------------------------------------------
    // The account-number routines live beside the value type KontoNummer (foundation/konto_nummer.h);
    // these names forward to them with the same contracts.
    [[nodiscard]] static QString KontoNrToText(int64_t knr);
    [[nodiscard]] static QString KontoTextToNr(const QString& text);
    static void KontoNrToEinheit(int64_t knr, bool& isSubKonto, int& enr);
    [[nodiscard]] static int ParseKontoItem(const QString& itemText, QString& kontoText, QString& name);
    /// KBEZ of the account; empty when it does not exist.
    void GetKontoBez(int onr, int knr, QString& text);
    /// KKLASSE of the account (0 when it does not exist); `ustVor` gets its USTVOR as a whole number.
    [[nodiscard]] int GetKontoKlasse(int onr, int knr, double& ustVor);
    /// KKLASSE of the house's account, else of the sample chart's (house 0), else 0.
    [[nodiscard]] int GetKontoKlasseMitMuster(int onr, int knr);
    /// BSONST of the house: 0 rental house, 1 owners' association, 2 both; 0 for a missing house.
    [[nodiscard]] int GetHausArt(int onr);
    /// "<kind> <nnn>->" (unless `noPrefix`) + name + " " + street + ", " + town.
    void HausCaption(int onr, bool noPrefix, QString& text);
    /// The name of the payment type `knr` among ZahlartKonten: the name of one of `arten` (the side's
    /// payment kinds of house `onr`), or a ledger account's number and name. `text` stays as it is
    /// when none matches.
    void GetZahlartText(int onr, int knr, const VZArten_Typ& arten, QString& text);

    /// The account-class filter list of side 0 (residents), 1 (owners) or 2 (both).
    [[nodiscard]] static QStringList KlassenFilterListe(int side);
    const QStringList KlassenFilterBew = KlassenFilterListe(0);
    const QStringList KlassenFilterEig = KlassenFilterListe(1);
    const QStringList KlassenFilterAlle = KlassenFilterListe(2);
    /// Fills `items` with the filter list of `side` when it changes, carries the previous selection
    /// over and preselects the class of account `knr` (0, -1, -2: none). Returns the index to select.
    [[nodiscard]] int FillKlassenFilter(int side, int prevSide, int knr, int onr, int prevIndex, QStringList& items);
    /// The code the account lists and procedures take for a filter entry.
    [[nodiscard]] static int KlassenFilterCode(const QString& entry);
    /// The first item that contains `text`; 0 when none does.
    [[nodiscard]] static int IndexOfContaining(const QString& text, const QStringList& items);

    // --- Periods ---------------------------------------------------------------------------------------
    /// The period kinds 0..8 as a combo lists them ("Aktueller Monat" ... "Gesamter Zeitraum").
    [[nodiscard]] static QStringList ZeitraumArtenListe();
    const QStringList ZeitraumArten = ZeitraumArtenListe();
    /// The period of `kind` on `today` for house `onr` as "dd.mm.yyyy" texts in `vonText`/`bisText`,
    /// and ZeitraumVon/ZeitraumBis set from them. `wholeKind` is the kind that means the whole period
    /// (1.1.1753 to 31.12.9999); kind 8 otherwise, and unknown kinds, keep the texts passed in. A text
    /// that is no date (a missing house for kind 4) throws ConversionError.
    void SetZeitraum(int kind, QString& vonText, int wholeKind, int onr, QString& bisText,
                     const QDate& today = QDate::currentDate());
    /// The period kind stored for a list in KOVA.INI [Zeit_Auswahl] (default 1, -1 read as 0); for
    /// kind 7 the stored free period becomes the current one (today for both when either is invalid).
    [[nodiscard]] int ReadZeitraumArt(const QString& listName);
    /// Stores the kind of a list; for kind 7 also the current period as the free period.
    void WriteZeitraumArt(const QString& listName, int kind);

    // =================================================================================================
    // Contact, telephony, internet and file services
    // =================================================================================================

    // --- Settings --------------------------------------------------------------------------------------
    // Preferences of KOVA.INI the running program keeps: read at start, written by the preferences.
    double Druckrand = 0;        ///< top margin of printed transfer forms in mm (+ down, - up)
    double DruckrandLinks = 0;   ///< left margin in mm
    bool LiefObj = false;        ///< the account picker shows only the current house's suppliers
    bool BuchWarnDatum = true;   ///< warn about posting dates outside the statement period
    bool ClearBuchMask = false;  ///< simple bookkeeping keeps account and text after posting
    bool TermineOutlook = false; ///< appointments go to the desktop calendar
    int SuchMonate = 3;          ///< months the global search looks back
    int BackupTage = 30;         ///< days until the backup reminder at exit
    int TapiTreiber = 0;         ///< index of the chosen telephony driver
    int TapiTelefon = 0;         ///< index of the chosen phone
    /// This PC holds the database (an installation in the program folder), set at start; false on a
    /// workstation, where the maintenance commands that replace the file are refused.
    bool LocalInstall = false;
    bool TapiTelefonie = false;  ///< numbers are dialled through the telephony layer
    bool TapiAmtsvorwahl = false;///< an outside-line digit is dialled first
    int TapiAmtsvorwahlNr = 0;   ///< that digit
    /// The heating-cost exchange files follow version 3.0 (true) or 2.1 (false); KOVA.INI's
    /// KovahkNeuStd, read at start and written back at exit. Every exchange writer and reader looks
    /// at it when it runs.
    bool KovahkNeuStd = false;
    /// The master password the login and the password prompt accept for every manager (a setting of
    /// the installation; empty switches it off).
    QString MasterKennwort;
    /// The HTTPS address of the service page the version check reads (empty: not read).
    QString ServiceAdresse;
    QDate ServiceDatum;  ///< the date found on the service page
    QDate ProgrammDatum; ///< the date of this program version
    /// Posting numbers of the last 20 postings of the current house (index 1..20, -1 = none).
    std::array<int, 21> Letzte20{};
    /// The error lines collected while mail is sent.
    MailStatusListe SmtpStatusListe;

    // --- Operations ----------------------------------------------------------------------------------
    /// Acts on a contact field (classifyContact): opens a mail, web address or document through the
    /// desktop, dials a phone number (through the telephony layer when telephony is on, else as a
    /// "tel:" address), or says why nothing can be opened. `name` is the called party.
    void ContactAction(const QString& text, const QString& name);
    /// The number to dial for a contact field's phone number: the digits as entered (a leading "+"
    /// becoming "00"), with telephony's outside-line digit in front when one is set.
    [[nodiscard]] QString DialNumber(const QString& text) const;
    /// A phone number as the value of its digits (leading "+" → "00", leading zeros vanish), for the
    /// caller index; 0 without digits or when the digits do not fit.
    [[nodiscard]] static int64_t PhoneToNumber(const QString& text);
    /// Writes the three numbers of a person into the caller index (`keyColumn` "BID", "EID" or
    /// "LIEFID"; anything else throws std::invalid_argument). The caller commits.
    void SaveTapiTel(int id, const QString& keyColumn, const QString& tel1, const QString& tel2, const QString& tel3);
    /// Stops the telephony layer and, unless `releaseOnly`, starts it again; a failure other than an
    /// unknown device is shown as a warning.
    void InitTelefonie(bool releaseOnly);
    /// True when the PC is online (also when that cannot be told); otherwise the message, false.
    [[nodiscard]] bool CheckOnline();
    /// 1 when the service page names a later date than ProgrammDatum, 0 when not or when the page has
    /// no marker, 255 when it could not be read (no address, no connection, no date). Never throws.
    [[nodiscard]] int CheckNewVersion();
    [[nodiscard]] static QString GetComputerName();
    /// The folder chooser: false on cancel or, with `testWrite`, when the folder cannot be written
    /// (after the message). `folder` gets the choice with a trailing "/".
    [[nodiscard]] bool BrowseFolder(const QString& title, const QString& startFolder, bool testWrite, QString& folder);
    /// The external word processor found on the PATH; empty (after the message unless `silent`)
    /// when there is none.
    [[nodiscard]] QString GetWordPath(bool silent) const;
    /// KOVA.INI [TEXTV] INTERN (default true) and PFAD (default empty).
    void ReadTextverarbeitung(bool& intern, QString& pfad) const;
    /// A file directly in the documents folder as "[Nachweispfad]" + the folder separator + its
    /// name; any other path as it is, with native separators (also one in a subfolder of the
    /// documents folder).
    [[nodiscard]] static QString ToNachweisPfad(const QString& fileName);
    /// The name proposed for a copy: Brief.doc → Brief(1).doc → Brief(2).doc; Brief(x).doc →
    /// Brief(1)(x).doc; Akte.2011.doc → Akte(1).2011.doc; "" → "(1)". Never returns `name` itself.
    [[nodiscard]] static QString NextNumberedFileName(const QString& name);
    /// The file name without its extension read as a number; nullopt when it is none.
    [[nodiscard]] static std::optional<int> FileNameToNumber(const QString& fileName);
    /// Appends a transfer order to the resident or owner `knr` of house `onr` from the house's
    /// direct-debit bank; stored only when the payee's name and bank data are complete. The caller
    /// commits. Database errors reach the caller.
    [[nodiscard]] bool CreateUeberweisung(int onr, int knr, Money betrag, const QString& verwendungszweck, int opnr);
    /// Letzte20 from BUCHLETZT20.INI [onr] keys "1".."20" (default -1).
    void LoadLetzte20(int onr);
    /// Reopens the recent-postings list (when `force` is 1 or the ribbon is in use), positioned on
    /// `bnr` unless it is -1; `busy` is told to show and hide the busy label. Errors are ignored.
    void RefreshLetzteBuchungen(const std::function<void(bool)>& busy, int bnr, int force);
    /// Replaces the money format "#,##0.00 " + old symbol by the new one in every stored report
    /// layout; `progress` gets a line per layout and an empty text at the end. Retaining commit of the
    /// report database.
    void UpdateReportCurrency(const QString& oldSymbol, const QString& newSymbol,
                              const std::function<void(const QString&)>& progress);
    /// Gives owners without an owner address the placeholder address -1 (made when missing).
    void RepairEigentuemerNull();
    /// The mail component's status: an error goes into SmtpStatusListe; the serial-letter progress
    /// window, while one runs, shows every status.
    void SMTPStatus(const QString& text);

    // --- Mail (sending itself belongs to the documents subsystem) ------------------------------------
    /// Sends one mail with the global mail settings; false with the reasons in SmtpStatusListe.
    [[nodiscard]] bool SendMail(const QString& subject, const QString& body, int count, int index,
                                const QStringList& attachments, const QStringList& recipients);
    /// Whether the desktop mail client can take mails (what stands in for the mail-client logon);
    /// shows why not when it cannot.
    [[nodiscard]] bool MapiLogon(int flags = 0);
    /// Whether a desktop mail client is installed (what stands in for Outlook's presence).
    [[nodiscard]] bool MailClientInstalled() const;
    void MapiLogoff();

    // --- Portal (the launcher belongs to the documents subsystem) ------------------------------------
    /// Starts the portal upload program; true when it was started. False while nobody installed it.
    [[nodiscard]] bool StartPortal();
    /// Opens the portal's membership and hosting contract (nothing while nobody installed it).
    void OpenPortalVertrag();

    // --- Call sites of other subsystems and of the desktop (installed by them; tests replace them) -----
    // The hooks live in the services (`Dienste`); these names write and call them there.
    /// The telephony layer (subsystem telephony); nullptr: the stand-in that cannot dial.
    TelephonyLayer*& Telefonie;
    /// Hands an address to the desktop (default: QDesktopServices); false when nothing took it.
    std::function<bool(const QUrl&)>& OpenUrl;
    /// Whether the platform reports the PC online (default: Qt's network information; unknown
    /// counts as online).
    std::function<bool()>& PlatformOnline;
    /// The desktop's folder chooser (installed by the windows library): the folder, or "" on cancel.
    std::function<QString(const QString& title, const QString& startFolder)>& ChooseFolder;
    /// Closes and reopens the recent-postings query and moves to a posting (bookkeeping subsystem).
    std::function<void(int bnr)>& ReopenLetzteBuchungen;
    /// The status label of the serial-letter progress window while one runs (documents subsystem).
    std::function<void(const QString&)>& SerienbriefStatus;
    /// Sends one mail (documents subsystem); same arguments and result as SendMail.
    std::function<bool(const QString&, const QString&, int, int, const QStringList&, const QStringList&)>& MailSender;
    /// Whether a desktop mail client is installed (default: "xdg-email" on the PATH).
    std::function<bool()>& MailClientVorhanden;
    /// The portal launcher behind StartPortal and OpenPortalVertrag (documents subsystem).
    std::function<bool()>& PortalStarter;
    std::function<void()>& PortalVertragOeffnen;

private:
    TVars(std::unique_ptr<VarsTeile> eigene, VarsTeile* fremde);

    std::unique_ptr<HausAuswahl> m_auswahl;
};

/// The one instance, created by the program block (and by test fixtures).
extern TVars* Vars;

/// The classic menu instead of the ribbon (set by the main window).
extern bool KlassikStil;

} // namespace kovaro
