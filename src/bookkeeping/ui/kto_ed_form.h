#pragma once

#include "bookkeeping/dm_2.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kovaro {

class TUschluDlg;

/// "Kontendaten": one account of a house's chart (KONTEN) or of a chart template (STAMMKTO): number,
/// name, DATEV account, VAT presets, cost circle and allocation keys with their shares, the side of a
/// mixed house's account, the heating item, asset or liability and the frequent posting texts.
/// It edits the current row of the accounts dataset (or a new row) and writes it on "&Speichern";
/// the caller commits.
class TKtoEdForm : public QDialog
{
    Q_OBJECT
public:
    explicit TKtoEdForm(QWidget* parent = nullptr);
    ~TKtoEdForm() override;

    // Set by the caller before NewKonto or EditKonto.
    bool VorlagenModus = false; ///< the row belongs to a chart template
    bool BilanzModus = false;   ///< opened from the balance sheet
    int Haus = 0;               ///< house number (template number in template mode)
    int HausArt = 0;            ///< 0 rental house, 1 owners' association, 2 mixed house
    int Klasse = 0;             ///< the account's class (the class a new account gets)
    bool Seite = true;          ///< classes 1 and 19: residents' side (true) or owners' side (false)
    bool OhneAktiv = false;     ///< "Aktiv" disabled (an account bound to a reserve position, a new liability)
    bool OhnePassiv = false;    ///< "Passiv" disabled (class 64)

    /// A new account: the defaults set, the number editable; shown modally. True on OK.
    bool NewKonto();
    /// The current row of the accounts dataset: the number fixed, the name focused; shown modally.
    /// True on OK.
    bool EditKonto();
    /// What NewKonto and EditKonto do before showing (tests drive the editor from here).
    void Vorbereiten(bool neu);

    /// "&Speichern": the DATEV number, the checks in order, then the writes; closes with OK. A refusal
    /// keeps the editor open.
    void SpeichernClick();

    /// Leaving share field 1 or 2.
    void ProzentVerlassen(int nr);
    /// The arrows of share 1 or 2 (+10 or -10).
    void ProzentPfeil(int nr, int schritt);
    /// "Auswahl rückgängig" of key 1 or 2.
    void AuswahlRueckgaengig(int nr);
    /// "DATEV-Konto zuordnen".
    void DatevClick();
    /// "Umlageschlüssel bearbeiten" of key 1 or 2.
    void SchluesselBearbeiten(int nr);

    /// The row as it stands (the values written on save).
    [[nodiscard]] const DatensatzKopie& Zeile() const { return m_zeile; }
    /// The row of a new account as NewKonto sets it (`ONR` and the defaults of the class and side).
    [[nodiscard]] static DatensatzKopie NeueZeile(int onr, int klasse, bool bewohner);

    /// The reserved numbers a new account may not take.
    [[nodiscard]] static const QList<int>& ReservierteNummern();

    QTabWidget* Seiten = nullptr;
    QLineEdit* KnrEdit = nullptr;
    QLabel* KontostandLabel = nullptr;
    QLineEdit* BezEdit = nullptr;
    QLineEdit* DatevEdit = nullptr;
    QPushButton* DatevBtn = nullptr;
    QWidget* UstPanel = nullptr;
    QComboBox* KontoartCombo = nullptr;
    QComboBox* UstCombo = nullptr;
    QWidget* UmlagePanel = nullptr;
    QComboBox* KostCombo = nullptr;
    std::array<QComboBox*, 3> SchlCombo{};      ///< 1, 2
    std::array<QPushButton*, 3> SchlBtn{};      ///< "Umlageschlüssel bearbeiten"
    std::array<QToolButton*, 3> RueckgaengigBtn{}; ///< "Auswahl rückgängig"
    std::array<QLineEdit*, 3> ProzEdit{};
    std::array<QToolButton*, 3> ProzAuf{};
    std::array<QToolButton*, 3> ProzAb{};
    QCheckBox* UmlageMieterCheck = nullptr;
    QLabel* HeizLabel = nullptr;
    QComboBox* HeizCombo = nullptr;
    QLabel* HeizHinweis = nullptr;
    QCheckBox* HeizkostenCheck = nullptr;
    QCheckBox* Check35a = nullptr;
    QLabel* BrennstoffLabel = nullptr;
    QWidget* BestandPanel = nullptr;
    QRadioButton* AktivRadio = nullptr;
    QRadioButton* PassivRadio = nullptr;
    QLabel* BkArtLabel = nullptr;
    QComboBox* BkArtCombo = nullptr;
    QLabel* BemerkungLabel = nullptr;
    QComboBox* BemerkungCombo = nullptr;
    QLabel* TexteKontoLabel = nullptr;
    std::array<QLineEdit*, 6> TextEdit{}; ///< 1..5
    QPushButton* SpeichernBtn = nullptr;

    /// Runs the key list modally; the program's default shows it. Tests drive it here.
    std::function<int(TUschluDlg& dlg)> SchluesselListeZeigen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* baueKontoSeite();
    QWidget* baueUmlagePanel(QWidget* parent);
    QWidget* baueBestandPanel(QWidget* parent);
    QWidget* baueTexteSeite();
    void baueSchluesselZeile(QGridLayout* raster, int zeile, int nr, QWidget* parent);

    void zeigeFelder();
    void fuelleKostCombo();
    void FillSchluesselCombos();
    void UpdateUmlageControls();
    void EnableSchluessel(bool an);
    void UpdateHeizkostenControls();
    void kostGewaehlt();
    void heizGewaehlt();
    void umlageMieterGeaendert();
    void schluesselGewaehlt(int nr);
    void setzeProzent(int nr, int wert);
    [[nodiscard]] int prozent(int nr) const;
    [[nodiscard]] bool schluesselAktiv() const;
    [[nodiscard]] bool heizungAngeboten() const;
    [[nodiscard]] bool externeHeizung() const;
    /// KKSTNR of the chosen cost circle; nothing when none is chosen.
    [[nodiscard]] std::optional<int> kostNr() const;
    [[nodiscard]] bool nichtUmlagefaehig() const;
    [[nodiscard]] bool CheckDatevKonto();
    [[nodiscard]] bool ValidateKonto();
    void schreiben();

    [[nodiscard]] int feld(const char* name, int ifNull) const;
    [[nodiscard]] QString text(const char* name) const;
    void setze(const char* name, const db::DbValue& value);

    DatensatzKopie m_zeile;
    bool m_neu = false;
    std::optional<std::pair<int, int>> m_alterSchluessel;
    bool m_bereit = false;
    bool m_heizExtern = false;
    TUschluDlg* m_uschlu = nullptr;
};

} // namespace kovaro
