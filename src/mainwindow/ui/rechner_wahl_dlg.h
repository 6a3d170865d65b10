#pragma once

#include <QDialog>

class QRadioButton;

namespace kovaro {

/// The first start of a PC that has neither an installation nor network settings asks what the
/// PC is: the one PC of the office (a single PC, or the server PC of workstations), which gets a
/// new installation, or a network workstation of a server PC, which gets the network dialog and
/// no database of its own.
class TRechnerWahlDlg : public QDialog
{
    Q_OBJECT
public:
    enum class Wahl { Abbruch, Einzelplatz, Arbeitsplatz };

    /// `progDir`: the folder a new installation goes to, named in the text.
    explicit TRechnerWahlDlg(const QString& progDir, QWidget* parent = nullptr);

    /// Shows the question; Abbruch when the user cancelled.
    [[nodiscard]] Wahl Execute();

    [[nodiscard]] QRadioButton* einzelplatzRadio() const { return m_einzelplatz; }
    [[nodiscard]] QRadioButton* arbeitsplatzRadio() const { return m_arbeitsplatz; }

private:
    QRadioButton* m_einzelplatz;
    QRadioButton* m_arbeitsplatz;
};

} // namespace kovaro
