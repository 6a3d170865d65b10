#pragma once

#include <QDialog>

class QListWidget;

namespace kovaro {

/// "Anteile und Zählerstände laden": the snapshots of the current house, to load one or delete it.
class TAntLoadDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAntLoadDlg(QWidget* parent = nullptr);

    /// "&Laden": closes with OK only with an entry chosen.
    void OKBtnClick();
    /// "Lö&schen": deletes the chosen snapshot after the question (committed).
    void BitBtnDelClick();

    /// The chosen stored name; empty when none.
    [[nodiscard]] QString Auswahl() const;

    QListWidget* Liste = nullptr;

private:
    int m_onr;
};

} // namespace kovaro
