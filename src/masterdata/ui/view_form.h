#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QScrollArea;

namespace kovaro {

/// A picture in its own size, with scroll bars where it is larger than the window; shared by the
/// photo pages of houses and units and by the equipment register.
class TViewForm : public QDialog
{
    Q_OBJECT
public:
    explicit TViewForm(QWidget* parent = nullptr);

    /// The picture (unscaled; the scroll ranges follow its size) and the window caption.
    void Zeigen(const QImage& bild, const QString& titel);

    [[nodiscard]] QLabel* bildLabel() const { return m_bild; }

private:
    QScrollArea* m_scroll;
    QLabel* m_bild;
};

/// Shows `bild` in a picture window captioned `titel`, modally.
void BildZeigen(QWidget* parent, const QImage& bild, const QString& titel);

} // namespace kovaro
