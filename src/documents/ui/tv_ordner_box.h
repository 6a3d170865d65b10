#pragma once

#include <QComboBox>

namespace kovaro {

/// The folder box of the document choice: the folder as text, and a drop-down of the folder tree
/// (hidden folders too) as wide as the box and as high as the caller says.
class TvOrdnerBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TvOrdnerBox(QWidget* parent = nullptr);

    [[nodiscard]] QString ordner() const;
    /// Shows `ordner` without announcing a change.
    void setOrdner(const QString& ordner);
    /// The height of the drop-down.
    void setPopupHoehe(int hoehe) { m_popupHoehe = hoehe; }
    void showPopup() override;

Q_SIGNALS:
    /// The user chose another folder (in the tree, or typed with Enter).
    void ordnerGewaehlt(const QString& ordner);

private:
    void waehlen(const QString& ordner);
    int m_popupHoehe = 300;
};

} // namespace kovaro
