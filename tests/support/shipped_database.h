#pragma once

namespace kovaro::test {

/// While set, the fresh databases of the test support (FreshDatabase, and with it DatabaseTest,
/// AppTest and the start-up fixture) are copies of those a new installation gets, with the shipped
/// rows (settings, first manager, chart templates, bank codes ...), as the build made them. Suites
/// set it before their set-up; DatabaseTest::TearDownTestSuite clears it.
void setShippedDatabase(bool shipped);

} // namespace kovaro::test
