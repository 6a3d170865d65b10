#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kovaro {

/// "Info": how a further allocation key reaches the unit's share list.
class TTip1Form : public QDialog
{
    Q_OBJECT
public:
    explicit TTip1Form(QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
};

} // namespace kovaro
