#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace kovaro {

/// "DATEV-Konto": one account of the DATEV chart, new or existing. Lives with the DATEV chart list.
class TDKtoEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDKtoEdDlg(QWidget* parent = nullptr);

    /// Prepares a new account of kind `art` (and `finanz`): the number editable and focused.
    void NeuVorbereiten(const QString& art, bool finanz);
    /// Prepares the existing account: the number shown as text, the name focused.
    void BearbeitenVorbereiten(int knr, const QString& konto, const QString& art, bool finanz, bool stexp);
    /// "&Neues Konto": NeuVorbereiten, then shown modally; true on OK.
    bool NewDatevKonto(const QString& art, bool finanz);
    /// "&Bearbeiten": BearbeitenVorbereiten, then shown modally; true on OK.
    bool EditDatevKonto(int knr, const QString& konto, const QString& art, bool finanz, bool stexp);

    /// "&Speichern": the checks, the row written and committed; closes with OK. A refusal keeps the
    /// editor open.
    void SpeichernClick();

    /// The account's number after OK.
    [[nodiscard]] int Knr() const { return m_knr; }

    QLineEdit* KnrEdit = nullptr;
    QLabel* KnrLabel = nullptr;
    QLineEdit* KontoEdit = nullptr;
    QLabel* ArtLabel = nullptr;
    QCheckBox* StExpCheck = nullptr;

private:
    QStackedWidget* m_knrStapel = nullptr;
    bool m_neu = false;
    bool m_finanz = false;
    int m_knr = 0;
};

} // namespace kovaro
