#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kovaro {

class RecordDataset;

/// "Name und Einheit der Zähler": names, units and reading period of the 16 meters, edited on a
/// row that holds the meter columns (a house's OBJEKTE row or a chart template's MUSTERKR row).
/// Nothing reaches the row before "&Speichern"; the caller posts and commits it.
class TZNamenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TZNamenDlg(RecordDataset& row, QWidget* parent = nullptr);

    /// Shows the dialog modally; true when the user saved (the row then holds the changes).
    bool EditZaehlerNamen();

    /// Asks for the house to import from, preset to the current one; nothing when cancelled. The
    /// program's default shows the house picker.
    std::function<std::optional<int>(int aktOnr)> HausWaehlen;

    /// "&Speichern": the edits and the period choices into the row; closes with OK.
    void SpeichernClick();
    /// "&Import aus Haus...": names, units and periods of another house into the edits.
    void ImportClick();

    std::array<QLineEdit*, 17> NameEdit{};
    std::array<QLineEdit*, 17> EinheitEdit{};
    std::array<QRadioButton*, 17> BKRadio{};
    std::array<QRadioButton*, 17> HKRadio{};
    /// Holds the 16 period choices; hidden for an owners' association.
    QWidget* BKHKPanel = nullptr;

private:
    void mSetButtons(const std::array<bool, 17>& bk);

    RecordDataset& m_row;
};

/// Edits the meter names of chart template `nr` (`vorlage`) or of house `nr` on its own row: on
/// save the row is posted and committed (retaining). True when saved; a database error is shown.
bool ZaehlerNamenBearbeiten(QWidget* parent, bool vorlage, int nr);

} // namespace kovaro
