#pragma once

#include "foundation/ui/look.h"

#include <QDate>
#include <QDateEdit>

namespace kovaro {

/// The program's date box: "dd.MM.yyyy" in German whatever the system's language, with a calendar,
/// and Enter moves on. A box that may stay empty shows its lowest date as a blank; typing a digit
/// there starts a date as in a filled box, Delete over the whole text empties it again, and its
/// calendar opens at today instead of at the blank's date.
class TDatumEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TDatumEdit(QWidget* parent = nullptr);

    /// Lets the box be empty: `leer` becomes its lowest date, shown as a blank.
    void LeerErlauben(const QDate& leer);
    /// The box may be empty and is.
    [[nodiscard]] bool IstLeer() const;
    /// The date, or an invalid one when the box is empty.
    [[nodiscard]] QDate Datum() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void kalenderAufHeute();
};

/// A date box of the program, set to today, for dates the database can hold.
TDatumEdit* NeuesDatumsfeld(QWidget* parent, const QString& name = {});

/// A date box that may stay empty, `leer` being its empty value; it starts empty.
TDatumEdit* NeuesLeeresDatumsfeld(QWidget* parent, const QString& name, const QDate& leer);

} // namespace kovaro
