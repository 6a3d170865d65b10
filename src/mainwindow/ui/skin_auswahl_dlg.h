#pragma once

#include <QDialog>
#include <QIcon>

class QButtonGroup;
class QTableWidget;

namespace kovaro {

/// "Wählen Sie Ihre bevorzugte Oberfläche": the colour styles as buttons, each applied at once as a
/// preview (to the whole program, as the style itself would be) beside a sample list. "Auswahl"
/// keeps the style previewed last, "Abbruch" restores the style the dialog started with; both
/// return OK, and so does closing the window by its frame.
class TSkinAuswahlDlg : public QDialog
{
    Q_OBJECT
public:
    TSkinAuswahlDlg(int style, const QIcon& icon, QWidget* parent = nullptr);

    /// The style chosen (the one previewed last, or the starting one after "Abbruch").
    [[nodiscard]] int Style() const { return m_style; }
    [[nodiscard]] QIcon Icon() const { return m_icon; }
    /// Previews a style as its button does.
    void Vorschau(int style);
    void Abbruch();

    QButtonGroup* StilKnoepfe = nullptr;
    QTableWidget* Vorschauliste = nullptr;

    void reject() override;

private:
    int m_style;
    QIcon m_icon;
    const int m_startStyle;
    const QIcon m_startIcon;
};

/// The small picture of a style for its button and the ribbon's style buttons: its background
/// with a band of its row colour.
[[nodiscard]] QIcon StilIcon(int style);

} // namespace kovaro
