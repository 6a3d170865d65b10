#pragma once

#include "foundation/key_tables.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace kovaro {

namespace db {
class UnitOfWork;
class Zeilensperre;
}
namespace reports {
class PrintTarget;
}
class HausFotoSeite;
struct EStammDruckTexte;
class RecordDataset;
class TEStammDlg;
class TStaffelMietDlg;

/// What the unit dialog opens in windows that connect themselves later. An empty call site leaves
/// its button disabled ("Noch nicht verfügbar"); none pretends to have done anything.
struct EStammCallSites
{
    /// The meter readings of an account (`TZaehlerEditDlg`) in the dialog's house with its keys and
    /// the side's meter keys of rows 1..16 of the lower share grid (-1 empty): true on OK.
    std::function<bool(TEStammDlg& dlg, int knr, const QList<int>& zaehlerSchluessel)> Zaehlerstaende;
    /// The meter names of the house (`TZNamenDlg`): true on OK.
    std::function<bool(QWidget* parent, int onr)> ZaehlerNamen;
    /// The occupant counts (`TEAnzPersDlg`) of an account of unit `enr` in the dialog's house, with
    /// its caption and keys: true when a count was entered.
    std::function<bool(TEStammDlg& dlg, int enr, const QString& name, bool bewohner, int knr)> Personenzahl;
    /// The hint on adding keys (`TTip1Form`).
    std::function<void(QWidget* parent)> InfoSchluessel;
    /// Prints, letters, contact actions, archive and appointments of the unit.
    std::function<void(TEStammDlg& dlg)> Drucken, Brief, Kontaktieren, Dokumente, Termine;
};

/// Where the unit dialog's actions reach subsystems above master data; an empty call site leaves
/// its control disabled.
struct EStammAktionen
{
    /// The main window's account lists: `liste` 1 the account statement, 7 the payment overview.
    std::function<void(int liste, int knr, int onr)> KontoListe;
    /// The deposit management of a resident account ("Kaution Bewohner") with its two caption lines.
    std::function<void(QWidget* parent, int onr, int knr, const QString& zeile1, const QString& zeile2)> Kautionen;
};

/// The recipients of a letter from the unit dialog.
struct EStammBriefEmpfaenger
{
    int gruppe = 1; ///< 1 resident side, 2 owner side
    int eigKnr = 0;
    int bewKnr = 0;
};

/// The filter of the archive and appointment lists opened from the unit dialog (-1: none).
struct EStammArchivFilter
{
    int onr = -1;
    int knr = -1;
    int eigNr = -1;
};

/// "Stammdaten Wohnung": a unit of the house the caller names (the current one or another) with its
/// current resident and owner (or a former one), created or edited on the rows of the main data
/// module's unit datasets. Everything it writes goes into the shared transaction, which NewWohnung
/// and EditWohnung commit or roll back.
class TEStammDlg : public QDialog
{
    Q_OBJECT
public:
    /// The dialog on the units of house `onr`, named `hausText` in its titles.
    TEStammDlg(int onr, const QString& hausText, QWidget* parent = nullptr);
    ~TEStammDlg() override;

    static EStammCallSites& callSites();

    /// A new unit in the house; `nummer` in: the proposal, out: the chosen number. True when the unit
    /// was saved; in the current house it becomes the current unit.
    bool NewWohnung(int& nummer);
    /// The unit `EinheitNr` with the accounts `BewKNR` and `EigKNR`: true on OK or after a change.
    bool EditWohnung(const QString& hausCaption);

    /// The house of the unit, given on construction.
    const int Objekt;
    /// The caption of `Objekt` in the window title ("<ART> nnn->OBEZ OSTRASSE, OPLZORT").
    const QString HausText;
    int HausArt = 0;
    int BewKNR = 0;
    int EigKNR = 0;
    int EinheitNr = 0;
    bool Ehemalig = false;
    bool NeueEinheit = false;
    bool Gewechselt = false;
    QStringList Navigationsliste;
    QStringList Freifelder;
    QString BewKontoText, EigKontoText;
    /// A new unit whose occupant count was not entered yet.
    bool PersonenzahlErinnerung = false;

    // --- Steps the buttons run; public for the tests ---------------------------------------------
    void OKBtnClick();
    void AbbruchBtnClick();
    [[nodiscard]] bool CheckAndSave(bool seitenWechsel = true);
    /// After a save: the base accounts take the names of their persons when a person was changed
    /// or entered or the designation changed.
    void KontoNamenSchreiben();
    void MoveWohnung(int schritt);
    void GeheZuBtnClick();
    void GotoCommand(int codeBewohner, int codeEigentuemer);
    void NamenSuchenClick();
    void StaffelMieteBtnClick();
    void MietErhBtnClick(bool bewohner);
    void ZaehlerBtnClick();
    void PersBtnClick();
    /// Writes a typed share of the upper grid's row (as Enter or leaving the row does).
    void AnteilEingabe(bool bewohner, int zeile, const QString& text);
    void ShowAnteileBew();
    void ShowAnteileEig();
    void ShowMonatssumme();
    void ShowMwstAufteilung();
    /// Hides the navigation group (a caller that opens one unit only).
    void setNavigationVisible(bool visible);

    // --- Controls the tests and callers reach ------------------------------------------------------
    QTabWidget* PageControlStammDlg = nullptr;
    QTabWidget* BewNotebook = nullptr;
    QTabWidget* EigNotebook = nullptr;
    QTabWidget* WohnungNotebook = nullptr;
    QLineEdit* EBezEdit = nullptr;
    QComboBox* ArtCBox = nullptr;
    QLabel* EinheitLabel = nullptr;
    QLabel* EinheitNrLabel = nullptr;
    QTableWidget* BAnteileStringGrid = nullptr;
    QTableWidget* BFestAntStringGrid = nullptr;
    QTableWidget* EAnteileStringGrid = nullptr;
    QTableWidget* EFestAntStringGrid = nullptr;
    QLabel* ZSummeLabel = nullptr;
    QCheckBox* StaffelCBox = nullptr;
    QPushButton* StaffelMieteBtn = nullptr;
    QCheckBox* GewerbeCBox = nullptr;
    QComboBox* BMwstCBox = nullptr;
    QComboBox* EMwstCBox = nullptr;
    QCheckBox* WagnisCBox = nullptr;
    QComboBox* StatusCBox = nullptr;
    QRadioButton* JahresendeRBtn = nullptr;
    QRadioButton* VertragsendeRBtn = nullptr;
    std::array<QLabel*, 9> BZahlCaption{}, BZahlIntervall{}, EZahlCaption{}, EZahlIntervall{};
    std::array<QLineEdit*, 9> BZahlEdit{}, EZahlEdit{};
    /// "Netto", "MwSt.", "Brutto" of rent, operating costs, heating and the total (rows 0..3).
    std::array<std::array<QLabel*, 3>, 4> MwstTabelle{};
    QWidget* MwstPanel = nullptr;
    QWidget* NavigationGroup = nullptr;
    QLabel* EigAdresseLabel = nullptr;
    std::array<QLineEdit*, 13> FreiCaptionEdit{}, FreiEdit{};

    /// The edit bound to a column of the resident ("B"), owner ("E") or unit ("W") row.
    [[nodiscard]] QWidget* feld(char seite, const QString& spalte) const;
    /// The keys of `Objekt` as the dialog shows them: read on opening, those in use marked.
    [[nodiscard]] const std::array<AllocationKeySlot, 100>& Schluessel() const { return m_schluessel; }

    // --- Residents and owners: changes, account state, letting status, owner-occupier, imports
    //     and the former-person mode (e_stamm_personen.cpp) ------------------------------------------
    void NeuMieterBtnClick();
    void EigWechselBtnClick();
    /// Asks whether to stop the change when meters of the side have no reading yet: false stops.
    [[nodiscard]] bool CheckZaehlerstaende(bool bewohner);
    void StatusGeaendert();
    void ApplyStatus();
    void SetLeerstandNamen();
    void EigennutzerGeaendert();
    void CopyEigentuemerAdresse(bool kopieren, bool aussehen, const QColor& farbe, bool nurLesen);
    void EListBtnClick();
    void ImportAusEigentuemerliste();
    void ImportAusKontaktliste();
    void WarteKontaktWaehlen();
    void MahnstufeGeaendert(bool bewohner);
    /// Leaving the sort code: false (focus stays) when a German code is incomplete.
    bool BlzVerlassen();
    void NamenVerlassen(bool nachname);
    void RenameFreifeld(int n);
    /// The former-person mode: the change buttons and the waiting panel go, the hint panels come.
    void setFrueherePerson(bool bewohner);
    QPushButton* NeuMieterBtn = nullptr;
    QPushButton* EigWechselBtn = nullptr;
    QLabel* BSaldoLabel = nullptr;
    QLabel* ESaldoLabel = nullptr;
    QComboBox* BMahnCBox = nullptr;
    QComboBox* EMahnCBox = nullptr;
    QLabel* BMahnDatumLabel = nullptr;
    QLabel* EMahnDatumLabel = nullptr;
    QWidget* BMahnPanel = nullptr;
    QWidget* EMahnPanel = nullptr;
    QLabel* SevLabel = nullptr;
    QCheckBox* EigennutzerCBox = nullptr;
    QWidget* EigennutzerHinweis = nullptr;
    QWidget* BAusgezogenPanel = nullptr;
    QWidget* EigFrueherPanel = nullptr;
    QWidget* BewWartePanel = nullptr;
    QLabel* WarteLabel = nullptr;
    std::array<QLabel*, 4> BNamenLabel{};

    // --- Photos, prints and actions (e_stamm_aktionen.cpp) -------------------------------------------
    static EStammAktionen& aktionen();
    void DruckenClick();
    /// Runs the chosen sheets (result 6 print, 1 preview) with their labels filled.
    void DruckenAusfuehren(int ergebnis, const std::array<QString, 4>& nummern, bool eigentuemerBlatt);
    [[nodiscard]] EStammDruckTexte DruckTexte(bool eigentuemerBlatt) const;
    [[nodiscard]] EStammBriefEmpfaenger BriefEmpfaenger() const;
    [[nodiscard]] EStammArchivFilter ArchivFilter() const;
    /// The entries of the "Kontaktieren" drop-down: caption and value.
    [[nodiscard]] QList<std::pair<QString, QString>> KontaktEintraege() const;
    void KontoListeClick(int liste);
    void KautionsverwaltungClick();
    void GeraeteClick();
    void BetreutClick();
    [[nodiscard]] QString ZwischenablageText(bool eigentuemer, bool zweitePerson) const;
    void ZwischenablageClick(bool eigentuemer, bool zweitePerson);
    HausFotoSeite* FotoSeite = nullptr;
    /// Where printed sheets go; null: the default printer.
    reports::PrintTarget* DruckZiel = nullptr;

private:
    QWidget* buildKontostand(bool bewohner);
    QWidget* buildWartePanel();
    QWidget* buildFruehererPanel(bool bewohner);
    QWidget* buildBankKnoepfe();
    void personenDetailsVerbinden();
    void personenDetailsLaden();
    void KontostandLaden(bool bewohner);
    void setzeFeld(char seite, const QString& spalte, const QString& text);
    [[nodiscard]] QString feldText(char seite, const QString& spalte) const;
    void auswahlListeErweitern(QComboBox* box);
    void anteileNachWechsel(bool bewohner);
    bool eventFilter(QObject* watched, QEvent* event) override;
    int m_bMahnstufe = 0;
    int m_eMahnstufe = 0;
    // --- end of the residents' and owners' block --------------------------------------------------

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildAktionsSeiten();
    QWidget* buildKontoZeile(QLabel* kontoLabel, bool eigentuemer);
    QWidget* buildAdressKnoepfe(bool eigentuemer);
    QWidget* buildKautionKnopf();
    void kontaktMenue(QPushButton* knopf);
    void fotoSeiteLaden();

private:
    struct Bindung;
    QWidget* buildKopf();
    QWidget* buildBewohnerSeite();
    QWidget* buildBewohnerPerson();
    QWidget* buildZahlungen(bool bewohner);
    QWidget* buildBank();
    QWidget* buildVertrag();
    QWidget* buildKaution();
    QWidget* buildZaehlernummern(bool bewohner);
    QWidget* buildAnteile(bool bewohner);
    QWidget* buildEigentuemerSeite();
    QWidget* buildEigentuemerPerson();
    QWidget* buildWohnungSeite();
    QWidget* buildKnoepfe();
    QTableWidget* anteilGrid(bool zaehler);

    void bind(char seite, const QString& spalte, QWidget* w, int art);
    void ladeFelder(char seite);
    void speichereFelder(char seite);
    RecordDataset& dataset(char seite) const;

    void showEvent(QShowEvent* event) override;
    void vorbereiten();
    void LoadWohnung();
    void ShowZahlarten(bool bewohner);
    void ShowZaehlerNamen();
    void ShowAnteile(bool bewohner);
    void ShowAnteilZeile(QTableWidget* grid, int zeile, int schluessel, bool bewohner);
    void SyncAnteileKonto(bool bewohner);
    void StaffelGeaendert();
    void EigAdresseZeigen();
    void schliessen();
    void fokus(QWidget* w);
    [[nodiscard]] bool eigentuemerSeiteGezeigt() const;
    [[nodiscard]] int gesetzeBewohnerKonto() const;
    void kontenSetzen(int konto);
    void ausfuehren(const std::function<void()>& schritt);
    /// The checks and writes of a save that closes the dialog (OK, a go-to, the name search): false
    /// when the checks refuse. Within EditWohnung they open `m_abschluss`.
    [[nodiscard]] bool abschlussSpeichern(bool kontoNamen);
    /// Ends `m_abschluss` without a decision: what it wrote waits for the next commit.
    void abschlussOffenLassen();
    /// Holds unit `enr` of the house for the editing (letting go of the one held before); false
    /// with the message when another window of this or another PC edits it.
    [[nodiscard]] bool einheitHalten(int enr);

    QList<Bindung*> m_bindungen;
    std::array<QLineEdit*, 17> m_bZaehlNr{}, m_eZaehlNr{};
    std::array<QLabel*, 17> m_bZaehlName{}, m_eZaehlName{};
    QLabel* m_bKontoLabel = nullptr;
    QLabel* m_eKontoLabel = nullptr;
    QCheckBox* m_eLastCBox = nullptr;
    QCheckBox* m_bLastCBox = nullptr;
    QPushButton* m_okBtn = nullptr;
    QList<QPushButton*> m_anteilKnoepfe;
    QLabel* m_wartePanel = nullptr;
    TStaffelMietDlg* m_staffelDlg = nullptr;
    QString m_ebezGeladen;
    QString m_bewNameGeladen; ///< the resident's surname and first name as loaded
    bool m_wagnisGeladen = false;
    bool m_anteileGeaendert = false;
    bool m_freiGeaendert = false;
    bool m_guard = false;
    bool m_geladen = false;
    bool m_geschlossen = false;
    int m_altAnzEinheiten = 0;
    int m_altAktEinheit = 0;
    /// The save that closes the dialog within EditWohnung, from its checks to the final commit: what
    /// it and closing write go back together when that commit fails. Opened only once the dialog
    /// closes, so that walking, the meters and the person changes still commit at once.
    std::unique_ptr<db::UnitOfWork> m_abschluss;
    bool m_bearbeiten = false; ///< EditWohnung runs
    /// The unit being edited, held against every other window while the dialog shows it.
    std::unique_ptr<db::Zeilensperre> m_sperre;
    int m_gehalteneEinheit = -1;
    std::array<AllocationKeySlot, 100> m_schluessel{};
    VZArten_Typ m_vzArtenBew, m_vzArtenEig; ///< the payment kinds of `Objekt` as read on opening
};

} // namespace kovaro
