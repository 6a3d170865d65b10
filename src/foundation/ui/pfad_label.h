#pragma once

#include <QLabel>

namespace kovaro {

/// Shows a file's path in the width it is given: a path too long for it loses its middle ("…"),
/// and the whole path is the tooltip. A path has no blanks to wrap at, so a plain label would cut it.
class PfadLabel : public QLabel
{
public:
    explicit PfadLabel(QWidget* parent = nullptr);

    void setPfad(const QString& pfad);
    [[nodiscard]] const QString& pfad() const { return m_pfad; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void kuerzen();

    QString m_pfad;
};

} // namespace kovaro
