#pragma once

#include "payments/onl_zuordnung.h"

#include <QChar>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace kovaro {

/// "Übermittelte Online-Bankverbindung in Stammdaten übernehmen": offers to store the payer's bank
/// details of a statement line in the master row of the contact, resident or owner the line was
/// just assigned to. Made for one use by its caller.
class TOnlbKBSpeichernDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlbKBSpeichernDlg(QWidget* parent = nullptr);

    /// The row: "L" with the contact's number in `Knr`, or "B" with house and personal account.
    QChar Art = u'L';
    int Onr = 0;
    int Knr = 0;
    /// The line's payer account and bank code as transmitted.
    QString NeuKonto;
    QString NeuBlz;

    /// 1 when the stored connection equals the new one (nothing shown), 6 taken over, 7 declined
    /// (also when the row is missing: nothing is written then), 2 closed in another way.
    int Execute();
    /// "&Übernehmen" and "&Nicht übernehmen".
    void UebernehmenClick();
    void NichtUebernehmenClick();

    /// Shows the window modally; by default exec (tests answer it).
    std::function<int(TOnlbKBSpeichernDlg&)> Anzeigen;

    QLabel* UeberschriftLabel = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* AltBankLabel = nullptr;
    QLabel* AltKontoLabel = nullptr;
    QLabel* AltBlzLabel = nullptr;
    QLabel* NeuBankLabel = nullptr;
    QLabel* NeuKontoLabel = nullptr;
    QLabel* NeuBlzLabel = nullptr;
    QPushButton* UebernehmenBtn = nullptr;
    QPushButton* NichtBtn = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<KBStammsatz> m_satz;
    KBNeu m_neu;
};

} // namespace kovaro
