#pragma once

#include "support/app_fixture.h"
#include "support/modal_driver.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kovaro::test {

/// The global objects with manager 1 logged in and a fresh owners' association per call of
/// wegHaus(): made as a new house is made, so it has its position "Rücklagen" with the accounts
/// 30000, 30100 and 840, and a bank account 1200. The dialogs commit: each test makes its own house.
class RueckTest : public AppTest
{
protected:
    void SetUp() override;

    static void exec(const QString& sql);
    static int64_t num(const QString& sql);
    static QString text(const QString& sql);
    static QStringList column(const QString& sql);

    /// A new house of kind `art` (1 owners' association), made current; its number.
    static int wegHaus(int art = 1);
    /// The first position of a house.
    static int erstePosition(int onr);
    /// A further position with the given accounts (0 leaves one empty).
    static int position(int onr, const QString& name, int kzuf, int kentn, int knrp);
    /// An account of the house.
    static void konto(int onr, int knr, int klasse, const QString& bez);
    /// A reserve bank account through the data layer, as the editor saves it; its number.
    static int bestandskonto(int onr, int pos, int knr, const QString& bez);
    /// A posting of the house; `artop` 0 leaves ARTOP empty. Its number.
    static int buchung(int onr, int ksoll, int khaben, const QString& betrag, const QDate& datum, int artop = 0,
                       const QString& text = QStringLiteral("Buchung"));

    /// `KONTEN.RLPOS` of every account of a house, one line per account.
    static QStringList rlpos(int onr);
    /// Checks that the reserve numbers on the accounts of a house are what the repair run makes of
    /// them (other tests' houses are set up by hand).
    static void rlposWieReparatur(int onr);
    /// Where the pictures of dialogs go (build/testwork/screenshots).
    static QString bilderOrdner();
};

} // namespace kovaro::test
