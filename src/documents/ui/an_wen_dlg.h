#pragma once

#include "documents/an_wen_empfaenger.h"
#include "documents/serienbrief_daten.h"
#include "payments/mahnliste.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kovaro {

class RibbonBar;
class SearchBox;
class TEMailDatenDlg;
enum class MahnAnspruch;
namespace db {
class UnitOfWork;
}
class TFaxDatenDlg;
class TNachweisExpDlg;
class TQRDPrWasDlg;

/// The values of one correspondence run. The recipient dialog of the run holds them
/// (`TAnWenDlg::Werte`): its caller sets them, the editor and the senders of the run read them there.
struct Korrespondenz
{
    int EmpfaengerGruppe = 0;  ///< 1 residents, 2 owners, 3 contacts, 4 suppliers, 5 owner addresses
    int BerichtAusgabe = kBerichtDruck; ///< 3 print, 18 e-mail, 44 fax
    bool EinzelEmpfaenger = false;      ///< the caller names one recipient
    int AktHausArt = 0;                 ///< `OBJEKTE.BSONST` of the house worked on
};

/// With dunning fees chosen: whether every house of the chosen lines of recipient group `gruppe`
/// has its dunning-fee account; each house without one is named in a message.
[[nodiscard]] bool MahngebuehrKontenVorhanden(int gruppe, const QStringList& zeilen);

/// "Empfänger": the choice of who receives a letter, a serial letter, a dunning letter, an e-mail
/// or a fax. Available recipients on the left, the chosen ones on the right; the right list's
/// lines are what the merge grid, the composition dialogs and the senders work from.
class TAnWenDlg : public QDialog
{
    Q_OBJECT
public:
    /// `grid` the merge grid to fill (not owned); without one the dialog makes its own.
    explicit TAnWenDlg(TSerienBrForm* grid = nullptr, QWidget* parent = nullptr);
    ~TAnWenDlg() override;

    // --- Set by the caller ---------------------------------------------------------------------------
    /// The values of this run: the caller sets group and output before the dialog is prepared; the
    /// recipient and house choices change them. The house kind starts as the current house's.
    Korrespondenz Werte;
    int ObjektNr = 0; ///< −1 every house
    /// The house choice starts at "<alle>" whatever house the letter names.
    bool AlleHaeuser = false;
    int EinheitNr = -1;
    int BewohnerKnr = -1;
    int EigentuemerKnr = -1;
    int EigNr = -1;
    int KontaktKnr = -1;
    bool NurAuswahl = false;
    bool MahnModus = false;
    bool ErhoehungModus = false;
    bool ListenVorgegeben = false;
    bool EinzelEigAdresse = false;
    /// The contacts or owner addresses the calling window shows (its selection); unset: all.
    std::optional<QList<int>> Kontakte;
    std::optional<QList<int>> EigAdressen;
    /// The name and remark of the template the archive records are named after.
    QString VorlageName;
    QString VorlageZusatz;
    int HelpContext = 482;

    // --- Results ----------------------------------------------------------------------------------
    /// In dunning mode the chosen level 1..3 (the caller presets it), 0 otherwise.
    int Mahnstufe = 0;
    int MahnstufeLauf = 0;
    /// Messages sent by the last sending run (statements or a document).
    int AnzahlGesendet = 0;
    /// The chosen lines in order.
    [[nodiscard]] QStringList Ausgewaehlt() const;
    [[nodiscard]] QStringList Verfuegbar() const;

    // --- Entries ------------------------------------------------------------------------------------
    /// False when the dialog need not be shown (one known recipient, moved to the right).
    bool Prepare();
    /// Prepares and, when needed, shows the dialog: whether the choice stands.
    bool Execute();
    /// The merge grid for the recipient group before any choice (the case's row, or the contact
    /// and owner-address lists).
    void FillEmpfaenger();
    void LoadEmpfaenger();
    /// The caller's own lists (with `ListenVorgegeben`).
    void SetListen(const QStringList& links, const QStringList& rechts);
    void SearchEmpfaenger();
    void MoveSelected(QListWidget* list, QListWidget* target, bool alle = false);
    [[nodiscard]] static int GetFirstSelection(const QListWidget* list);
    static void SetItem(QListWidget* list, int index);
    void BSetButtons();

    // --- Sending by e-mail or fax (`BerichtAusgabe` 18 e-mail, anything else fax) ---------------------
    /// The caller's composition dialogs (not owned); the caller decides on their archive panel.
    TEMailDatenDlg* EMailDatenDlg = nullptr;
    TFaxDatenDlg* FaxDatenDlg = nullptr;
    /// Sends `dokument` (may be empty) to the recipients chosen here: the case's numbers (−1 = not
    /// given), the choice, the composition dialog, then one message per recipient. False when the
    /// choice was cancelled or the last message failed; a cancelled composition sends nothing and
    /// stays true (`AnzahlGesendet` tells).
    bool SendDokument(int onr, int enr, int bewohnerKnr, int eigentuemerKnr, int eigNr, int kontaktKnr,
                      const QString& dokument);
    /// Sends the produced statements: the composition dialog holds the lines and one attachment per
    /// line in the same order. `modus` 18 e-mail, anything else fax. No archive records.
    bool SendAbrechnungen(int modus);
    /// The senders of recipient i of n (1-based); each returns whether the message went out.
    bool SendEMail(int i, int n, bool archiv);
    bool SendFax(int i, int n, bool archiv);
    bool SendAbrechnungEMail(int i, int n);
    bool SendAbrechnungFax(int i, int n);

    // --- Letters of the external word processor and dunning letters -----------------------------
    /// The choice for the external word processor: shows the dialog when needed and writes the
    /// mail-merge data source. In dunning mode then the payment overviews, the fee choice, the fees
    /// and the dunning state. False when the choice or the fee dialog was cancelled, the data source
    /// could not be written or a house lacks its fee account (the dunning state then stays).
    bool ExecuteBriefe();
    /// With fees chosen in a dunning run: whether every house of the chosen lines has its dunning
    /// fee account; each house without one is named in a message.
    bool CheckMahnKonten();
    /// The report selection of the payment overviews (made on first use).
    [[nodiscard]] TQRDPrWasDlg& zahlungsuebersichtDlg();
    /// The lines ExecuteBriefe wrote the data source for, kept when a raised level empties the list.
    [[nodiscard]] const QStringList& BriefZeilen() const { return m_briefZeilen; }
    /// Whether archive records of the chosen recipients were asked for ("Nachweis erzeugen").
    [[nodiscard]] bool NachweisGewaehlt() const;
    /// Releases the filing dialog once its records are written.
    void NachweisFreigeben();

    /// After dunning letters: offers to raise the chosen accounts' level (not from level 3; Yes
    /// empties the chosen list) and always writes today as their dunning date; `ausgelassen` are
    /// accounts another run dunned meanwhile (or whose level changed), which keep what they have.
    void UpdateMahnstufe(const QList<EmpfaengerKonto>& ausgelassen = {});
    /// After the editor's dunning letters: the state of exactly the accounts whose letter was
    /// produced, in order. After one question whether to raise the level (not from level 3), each
    /// account gets its fee (`gebuehr`, given the account's index; may throw), the raised level and
    /// today's dunning date in one unit, so that a failure leaves that account as it was. An account
    /// that is no longer as the list showed it (another run dunned it meanwhile, or its level
    /// changed) is left out and named. Returns how many accounts were written; the first failure is
    /// shown and ends the writing.
    /// With `beansprucht` the run claimed the accounts before their letters and committed the claims
    /// with their dunning date (`MahnKontenBeanspruchen`): only fee and level are written then.
    int MahnstandSchreiben(const QList<EmpfaengerKonto>& konten, const std::function<void(int index)>& gebuehr,
                           bool beansprucht = false);
    /// A dunning run's claim of an account before its letter: the account, its state as listed and
    /// the dunning date it had.
    struct MahnAnspruchVorher
    {
        EmpfaengerKonto konto;
        MahnStand stand;
        QDate datum;
    };
    /// Claims the accounts of a dunning run's letters in `einheit`, before any letter goes out, by
    /// the state each was listed in; each account once. Those another run dunned or holds
    /// (`anderswo`) and those whose level changed (`geaendert`) are not claimed: their letters are
    /// left out. Returns the claims. Throws DbError.
    [[nodiscard]] QList<MahnAnspruchVorher> MahnKontenBeanspruchen(db::UnitOfWork& einheit, const QList<EmpfaengerKonto>& konten,
                                                                  QList<EmpfaengerKonto>& anderswo, QList<EmpfaengerKonto>& geaendert);
    /// Gives back, in the claiming unit, the claims whose letters did not go out. Throws DbError.
    void MahnKontenFreigeben(const QList<MahnAnspruchVorher>& ansprueche);
    /// After a dunning run: the lists are read anew (accounts whose level changed leave the list of
    /// their old level), the chosen lines that are still listed stay chosen, and every account is
    /// claimed by its state now at the next run. A database error is shown.
    void MahnListeNeuLesen();
    /// A dunning run's start: the dunning state of chosen accounts the dialog did not list itself (a
    /// caller's lines) is read now; a run claims each account by the state it read. False after a
    /// database error, which is shown.
    bool MahnStaendeMerken(const QStringList& zeilen);

    // --- Handlers the tests drive ---------------------------------------------------------------
    void OKBtnClick();
    void HausCBoxChange();
    void HausAuswahlClick();
    void SucheStarten();
    void SucheBeenden();

    [[nodiscard]] TSerienBrForm& serienBrForm() { return *m_grid; }
    [[nodiscard]] bool listenGeaendert() const { return m_listenGeaendert; }
    [[nodiscard]] bool ersteAnzeige() const { return m_ersteAnzeige; }
    /// The filing dialog of the chosen recipients' archive records, once made.
    [[nodiscard]] TNachweisExpDlg* nachweisDlg() const { return m_nachweis.get(); }
    /// Replaces the filing dialog (tests): true to confirm.
    std::function<bool(const QString& betreff, const QString& bemerkung, int anzahl)> NachweisAbfrage;

    QListWidget* BSrcList;
    QListWidget* BDstList;
    QLabel* SrcLabel;
    QLabel* DstLabel;
    QPushButton* BIncludeBtn;
    QPushButton* BIncAllBtn;
    QPushButton* BExcludeBtn;
    QPushButton* BExcAllBtn;
    SearchBox* SuchF4Edit;
    QToolButton* ImageNebenSuchEdit;
    QPushButton* AlleBitBtn;
    QLabel* LabelSuchInfo;
    QWidget* PanelMahnen;
    QRadioButton* Mahn1RButton;
    QRadioButton* Mahn2RButton;
    QRadioButton* Mahn3RButton;
    QCheckBox* KauszugCheckBox;
    QComboBox* MahnTageCBox;
    QWidget* PanelNachweis;
    QCheckBox* CheckBoxNachweis;
    QWidget* PanelEMailFax;
    QCheckBox* CheckBoxEmailFaxErlaubnis;
    QComboBox* cxComboBoxEmailFaxErlaubt;
    QLabel* LabelWEGPro;
    QLabel* LabelEmpfAusw;
    QAction* OKBtn;
    QAction* CancelBtn;
    QComboBox* dxBarComboEmpfaender;
    QComboBox* cbBEAktuell;
    QComboBox* HausCBox;
    QAction* dxBarLargeButtonHausAuswahl;
    QComboBox* cbSort;
    /// "NICHTBEWUMLAGE" and "NICHTEIGUMLAGE" of [RLMAHNGEBUEHR]: residents' and owners' fees are
    /// not added to their fixed charge.
    bool NichtBewUmlage = false;
    bool NichtEigUmlage = false;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void empfaengerArtChanged();
    void setzeListen(const QStringList& links, const QStringList& rechts);
    [[nodiscard]] SerienEmpfaenger serienEmpfaenger() const;
    [[nodiscard]] QWidget* barItem(QWidget* item) const;
    /// Sends message i of n to the address of recipient line i; a line without address fails
    /// with its own status line, without asking the transport.
    bool sendeAn(bool fax, int i, int n, const QString& betreff, const QString& text, const QStringList& anhaenge);
    /// The loop of a sending run with its progress window and closing messages.
    bool versandLauf(bool fax, bool archiv, const std::function<bool(int i, int n)>& senden);
    /// The dunning part of ExecuteBriefe.
    bool mahnBriefeLauf();
    /// The recipients of a run: the dialog when it has a choice to offer, else the one known
    /// recipient straight into the grid. False when the dialog was cancelled.
    bool empfaengerWaehlen();

    TSerienBrForm* m_grid = nullptr;
    std::unique_ptr<TSerienBrForm> m_eigenerGrid;
    std::unique_ptr<TNachweisExpDlg> m_nachweis;
    std::unique_ptr<TQRDPrWasDlg> m_uebersicht;
    /// The fee choice of the dunning run in progress.
    MahngebuehrWahl m_mahnWahl;
    /// The dunning state of each listed account as the list read it (or this dialog's own run left it).
    MahnStaende m_mahnStaende;
    /// Claims one account in `einheit` by its listed state and notes the state the claim leaves;
    /// `stufeDanach` is the level the caller gives it. Throws DbError.
    [[nodiscard]] MahnAnspruch mahnKontoBeanspruchen(db::UnitOfWork& einheit, const EmpfaengerKonto& k, int stufeDanach,
                                                     MahnStand* vorher = nullptr, QDate* datumVorher = nullptr);
    QStringList m_briefZeilen;
    RibbonBar* m_ribbon = nullptr;
    QList<int> m_hausNummern; ///< by combo entry; −1 for "<alle>"
    bool m_ready = true;
    bool m_listenGeaendert = true;
    bool m_ersteAnzeige = true;
    int m_vorbereiteteAusgabe = -1;
    bool m_sucheAktiv = false;
};

} // namespace kovaro
