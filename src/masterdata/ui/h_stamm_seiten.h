#pragma once

#include "foundation/datasets/dataset_table_model.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace kovaro {

class DataGrid;
class KartenPanel;

/// Page "Fotos" of the house dialog (the house's photos, FOTOS without a unit) and of the unit
/// dialog (the photos of unit `enr`), over the data module's photo list, which the page holds open
/// while it is shown.
class HausFotoSeite : public QWidget
{
    Q_OBJECT
public:
    HausFotoSeite(QWidget* parent, int onr, std::optional<int> enr = std::nullopt);

    /// Another unit of the house (the unit dialog moved on); an open list is read again.
    void setEinheit(int onr, int enr);
    ~HausFotoSeite() override;

    void NeuClick();
    void AendernClick();
    void EntfernenClick();
    void AndererOrtClick();
    void OriginalgroesseClick();
    /// Shows the photo of the current row (TU1_DM.ShowFoto for the house dialog).
    void ShowFoto();

    /// Asks for a description preset with `vorgabe`; nothing when cancelled. Tests replace it.
    std::function<std::optional<QString>(const QString& vorgabe)> BeschreibungFragen;
    /// Asks for a picture file preset with `vorgabe`; nothing when cancelled. Tests replace it.
    std::function<std::optional<QString>(const QString& vorgabe)> BildWaehlen;
    /// Shows the picture in its own size. Tests replace it.
    std::function<void(const QImage& bild, const QString& titel)> Originalgroesse;

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] QLabel* bild() const { return m_bild; }
    [[nodiscard]] QLabel* pfad() const { return m_pfad; }
    [[nodiscard]] QLabel* fehlt() const { return m_fehlt; }
    [[nodiscard]] bool zeigtBild() const { return !m_geladen.isNull(); }

    /// Opens the photo list (the page is shown) or closes it (another page).
    void Oeffnen();
    void Schliessen();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void neuLesen(int positionId);
    [[nodiscard]] std::optional<int> aktId() const;
    [[nodiscard]] QString aktFeld(const QString& name) const;

    int m_onr;
    std::optional<int> m_enr;
    /// A house's photos are committed at once; a unit's travel with the unit dialog's transaction.
    bool m_sofort = true;
    DataGrid* m_grid = nullptr;
    DatasetTableModel m_model;
    QLabel* m_bild = nullptr;
    QLabel* m_pfad = nullptr;
    QLabel* m_fehlt = nullptr;
    QImage m_geladen;
    bool m_offen = false;
};

/// Page "Karte" of the house dialog: the house's address, or the route from the manager's, on a
/// map.
class HausKarteSeite : public QWidget
{
    Q_OBJECT
public:
    HausKarteSeite(QWidget* parent, int onr);

    [[nodiscard]] KartenPanel* panel() const { return m_panel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_onr;
    KartenPanel* m_panel;
};

} // namespace kovaro
