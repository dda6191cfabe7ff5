/*
 * Draws graph pages into a picture in memory and checks single pixels. Each test fills points and
 * state, calls Draw, then asks which rows a curve takes in one column or which columns hold grid
 * lines. The helpers read the picture, which is empty until the first Draw, so Draw must come
 * before them.
 */
#include "GraphPage.h"
#include "Samples.h"

#include <gmock/gmock.h>

namespace kelvara::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Page : testing::Test {
    void Draw(int height = 472)
    {
        picture = Picture::Create({484, height});
        ASSERT_TRUE(DrawPage(*picture, state, points, PageFor::Screen, SomeMorning));
    }

    std::uint32_t At(int x, int y) const { return picture->Row(y)[x] & 0xFFFFFF; }

    std::vector<int> CurveRowsIn(int column) const
    {
        std::vector<int> rows;
        for (int y = 43; y < picture->GetSize().height; ++y) {
            if (At(column, y) == Curve1)
                rows.push_back(y);
        }
        return rows;
    }

    std::vector<int> GridColumns() const
    {
        std::vector<int> columns;
        for (int x = 28; x < 459; ++x) {
            // Row 50 lies between the top of the scale at 45 and the 95 °C line at 67, so only
            // vertical lines are met.
            if (At(x, 50) == Grid)
                columns.push_back(x);
        }
        return columns;
    }

    GraphState state = DefaultState();
    GraphPoints points;
    std::optional<Picture> picture;
};

TEST_F(Page, ATemperatureIsOnePixelOnItsRow)
{
    // Rows 45 to 450 span 100 down to 10 °C, 0.45 row per tenth: 753 gives 450 - 293 = 157. As far
    // as 1250 and -550 the pixel is held at the edge; beyond that nothing is drawn.
    const std::pair<int, std::vector<int>> cases[] = {{753, {157}},  {1000, {45}}, {1250, {45}}, {100, {450}},
                                                      {-550, {450}}, {1251, {}},   {-551, {}},   {NoTermo, {}}};
    for (const auto& [termo, rows] : cases) {
        points = {Sample(SomeMorning, termo)};
        Draw();
        EXPECT_EQ(CurveRowsIn(458), rows) << termo;
    }
}

TEST_F(Page, EachCurveShowsItsOwnSensorInItsOwnColour)
{
    state.Color = {0xFFFFFF, 0xC0C0C0, 0, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600}; // shades of green
    points = {{{900, 800, 700, 600, 500, 400}, SomeMorning}};
    Draw();
    for (int curve = 1; curve <= 6; ++curve)
        EXPECT_EQ(At(458, 45 + 45 * curve), 0x100 * curve);
}

TEST_F(Page, TheBottomOfTheScaleIsDrawnAtEveryHeight)
{
    points = {Sample(SomeMorning, 100)};
    for (int height = 68; height < 200; ++height) {
        Draw(height);
        ASSERT_THAT(CurveRowsIn(458), ElementsAre(height - 22)) << height;
    }
}

TEST_F(Page, CurvesAreJoinedExceptAcrossGaps)
{
    for (const int termo : {753, 753, int{NoTermo}, 753})
        points.push_back(Sample(SomeMorning + 3s + 1s * std::ssize(points), termo));
    Draw();
    std::string row;
    for (int x = 442; x <= 458; ++x)
        row += At(x, 157) == Curve1 ? '#' : '.';
    // Samples stand 5 columns apart with the newest at 458: the first two join from 443 to 448,
    // the third at 453 is missing and the last stays a lone pixel.
    EXPECT_EQ(row, ".######.........#");
}

TEST_F(Page, TheOffsetChoosesThePageAndTheCurveReachesTheEdge)
{
    for (int i = 0; i < 300; ++i)
        points.push_back(Sample(SomeMorning + 1s * i, i == 186 ? 1000 : 753));
    // The page holds samples 100 to 186, so the one at 1000 lands on the right edge. Sample 99 is
    // off the page, but its line still enters at column 27.
    state.Offset = 100;
    Draw();
    EXPECT_THAT(CurveRowsIn(458), testing::Contains(45));
    EXPECT_THAT(CurveRowsIn(27), ElementsAre(157));
    EXPECT_THAT(CurveRowsIn(26), IsEmpty());

    state.Offset = 1000;
    Draw();
    EXPECT_THAT(CurveRowsIn(458), ElementsAre(157));
}

TEST_F(Page, TheGridRunsOnWhereThereAreNoSamples)
{
    const auto every25 = [](int rightmost) {
        std::vector<int> columns;
        for (int x = rightmost; x > 29; x -= 25)
            columns.insert(columns.begin(), x);
        return columns;
    };
    Draw();
    EXPECT_EQ(GridColumns(), every25(458 - 5 + 3 - 25));
    EXPECT_EQ(At(100, 67), Grid); // 95 °C
    EXPECT_EQ(At(100, 68), Background);

    for (int i = 0; i < 9; ++i) // to 09:05:11
        points.push_back(Sample(SomeMorning + 1s * i));
    Draw();
    // The newest sample is at 09:05:11, so the line of 09:05:10 stands 5 columns to its left.
    EXPECT_EQ(GridColumns(), every25(458 - 5));
}

} // namespace
} // namespace kelvara::test
