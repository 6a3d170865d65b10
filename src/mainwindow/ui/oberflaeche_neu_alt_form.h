#pragma once

#include <QDialog>

class QRadioButton;

namespace kovaro {

/// "Oberfläche auswählen": the ribbon or the classic menu. "Auswählen" sets `KlassikStil`;
/// "Abbruch" changes nothing.
class TOberflaecheNeuAltForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOberflaecheNeuAltForm(QWidget* parent = nullptr);

    /// `KlassikStil` as it was when the window was shown.
    [[nodiscard]] bool remembered() const { return m_remembered; }

    QRadioButton* neuRadio() const { return m_neu; }
    QRadioButton* klassischRadio() const { return m_klassisch; }

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QRadioButton* m_neu;
    QRadioButton* m_klassisch;
    bool m_remembered = false;
};

} // namespace kovaro
