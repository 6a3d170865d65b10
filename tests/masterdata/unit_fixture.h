#pragma once

#include "house_fixture.h"

#include <functional>

namespace kovaro {
class TEStammDlg;
}

namespace kovaro::test {

/// Houses with units made as the unit dialog makes them, keys in use through a cost account, and
/// the house-total recomputation installed as the program block installs it.
class UnitTest : public HouseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// House `onr` of kind `art` is current (selection, kind, keys).
    static void aktuell(int onr, int art);
    /// A unit made through the data layer with a designation; no commit.
    static void einheit(int onr, int enr, const QString& ebez);
    /// A key of house `onr` (BUSCHLU for 1..49, EUSCHLU above) used by a cost account.
    static void schluessel(int onr, int nr, int art, const QString& bez, int zsumme = 0);
    /// OBJEKTE.GAn of house `onr`.
    static double ga(int onr, int n);
    /// Opens unit `enr` of the current house in its window, runs `schritt` in it (without one, no
    /// window is expected) and cancels it when it is still open; `danach` adds the steps of the
    /// dialogs `schritt` opens. The result of EditWohnung.
    static bool bearbeiten(int enr, int art, const std::function<void(TEStammDlg&)>& schritt,
                           const std::function<void(ModalDriver&)>& danach = {});
};

} // namespace kovaro::test
