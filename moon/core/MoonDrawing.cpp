#include "moon/core/MoonDrawing.h"

#include <cmath>

namespace moon {

namespace {

constexpr MoonSizeRow kSizeTable[] = {
    {"MOON_LARGE", "MOON_BW_LARGE", 64, 64, 31, 28, 28},
    {"MOON_SMALL", "MOON_BW_SMALL", 32, 32, 15, 14, 14},
    {"MOON_TINY", "MOON_BW_TINY", 16, 16, 7, 7, 7},
};

int roundedToInt(Extended x) { return static_cast<int>(RoundHalfEven(x)); }

Extended chord(int radius, int offset)
{
    const std::int32_t r2 = radius * radius;
    return std::sqrt(static_cast<Extended>(r2 - offset * offset));
}

}  // namespace

const MoonSizeRow& MoonSizeInfo(TMoonSize size)
{
    return size <= ms16 ? kSizeTable[size] : kSizeTable[ms64];
}

int DiscHalfWidth(int radius, int offset) { return roundedToInt(chord(radius, offset)); }

bool InMoonDisc(const MoonSizeRow& row, int x, int y)
{
    const int dy = y - row.centreY;
    if (dy < -row.radius || dy > row.radius)
        return false;
    const int half = DiscHalfWidth(row.radius, dy);
    return x >= row.centreX - half && x <= row.centreX + half;
}

std::vector<ShadowSpan> ShadowSpans(Extended angle, int cx, int cy, int r)
{
    std::vector<ShadowSpan> spans;
    if (r < 0)
        return spans;
    const Extended c = CosDeg(angle);
    const bool waxing = angle < 180;
    spans.reserve(static_cast<std::size_t>(2 * r + 1));
    for (int i = 0; i <= r; ++i) {
        const Extended h = chord(r, i);
        int outer = roundedToInt(h);
        int inner = roundedToInt(h * c);
        int xBegin = 0;
        int xEnd = 0;
        // A line from inner towards outer whose end point is not painted.
        if (waxing) {
            outer = cx - outer - 1;
            inner = cx - inner;
            xBegin = outer + 1;
            xEnd = inner + 1;
        } else {
            outer = cx + outer + 1;
            inner = cx + inner;
            xBegin = inner;
            xEnd = outer;
        }
        if (xBegin >= xEnd)
            continue;
        spans.push_back({cy + i, xBegin, xEnd});
        if (i != 0)
            spans.push_back({cy - i, xBegin, xEnd});
    }
    return spans;
}

}  // namespace moon
