#pragma once

#include "foundation/result_table_model.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kovaro {

class DataGrid;
struct AktVersammlungTyp;

/// "Übersicht über Versammlungen": the meetings of a house, to choose one for the meeting wizard,
/// create, edit, delete or copy one into another association house.
class TVerListeDlg : public QDialog
{
    Q_OBJECT
public:
    /// `akt` is the wizard's current meeting, set by "&Auswahl".
    explicit TVerListeDlg(AktVersammlungTyp& akt, QWidget* parent = nullptr);
    ~TVerListeDlg() override;

    /// The house chosen in the combo; -1 for none.
    [[nodiscard]] int Haus() const;
    /// Reads the meetings of the chosen house and sets the row buttons and the status text.
    void ListeOeffnen();
    void ShowStatusText();

    void OKBtnClick();
    void btnNeuClick();
    void btnBearbeitenClick();
    void btnLoeschenClick();
    void btnCopyClick();
    void HausSpeedButtonClick();

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] const ResultTableModel& model() const { return m_model; }

    QRadioButton* HausRadio = nullptr;
    QComboBox* HausCBox = nullptr;
    QToolButton* HausSpeedButton = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* btnNeu = nullptr;
    QPushButton* btnBearbeiten = nullptr;
    QPushButton* btnLoeschen = nullptr;
    QPushButton* btnCopy = nullptr;
    QLabel* StatusLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* baueHausZeile();
    void baueGrid();
    void zeilenKnoepfe(bool an);
    /// Opens the meeting data dialog for meeting `vernr` (0 new) of the chosen house.
    bool datenDialog(int vernr);
    [[nodiscard]] int aktuelleNummer() const;
    /// Asks for the copy's number until a free one or nothing is given.
    [[nodiscard]] int neueNummerErfragen(int zielOnr);

    AktVersammlungTyp& m_akt;
    ResultTableModel m_model;
    DataGrid* m_grid = nullptr;
    bool m_fuellen = false;
};

} // namespace kovaro
