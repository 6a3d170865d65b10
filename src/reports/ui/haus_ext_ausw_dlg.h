#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace kovaro {

class AuswahlListen;

/// "Objekte auswählen (Mietobjekte)": several rental houses for the income over several houses.
/// The caller reads the entries of "Ausgewählte Objekte:" after OK.
class THausExtAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THausExtAuswDlg(QWidget* parent = nullptr);

    [[nodiscard]] QStringList Ausgewaehlt() const;
    /// Whether every listed house was chosen.
    [[nodiscard]] bool AlleGewaehlt() const;
    [[nodiscard]] AuswahlListen* listen() const { return m_listen; }
    QPushButton* WeiterBtn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void weiter();
    AuswahlListen* m_listen = nullptr;
};

} // namespace kovaro
