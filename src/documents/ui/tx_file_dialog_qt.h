#pragma once

#include "documents/tx_file_dialog.h"

class QWidget;

namespace kovaro {

/// The text routines' open or save dialog as Qt's file dialog.
class TxFileDialogQt : public TxFileDialog
{
public:
    enum class Mode { Open, Save };
    explicit TxFileDialogQt(Mode mode, QWidget* parent = nullptr) : m_mode(mode), m_parent(parent) {}

    bool Execute() override;

private:
    Mode m_mode;
    QWidget* m_parent;
};

} // namespace kovaro
