#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kovaro {

/// "Anteile und Zählerstände speichern": asks the name of a snapshot of the current house. The
/// stored name is the house prefix ("12 - ") and the typed name; an existing snapshot of that name
/// is replaced only after the question.
class TAntSaveDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAntSaveDlg(QWidget* parent = nullptr);

    /// "&Speichern": the refusal of an empty name and the overwrite question; closes with OK.
    void OKBtnClick();

    /// The typed name.
    [[nodiscard]] QString Bezeichnung() const;
    /// The name to store: prefix and typed name.
    [[nodiscard]] QString VollerName() const;
    /// The user agreed to replace the existing snapshot of that name.
    [[nodiscard]] bool Ersetzen() const { return m_ersetzen; }

    QLabel* PrefixLabel = nullptr;
    QLineEdit* NameEdit = nullptr;

private:
    int m_onr;
    bool m_ersetzen = false;
};

} // namespace kovaro
