#pragma once

#include "masterdata/zaehler.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kovaro {

class RecordDataset;

/// "Zählerstände": the readings of the meters of one personal account (its WZAEHLER row), shown
/// for the meters of the caller's meter keys, with the account's meter-key shares kept in step.
/// The caller sets the state below, has the main data module's shares row open on the account,
/// shows the dialog modally and commits the shared transaction afterwards.
class TZaehlerEditDlg : public QDialog
{
    Q_OBJECT
public:
    /// The meters of house `onr`; -1 the current house. Its entry mode is read here.
    explicit TZaehlerEditDlg(QWidget* parent = nullptr, int onr = -1);
    ~TZaehlerEditDlg() override;

    // --- Set by the caller before showing ---------------------------------------------------------
    /// The keys of the house with their meter masks; the current house's unless the caller sets another's.
    std::array<AllocationKeySlot, 100> Schluessel{};
    /// The meter keys of the caller's grid (index 1..16), -1 for an empty row.
    std::array<int, 17> ZaehlerSchluessel{};
    /// The accounts "&Nächste" and "&Vorherige" walk through.
    QStringList KontoListe;

    QLabel* BELabel = nullptr;
    QPushButton* WhgVorBitBtn = nullptr;  ///< "&Nächste"
    QPushButton* WhgBackBitBtn = nullptr; ///< "&Vorherige"
    QWidget* ModusPanel = nullptr;        ///< the mode switch, hidden for a new unit
    QRadioButton* RadioButton1 = nullptr; ///< start and end readings
    QRadioButton* RadioButton2 = nullptr; ///< consumption only

    // --- Per meter (index 1..16) --------------------------------------------------------------------
    std::array<QGroupBox*, 17> Gruppe{};
    std::array<QLabel*, 17> NrLabel{};
    std::array<QLineEdit*, 17> AnfEdit{};
    std::array<QLineEdit*, 17> EndeEdit{};
    std::array<QLineEdit*, 17> VerbrauchEdit{};
    std::array<QLabel*, 17> VerbrauchLabel{};
    std::array<QLabel*, 17> DatumLabel{};
    std::array<std::array<QLabel*, 3>, 17> EinheitLabel{};

    /// Opens the account of the shares row (done on showing when not called before).
    void Vorbereiten();
    /// A field of meter n was left: its text goes into the row, then the reading is checked.
    void FeldVerlassen(int n, QLineEdit* feld);
    /// The check of meter n's readings; on success the meter shares are updated.
    void CheckReading(int n);
    /// The mode switch: true to start and end readings, false to consumption only.
    void ModusUmschalten(bool anfangEnde);
    /// "&Nächste" (+1) or "&Vorherige" (-1).
    void Wechseln(int schritt);
    /// The conversion-factor dialog for meter n.
    void EditFactor(int n);
    /// "Zähler&namen".
    void ZaehlerNamenClick();
    void SpeichernClick();

    /// The meter row in edit (for the tests).
    [[nodiscard]] RecordDataset& Zaehler() { return *m_wz; }
    [[nodiscard]] int Konto() const { return m_konto; }
    [[nodiscard]] bool Gezeigt(int n) const { return m_gezeigt[size_t(n)]; }

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildZaehler(int n);
    void ShowUsedMeters();
    void OpenReadings();
    void LoadCaptions();
    void LoadCaption(int n);
    void ApplyEntryMode();
    void ShowConsumption();
    void ShowValues();
    void LoadAccount(int knr);
    void ZeroEmptyReadings();
    void ModusSpeichern();
    void fehler(const QString& text, const std::exception& e);

    std::array<QWidget*, 17> m_platz{};
    std::array<QLabel*, 17> m_anfLabel{};
    std::array<QLabel*, 17> m_endeLabel{};
    QGridLayout* m_raster = nullptr;
    std::unique_ptr<RecordDataset> m_wz;
    ZaehlerDefinition m_def;
    ZaehlerNummern m_nummern;
    std::array<bool, 17> m_gezeigt{};
    int m_onr = -1;
    int m_konto = 0;
    int m_startKonto = 0;
    int m_enr = 0;
    bool m_ehemalig = false;
    bool m_guard = false;
    bool m_vorbereitet = false;
    bool m_anfangEnde = true;
    bool m_modusAngewandt = false;
};

} // namespace kovaro
