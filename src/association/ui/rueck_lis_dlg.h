#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;
class QPushButton;

namespace kovaro {

class TRueckEdDlg;

/// "Rücklagen": the reserve positions of a house; new, change and delete. A house of an owners'
/// association keeps at least one position, and a position with postings on its own accounts
/// stays.
class TRueckLisDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRueckLisDlg(QWidget* parent = nullptr);
    ~TRueckLisDlg() override;

    /// The house whose positions are listed (the current house unless the caller sets another).
    int Haus = -1;

    /// Reads the positions of the house and selects the first.
    void ListeFuellen();
    void NeuClick();
    void AendernClick();
    void LoeschenClick();

    /// The position numbers in the order of the names.
    [[nodiscard]] const QList<int>& Nummern() const { return m_nummern; }
    [[nodiscard]] TRueckEdDlg& Editor() { return *m_editor; }

    QListWidget* RCBox = nullptr;
    QPushButton* NeuBtn = nullptr;
    QPushButton* AendernBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ersteWaehlen();

    TRueckEdDlg* m_editor = nullptr;
    QList<int> m_nummern;
};

} // namespace kovaro
