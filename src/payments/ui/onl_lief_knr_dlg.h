#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace kovaro {

/// "Bereits Zugeordnetes Konto auswählen": one of the house accounts a contact is linked to.
class TOnlLiefKNRDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlLiefKNRDlg(QWidget* parent = nullptr);

    /// Set by the caller: the contact's line, the house and the linked accounts.
    void Setzen(const QString& kontakt, int onr, const QList<int>& konten);
    /// Lists the accounts as the opening does (also done when shown).
    void Vorbereiten();
    /// "&Auswahl": the chosen account's first five characters, or the message without a choice.
    void AuswahlClick();

    /// After OK: the chosen account as five digits.
    QString Auswahl;

    QLabel* LieferantLabel = nullptr;
    QListWidget* Liste = nullptr;
    QPushButton* AuswahlBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_onr = 0;
    QList<int> m_konten;
};

} // namespace kovaro
