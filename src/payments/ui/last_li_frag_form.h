#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kovaro {

/// "Bestätigen": whether to print a list of the transfers or direct debits just created, with the
/// choice of a page break after each bank account (KOVA.INI [LastSV] SV, stored when changed).
class TLastLiFragForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLastLiFragForm(QWidget* parent = nullptr);

    /// Asks; true on "&Ja".
    bool AskPrintList(bool isTransfer);
    /// The page-break choice as stored.
    [[nodiscard]] static bool Seitenvorschub();

    QLabel* TextLabel = nullptr;
    QCheckBox* SVCheckBox = nullptr;
    QPushButton* JaBtn = nullptr;
    QPushButton* NeinBtn = nullptr;
};

} // namespace kovaro
