#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;

namespace kovaro {

/// "Anteile zuordnen": which five allocation keys fill the five share fields of letters, for the
/// residents' keys (1..49) or the owners' keys (50..99). The choice is kept per user in KOVA.INI
/// [BAntZu] / [EAntZu], keys "1".."5" (the item index, -1 for none).
class TAntZuDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAntZuDlg(QWidget* parent = nullptr);

    /// Residents' keys when set, owners' keys otherwise.
    bool Bewohner = true;

    /// The name of an allocation key slot (1..99) of the current house; the key tables of the
    /// global state install it.
    static std::function<QString(int slot)> SchluesselBez;

    std::array<QComboBox*, 5> ComboBoxes{}; ///< cxComboBox1 .. cxComboBox5

    /// Fills the five lists and their choice (what showing the dialog does).
    void Activate();

public Q_SLOTS:
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kovaro
