#pragma once

#include "foundation/money.h"
#include "support/app_fixture.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kovaro::test {

/// A house of its own for every test (numbers from 100 on, so what a dialog commits stays with its
/// test), made the current house, with the accounts, units and postings a test adds.
class WiplTest : public AppTest
{
protected:
    void SetUp() override;

    /// The house: kind (BSONST), internal heating ('N' in HEIZEXTERN), business year 2025 after 2024
    /// (balances by posting date, the old year shown).
    void haus(int bsonst, bool heizungIntern = true);
    /// An account of the house; `kwbrutto` is SQL ("NULL", "250.00").
    void konto(int knr, int klasse, const char* kbew, int kkstnr, const char* bez, const char* kwbrutto = "0",
               const char* extra = "");
    /// A posting of `betrag` on `knr` (debit, or credit with a negative amount) against 1200.
    void buchen(int knr, const char* betrag, QDate datum, QDate wdatum = {});

    static void exec(const QString& sql);
    static int64_t num(const QString& sql);
    static QString text(const QString& sql);
    /// A money column as "1234.56".
    static QString betrag(const QString& sql);
    static Money m(const char* t) { return Money::parse(QString::fromLatin1(t)); }

    int onr = 0;
    static int s_naechstesHaus;
};

} // namespace kovaro::test
