#pragma once

#include <QLineEdit>

namespace kovaro {

/// A single-line edit whose Enter key moves on to the next control.
class TEnterEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEnterEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kovaro
