#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kovaro {

class AuswahlListen;

/// The account chooser of the balance list and of the batch of single account statements, with
/// selection modes by occupancy. The caller fills `ComboBox2`, the selection entries, `Bewohner`,
/// `Haus` and the period label, sets `Bereit` and shows it; on OK it reads "Ausgewählte Konten:".
class TEKontenAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEKontenAuswDlg(QWidget* parent = nullptr);

    bool Bewohner = true;
    /// Selection modes act only while set; showing the dialog sets it.
    bool Bereit = false;
    /// The house whose accounts are listed: the occupancy of "Wohnhaft im Zeitraum" is read there.
    int Haus = 0;

    QComboBox* ComboBox2 = nullptr; ///< hidden: the account entries given by the caller
    QComboBox* cbAuswahl = nullptr;
    QLabel* AuswahlLabel = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* WeiterBtn = nullptr;

    /// The caller's selection entries, with the caption "Auswahl:" shown.
    void SetAuswahlEintraege(const QStringList& eintraege);
    void AuswahlAnwenden();
    [[nodiscard]] QStringList Ausgewaehlt() const;
    [[nodiscard]] AuswahlListen* listen() const { return m_listen; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void weiter();
    AuswahlListen* m_listen = nullptr;
};

} // namespace kovaro
