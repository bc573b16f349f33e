#pragma once

// Where the Moon picture's disc lies in each size, and which pixels of it the shadow covers.

#include <cstdint>
#include <vector>

#include "moon/core/Astronomy.h"

namespace moon {

enum TMoonSize : std::uint8_t { ms64 = 0, ms32 = 1, ms16 = 2 };

struct MoonSizeRow {
    const char* picture;  // resource name of the full-disc picture
    const char* mask;     // resource name of its 1-bit disc mask
    int width;
    int height;
    int centreX;
    int centreY;
    int radius;
};

// The row of the size table; the large disc is not centred in its square.
const MoonSizeRow& MoonSizeInfo(TMoonSize size);

// Half of the chord of the disc on the row `offset` pixels from the centre row, in whole pixels:
// the disc and the shadow share this one rounding, so a new moon covers the disc exactly.
int DiscHalfWidth(int radius, int offset);
// True when the pixel belongs to the disc of the size row (and so to its mask).
bool InMoonDisc(const MoonSizeRow& row, int x, int y);

// One run of shadow on a row: pixels xBegin .. xEnd - 1 of row y.
struct ShadowSpan {
    int y;
    int xBegin;
    int xEnd;
    friend bool operator==(const ShadowSpan&, const ShadowSpan&) = default;
};

// The runs that paint the unlit part of a disc at (cx, cy) of radius r black, for an angle of
// NormalizeDegrees(MoonPhaseAngle): below 180 the Moon waxes and the shadow is on the left.
// Row cy + i and row cy - i get the same run, for i = 0 .. r (row cy once).
std::vector<ShadowSpan> ShadowSpans(Extended angle, int cx, int cy, int r);

}  // namespace moon
