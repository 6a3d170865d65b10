#pragma once

#include "foundation/number_entry.h"

#include <QLineEdit>

namespace kovaro {

/// A right-aligned edit for one number: typed keys are checked against the value kind
/// (`EntryRequired`), leaving the edit reads the number back into `Value` and shows it in
/// `DisplayFormat`; Enter moves on. A Value of 0 in an edit never filled stays empty.
class TNumberEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    [[nodiscard]] TNumberEditType EntryRequired() const { return m_entryRequired; }
    /// Also sets the display format of the kind (",0.00" or "0;-0").
    void SetEntryRequired(TNumberEditType type);
    [[nodiscard]] QString DisplayFormat() const { return m_displayFormat; }
    /// Redisplays only when the format changed.
    void SetDisplayFormat(const QString& format);
    [[nodiscard]] double Value() const { return m_value; }
    /// Redisplays only when the value changed.
    void SetValue(double value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void redisplay();
    void parse();

    TNumberEditType m_entryRequired = floatingpointvalue;
    QString m_displayFormat;
    double m_value = 0;
};

} // namespace kovaro
