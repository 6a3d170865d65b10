#pragma once

#include "payments/kautionen.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kovaro {

class TBuKautEdDlg;

/// "Kaution Bewohner": the deposit ledger of one resident account with its two figures, the deposit's
/// bank account, the settlement date, the deposit statement and the refund by transfer order.
/// Opened from the deposit list it reads and writes the resident's deposit data itself; opened from
/// the unit dialog the caller's resident row holds them (`StammLesen`/`StammSchreiben`).
class TBuKautListDlg : public QDialog
{
    Q_OBJECT
public:
    TBuKautListDlg(int onr, int knr, bool eigeneZeile, QWidget* parent = nullptr);

    /// The group "Stammdaten" with the list row's lines (house, name, account, unit, address, phone,
    /// fax, e-mail); hidden when none are given.
    void SetStammdaten(const QStringList& zeilen);
    /// The caption lines of the unit dialog above the ledger.
    void SetKopf(const QString& zeile1, const QString& zeile2);

    /// Reads the entries and the deposit data; an empty settlement date becomes today.
    void FormShow();
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void ListeClick();
    void KautionsabrechnungClick();
    void UeberweisungClick();
    /// "&Speichern": the deposit data written (and committed when the dialog owns the row).
    bool SpeichernClick();

    [[nodiscard]] const KautionsStand& Stand() const { return m_stand; }
    [[nodiscard]] const QList<KautionEintrag>& Eintraege() const { return m_eintraege; }

    /// The deposit data of a caller's row; empty: the dialog's own reading and writing.
    std::function<KautionsStammdaten()> StammLesen;
    std::function<void(const KautionsStammdaten&)> StammSchreiben;
    /// The entry dialog, modally; true when it saved. Tests replace it.
    std::function<bool(TBuKautEdDlg& dlg)> EintragZeigen;
    std::function<void(const reports::BerichtKopf& kopf)> Drucken;

    QGroupBox* StammGroup = nullptr;
    QLabel* StammLabel = nullptr;
    QLabel* KopfLabel = nullptr;
    QLineEdit* VereinbartEdit = nullptr;
    QComboBox* KontoartCBox = nullptr;
    QLineEdit* KontoEdit = nullptr;
    QLineEdit* BlzEdit = nullptr;
    QLineEdit* BankEdit = nullptr;
    QLineEdit* AbgerechnetEdit = nullptr;
    QTableWidget* Grid = nullptr;
    QLabel* EingezahltLabel = nullptr;
    QLabel* StandLabel = nullptr;
    QPushButton* NeuBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* ListeBtn = nullptr;
    QPushButton* AbrechnungBtn = nullptr;
    QPushButton* UeberweisungBtn = nullptr;
    QPushButton* SpeichernBtn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildStammdaten();
    QWidget* buildKautionskonto();
    void neuBerechnen();
    KautionsStammdaten stammAusFeldern() const;

    Kautionskonto m_konto;
    int m_onr;
    int m_knr;
    bool m_eigeneZeile;
    QList<KautionEintrag> m_eintraege;
    KautionsStand m_stand;
};

} // namespace kovaro
