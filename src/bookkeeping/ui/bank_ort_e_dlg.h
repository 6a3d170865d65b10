#pragma once

#include <QDialog>

class QLabel;

namespace kovaro {

class TEnterEdit;

/// The editor of one entry of the bank directory BANKORT. Saving writes the row; the directory
/// list commits when it closes.
class TBankOrtEDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBankOrtEDlg(QWidget* parent = nullptr);

    /// The directory's kind: 0 banks, 1 cash boxes, 2 investment accounts.
    int Art = 0;

    void BeginNew(int art);
    void BeginEdit(const QString& bank);
    /// The checks of saving in their order; on success the row is written.
    bool Speichern();

    /// Leaving the sort code offers the bank name of the sort-code table.
    void BlzVerlassen();

    TEnterEdit* Bank = nullptr;
    TEnterEdit* Blz = nullptr;
    TEnterEdit* KurzBez = nullptr;

private:
    void anpassen();

    QLabel* m_bankLabel = nullptr;
    QLabel* m_blzLabel = nullptr;
    QString m_alteBank;
    bool m_neu = false;
};

} // namespace kovaro
