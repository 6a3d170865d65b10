#pragma once

#include "foundation/ui/look.h"

#include <QDate>
#include <QDateEdit>

namespace kovaro {

/// The date box of the period choices: today, "dd.MM.yyyy" with a calendar, the dates the database
/// can hold, wide enough for every date, Enter moves on.
inline QDateEdit* NeuesDatumsfeld(QWidget* parent, const QString& name = {})
{
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    if (!name.isEmpty())
        d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setMinimumDate(QDate(1753, 1, 1));
    d->setMaximumDate(QDate(9999, 12, 31));
    d->setMinimumWidth(120);
    InstallEnterToNextControl(d);
    return d;
}

} // namespace kovaro
