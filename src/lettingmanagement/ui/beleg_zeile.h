#pragma once

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace kovaro {

/// The voucher-number row of the letting posting dialogs: the field "BelegEdit" with its up and
/// down buttons; the caller connects the buttons to its own voucher step.
struct BelegZeile
{
    QLineEdit* edit = nullptr;
    QToolButton* auf = nullptr;
    QToolButton* ab = nullptr;
    QHBoxLayout* layout = nullptr;
};

BelegZeile NeueBelegZeile(QWidget* parent);

} // namespace kovaro
