#pragma once

#include "association/beschluss_abstimmung.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace kovaro {

namespace db {
class UnitOfWork;
}

/// "Auswertung der Stimmzettel": the votes of every participant on every item put to the vote.
/// Opening brings the vote rows in line with the agenda; "&Abbruch" undoes the changes made since.
class TVerAuswertungDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TVerAuswertungDlg(const AktVersammlungTyp& akt, QWidget* parent = nullptr);
    ~TVerAuswertungDlg() override;

    /// Shows the vote rows of the participant at `row` of the list.
    void ListBox1Click(int row);
    void BitBtn1Click();
    void CancelBtnClick();

    /// The four boxes of a shown vote row: yes, no, abstention, not present.
    struct Zeile
    {
        QFrame* panel = nullptr;
        QLabel* name = nullptr;
        QCheckBox* felder[4] = {};
    };
    [[nodiscard]] const QList<Zeile>& zeilen() const { return m_zeilen; }
    [[nodiscard]] const QList<AuswertungsTeilnehmer>& teilnehmer() const { return m_teilnehmer; }

    QLabel* TitelLabel = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLabel* NameLabel = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void zeilenBauen();
    void gewaehlt(int index, StimmWahl wahl, bool an);
    void markieren(int index);

    AktVersammlungTyp m_akt;
    QList<AuswertungsTeilnehmer> m_teilnehmer;
    QList<Stimme> m_stimmen;
    QList<Zeile> m_zeilen;
    QVBoxLayout* m_panels = nullptr;
    /// The votes changed since opening: committed by "&Ergebnis speichern", else taken back.
    std::unique_ptr<db::UnitOfWork> m_einheit;
    bool m_fuellen = false;
    bool m_geoeffnet = false;
};

} // namespace kovaro
