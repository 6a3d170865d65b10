#pragma once

#include "foundation/result_table_model.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;

/// "Einträge in der Lerndatei": the learned purpose texts with their accounts; corrects or deletes
/// them. Made by its caller for one showing.
class TOnlLernListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlLernListDlg(QWidget* parent = nullptr);
    ~TOnlLernListDlg() override;

    /// Reads the list again; the row with `nr` becomes current (else the first).
    void Laden(int nr = -1);
    /// "&Löschen": the selected rows after one question.
    void LoeschenClick();
    /// "&Bearbeiten": asks a new text for the current row until it is accepted or cancelled.
    void BearbeitenClick();

    /// Asks the new text ("Eingabe ändern", "Neuer Lerntext:"); false on cancel. Tests replace it.
    std::function<bool(QString& text)> TextEingabe;

    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] const ResultTableModel& model() const { return m_model; }
    QPushButton* ZurueckBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QLabel* StatusLabel = nullptr;

private:
    [[nodiscard]] QList<int> markierteNummern() const;

    ResultTableModel m_model;
    DataGrid* m_grid = nullptr;
};

} // namespace kovaro
