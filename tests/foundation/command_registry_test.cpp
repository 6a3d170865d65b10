/*
 * Checks how commands are run by their id. A command is declared with a need, gets a handler and
 * optionally an availability check, and trigger then decides between running the handler, showing
 * a message, calling Unhandled or doing nothing. The session's house and unit counts come from the
 * global Vars, which the fixture points at its own object for the length of a test.
 */
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "support/scripted_presenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kovaro;

namespace {

/// A registry with one command of each need, on a session whose house and unit counts a case sets.
class CommandRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The former pointer is kept and put back in TearDown, since vars dies with the fixture
        // and the global must not outlive it.
        m_vorher = Vars;
        Vars = &vars;
        for (auto [id, need] : {std::pair{"Frei", CommandNeed::Nothing}, {"Haus", CommandNeed::House},
                                {"HausStill", CommandNeed::HouseSilent}, {"Wohnung", CommandNeed::Unit}})
            registry.declare(QString::fromLatin1(id), need);
    }
    void TearDown() override { Vars = m_vorher; }

    test::ScriptedPresenter messages;
    TVars vars;
    CommandRegistry registry;

private:
    TVars* m_vorher = nullptr;
};

} // namespace

TEST_F(CommandRegistryTest, TriggerChecksWhatTheCommandNeedsBeforeItsHandlerRuns)
{
    const QString keinHaus = QStringLiteral("Noch kein Haus angelegt.");
    const QString keineWohnung = QStringLiteral("Noch keine Wohnung angelegt.");
    struct Case
    {
        const char* name;
        const char* id;
        int haeuser;
        int einheiten;
        bool laeuft;
        QString meldung;
    };
    const Case cases[] = {
        {"1 nothing needed, empty database", "Frei", 0, 0, true, {}},
        {"2 house needed, none", "Haus", 0, 0, false, keinHaus},
        {"3 house needed, one", "Haus", 1, 0, true, {}},
        {"4 silent house, none", "HausStill", 0, 0, false, {}},
        {"5 silent house, one", "HausStill", 1, 0, true, {}},
        {"6 unit needed, no house: the house is named first", "Wohnung", 0, 0, false, keinHaus},
        {"7 unit needed, house without units", "Wohnung", 1, 0, false, keineWohnung},
        {"8 unit needed, one", "Wohnung", 1, 1, true, {}},
    };
    // The silent need blocks the handler just like the normal one but leaves the message list
    // empty. For a unit the house is checked first, so 0 houses and 0 units give only the house
    // message.
    for (const Case& c : cases) {
        messages.clear();
        vars.AnzObjekte = c.haeuser;
        vars.AnzEinheiten = c.einheiten;
        int laeufe = 0;
        // laeufe lives for one pass only, so the handler has to be set anew before each trigger.
        registry.setHandler(QString::fromLatin1(c.id), [&laeufe] { ++laeufe; });
        registry.trigger(QString::fromLatin1(c.id));
        EXPECT_EQ(laeufe, c.laeuft ? 1 : 0) << c.name;
        EXPECT_EQ(messages.texts(), c.meldung.isEmpty() ? QStringList() : QStringList{c.meldung}) << c.name;
    }
}

// "Frei" is triggered three times: without a handler, with an unavailable one and with an
// available one. That makes two entries in unbehandelt and one run.
TEST_F(CommandRegistryTest, WithoutARunnableHandlerUnhandledIsToldAndUnknownIdsAreIgnored)
{
    QStringList unbehandelt;
    registry.Unhandled = [&unbehandelt](const QString& id) { unbehandelt << id; };
    registry.trigger(QStringLiteral("Frei"));

    // A handler whose window is missing counts as none.
    bool fensterDa = false;
    int laeufe = 0;
    registry.setHandler(QStringLiteral("Frei"), [&laeufe] { ++laeufe; });
    registry.setAvailability(QStringLiteral("Frei"), [&fensterDa] { return fensterDa; });
    EXPECT_FALSE(registry.isAvailable(QStringLiteral("Frei")));
    // hasHandler tells only whether one is set; isAvailable also asks the check, which is
    // evaluated afresh, so changing fensterDa is enough.
    EXPECT_TRUE(registry.hasHandler(QStringLiteral("Frei")));
    registry.trigger(QStringLiteral("Frei"));
    fensterDa = true;
    EXPECT_TRUE(registry.isAvailable(QStringLiteral("Frei")));
    registry.trigger(QStringLiteral("Frei"));
    EXPECT_EQ(laeufe, 1);
    EXPECT_EQ(unbehandelt, (QStringList{QStringLiteral("Frei"), QStringLiteral("Frei")}));

    // An id that was never declared does not become known by setting a handler. Its trigger
    // neither runs the handler nor reaches Unhandled, so both counts stay as they were.
    registry.setHandler(QStringLiteral("Unbekannt"), [&laeufe] { ++laeufe; });
    registry.trigger(QStringLiteral("Unbekannt"));
    EXPECT_FALSE(registry.has(QStringLiteral("Unbekannt")));
    EXPECT_FALSE(registry.isAvailable(QStringLiteral("Unbekannt")));
    EXPECT_EQ(laeufe, 1);
    EXPECT_EQ(unbehandelt.size(), 2);
}

TEST_F(CommandRegistryTest, ChangesOfAvailabilityAreAnnounced)
{
    QSignalSpy spy(&registry, &CommandRegistry::availabilityChanged);
    registry.setHandler(QStringLiteral("Haus"), [] {});
    registry.setAvailability(QStringLiteral("Wohnung"), [] { return true; });
    // Not declared, so no signal may appear for it.
    registry.setHandler(QStringLiteral("Unbekannt"), [] {});
    QStringList gemeldet;
    for (const QList<QVariant>& args : spy)
        gemeldet << args.at(0).toString();
    EXPECT_EQ(gemeldet, (QStringList{QStringLiteral("Haus"), QStringLiteral("Wohnung")}));

    spy.clear();
    // Announces the declared commands in the order of ids(), whether or not their state changed.
    registry.updateAvailability();
    gemeldet.clear();
    for (const QList<QVariant>& args : spy)
        gemeldet << args.at(0).toString();
    EXPECT_EQ(gemeldet, registry.ids());
}

TEST_F(CommandRegistryTest, AHandlerMayReplaceItselfWhileItRuns)
{
    QStringList spur;
    // text is stored in the closure itself. The inner setHandler replaces that closure while it is
    // running, so trigger has to keep the running handler alive until it returns.
    registry.setHandler(QStringLiteral("Frei"), [this, &spur, text = QStringLiteral("erster")] {
        registry.setHandler(QStringLiteral("Frei"), [&spur] { spur << QStringLiteral("zweiter"); });
        // The captured text belongs to the handler just replaced; it must still be there.
        spur << text;
    });
    // The first call still runs the old handler to its end; the replacement takes effect with the
    // second.
    registry.trigger(QStringLiteral("Frei"));
    registry.trigger(QStringLiteral("Frei"));
    EXPECT_EQ(spur, (QStringList{QStringLiteral("erster"), QStringLiteral("zweiter")}));
}
