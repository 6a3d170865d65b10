#pragma once

#include "foundation/money.h"

#include <QString>

namespace kovaro {

/// A transfer order prepared by a caller that pays money out (a new supplier or negative debtor open
/// item of the posting dialog, a credit of the manual target posting): the `AUFTRAG` row, not yet
/// stored, that the transfer-order dialog shows and, on OK, stores.
struct UeberweisungsVorgabe
{
    int Onr = 0;
    int Knr = 0;       ///< the account the payment is assigned to
    Money Betrag;      ///< always positive
    QString VZweck1;
    QString Empf;
    QString EmpfBank;
    QString EmpfKonto;
    QString EmpfBlz;
    int OP = -1;       ///< the open item the transfer settles; -1 none (yet)
    int BankNr = -1;   ///< the ordering bank (`BANKEN.NR`)
};

} // namespace kovaro
