#include "moon/ui/MoonPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <tuple>

#include "moon/core/MoonDrawing.h"

namespace moon {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// A patch of the near side at selenographic longitude and latitude (degrees, east towards
// Mare Crisium) with its angular radius and weight. Positions are rounded from lunar maps;
// sizes and weights are set by eye. Overlapping patches merge into one sea.
struct Feature {
    double longitude;
    double latitude;
    double radius;
    double weight;
};

constexpr std::array kMaria{
    Feature{-17, 34, 16, 1.0},    // Mare Imbrium
    Feature{-4, 26, 7, 0.75},     // Imbrium, eastern part
    Feature{-30, 42, 8, 0.9},     // Sinus Iridum side
    Feature{17, 27, 10, 1.0},     // Mare Serenitatis
    Feature{8, 20, 6, 0.85},      // Serenitatis to Vaporum
    Feature{31, 9, 11, 1.0},      // Mare Tranquillitatis
    Feature{21, 4, 7, 0.9},       // Tranquillitatis, western bay
    Feature{40, 15, 6, 0.85},
    Feature{59, 17, 8, 1.0},      // Mare Crisium
    Feature{52, -6, 9, 0.85},     // Mare Fecunditatis
    Feature{44, -1, 6, 0.85},
    Feature{34, -14, 6, 0.9},     // Mare Nectaris
    Feature{-56, 30, 14, 0.9},    // Oceanus Procellarum, north
    Feature{-47, 14, 16, 0.95},   // Oceanus Procellarum, centre
    Feature{-57, -4, 13, 0.9},    // Oceanus Procellarum, south
    Feature{-38, 28, 7, 0.75},
    Feature{-30, 5, 8, 0.8},      // Mare Insularum
    Feature{-16, -20, 11, 0.85},  // Mare Nubium
    Feature{-25, -9, 7, 0.8},     // Mare Cognitum
    Feature{-39, -24, 7, 0.95},   // Mare Humorum
    Feature{4, 13, 5, 0.8},       // Mare Vaporum
    Feature{1, 2, 4, 0.6},        // Sinus Medii
    Feature{-36, 56, 5, 0.6},     // Mare Frigoris, a long thin band
    Feature{-24, 57, 5, 0.65},
    Feature{-12, 57, 5, 0.65},
    Feature{0, 57, 5, 0.65},
    Feature{12, 57, 5, 0.6},
    Feature{24, 56, 5, 0.6},
    Feature{-10, 52, 2.5, 0.8},   // Plato's dark floor
    Feature{-68, -5, 4, 0.9},     // Grimaldi
    Feature{86, 2, 6, 0.6},       // Mare Smythii and Marginis at the limb
};

// Young craters that shine at full Moon, with rays for the largest.
struct Crater {
    double longitude;
    double latitude;
    double radius;      // degrees of arc of the bright centre
    double brightness;  // added to the albedo at the centre
    double rays;        // reach of the rays in degrees, 0 for none
};

constexpr std::array kCraters{
    Crater{-11, -43, 3.0, 0.50, 35},  // Tycho
    Crater{-20, 10, 2.8, 0.40, 16},   // Copernicus
    Crater{-38, 8, 2.2, 0.35, 10},    // Kepler
    Crater{-47, 24, 2.0, 0.55, 0},    // Aristarchus
    Crater{61, -9, 2.5, 0.22, 0},     // Langrenus
    Crater{47, 29, 2.2, 0.15, 0},     // Posidonius
    Crater{27, -26, 2.4, 0.15, 0},    // Piccolomini
};

// Walled plains of the uplands, seen as a faint darker ring.
constexpr std::array kWalledPlains{
    Feature{-14, -58, 4.5, 0.10},     // Clavius
    Feature{-2, -9, 3.0, 0.08},       // Ptolemaeus
    Feature{-3, -18, 2.5, 0.08},      // Alphonsus and Arzachel
    Feature{14, -42, 3.0, 0.08},      // Maurolycus
    Feature{33, -52, 3.0, 0.08},
};

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Angular distance in degrees between two points of the sphere.
double separation(double lon1, double lat1, double lon2, double lat2)
{
    const double c = std::sin(lat1 * kDeg) * std::sin(lat2 * kDeg) +
                     std::cos(lat1 * kDeg) * std::cos(lat2 * kDeg) * std::cos((lon1 - lon2) * kDeg);
    return std::acos(std::clamp(c, -1.0, 1.0)) / kDeg;
}

// Cheap value noise on the sphere for the mottled highlands.
double hashNoise(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

double valueNoise(double x, double y)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double tx = smoothstep(0, 1, x - fx);
    const double ty = smoothstep(0, 1, y - fy);
    const double a = hashNoise(ix, iy) + (hashNoise(ix + 1, iy) - hashNoise(ix, iy)) * tx;
    const double b = hashNoise(ix, iy + 1) + (hashNoise(ix + 1, iy + 1) - hashNoise(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Brightness 0..1 of the full Moon at a point of the disc (u right, v up, radius 1).
double brightness(double u, double v)
{
    const double z = std::sqrt(std::max(0.0, 1 - u * u - v * v));
    const double latitude = std::asin(std::clamp(v, -1.0, 1.0)) / kDeg;
    const double longitude = std::atan2(u, z) / kDeg;

    // Ragged shores: the distance to a sea's centre is stretched by a slow noise.
    const double shore = 0.75 + 0.5 * valueNoise(longitude / 5 + 17, latitude / 5 + 3);
    double land = 1;
    for (const Feature& f : kMaria) {
        const double d = separation(longitude, latitude, f.longitude, f.latitude) * shore;
        land *= 1 - f.weight * (1 - smoothstep(f.radius * 0.6, f.radius * 1.35, d));
    }
    const double sea = 1 - land;

    const double highland = 0.84 + 0.10 * (valueNoise(longitude / 4, latitude / 4) - 0.5) +
                            0.06 * (valueNoise(longitude / 1.5 + 40, latitude / 1.5) - 0.5);
    const double mare = 0.42 + 0.08 * (valueNoise(longitude / 3 + 90, latitude / 3) - 0.5);
    double albedo = highland + (mare - highland) * sea;

    for (const Crater& c : kCraters) {
        const double d = separation(longitude, latitude, c.longitude, c.latitude);
        albedo += c.brightness * (1 - smoothstep(0, c.radius, d));
        albedo -= 0.10 * c.brightness * std::exp(-std::pow((d - 1.4 * c.radius) / (0.35 * c.radius), 2));
        if (c.rays > 0 && d < c.rays) {
            // Rays: narrow streaks at a few fixed bearings, fading with distance.
            const double bearing = std::atan2(longitude - c.longitude, latitude - c.latitude);
            const double streak = std::pow(std::max(0.0, std::cos(bearing * 7 + c.longitude)), 12) +
                                  std::pow(std::max(0.0, std::cos(bearing * 5 + 1.3)), 16);
            albedo += 0.16 * streak * (1 - d / c.rays) * smoothstep(c.radius, 2 * c.radius, d);
        }
    }
    for (const Feature& f : kWalledPlains) {
        const double d = separation(longitude, latitude, f.longitude, f.latitude);
        albedo -= f.weight * std::exp(-std::pow((d - f.radius) / (0.25 * f.radius), 2));
    }
    // A soft darkening towards the limb keeps the disc round to the eye.
    const double limb = 0.60 + 0.40 * std::pow(z, 0.5);
    return std::clamp(albedo * limb, 0.0, 1.0);
}

QImage drawPicture(const MoonSizeRow& row)
{
    QImage image(row.width, row.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The disc's pixels run from cx - r to cx + r, so its continuous radius is r + 1/2.
    const double radius = row.radius + 0.5;
    constexpr int kSamples = 4;
    for (int y = 0; y < row.height; ++y) {
        for (int x = 0; x < row.width; ++x) {
            if (!InMoonDisc(row, x, y))
                continue;
            double sum = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    double u = (x + (sx + 0.5) / kSamples - (row.centreX + 0.5)) / radius;
                    double v = -(y + (sy + 0.5) / kSamples - (row.centreY + 0.5)) / radius;
                    const double length = std::hypot(u, v);
                    if (length > 0.995) {  // the mask's rounded edge reaches a hair past the circle
                        u *= 0.995 / length;
                        v *= 0.995 / length;
                    }
                    sum += brightness(u, v);
                }
            }
            const double b = sum / (kSamples * kSamples);
            // Slightly warm highlands, slightly blue-grey seas.
            const int red = static_cast<int>(std::lround(255 * std::pow(b, 1.05)));
            const int green = static_cast<int>(std::lround(252 * std::pow(b, 1.08)));
            const int blue = static_cast<int>(std::lround(240 * std::pow(b, 1.10) + 8 * (1 - b)));
            image.setPixel(x, y, qRgb(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)));
        }
    }
    return image;
}

QImage drawMask(const MoonSizeRow& row)
{
    QImage mask(row.width, row.height, QImage::Format_MonoLSB);
    mask.setColorCount(2);
    mask.setColor(0, qRgb(255, 255, 255));
    mask.setColor(1, qRgb(0, 0, 0));
    mask.fill(0);
    for (int y = 0; y < row.height; ++y)
        for (int x = 0; x < row.width; ++x)
            if (InMoonDisc(row, x, y))
                mask.setPixel(x, y, 1);
    return mask;
}

}  // namespace

MoonSizeRow ScaledMoonSizeRow(TMoonSize size, int scale)
{
    MoonSizeRow row = MoonSizeInfo(size);
    if (scale <= 1)
        return row;
    // A pixel's centre x + 1/2 maps to (x + 1/2) * scale; the disc's edge r + 1/2 likewise.
    row.width *= scale;
    row.height *= scale;
    row.centreX = row.centreX * scale + scale / 2;
    row.centreY = row.centreY * scale + scale / 2;
    row.radius = row.radius * scale + (scale - 1) / 2;
    return row;
}

namespace {

QImage scaledCached(TMoonSize size, int scale, bool mask)
{
    static std::map<std::tuple<int, int, bool>, QImage> cache;
    const auto key = std::make_tuple(static_cast<int>(size), scale, mask);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    const MoonSizeRow row = ScaledMoonSizeRow(size, scale);
    return cache[key] = mask ? drawMask(row) : drawPicture(row);
}

}  // namespace

QImage ScaledMoonPicture(TMoonSize size, int scale)
{
    if (scale <= 1)
        return MoonPictureResource(QLatin1String(MoonSizeInfo(size).picture));
    return scaledCached(size, scale, false);
}

QImage ScaledMoonMask(TMoonSize size, int scale)
{
    if (scale <= 1)
        return MoonPictureResource(QLatin1String(MoonSizeInfo(size).mask));
    return scaledCached(size, scale, true);
}

QImage MoonPictureResource(const QString& name)
{
    static std::map<QString, QImage> cache;
    if (const auto found = cache.find(name); found != cache.end())
        return found->second;
    for (TMoonSize size : {ms64, ms32, ms16}) {
        const MoonSizeRow& row = MoonSizeInfo(size);
        if (name == QLatin1String(row.picture))
            return cache[name] = drawPicture(row);
        if (name == QLatin1String(row.mask))
            return cache[name] = drawMask(row);
    }
    return QImage();
}

}  // namespace moon
