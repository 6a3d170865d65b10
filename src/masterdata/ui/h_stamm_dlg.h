#pragma once

#include "foundation/managers.h"
#include "masterdata/haus_banken.h"
#include "masterdata/haus_stammdaten.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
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
class Zeilensperre;
}

class THZartenDlg;
class TNumberEdit;

/// What the house dialog opens in subsystems that connect themselves later. An empty call site
/// says that the function is being worked on; none of them pretends to have done anything.
struct HStammCallSites
{
    /// The owner address book as chooser, preset to `eigNr`: the chosen address, or nothing.
    std::function<std::optional<int>(QWidget* parent, int eigNr)> EigentuemerWaehlen;
    /// A letter about house `onr` to recipient group `gruppe` (5 the house's owner `eigNr`, 2 the
    /// advisory board).
    std::function<void(QWidget* parent, int onr, int gruppe, int eigNr)> Brief;
    /// "Neues Wirtschaftsjahr einstellen" on the house row: true when the periods were moved on.
    std::function<bool(QWidget* parent, HausSatz& satz, int hausArt)> NeuesWirtschaftsjahr;
    /// The master-data prints of house `onr` (captioned `hausText`) with the free-field captions.
    std::function<void(QWidget* parent, int onr, const QString& hausText, const QStringList& freiCaptions)> Drucken;
    /// The contact list of house `onr`: mode 0 contacts, 1 suppliers.
    std::function<void(QWidget* parent, int onr, int modus)> Kontakte;
    /// The equipment register, the archive and the appointments of house `onr`.
    std::function<void(QWidget* parent, int onr)> Geraeteverwaltung, Dokumente, Termine;
    /// Pages 9 ("Fotos") and 10 ("Karte") of the dialog for house `onr`.
    std::function<QWidget*(QWidget* parent, int onr)> FotoSeite, KarteSeite;
};

/// "Stammdaten Haus": the one dialog in which a house is created, edited and copied, on eleven
/// pages. The caller creates it, calls one entry and releases it.
class THStammDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THStammDlg(QWidget* parent = nullptr);
    ~THStammDlg() override;

    /// Call sites of other subsystems, shared by every instance.
    static HStammCallSites& callSites();

    /// A new house: number picker, row with defaults, the dialog, then template, reserve accounts
    /// and keys. `nummer` in: the proposal, out: the new house.
    void NewHaus(int& nummer, QString& kurzText, bool& angelegt, QString& langText);
    /// House `onr`, the current one or another (the letting contract's): the current house's working
    /// values (invoice data, context) follow only an edit of the current house.
    void EditHaus(int onr, QString& kurzText, QString& langText, bool& artGeaendert, bool& gespeichert);
    /// A copy of house `vorlage` under a new number.
    void CopyHaus(int vorlage, int& nummer, QString& kurzText, bool& angelegt, QString& langText);

    /// The kind the dialog shows and saves (BSONST): the row's when opened, then as chosen.
    [[nodiscard]] int HausArt() const { return m_hausArt; }

    /// Set by "Neu zuordnen" when the house went to another manager.
    bool VerwalterGeaendert = false;
    /// Set by EditHaus when the start of the cost period changed.
    bool BeginnGeaendert = false;

    /// Asks for the asset account to link ("&Auswahl" of the asset-account list): its number, kind,
    /// short name and description line. Tests replace it.
    struct BankWahl
    {
        int bankNr = -1;
        bool kasse = false;
        QString kurzBez, zeile;
    };
    std::function<std::optional<BankWahl>()> BankWaehlen;

    // --- Steps the tests drive ---------------------------------------------------------------------
    /// Reads the row of house `onr`, which the dialog then works on; false when there is none.
    bool Oeffnen(int onr);
    /// The pages and controls as showing fills them for the row being edited.
    void Vorbereiten();
    void UpdateHausArt();
    void UpdateHeizungControls();
    void LoadHausBanken();
    void SpeichernClick();
    void WieBKClick();
    void ImHausClick();
    void HinzufuegenClick();
    void EntfernenClick();
    void NeuZuordnenClick();
    void NewZahlungsart(bool bewohner);
    void EditZahlungsart(bool bewohner);
    void DeleteZahlungsart();
    [[nodiscard]] bool CheckPrioritaeten(bool bewohner);
    /// Renames free field n (1..12) as the caption dialog does on OK.
    void SetFreiCaption(int n, const QString& text);

    [[nodiscard]] int Haus() const { return m_haus; }
    [[nodiscard]] HausSatz* satz() { return m_satz ? &*m_satz : nullptr; }
    [[nodiscard]] THZartenDlg* zartenDlg() const { return m_zarten; }

    QTabWidget* pcHStamm = nullptr;
    QComboBox* ArtCBox = nullptr;
    QRadioButton* rbMiete = nullptr;
    QRadioButton* rbWeg = nullptr;
    QRadioButton* rbMietWeg = nullptr;
    QWidget* EigentuemerZeile = nullptr;
    QLabel* EigentuemerLabel = nullptr;
    QGroupBox* BKGroup = nullptr;
    QGroupBox* HKGroup = nullptr;
    QDateEdit *BKVonEdit = nullptr, *BKBisEdit = nullptr, *HKVonEdit = nullptr, *HKBisEdit = nullptr;
    QPushButton* WieBKBtn = nullptr;
    QPushButton* NeuesWJBtn = nullptr;
    TNumberEdit* HuwertEdit = nullptr;
    QTableWidget* BankGrid = nullptr;
    QLabel* LastschriftLabel = nullptr;
    QComboBox* LastschriftCBox = nullptr;
    QWidget* Lastschrift2Panel = nullptr;
    QComboBox* Lastschrift2CBox = nullptr;
    QWidget* BewPanel = nullptr;
    QWidget* EigPanel = nullptr;
    QLabel* ZahlHinweis = nullptr;
    QTableWidget* BewGrid = nullptr;
    QTableWidget* EigGrid = nullptr;
    QRadioButton* rbFremd = nullptr;
    QRadioButton* rbIntern = nullptr;
    QRadioButton* rbTank = nullptr;
    QRadioButton* rbOhneTank = nullptr;
    QRadioButton* rbFernwaerme = nullptr;
    QComboBox* BrennstoffCBox = nullptr;
    QComboBox* EinheitCBox = nullptr;
    QComboBox* ExtHeizCBox = nullptr;
    QLabel* ExtHeizLabel = nullptr;
    /// The explanations of the heating page: billing by the program, billing by an outside firm.
    QPlainTextEdit* HeizungMemo = nullptr;
    QPlainTextEdit* FremdMemo = nullptr;
    QPushButton* VerwBearbeitenBtn = nullptr;
    QPushButton* NeuZuordnenBtn = nullptr;
    QPushButton* BeiratBriefBtn = nullptr;
    std::array<QLabel*, 13> FreiLabels{};
    QPlainTextEdit* NotizEdit = nullptr;
    /// The edits of the row's text columns, by column name ("OBEZ", "HMNAME", "FRINH3" ...).
    [[nodiscard]] QLineEdit* edit(const QString& column) const { return m_edits.value(column); }
    [[nodiscard]] QLineEdit* verwalterFeld(const QString& name) const { return m_verwFelder.value(name); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHausPage();
    QWidget* buildBankPage();
    QWidget* buildZahlungenPage();
    QWidget* buildHeizungPage();
    QWidget* buildVerwalterPage();
    QWidget* buildAdressPage(const QString& prefix, bool hausmeister);
    QWidget* buildSonstigesPage();
    QWidget* buildRibbon();
    QLineEdit* addEdit(QFormLayout* form, const QString& caption, const QString& column, int maxLength);
    void ladeVerwalter();
    void ladeZahlungsarten();
    void fuelleZahlungsGrid(QTableWidget* grid, bool bewohner);
    void ladeBankGrid();
    void hausArtGeklickt(int art);
    void artVerlassen();
    void einheitGewaehlt();
    void freiDoppelklick(int n);
    /// The controls' values into the row (what data-aware controls do as they are edited).
    void uebernehmeFelder();
    void fehlerZeigen(const HausPruefFehler& f);
    /// "007  Name" and "007  Name, Straße, Ort" of the saved row.
    void texte(QString& kurz, QString& lang) const;
    /// The caption of the house shown: the main window's for the current house, else read from its row.
    [[nodiscard]] QString hausText() const;
    void nichtVerfuegbar() const;
    /// A button whose window another subsystem has not connected is not offered ("Noch nicht verfügbar").
    void anbieten();

    std::optional<HausSatz> m_satz;
    /// The house being edited, held against every other window while the dialog shows it.
    /// Creates the new house through `anlegen` under `nummer` or, taken meanwhile, the next free
    /// number (into `nummer`, the user told; see NummerNehmen for `sicherungspunkt`). False after
    /// `fehlerText` with the error when it failed.
    bool hausNummerNehmen(int& nummer, const std::function<void(int nr)>& anlegen, bool sicherungspunkt = true,
                          const QString& fehlerText = QStringLiteral("Das Haus konnte nicht angelegt werden."));
    std::unique_ptr<db::Zeilensperre> m_sperre;
    int m_haus = -1;
    int m_hausArt = 0; ///< the kind shown and saved (BSONST), chosen on the page before it is stored
    bool m_neu = false;
    bool m_anderesHaus = false; ///< EditHaus on another house than the current one
    bool m_captionsGeaendert = false;
    bool m_bereit = false;
    QStringList m_freiCaptions; ///< index 1..12
    LastschriftBanken m_banken;
    QList<HausBank> m_bankZeilen;
    std::optional<ManagerRecord> m_verwalter;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QLineEdit*> m_verwFelder;
    QLineEdit* m_rechNr = nullptr;
    THZartenDlg* m_zarten = nullptr;
    QButtonGroup* m_artGruppe = nullptr;
};

} // namespace kovaro
