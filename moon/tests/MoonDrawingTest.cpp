#include "moon/core/MoonDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moon {
namespace {

// The shadow of a size row painted as '#' over the disc ('o') on a blank square ('.').
std::vector<std::string> paint(TMoonSize size, Extended angle)
{
    const MoonSizeRow& row = MoonSizeInfo(size);
    std::vector<std::string> grid(static_cast<std::size_t>(row.height), std::string(static_cast<std::size_t>(row.width), '.'));
    for (int y = 0; y < row.height; ++y)
        for (int x = 0; x < row.width; ++x)
            if (InMoonDisc(row, x, y))
                grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 'o';
    for (const ShadowSpan& s : ShadowSpans(angle, row.centreX, row.centreY, row.radius))
        for (int x = s.xBegin; x < s.xEnd; ++x) {
            char& pixel = grid.at(static_cast<std::size_t>(s.y)).at(static_cast<std::size_t>(x));
            pixel = pixel == 'o' ? '#' : '!';  // '!' would be shadow off the disc
        }
    return grid;
}

void expectGrid(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t y = 0; y < expected.size(); ++y)
        EXPECT_EQ(actual[y], expected[y]) << "row " << y;
}

TEST(MoonSizeTable, RowsOfTheThreeSizes)
{
    const MoonSizeRow& large = MoonSizeInfo(ms64);
    EXPECT_STREQ(large.picture, "MOON_LARGE");
    EXPECT_STREQ(large.mask, "MOON_BW_LARGE");
    EXPECT_EQ(large.width, 64);
    EXPECT_EQ(large.centreX, 31);
    EXPECT_EQ(large.centreY, 28);
    EXPECT_EQ(large.radius, 28);
    EXPECT_STREQ(MoonSizeInfo(ms32).picture, "MOON_SMALL");
    EXPECT_EQ(MoonSizeInfo(ms32).centreX, 15);
    EXPECT_EQ(MoonSizeInfo(ms32).centreY, 14);
    EXPECT_STREQ(MoonSizeInfo(ms16).mask, "MOON_BW_TINY");
    EXPECT_EQ(MoonSizeInfo(ms16).radius, 7);
}

// The tiny picture pixel by pixel: the disc of radius 7 at (7, 7) and its shadow.
TEST(ShadowSpans, TinyDiscAtTheFourPhases)
{
    expectGrid(paint(ms16, 180), {  // new moon: all of the disc
        ".......#........",
        "...#########....",
        "..###########...",
        ".#############..",
        ".#############..",
        "###############.",
        "###############.",
        "###############.",
        "###############.",
        "###############.",
        ".#############..",
        ".#############..",
        "..###########...",
        "...#########....",
        ".......#........",
        "................",
    });
    expectGrid(paint(ms16, 90), {  // first quarter: the left half and the centre column
        ".......#........",
        "...#####oooo....",
        "..######ooooo...",
        ".#######oooooo..",
        ".#######oooooo..",
        "########ooooooo.",
        "########ooooooo.",
        "########ooooooo.",
        "########ooooooo.",
        "########ooooooo.",
        ".#######oooooo..",
        ".#######oooooo..",
        "..######ooooo...",
        "...#####oooo....",
        ".......#........",
        "................",
    });
    expectGrid(paint(ms16, 0), {  // full moon, waxing side: the outermost pixel on the left
        ".......#........",
        "...#oooooooo....",
        "..#oooooooooo...",
        ".#oooooooooooo..",
        ".#oooooooooooo..",
        "#oooooooooooooo.",
        "#oooooooooooooo.",
        "#oooooooooooooo.",
        "#oooooooooooooo.",
        "#oooooooooooooo.",
        ".#oooooooooooo..",
        ".#oooooooooooo..",
        "..#oooooooooo...",
        "...#oooooooo....",
        ".......#........",
        "................",
    });
    expectGrid(paint(ms16, 270), {  // last quarter: the right half and the centre column
        ".......#........",
        "...oooo#####....",
        "..ooooo######...",
        ".oooooo#######..",
        ".oooooo#######..",
        "ooooooo########.",
        "ooooooo########.",
        "ooooooo########.",
        "ooooooo########.",
        "ooooooo########.",
        ".oooooo#######..",
        ".oooooo#######..",
        "..ooooo######...",
        "...oooo#####....",
        ".......#........",
        "................",
    });
}

TEST(ShadowSpans, FullMoonWaningDarkensTheRightmostPixel)
{
    const std::vector<std::string> grid = paint(ms16, 359.9L);
    EXPECT_EQ(grid[7], "oooooooooooooo#.");
    EXPECT_EQ(grid[1], "...oooooooo#....");
    EXPECT_EQ(grid[0], ".......#........");
}

// The larger sizes by rule, every pixel: new moon is exactly the disc; full moon is exactly
// one pixel per row at the shadow side's edge; a quarter is the shadow side up to the centre.
TEST(ShadowSpans, LargerDiscsPixelByPixel)
{
    for (TMoonSize size : {ms64, ms32}) {
        const MoonSizeRow& row = MoonSizeInfo(size);
        SCOPED_TRACE(row.picture);
        const auto newMoon = paint(size, 180);
        const auto firstQuarter = paint(size, 90);
        const auto fullWaxing = paint(size, 0);
        const auto lastQuarter = paint(size, 270);
        for (int y = 0; y < row.height; ++y) {
            const int dy = y - row.centreY;
            const bool discRow = dy >= -row.radius && dy <= row.radius;
            const int half = discRow ? DiscHalfWidth(row.radius, dy) : -1;
            for (int x = 0; x < row.width; ++x) {
                const auto at = [&](const std::vector<std::string>& g) { return g[std::size_t(y)][std::size_t(x)]; };
                const bool inDisc = discRow && x >= row.centreX - half && x <= row.centreX + half;
                const char off = inDisc ? 'o' : '.';
                EXPECT_EQ(at(newMoon), inDisc ? '#' : '.') << x << "," << y;
                EXPECT_EQ(at(firstQuarter), inDisc && x <= row.centreX ? '#' : off) << x << "," << y;
                EXPECT_EQ(at(lastQuarter), inDisc && x >= row.centreX ? '#' : off) << x << "," << y;
                EXPECT_EQ(at(fullWaxing), inDisc && x == row.centreX - half ? '#' : off) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace moon
