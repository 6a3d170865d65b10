#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;

namespace kovaro::heating {

/// "Heizkostenzeitraum": asks for the billing period of a house that has none; on acceptance the
/// caller stores it.
class THXVHKZeitForm : public QDialog
{
    Q_OBJECT

public:
    explicit THXVHKZeitForm(const QString& hausZeile, QWidget* parent = nullptr);
    QDateEdit* edVon = nullptr;
    QDateEdit* edBis = nullptr;
    [[nodiscard]] QDate von() const;
    [[nodiscard]] QDate bis() const;
    void OkClick();
};

} // namespace kovaro::heating
