#pragma once

#include "rueck_fixture.h"

#include "association/versammlung.h"

#include <QString>
#include <QStringList>

namespace kovaro::test {

/// Owners' meetings on a fresh association house per test: owners with their units and shares,
/// meetings, agenda items, participants and votes written as the dialogs leave them.
class VersammlungTest : public RueckTest
{
protected:
    /// A unit `enr` of house `onr` whose current owner is address `eignr` ("name, vname", made when
    /// missing) with the shares S52 and S53; its owner account number.
    static int eigentuemer(int onr, int enr, int eignr, const QString& name, double s52, double s53 = 0);
    /// A new owner address; its number.
    static int adresse(const QString& name, const QString& vname);
    /// A meeting row (street and town of the place given), committed.
    static void versammlung(int onr, int vernr, const QString& verstr = QStringLiteral("Saalweg 1"));
    /// An agenda item; its key.
    static int thema(int onr, int vernr, int htp, int utp, const QString& kurz, bool abstimmung = false);
    /// A participant; its key.
    static int teilnehmer(int onr, int vernr, int eignr, double anteil);
    /// A vote row of participant `eigid` on item `themaid`.
    static void stimme(int onr, int vernr, int themaid, int eigid, const QString& name);
    /// The agenda as "h.u Kurz" lines in print order.
    static QStringList agenda(int onr, int vernr);
    /// The participants as "eignr=share" lines by owner number.
    static QStringList teilnehmerListe(int onr, int vernr);
    /// How many rows of `table` belong to meeting `vernr` of house `onr`.
    static int64_t zeilen(const QString& table, int onr, int vernr);
};

} // namespace kovaro::test
