#pragma once

#include <QLabel>

class QLineEdit;

namespace kovaro {

/// Beside a text field whose text goes into a field of fixed length of a file format (a purpose line
/// of a bank file holds 27 characters), says while the text is entered how many characters are
/// used of how many, and when the field is full that further characters are not taken. The text
/// field gets the limit as its maximum length and a tool tip that names it.
class ZeichenZaehler : public QLabel
{
    Q_OBJECT
public:
    /// `wofuer` names what limits the field, for the tool tip ("Eine Zeile des Verwendungszwecks in
    /// der Bankdatei (DTAUS)" + " nimmt höchstens 27 Zeichen auf.").
    ZeichenZaehler(QLineEdit* feld, int grenze, const QString& wofuer, QWidget* parent = nullptr);

    /// The text for `laenge` of `grenze` characters: "12 / 27", "27 / 27 – voll".
    [[nodiscard]] static QString Text(int laenge, int grenze);

private:
    void zeigen(int laenge);
    int m_grenze;
};

} // namespace kovaro
