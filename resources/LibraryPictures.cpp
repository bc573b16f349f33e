#include "resources/LibraryPictures.h"

#include "resources/IconPainter.h"
#include "resources/SceneKit.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <vector>

namespace resources {
namespace {

using namespace scene;
using Drawing = std::function<void(QPainter&, const QRectF&)>;

const QColor kCover(0x1f, 0x4b, 0x8a);
const QColor kPage(0xff, 0xff, 0xff);

// ---- the twelve months, southern hemisphere -------------------------------------------------

void janeiro(QPainter& p, const QRectF& r)  // high summer at the beach
{
    sky(p, r, QColor(0x3f, 0xa7, 0xf5), QColor(0xc4, 0xeb, 0xff));
    sun(p, {160, 32}, 15, QColor(0xff, 0xd2, 0x3f), QColor(0xff, 0xe8, 0x8a));
    cloud(p, {58, 34}, 0.8, QColor(0xff, 0xff, 0xff));
    // sea with a few wave glints
    QLinearGradient sea(0, 88, 0, 118);
    sea.setColorAt(0, QColor(0x13, 0x7c, 0xc4));
    sea.setColorAt(1, QColor(0x3c, 0xc4, 0xd8));
    p.fillRect(QRectF(0, 88, r.width(), 40), sea);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(20 + i * 31, 96 + (i % 3) * 6), QPointF(32 + i * 31, 96 + (i % 3) * 6));
    // sand
    ground(p, 112, {60, 104}, {130, 122}, 110, 105, QColor(0xfa, 0xe3, 0xa6), QColor(0xe9, 0xc2, 0x7a));
    palm(p, {30, 134}, 78);
    // beach umbrella
    p.setPen(QPen(QColor(0x6d, 0x4c, 0x2a), 2));
    p.drawLine(QPointF(150, 140), QPointF(143, 98));
    QPainterPath shade;
    shade.moveTo(118, 104);
    shade.quadTo(140, 74, 170, 92);
    shade.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe5, 0x39, 0x35));
    p.drawPath(shade);
    p.setBrush(QColor(0xff, 0xff, 0xff));
    QPainterPath stripe;
    stripe.moveTo(136, 99);
    stripe.quadTo(140, 84, 144, 81);
    stripe.quadTo(150, 86, 152, 95);
    stripe.closeSubpath();
    p.drawPath(stripe);
    bird(p, {96, 46}, 5, QColor(0x37, 0x47, 0x4f));
    bird(p, {110, 40}, 4, QColor(0x37, 0x47, 0x4f));
    monthLabel(p, r, QStringLiteral("Janeiro"));
}

void fevereiro(QPainter& p, const QRectF& r)  // carnival
{
    sky(p, r, QColor(0x2a, 0x12, 0x5e), QColor(0xd1, 0x3f, 0x8b));
    stars(p, QRectF(0, 0, 200, 60), 25, 7);
    // streamers
    const QColor tints[] = {QColor(0xff, 0xd5, 0x4f), QColor(0x4f, 0xc3, 0xf7), QColor(0x81, 0xe6, 0x5c),
                            QColor(0xff, 0x6e, 0x40), QColor(0xff, 0xff, 0xff)};
    Dice dice(21);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i) {
        QPainterPath s;
        const double x = 10 + i * 42;
        s.moveTo(x, -4);
        for (int k = 0; k < 4; ++k)
            s.cubicTo(x + 14, 10 + k * 36, x - 14, 22 + k * 36, x + 3, 36 + k * 36);
        p.setPen(QPen(tints[i], 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(s);
    }
    // confetti
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        p.setBrush(tints[i % 5]);
        const QPointF c(dice.range(0, 200), dice.range(0, 150));
        p.save();
        p.translate(c);
        p.rotate(dice.range(0, 180));
        p.drawRect(QRectF(-1.6, -0.9, 3.2, 1.8));
        p.restore();
    }
    // a festive mask with feathers
    const QPointF m(100, 82);
    for (int i = 0; i < 5; ++i) {
        const double a = (-150 + i * 30) * M_PI / 180;
        QPainterPath feather;
        const QPointF tip = m + QPointF(std::cos(a) * 46, std::sin(a) * 46 - 8);
        feather.moveTo(m + QPointF(0, -14));
        feather.quadTo(m + (tip - m) * 0.5 + QPointF(7, 0), tip);
        feather.quadTo(m + (tip - m) * 0.5 + QPointF(-7, 0), m + QPointF(0, -14));
        p.setBrush(tints[i]);
        p.drawPath(feather);
    }
    QPainterPath mask;
    mask.moveTo(m + QPointF(-44, -10));
    mask.cubicTo(m + QPointF(-30, -24), m + QPointF(-8, -18), m + QPointF(0, -10));
    mask.cubicTo(m + QPointF(8, -18), m + QPointF(30, -24), m + QPointF(44, -10));
    mask.cubicTo(m + QPointF(42, 14), m + QPointF(14, 20), m + QPointF(0, 6));
    mask.cubicTo(m + QPointF(-14, 20), m + QPointF(-42, 14), m + QPointF(-44, -10));
    QPainterPath eyes;
    eyes.addEllipse(m + QPointF(-20, -3), 10, 6);
    eyes.addEllipse(m + QPointF(20, -3), 10, 6);
    QLinearGradient gold(0, m.y() - 24, 0, m.y() + 20);
    gold.setColorAt(0, QColor(0xff, 0xe0, 0x82));
    gold.setColorAt(1, QColor(0xe0, 0x9a, 0x10));
    p.setBrush(gold);
    p.setPen(QPen(QColor(0x7a, 0x4a, 0x00), 1.2));
    p.drawPath(mask.subtracted(eyes));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd8, 0x1b, 0x60));
    for (int i = -2; i <= 2; ++i)
        p.drawEllipse(m + QPointF(i * 9, 11 - std::abs(i) * 1.5), 1.8, 1.8);
    monthLabel(p, r, QStringLiteral("Fevereiro"));
}

void marco(QPainter& p, const QRectF& r)  // summer rain and a rainbow
{
    sky(p, r, QColor(0x7f, 0x9c, 0xb8), QColor(0xd9, 0xe6, 0xee));
    // rainbow
    const QColor bands[] = {QColor(0xe5, 0x39, 0x35), QColor(0xfb, 0x8c, 0x00), QColor(0xfd, 0xd8, 0x35),
                            QColor(0x43, 0xa0, 0x47), QColor(0x1e, 0x88, 0xe5), QColor(0x8e, 0x24, 0xaa)};
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        QColor c = bands[i];
        c.setAlpha(170);
        p.setPen(QPen(c, 4.2, Qt::SolidLine, Qt::FlatCap));
        const double rr = 84 - i * 4;
        p.drawArc(QRectF(150 - rr, 125 - rr, 2 * rr, 2 * rr), 0, 180 * 16);
    }
    // rain cloud and rain
    p.setPen(QPen(QColor(0x5c, 0x7c, 0x9a), 1.2, Qt::SolidLine, Qt::RoundCap));
    Dice dice(3);
    for (int i = 0; i < 28; ++i) {
        const double x = dice.range(18, 100), y = dice.range(44, 112);
        p.drawLine(QPointF(x, y), QPointF(x - 2.5, y + 7));
    }
    cloud(p, {60, 38}, 1.45, QColor(0x9a, 0xaa, 0xb9));
    cloud(p, {115, 26}, 0.8, QColor(0xc4, 0xd0, 0xda));
    hills(p, r, 112, 10, 0.8, 0.5, QColor(0x7c, 0xb3, 0x42), QColor(0x55, 0x8b, 0x2f));
    hills(p, r, 130, 7, 1.3, 2.0, QColor(0x4c, 0x9a, 0x3c), QColor(0x2e, 0x6b, 0x2a));
    // a puddle
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa9, 0xc8, 0xe0, 200));
    p.drawEllipse(QPointF(140, 140), 22, 4);
    monthLabel(p, r, QStringLiteral("Março"));
}

void abril(QPainter& p, const QRectF& r)  // autumn begins: a tree turning orange
{
    sky(p, r, QColor(0x9f, 0xcd, 0xe8), QColor(0xfb, 0xe6, 0xc0));
    sun(p, {40, 34}, 12, QColor(0xff, 0xc1, 0x4d), QColor(0xff, 0xd9, 0x8a));
    hills(p, r, 100, 9, 0.7, 1.2, QColor(0xc9, 0xb0, 0x5c), QColor(0x9e, 0x8a, 0x3f));
    hills(p, r, 122, 8, 1.1, 3.1, QColor(0xa8, 0x8e, 0x3a), QColor(0x7d, 0x68, 0x2a));
    roundTree(p, {135, 128}, 92, QColor(0xe8, 0x6a, 0x17), 11);
    roundTree(p, {58, 118}, 40, QColor(0xd8, 0x9b, 0x1c), 5);
    Dice dice(17);
    const QColor fall[] = {QColor(0xe6, 0x51, 0x00), QColor(0xf5, 0x9e, 0x0b), QColor(0xc6, 0x28, 0x28)};
    for (int i = 0; i < 16; ++i)
        leaf(p, {dice.range(70, 195), dice.range(60, 146)}, dice.range(2.5, 4), dice.range(0, 180),
             fall[i % 3]);
    monthLabel(p, r, QStringLiteral("Abril"));
}

void maio(QPainter& p, const QRectF& r)  // late autumn evening over the harvest
{
    sky(p, r, QColor(0x6d, 0x5a, 0x9c), QColor(0xf8, 0xb8, 0x7a));
    sun(p, {150, 88}, 16, QColor(0xff, 0x9e, 0x40), QColor(0xff, 0xb3, 0x6b));
    hills(p, r, 94, 6, 0.6, 0.3, QColor(0x8d, 0x6e, 0x63), QColor(0x6d, 0x4c, 0x41));
    // golden field with furrows
    ground(p, 106, {70, 98}, {140, 112}, 102, 100, QColor(0xe8, 0xb9, 0x4a), QColor(0xb9, 0x7d, 0x1f));
    p.setPen(QPen(QColor(0xa0, 0x6a, 0x16, 140), 1.2));
    for (int i = -6; i < 12; ++i)
        p.drawLine(QPointF(100, 104), QPointF(i * 22, 150));
    // haystacks
    for (const QPointF& h : {QPointF(50, 124), QPointF(92, 116)}) {
        QPainterPath stack;
        stack.moveTo(h + QPointF(-14, 10));
        stack.quadTo(h + QPointF(-13, -16), h + QPointF(0, -17));
        stack.quadTo(h + QPointF(13, -16), h + QPointF(14, 10));
        stack.closeSubpath();
        QLinearGradient hay(h.x() - 14, 0, h.x() + 14, 0);
        hay.setColorAt(0, QColor(0xf6, 0xd3, 0x74));
        hay.setColorAt(1, QColor(0xb5, 0x7a, 0x22));
        p.setPen(QPen(QColor(0x8a, 0x5a, 0x14), 1));
        p.setBrush(hay);
        p.drawPath(stack);
        p.setPen(QPen(QColor(0x8a, 0x5a, 0x14), 1));
        p.drawLine(h + QPointF(-11, -2), h + QPointF(11, -2));
        p.drawLine(h + QPointF(-13, 5), h + QPointF(13, 5));
    }
    roundTree(p, {178, 112}, 36, QColor(0xc0, 0x5a, 0x1e), 9);
    bird(p, {60, 40}, 5, QColor(0x3e, 0x27, 0x23));
    bird(p, {74, 48}, 4, QColor(0x3e, 0x27, 0x23));
    bird(p, {86, 38}, 3.5, QColor(0x3e, 0x27, 0x23));
    monthLabel(p, r, QStringLiteral("Maio"));
}

void bunting(QPainter& p, QPointF a, QPointF b, double sag, int flags, std::uint32_t seed)
{
    const QColor tints[] = {QColor(0xe5, 0x39, 0x35), QColor(0xfd, 0xd8, 0x35), QColor(0x43, 0xa0, 0x47),
                            QColor(0x1e, 0x88, 0xe5), QColor(0xff, 0x70, 0x43), QColor(0xab, 0x47, 0xbc)};
    auto at = [&](double t) {
        return QPointF(a.x() + (b.x() - a.x()) * t,
                       a.y() + (b.y() - a.y()) * t + sag * 4 * t * (1 - t));
    };
    p.setPen(QPen(QColor(0xee, 0xee, 0xee), 0.8));
    QPainterPath line;
    line.moveTo(a);
    for (int i = 1; i <= 30; ++i)
        line.lineTo(at(i / 30.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < flags; ++i) {
        const double t0 = (i + 0.15) / flags, t1 = (i + 0.85) / flags;
        const QPointF l = at(t0), rr = at(t1);
        const QPointF tip = (l + rr) / 2 + QPointF(0, 10);
        QPainterPath flag;
        flag.moveTo(l);
        flag.lineTo(rr);
        flag.lineTo(rr + QPointF(0, 9));
        flag.lineTo(tip + QPointF(0, -3));
        flag.lineTo(l + QPointF(0, 9));
        flag.closeSubpath();
        p.setBrush(tints[(i + seed) % 6]);
        p.drawPath(flag);
    }
}

void junho(QPainter& p, const QRectF& r)  // festa junina: bonfire and little flags
{
    sky(p, r, QColor(0x0b, 0x16, 0x3a), QColor(0x33, 0x3f, 0x82));
    stars(p, QRectF(0, 0, 200, 90), 45, 61);
    moon(p, {176, 64}, 10, false);
    hills(p, r, 112, 7, 0.8, 1.0, QColor(0x1f, 0x3b, 0x2c), QColor(0x14, 0x28, 0x1d));
    bunting(p, {-5, 10}, {205, 18}, 18, 12, 0);
    bunting(p, {-5, 38}, {205, 30}, 16, 10, 3);
    // glow on the ground
    QRadialGradient glow(QPointF(100, 122), 70);
    glow.setColorAt(0, QColor(0xff, 0xa7, 0x26, 150));
    glow.setColorAt(1, QColor(0xff, 0xa7, 0x26, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(100, 122), 70, 44);
    // flames
    const QColor flameColours[] = {QColor(0xe6, 0x4a, 0x19), QColor(0xff, 0x98, 0x00), QColor(0xff, 0xeb, 0x3b)};
    for (int layer = 0; layer < 3; ++layer) {
        const double s = 1.0 - layer * 0.28;
        QPainterPath f;
        f.moveTo(100 - 20 * s, 124);
        f.cubicTo(100 - 26 * s, 104, 100 - 6 * s, 98, 100 - 8 * s, 78 + layer * 9);
        f.cubicTo(100 + 2 * s, 92, 100 + 8 * s, 86, 100 + 10 * s, 80 + layer * 8);
        f.cubicTo(100 + 28 * s, 100, 100 + 24 * s, 112, 100 + 20 * s, 124);
        f.closeSubpath();
        p.setBrush(flameColours[layer]);
        p.drawPath(f);
    }
    // crossed logs
    p.setPen(QPen(QColor(0x5d, 0x40, 0x37), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(74, 132), QPointF(126, 120));
    p.drawLine(QPointF(74, 120), QPointF(126, 132));
    p.setPen(QPen(QColor(0x8d, 0x6e, 0x63), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(76, 130), QPointF(124, 119));
    // sparks
    Dice dice(8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd5, 0x4f));
    for (int i = 0; i < 12; ++i)
        p.drawEllipse(QPointF(dice.range(80, 120), dice.range(52, 84)), 0.9, 0.9);
    monthLabel(p, r, QStringLiteral("Junho"));
}

void julho(QPainter& p, const QRectF& r)  // winter in the southern highlands
{
    sky(p, r, QColor(0x9c, 0xbf, 0xdc), QColor(0xee, 0xf5, 0xfb));
    sun(p, {48, 40}, 11, QColor(0xff, 0xf3, 0xd6), QColor(0xff, 0xff, 0xff));
    hills(p, r, 96, 10, 0.6, 2.2, QColor(0xb8, 0xcc, 0xdc), QColor(0x95, 0xae, 0xc4));
    araucaria(p, {30, 112}, 60, QColor(0x2f, 0x4f, 0x3f));
    araucaria(p, {150, 106}, 76, QColor(0x27, 0x45, 0x36));
    araucaria(p, {182, 112}, 50, QColor(0x33, 0x55, 0x44));
    hills(p, r, 122, 8, 1.0, 0.4, QColor(0xf4, 0xf8, 0xfb), QColor(0xd3, 0xe1, 0xec));
    // frost-covered grass tufts and snowflakes of a rare southern snowfall
    Dice dice(77);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor(255, 255, 255, static_cast<int>(dice.range(160, 255))));
        const double rr = dice.range(0.8, 1.8);
        p.drawEllipse(QPointF(dice.range(0, 200), dice.range(0, 115)), rr, rr);
    }
    // a cosy cabin with a smoking chimney
    p.setBrush(QColor(0x8d, 0x5a, 0x3b));
    p.drawRect(QRectF(84, 112, 34, 20));
    QPainterPath roof;
    roof.moveTo(80, 113);
    roof.lineTo(101, 96);
    roof.lineTo(122, 113);
    roof.closeSubpath();
    p.setBrush(QColor(0xf5, 0xf7, 0xfa));
    p.drawPath(roof);
    p.setBrush(QColor(0xff, 0xcc, 0x66));
    p.drawRect(QRectF(90, 118, 8, 7));
    p.setBrush(QColor(0x5d, 0x40, 0x37));
    p.drawRect(QRectF(104, 120, 8, 12));
    p.setBrush(QColor(0x6d, 0x4c, 0x41));
    p.drawRect(QRectF(110, 96, 5, 10));
    p.setBrush(QColor(255, 255, 255, 170));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(114 + i * 4, 90 - i * 7), 3 + i, 2.5 + i);
    monthLabel(p, r, QStringLiteral("Julho"));
}

void kite(QPainter& p, QPointF c, double s, const QColor& a, const QColor& b, double tilt)
{
    p.save();
    p.translate(c);
    p.rotate(tilt);
    QPainterPath body;
    body.moveTo(0, -s);
    body.lineTo(s * 0.7, 0);
    body.lineTo(0, s * 1.3);
    body.lineTo(-s * 0.7, 0);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(a);
    p.drawPath(body);
    QPainterPath half;
    half.moveTo(0, -s);
    half.lineTo(s * 0.7, 0);
    half.lineTo(0, s * 1.3);
    half.closeSubpath();
    p.setBrush(b);
    p.drawPath(half);
    // tail with bows
    QPainterPath tail;
    tail.moveTo(0, s * 1.3);
    tail.cubicTo(s * 0.8, s * 2.2, -s * 0.8, s * 2.8, s * 0.2, s * 3.8);
    p.setPen(QPen(QColor(0x37, 0x47, 0x4f), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    p.setPen(Qt::NoPen);
    p.setBrush(a);
    for (double t : {0.35, 0.7, 1.0}) {
        const QPointF q = tail.pointAtPercent(t);
        p.drawEllipse(q + QPointF(-1.6, 0), 1.6, 0.9);
        p.drawEllipse(q + QPointF(1.6, 0), 1.6, 0.9);
    }
    p.restore();
}

void agosto(QPainter& p, const QRectF& r)  // the windy month: kites
{
    sky(p, r, QColor(0x2a, 0x8c, 0xe6), QColor(0xb5, 0xe0, 0xff));
    // wind streaks
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        QPainterPath w;
        const double y = 22 + i * 17;
        w.moveTo(10 + i * 20, y);
        w.cubicTo(50 + i * 20, y - 6, 80 + i * 20, y + 6, 120 + i * 15, y);
        p.drawPath(w);
    }
    cloud(p, {160, 28}, 0.7, QColor(0xff, 0xff, 0xff));
    hills(p, r, 114, 9, 0.7, 4.0, QColor(0x8b, 0xc3, 0x4a), QColor(0x68, 0x9f, 0x38));
    hills(p, r, 132, 6, 1.2, 1.0, QColor(0x66, 0xbb, 0x6a), QColor(0x38, 0x8e, 0x3c));
    // strings down to the hill
    p.setPen(QPen(QColor(255, 255, 255, 200), 0.7));
    p.drawLine(QPointF(58, 52), QPointF(96, 134));
    p.drawLine(QPointF(128, 40), QPointF(100, 134));
    p.drawLine(QPointF(168, 72), QPointF(104, 134));
    kite(p, {58, 46}, 11, QColor(0xe5, 0x39, 0x35), QColor(0xff, 0xd5, 0x4f), -12);
    kite(p, {128, 34}, 13, QColor(0x8e, 0x24, 0xaa), QColor(0x26, 0xc6, 0xda), 10);
    kite(p, {168, 66}, 9, QColor(0xff, 0x6f, 0x00), QColor(0x43, 0xa0, 0x47), 18);
    monthLabel(p, r, QStringLiteral("Agosto"));
}

void setembro(QPainter& p, const QRectF& r)  // spring: ipês in bloom
{
    sky(p, r, QColor(0x7c, 0xc4, 0xf2), QColor(0xe6, 0xf7, 0xff));
    sun(p, {170, 28}, 12, QColor(0xff, 0xe0, 0x66), QColor(0xff, 0xf1, 0xb0));
    cloud(p, {60, 28}, 0.7, QColor(0xff, 0xff, 0xff));
    hills(p, r, 104, 9, 0.6, 0.9, QColor(0xa5, 0xd6, 0x6b), QColor(0x7c, 0xb3, 0x42));
    bloomTree(p, {60, 128}, 90, QColor(0xfb, 0xc0, 0x2d), 31);
    bloomTree(p, {150, 122}, 74, QColor(0xec, 0x6f, 0xa8), 44);
    hills(p, r, 132, 5, 1.4, 2.5, QColor(0x7c, 0xc5, 0x54), QColor(0x4c, 0x9a, 0x2a));
    Dice dice(5);
    for (int i = 0; i < 22; ++i)
        flower(p, {dice.range(6, 196), dice.range(132, 148)}, dice.range(1.8, 2.6),
               i % 2 ? QColor(0xfb, 0xc0, 0x2d) : QColor(0xff, 0xff, 0xff), QColor(0xe6, 0x51, 0x00));
    monthLabel(p, r, QStringLiteral("Setembro"));
}

void butterfly(QPainter& p, QPointF c, double s, const QColor& colour, double tilt)
{
    p.save();
    p.translate(c);
    p.rotate(tilt);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(-s * 0.6, -s * 0.4), s * 0.6, s * 0.55);
    p.drawEllipse(QPointF(s * 0.6, -s * 0.4), s * 0.6, s * 0.55);
    p.setBrush(colour.darker(120));
    p.drawEllipse(QPointF(-s * 0.45, s * 0.35), s * 0.4, s * 0.35);
    p.drawEllipse(QPointF(s * 0.45, s * 0.35), s * 0.4, s * 0.35);
    p.setBrush(QColor(0x26, 0x32, 0x38));
    p.drawRoundedRect(QRectF(-s * 0.12, -s * 0.8, s * 0.24, s * 1.5), s * 0.12, s * 0.12);
    p.restore();
}

void outubro(QPainter& p, const QRectF& r)  // spring meadow
{
    sky(p, r, QColor(0x64, 0xb5, 0xf6), QColor(0xe3, 0xf2, 0xfd));
    sun(p, {36, 30}, 12, QColor(0xff, 0xd5, 0x4f), QColor(0xff, 0xec, 0xb3));
    cloud(p, {140, 32}, 0.9, QColor(0xff, 0xff, 0xff));
    hills(p, r, 96, 8, 0.8, 2.8, QColor(0x9c, 0xcc, 0x65), QColor(0x7c, 0xb3, 0x42));
    hills(p, r, 118, 8, 1.0, 0.2, QColor(0x66, 0xbb, 0x6a), QColor(0x38, 0x8e, 0x3c));
    // sunflowers
    for (const QPointF& base : {QPointF(150, 140), QPointF(172, 144)}) {
        const double h = base.x() < 160 ? 44 : 34;
        p.setPen(QPen(QColor(0x33, 0x69, 0x1e), 2));
        p.drawLine(base, base + QPointF(0, -h));
        leaf(p, base + QPointF(5, -h * 0.45), 5, -30, QColor(0x55, 0x8b, 0x2f));
        p.setPen(Qt::NoPen);
        const QPointF head = base + QPointF(0, -h);
        p.setBrush(QColor(0xfb, 0xc0, 0x2d));
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            p.drawEllipse(head + QPointF(std::cos(a) * 7, std::sin(a) * 7), 3.4, 3.4);
        }
        p.setBrush(QColor(0x5d, 0x40, 0x37));
        p.drawEllipse(head, 5.5, 5.5);
    }
    Dice dice(99);
    const QColor petals[] = {QColor(0xe5, 0x39, 0x35), QColor(0xff, 0xff, 0xff), QColor(0xab, 0x47, 0xbc),
                             QColor(0xff, 0xb3, 0x00)};
    for (int i = 0; i < 40; ++i)
        flower(p, {dice.range(4, 140), dice.range(118, 148)}, dice.range(1.8, 3.0), petals[i % 4],
               QColor(0xff, 0xeb, 0x3b));
    butterfly(p, {70, 70}, 6, QColor(0xff, 0x8f, 0x00), -15);
    butterfly(p, {112, 58}, 5, QColor(0x29, 0xb6, 0xf6), 20);
    monthLabel(p, r, QStringLiteral("Outubro"));
}

void novembro(QPainter& p, const QRectF& r)  // jacarandás in a warm afternoon
{
    sky(p, r, QColor(0x8e, 0xa6, 0xe0), QColor(0xfd, 0xe2, 0xc8));
    sun(p, {160, 44}, 13, QColor(0xff, 0xcc, 0x66), QColor(0xff, 0xe0, 0xa3));
    cloud(p, {56, 34}, 0.9, QColor(0xf4, 0xf0, 0xff));
    hills(p, r, 104, 8, 0.7, 0.4, QColor(0x8b, 0xb1, 0x5a), QColor(0x66, 0x8f, 0x3a));
    bloomTree(p, {52, 130}, 84, QColor(0x95, 0x75, 0xcd), 12);
    bloomTree(p, {140, 126}, 70, QColor(0xb3, 0x8b, 0xe0), 27);
    bloomTree(p, {186, 118}, 40, QColor(0x86, 0x5f, 0xc0), 4);
    hills(p, r, 134, 4, 1.1, 1.7, QColor(0x7c, 0xa8, 0x4b), QColor(0x55, 0x8b, 0x2f));
    // petals fallen on the grass
    Dice dice(13);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 50; ++i) {
        p.setBrush(i % 2 ? QColor(0xb3, 0x9d, 0xdb) : QColor(0x95, 0x75, 0xcd));
        p.drawEllipse(QPointF(dice.range(0, 200), dice.range(130, 150)), 1.5, 1.0);
    }
    monthLabel(p, r, QStringLiteral("Novembro"));
}

void dezembro(QPainter& p, const QRectF& r)  // a summer Christmas night
{
    sky(p, r, QColor(0x0a, 0x19, 0x42), QColor(0x1f, 0x4f, 0x8a));
    stars(p, QRectF(0, 0, 200, 100), 60, 25);
    // the star of Bethlehem
    QPainterPath star;
    const QPointF sc(40, 28);
    for (int i = 0; i < 8; ++i) {
        const double rr = i % 2 == 0 ? 10 : 2.4;
        const double a = i * M_PI / 4 - M_PI / 2;
        const QPointF q = sc + QPointF(std::cos(a) * rr, std::sin(a) * rr);
        if (i == 0)
            star.moveTo(q);
        else
            star.lineTo(q);
    }
    star.closeSubpath();
    QRadialGradient sg(sc, 16);
    sg.setColorAt(0, QColor(255, 250, 220, 180));
    sg.setColorAt(1, QColor(255, 250, 220, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sg);
    p.drawEllipse(sc, 16, 16);
    p.setBrush(QColor(0xff, 0xf5, 0xc4));
    p.drawPath(star);
    hills(p, r, 118, 8, 0.8, 1.5, QColor(0x1b, 0x5e, 0x20), QColor(0x10, 0x3a, 0x14));
    // the tree, its lights and the star on top
    pine(p, {120, 136}, 104, QColor(0x2e, 0x7d, 0x32));
    Dice dice(4);
    const QColor lights[] = {QColor(0xff, 0x52, 0x52), QColor(0xff, 0xd7, 0x40), QColor(0x40, 0xc4, 0xff),
                             QColor(0xff, 0xff, 0xff)};
    for (int i = 0; i < 26; ++i) {
        const double t = dice.range(0.08, 0.92);
        const double y = 136 - 16 - t * 80;
        const double half = (1 - t) * 38 + 4;
        const QPointF c(120 + dice.range(-half, half) * 0.8, y);
        QRadialGradient lg(c, 3.2);
        QColor col = lights[i % 4];
        lg.setColorAt(0, col);
        col.setAlpha(0);
        lg.setColorAt(1, col);
        p.setBrush(lg);
        p.drawEllipse(c, 3.2, 3.2);
    }
    QPainterPath top;
    const QPointF tc(120, 33);
    for (int i = 0; i < 10; ++i) {
        const double rr = i % 2 == 0 ? 7 : 3;
        const double a = i * M_PI / 5 - M_PI / 2;
        const QPointF q = tc + QPointF(std::cos(a) * rr, std::sin(a) * rr);
        if (i == 0)
            top.moveTo(q);
        else
            top.lineTo(q);
    }
    top.closeSubpath();
    p.setBrush(QColor(0xff, 0xd5, 0x4f));
    p.drawPath(top);
    // presents
    const QColor boxes[] = {QColor(0xe5, 0x39, 0x35), QColor(0x1e, 0x88, 0xe5), QColor(0xfd, 0xd8, 0x35)};
    const QRectF gifts[] = {QRectF(97, 125, 16, 14), QRectF(136, 126, 15, 13), QRectF(153, 130, 12, 9)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(boxes[i]);
        p.drawRect(gifts[i]);
        p.setBrush(QColor(0xff, 0xff, 0xff));
        p.drawRect(QRectF(gifts[i].center().x() - 1, gifts[i].top(), 2, gifts[i].height()));
        p.drawRect(QRectF(gifts[i].left(), gifts[i].center().y() - 1, gifts[i].width(), 2));
    }
    monthLabel(p, r, QStringLiteral("Dezembro"));
}

// ---- splash, credits and the agenda window's decoration -------------------------------------

void title(QPainter& p, const QRectF& box, int pixelSize, const QColor& colour, const QString& text,
           bool bold, Qt::Alignment align)
{
    // Shrink the text until it fits its box, so no font substitution can cut a word off.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(bold);
    f.setPixelSize(pixelSize);
    while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(text) > box.width())
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, align, text);
}

void priorityStrip(QPainter& p, const QRectF& strip)
{
    const double w = strip.width() / 10;
    for (int i = 0; i < 10; ++i)
        p.fillRect(QRectF(strip.left() + i * w, strip.top(), w + 0.5, strip.height()),
                   detail::priorityFill(4 + i));
}

void korLogo(QPainter& p, const QRectF& r)
{
    sky(p, r, QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xef, 0xf8));
    // a quiet night tile with the moon behind the book, echoing the moon window
    QPainterPath tile;
    tile.addRoundedRect(QRectF(16, 28, 168, 168), 28, 28);
    QLinearGradient bg(0, 28, 0, 196);
    bg.setColorAt(0, QColor(0x1b, 0x2a, 0x55));
    bg.setColorAt(1, QColor(0x2f, 0x5f, 0xa8));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawPath(tile);
    p.save();
    p.setClipPath(tile);
    stars(p, QRectF(16, 28, 168, 80), 30, 99);
    moon(p, {156, 58}, 14, true);
    p.restore();
    p.save();
    p.translate(36, 48);
    detail::paintIcon(p, QStringLiteral("app"), 128);
    p.restore();
    title(p, QRectF(198, 64, 192, 54), 44, QColor(0x1f, 0x4b, 0x8a), QStringLiteral("Almanaquia"), true,
          Qt::AlignLeft | Qt::AlignVCenter);
    p.fillRect(QRectF(200, 120, 60, 3), QColor(0xf2, 0xa9, 0x1e));
    title(p, QRectF(200, 130, 190, 22), 15, QColor(0x45, 0x5a, 0x64), QStringLiteral("Agenda pessoal"),
          false, Qt::AlignLeft | Qt::AlignVCenter);
    title(p, QRectF(200, 152, 190, 22), 15, QColor(0x45, 0x5a, 0x64),
          QStringLiteral("Catálogo · Fases da Lua"), false, Qt::AlignLeft | Qt::AlignVCenter);
    priorityStrip(p, QRectF(0, r.bottom() - 8, r.width(), 8));
    frame(p, r);
}

void about(QPainter& p, const QRectF& r)
{
    sky(p, r, QColor(0x12, 0x20, 0x4a), QColor(0x3a, 0x6f, 0xb8));
    stars(p, QRectF(0, 0, 300, 120), 50, 5);
    moon(p, {272, 28}, 13, false);
    hills(p, r, 170, 8, 0.8, 1.3, QColor(0x23, 0x4f, 0x3a), QColor(0x13, 0x2e, 0x22));
    p.save();
    p.translate(16, 30);
    detail::paintIcon(p, QStringLiteral("app"), 76);
    p.restore();
    title(p, QRectF(102, 34, 150, 34), 28, Qt::white, QStringLiteral("Almanaquia"), true,
          Qt::AlignLeft | Qt::AlignVCenter);
    title(p, QRectF(104, 70, 190, 18), 12, QColor(0xd6, 0xe4, 0xf5),
          QStringLiteral("Agenda, catálogo de endereços"), false, Qt::AlignLeft | Qt::AlignVCenter);
    title(p, QRectF(104, 86, 190, 18), 12, QColor(0xd6, 0xe4, 0xf5), QStringLiteral("e fases da lua"), false,
          Qt::AlignLeft | Qt::AlignVCenter);
    title(p, QRectF(10, 132, 280, 18), 12, QColor(0xff, 0xf3, 0xc4),
          QStringLiteral("Feito com C++ e Qt, com carinho"), false, Qt::AlignHCenter | Qt::AlignVCenter);
    priorityStrip(p, QRectF(0, r.bottom() - 6, r.width(), 6));
    frame(p, r);
}

// Rings every kRingPitch rows, each wholly inside its own band, so the strip tiles seamlessly.
constexpr int kRingPitch = 20;

void espiral(QPainter& p, const QRectF& r)
{
    const double edge = 11;  // where the page begins
    QLinearGradient cover(0, 0, edge, 0);
    cover.setColorAt(0, kCover.darker(115));
    cover.setColorAt(1, kCover.lighter(110));
    p.fillRect(QRectF(0, 0, edge, r.height()), cover);
    QLinearGradient paper(edge, 0, r.width(), 0);
    paper.setColorAt(0, QColor(0xdf, 0xe5, 0xea));
    paper.setColorAt(0.35, kPage);
    paper.setColorAt(1, kPage);
    p.fillRect(QRectF(edge, 0, r.width() - edge, r.height()), paper);
    for (int y = 0; y < static_cast<int>(r.height()); y += kRingPitch) {
        const double cy = y + kRingPitch / 2.0;
        // the punched hole
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x37, 0x47, 0x4f));
        p.drawEllipse(QPointF(16, cy + 1), 2.6, 2.6);
        // the wire loop: from the hole around the cover's edge and back behind
        QPainterPath loop;
        loop.moveTo(16, cy + 1);
        loop.cubicTo(15, cy - 7, 3, cy - 7, 3, cy - 1);
        loop.cubicTo(3, cy + 3, 6, cy + 5, 9, cy + 5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x26, 0x32, 0x38), 4.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(loop);
        QLinearGradient metal(0, cy - 7, 0, cy + 5);
        metal.setColorAt(0, QColor(0xf5, 0xf7, 0xf9));
        metal.setColorAt(0.5, QColor(0xb0, 0xbe, 0xc5));
        metal.setColorAt(1, QColor(0x78, 0x90, 0x9c));
        p.setPen(QPen(QBrush(metal), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(loop);
    }
}

// The page corner folded over: the part beyond the fold shows the cover, the flap shows the
// back of the sheet with a soft shadow under it.
void dogEar(QPainter& p, const QRectF& r, bool top)
{
    p.fillRect(r, kPage);
    const double w = r.width(), h = r.height();
    const double a = w * 0.375;  // where the fold meets the outer edge
    auto Y = [&](double y) { return top ? y : h - y; };
    QPainterPath beyond;
    beyond.moveTo(a, Y(0));
    beyond.lineTo(w, Y(0));
    beyond.lineTo(w, Y(w - a));
    beyond.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kCover);
    p.drawPath(beyond);
    QPainterPath shadow;
    shadow.moveTo(a - 1, Y(0));
    shadow.lineTo(w, Y(w - a + 1));
    shadow.lineTo(a + 3, Y(w - a + 3));
    shadow.closeSubpath();
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawPath(shadow);
    QPainterPath flap;
    flap.moveTo(a, Y(0));
    flap.lineTo(w, Y(w - a));
    flap.lineTo(a, Y(w - a));
    flap.closeSubpath();
    QLinearGradient g(QPointF(a, Y(w - a)), QPointF((a + w) / 2, Y((w - a) / 2)));
    g.setColorAt(0, QColor(0xd5, 0xdc, 0xe3));
    g.setColorAt(1, QColor(0xf7, 0xf9, 0xfb));
    p.setBrush(g);
    p.drawPath(flap);
    p.setPen(QPen(QColor(0x9a, 0xa7, 0xb2), 1));
    p.drawLine(QPointF(a, Y(0)), QPointF(w, Y(w - a)));
}

struct Picture {
    const char* name;
    QSize size;
    Drawing draw;
};

const std::vector<Picture>& pictures()
{
    static const std::vector<Picture> list = {
        {"KorLogo.bmp", {400, 250}, korLogo},
        {"About.bmp", {300, 200}, about},
        {"espiral.bmp", {24, 600}, espiral},
        {"orelha_top.bmp", {32, 32}, [](QPainter& p, const QRectF& r) { dogEar(p, r, true); }},
        {"orelha_bot.bmp", {32, 32}, [](QPainter& p, const QRectF& r) { dogEar(p, r, false); }},
        {"cal_janeiro.bmp", {200, 150}, janeiro},
        {"cal_fevereiro.bmp", {200, 150}, fevereiro},
        {"cal_marco.bmp", {200, 150}, marco},
        {"cal_abril.bmp", {200, 150}, abril},
        {"cal_maio.bmp", {200, 150}, maio},
        {"cal_junho.bmp", {200, 150}, junho},
        {"cal_julho.bmp", {200, 150}, julho},
        {"cal_agosto.bmp", {200, 150}, agosto},
        {"cal_setembro.bmp", {200, 150}, setembro},
        {"cal_outubro.bmp", {200, 150}, outubro},
        {"cal_novembro.bmp", {200, 150}, novembro},
        {"cal_dezembro.bmp", {200, 150}, dezembro},
    };
    return list;
}

const Picture* find(const QString& fileName)
{
    for (const Picture& pic : pictures())
        if (fileName == QLatin1String(pic.name))
            return &pic;
    return nullptr;
}

}  // namespace

QStringList libraryPictureNames()
{
    QStringList names;
    for (const Picture& pic : pictures())
        names << QLatin1String(pic.name);
    return names;
}

QSize libraryPictureSize(const QString& fileName)
{
    const Picture* pic = find(fileName);
    return pic ? pic->size : QSize();
}

QImage libraryPicture(const QString& fileName)
{
    const Picture* pic = find(fileName);
    if (!pic)
        return {};
    QImage img(pic->size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    pic->draw(p, QRectF(QPointF(0, 0), QSizeF(pic->size)));
    p.end();
    // The month pictures get a thin frame only now, so a scene cannot paint over it.
    if (fileName.startsWith(QLatin1String("cal_"))) {
        QPainter f(&img);
        frame(f, QRectF(img.rect()));
    }
    return img;
}

QByteArray libraryPictureBmp(const QString& fileName)
{
    const QImage img = libraryPicture(fileName);
    if (img.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes a 32-bit image as a 24-bit BMP, the format the library's readers take.
    if (!img.save(&buffer, "BMP"))
        return {};
    return bytes;
}

QColor libraryCoverColor()
{
    return kCover;
}

}  // namespace resources
