#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace kovaro {

class TNumberEdit;

/// "Neuen Betrag eingeben": a new amount, posting text and purpose, each with a box saying whether it
/// is to be changed. It stores nothing: the caller reads boxes and fields after OK and changes its
/// records; a caller may hide the text and purpose part and use only the amount.
class TInputBetragVZweckDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TInputBetragVZweckDlg(QWidget* parent = nullptr);

    /// Presets the amount, shows the dialog modally and writes the amount field back into `betrag`
    /// (also after Cancel); true when closed with OK. A mode other than 0 refuses negative amounts.
    bool Execute(double& betrag, int modus);
    /// The steps of Execute around the modal loop, for callers that show the dialog themselves.
    void Vorbereiten(double betrag, int modus);
    [[nodiscard]] double Betrag() const;

    /// "&Speichern": the checks in their order.
    void OKBtnClick();

    QCheckBox* BetragCheckBox = nullptr;
    TNumberEdit* NumberEdit1 = nullptr;
    QCheckBox* BuTextCheckBox = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* cbVZweckEdit = nullptr;
    QLineEdit* edVZweck1 = nullptr;
    QLineEdit* edVZweck2 = nullptr;

private:
    int m_modus = 0;
};

} // namespace kovaro
