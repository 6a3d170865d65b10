#pragma once

#include "documents/farb_auswahl.h"

#include <QObject>
#include <QPixmap>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

namespace kovaro {

class TColorSchemeGallery;

/// The drop-down colour gallery of one split button of the editor's ribbon: the scheme's ten colours
/// with five tint rows below them, "Standard Farben", "Eigene Farben" (shown from the first custom
/// colour on), the standard button for "automatic" and "&Weitere Farben...". Kind 0 picks the font
/// colour, kind 1 the text background.
class TColorPickerController : public QObject
{
    Q_OBJECT
public:
    TColorPickerController(int kind, QWidget* parent);
    ~TColorPickerController() override;

    [[nodiscard]] FarbWert Color() const { return m_auswahl.Color(); }
    /// Sets the colour; only a change raises colorChanged.
    void SetColor(FarbWert wert);
    /// A colour square clicked: the standard button goes up, then SetColor.
    void GalleryClick(FarbWert wert);
    /// The standard button: automatic.
    void StandardClick();
    /// "&Weitere Farben...": the colour dialog preset with the colour; a chosen colour becomes a
    /// further custom square and is picked.
    void MoreColorsClick();
    /// Fills the scheme colours and their tints from scheme `index` (0 "Default").
    void FillSchemeColors(int index);
    /// Follows the scheme chosen in the shared scheme list from now on.
    void SetSchemeGallery(TColorSchemeGallery* gallery);

    /// The colour dialog (tests replace it): the chosen colour, or nothing on cancel.
    std::function<std::optional<QColor>(const QColor& start)> FarbDialog;

    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] QWidget* gallery() const { return m_gallery; }
    [[nodiscard]] QToolButton* standardButton() const { return m_standard; }
    [[nodiscard]] QLabel* eigeneKopf() const { return m_eigeneKopf; }
    /// The squares of a group: 0 scheme, 1 tints, 2 standard, 3 custom.
    [[nodiscard]] std::vector<QToolButton*> squares(int group) const;
    [[nodiscard]] int itemSize() const { return m_itemSize; }

    /// A colour square of side `size`, framed grey.
    [[nodiscard]] static QPixmap ColorSquare(int size, const QColor& farbe);

Q_SIGNALS:
    void colorChanged(TColorPickerController* picker);

private:
    QToolButton* square(FarbWert wert, int group);
    void clearGroup(int group);

    int m_kind;
    FarbAuswahl m_auswahl;
    int m_itemSize = 12;
    QMenu* m_menu = nullptr;
    QWidget* m_gallery = nullptr;
    QGridLayout* m_grids[4] = {};
    QLabel* m_eigeneKopf = nullptr;
    QWidget* m_eigeneGrid = nullptr;
    QToolButton* m_standard = nullptr;
};

} // namespace kovaro
