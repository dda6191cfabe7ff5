/*
 * Feeds samples to a graph and checks what it stores, draws, tells the scroll bar and exports. The
 * fixture is also the graph's view, so drawing calls end up in its counters. Exports run beside
 * the test: WaitForExport must come before a look at the folder, and holding exportGate stops an
 * export at its next report.
 */
#include "Graph.h"
#include "Samples.h"

#include <gmock/gmock.h>

namespace kelvara::test {
namespace {

using testing::ElementsAre;

struct GraphTest : testing::Test, GraphView {
    // An empty canvas size makes this fail, and Graph_Init with it.
    std::optional<Picture> CreatePicture() override { return Picture::Create(canvas); }
    void ShowPicture(const Picture&) override { ++redraws; }
    void SetScrollBar(int samples, int pageLength, int position) override { bar = {samples, pageLength, position}; }

    bool Init()
    {
        graph.ApplyGraphSettings(settings);
        const auto report = [this](std::string_view, LogLevel) { const std::scoped_lock wait(exportGate); };
        return graph.Graph_Init({.Canvas = *this, .FontName = "FreeSans", .FontSize = 8, .Callback = report});
    }

    void Add(int count, TimeStamp date = SomeMorning)
    {
        for (int i = 0; i < count; ++i)
            graph.Graph_AddPoint(Sample(date));
    }

    Size canvas{484, 472};
    int redraws = 0;
    std::array<int, 3> bar{};
    std::mutex exportGate;
    Sensors sensors;
    SettingParam settings;
    TempFolder folder;
    // Declared last so that it is destroyed first, while the gate, the folder and the sensors
    // still exist.
    Graph graph{sensors, folder.Path()};
};

TEST_F(GraphTest, SamplesOnceASecondFromTheFifthWithGapsForBadReadings)
{
    sensors.Sensor = {{.ID = 0x28, .Use = SensorUse::Vent, .Termo = 1},
                      {.ID = 0x28, .Use = SensorUse::Condenser, .Termo = 2, .Flag = FlagError},
                      {.ID = 0x28, .Use = SensorUse::Column, .Termo = 3, .Flag = FlagFault},
                      {.ID = 0x10, .Use = SensorUse::Free, .Termo = 6}};
    ASSERT_TRUE(Init());
    // Ten ticks share a second, so six seconds pass. Two samples come out of them, one before the
    // port opens at tick 50 and one after it.
    for (int tick = 0; tick < 60; ++tick) {
        sensors.PortID = tick >= 50 ? 1 : 0;
        graph.GraphTimer(SomeMorning + 1s * (tick / 10));
    }
    ASSERT_EQ(graph.Points().size(), 2);
    EXPECT_EQ(redraws, 2);
    EXPECT_THAT(graph.Points()[0].Termo, testing::Each(NoTermo));
    EXPECT_THAT(graph.Points()[1].Termo, ElementsAre(1, NoTermo, NoTermo, NoTermo, NoTermo, 6));
}

TEST_F(GraphTest, ThePageFollowsTheNewestSampleOnlyWithAutoScroll)
{
    ASSERT_TRUE(Init());
    Add(100);
    // 100 samples less a page of 87 put the page at 13.
    EXPECT_THAT(bar, ElementsAre(100, 87, 13));

    settings.GraphAutoScroll = false;
    graph.ApplyGraphSettings(settings);
    graph.Graph_OnScroll(5);
    Add(200000);
    // 200100 samples were added, but the count stops at 200000, and the page stays where it was
    // scrolled to.
    EXPECT_THAT(bar, ElementsAre(200000, 87, 5));
}

TEST_F(GraphTest, ANewDayExportsOnlyWhenSetAndWorthIt)
{
    ASSERT_TRUE(Init());
    // 59 samples are too few for an export, and the 60 of the next day are enough. The third day
    // has 60 as well, but NewDay is off by then, so one folder is left.
    Add(59);
    Add(60, SomeMorning + 24h);
    Add(60, SomeMorning + 48h);
    graph.WaitForExport();
    settings.NewDay = false;
    graph.ApplyGraphSettings(settings);
    Add(1, SomeMorning + 72h);
    graph.WaitForExport();
    EXPECT_THAT(folder.Find(""), ElementsAre("График/09_03_2024__09_05_03/1.png"));
    EXPECT_THAT(bar, ElementsAre(1, 87, 0));
}

TEST_F(GraphTest, TheGraphGoesOnDuringAnExportAndNoSecondOneStarts)
{
    ASSERT_TRUE(Init());
    Add(60);
    {
        const std::scoped_lock hold(exportGate);
        Add(60, SomeMorning + 24h);
        // The first export still waits at the gate, so this change of day starts none: the 60
        // samples stay and the new one joins them. This thread holds the gate itself and would
        // hang if adding or scrolling waited for the export.
        Add(1, SomeMorning + 48h);
        graph.Graph_OnScroll(0);
        EXPECT_EQ(graph.Points().size(), 61);
        EXPECT_EQ(redraws, 1);
    }
    graph.WaitForExport();
    // With the first export over, the next sample starts the one that was held back, which makes
    // the second folder.
    Add(1, SomeMorning + 48h);
    graph.WaitForExport();
    EXPECT_EQ(folder.Find("График/").size(), 2);
}

TEST_F(GraphTest, DoesNothingAfterAFailedInit)
{
    canvas = {};
    EXPECT_FALSE(Init());
    Add(100);
    graph.Graph_OnScroll(3);
    EXPECT_TRUE(graph.Points().empty());
    EXPECT_EQ(redraws, 0);
}

} // namespace
} // namespace kelvara::test
