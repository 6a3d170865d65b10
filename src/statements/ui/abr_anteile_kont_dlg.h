#pragma once

#include "statements/abr_aufruf.h"
#include "statements/anteile_uebersicht.h"

#include <QDialog>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace kovaro {

/// "Übersicht der Abrechnungsanteile": for one allocation key (shares) or one meter (readings) all
/// owners' or residents' accounts of the statement period with their value and the total; each
/// change is written and committed at once, and the key totals are recomputed on closing.
class TAbrAnteileKontDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAbrAnteileKontDlg(QWidget* parent = nullptr);
    ~TAbrAnteileKontDlg() override;

    // Set by the caller before showing.
    bool Messwerte = false;         ///< false shares, true meter readings
    int Kontext = 1;                ///< the statements page's tab + 1
    abrechnung::Zeitraum Zeitraum;  ///< BKVON, BKBIS of the house
    abrechnung::Zeitraum Vorjahr;   ///< the same one year earlier

    /// What showing does: the combos, the tabs, the account lists and the grid.
    void Vorbereiten();
    void FillGrid();
    void BuildKontenListen();
    /// Writes the value of a row's cell (column: 0 share or end reading, 1 start reading).
    bool SaveCell(bool eigentuemer, int row, anteileuebersicht::Spalte spalte, double wert);
    void OKBtnClick();

    [[nodiscard]] bool EigentuemerAktiv() const;
    [[nodiscard]] QTableWidget* grid(bool eigentuemer) const { return m_seiten[eigentuemer ? 0 : 1].grid; }
    [[nodiscard]] QComboBox* combo(bool eigentuemer) const { return m_seiten[eigentuemer ? 0 : 1].combo; }
    [[nodiscard]] QLabel* footer(bool eigentuemer) const { return m_seiten[eigentuemer ? 0 : 1].footer; }
    [[nodiscard]] double Summe(bool eigentuemer) const;

    QLabel* HausLabel = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int r) override;

private:
    struct Seite
    {
        QWidget* tab = nullptr;
        QComboBox* combo = nullptr;
        QTableWidget* grid = nullptr;
        QLabel* footer = nullptr;
        std::vector<anteileuebersicht::Zeile> zeilen;
    };
    QWidget* baueSeite(Seite& s, bool eigentuemer);
    void zelleGeaendert(bool eigentuemer, QTableWidgetItem* item);
    void footerSetzen(bool eigentuemer);
    void abschliessen();

    std::array<Seite, 2> m_seiten; ///< 0 owners, 1 residents
    std::array<AllocationKeySlot, 100> m_schluessel{};
    anteileuebersicht::KontenListen m_konten;
    int m_hausArt = 0;
    bool m_anfangEnde = true;
    bool m_gefuellt = false;
    bool m_abgeschlossen = false;
    bool m_vorbereitet = false;
};

} // namespace kovaro
