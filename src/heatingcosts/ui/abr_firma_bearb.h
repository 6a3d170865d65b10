#pragma once

#include "heatingcosts/abr_firmen.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace kovaro::heating {

/// "Kontaktdaten der Abrechnungsfirma": adds or edits one billing firm.
class TForm_AbrFirma_bearb : public QDialog
{
    Q_OBJECT

public:
    /// `firma` empty: a new firm.
    explicit TForm_AbrFirma_bearb(std::optional<AbrFirma> firma, QWidget* parent = nullptr);

    QLineEdit* edFirma = nullptr;
    QLineEdit* edStr = nullptr;
    QLineEdit* edOrt = nullptr;
    QLineEdit* edTel = nullptr;
    QLineEdit* edFax = nullptr;
    QLineEdit* edMail = nullptr;
    QLineEdit* edKundennr = nullptr;

    void SpeichernClick();

private:
    std::optional<AbrFirma> m_alt;
};

} // namespace kovaro::heating
