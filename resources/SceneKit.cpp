#include "resources/SceneKit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace resources::scene {

double Dice::next()
{
    // xorshift32: small, and the same on every machine.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return (m_state & 0xffffffu) / double(0x1000000);
}

void sky(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void sun(QPainter& p, QPointF c, double radius, const QColor& core, const QColor& glow)
{
    QRadialGradient halo(c, radius * 2.6);
    QColor g0 = glow;
    g0.setAlpha(150);
    QColor g1 = glow;
    g1.setAlpha(0);
    halo.setColorAt(0.35, g0);
    halo.setColorAt(1, g1);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, radius * 2.6, radius * 2.6);
    QRadialGradient disc(c - QPointF(radius / 3, radius / 3), radius * 1.3);
    disc.setColorAt(0, core.lighter(125));
    disc.setColorAt(1, core);
    p.setBrush(disc);
    p.drawEllipse(c, radius, radius);
}

void moon(QPainter& p, QPointF c, double radius, bool crescent)
{
    QRadialGradient glow(c, radius * 2.4);
    glow.setColorAt(0.4, QColor(255, 250, 220, 70));
    glow.setColorAt(1, QColor(255, 250, 220, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, radius * 2.4, radius * 2.4);
    QPainterPath disc;
    disc.addEllipse(c, radius, radius);
    if (crescent) {
        QPainterPath bite;
        bite.addEllipse(c + QPointF(radius * 0.5, -radius * 0.2), radius * 0.9, radius * 0.9);
        disc = disc.subtracted(bite);
    }
    p.setBrush(QColor(0xfd, 0xf6, 0xd0));
    p.drawPath(disc);
    if (!crescent) {
        p.setBrush(QColor(0xe8, 0xdf, 0xb0));
        p.drawEllipse(c + QPointF(-radius * 0.3, -radius * 0.2), radius * 0.22, radius * 0.18);
        p.drawEllipse(c + QPointF(radius * 0.25, radius * 0.3), radius * 0.16, radius * 0.14);
    }
}

void stars(QPainter& p, const QRectF& area, int count, std::uint32_t seed)
{
    Dice dice(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(dice.range(area.left(), area.right()), dice.range(area.top(), area.bottom()));
        const double r = dice.range(0.4, 1.2);
        p.setBrush(QColor(255, 255, 240, static_cast<int>(dice.range(140, 255))));
        p.drawEllipse(c, r, r);
    }
}

void cloud(QPainter& p, QPointF c, double s, const QColor& colour)
{
    QPainterPath path;
    path.addEllipse(c + QPointF(-14 * s, 0), 10 * s, 7 * s);
    path.addEllipse(c + QPointF(-3 * s, -6 * s), 11 * s, 10 * s);
    path.addEllipse(c + QPointF(10 * s, -2 * s), 9 * s, 8 * s);
    path.addRoundedRect(QRectF(c.x() - 22 * s, c.y() - 2 * s, 40 * s, 9 * s), 4.5 * s, 4.5 * s);
    path.setFillRule(Qt::WindingFill);
    QLinearGradient g(0, c.y() - 16 * s, 0, c.y() + 7 * s);
    g.setColorAt(0, colour.lighter(108));
    g.setColorAt(1, colour.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path.simplified());
}

void ground(QPainter& p, double leftY, QPointF c1, QPointF c2, double rightY, double gradientY,
            const QColor& top, const QColor& bottom)
{
    constexpr double kWidth = 200;
    constexpr double kHeight = 150;
    QPainterPath band;
    band.moveTo(0, kHeight);
    band.lineTo(0, leftY);
    band.cubicTo(c1, c2, QPointF(kWidth, rightY));
    band.lineTo(kWidth, kHeight);
    band.closeSubpath();
    QLinearGradient fill(0, gradientY, 0, kHeight);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(band);
}

void hills(QPainter& p, const QRectF& r, double baseY, double amplitude, double waves,
           double phase, const QColor& top, const QColor& bottom)
{
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = r.left() + t * r.width();
        const double y = baseY - amplitude * (0.65 * std::sin(2 * M_PI * waves * t + phase) +
                                              0.35 * std::sin(2 * M_PI * waves * 2.3 * t + phase * 1.7));
        path.lineTo(x, y);
    }
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    QLinearGradient g(0, baseY - amplitude, 0, r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

namespace {

void trunk(QPainter& p, QPointF base, double height, double width, const QColor& colour)
{
    QPainterPath t;
    t.moveTo(base + QPointF(-width / 2, 0));
    t.lineTo(base + QPointF(-width / 4, -height));
    t.lineTo(base + QPointF(width / 4, -height));
    t.lineTo(base + QPointF(width / 2, 0));
    t.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(t);
}

}  // namespace

void roundTree(QPainter& p, QPointF base, double h, const QColor& crown, std::uint32_t seed)
{
    trunk(p, base, h * 0.55, h * 0.12, QColor(0x6b, 0x45, 0x2a));
    Dice dice(seed);
    const QPointF centre = base + QPointF(0, -h * 0.62);
    for (int i = 0; i < 7; ++i) {
        const QPointF c = centre + QPointF(dice.range(-h * 0.22, h * 0.22), dice.range(-h * 0.2, h * 0.12));
        const double r = h * dice.range(0.16, 0.24);
        QRadialGradient g(c - QPointF(r / 2, r / 2), r * 1.6);
        g.setColorAt(0, crown.lighter(120));
        g.setColorAt(1, crown.darker(115));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

void bloomTree(QPainter& p, QPointF base, double h, const QColor& bloom, std::uint32_t seed)
{
    const QColor bark(0x5d, 0x40, 0x37);
    trunk(p, base, h * 0.5, h * 0.1, bark);
    // a few branches spreading from the trunk's top
    QPen branch(bark, h * 0.035, Qt::SolidLine, Qt::RoundCap);
    p.setPen(branch);
    const QPointF fork = base + QPointF(0, -h * 0.48);
    p.drawLine(fork, fork + QPointF(-h * 0.22, -h * 0.2));
    p.drawLine(fork, fork + QPointF(h * 0.24, -h * 0.18));
    p.drawLine(fork, fork + QPointF(h * 0.02, -h * 0.28));
    p.setPen(Qt::NoPen);
    Dice dice(seed);
    const QPointF centre = base + QPointF(0, -h * 0.72);
    for (int i = 0; i < 70; ++i) {
        const double a = dice.range(0, 2 * M_PI);
        const double d = std::sqrt(dice.next());
        const QPointF c = centre + QPointF(std::cos(a) * d * h * 0.36, std::sin(a) * d * h * 0.2);
        QColor col = i % 3 == 0 ? bloom.lighter(125) : (i % 3 == 1 ? bloom : bloom.darker(112));
        p.setBrush(col);
        const double r = h * dice.range(0.035, 0.06);
        p.drawEllipse(c, r, r);
    }
}

void pine(QPainter& p, QPointF base, double h, const QColor& colour)
{
    trunk(p, base, h * 0.2, h * 0.1, QColor(0x5b, 0x3a, 0x24));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const double y0 = base.y() - h * 0.15 - i * h * 0.25;
        const double w = h * (0.42 - i * 0.1);
        QPainterPath tier;
        tier.moveTo(base.x() - w, y0);
        tier.lineTo(base.x(), y0 - h * 0.42);
        tier.lineTo(base.x() + w, y0);
        tier.closeSubpath();
        QLinearGradient g(base.x() - w, 0, base.x() + w, 0);
        g.setColorAt(0, colour.lighter(118));
        g.setColorAt(1, colour.darker(118));
        p.setBrush(g);
        p.drawPath(tier);
    }
}

void araucaria(QPainter& p, QPointF base, double h, const QColor& colour)
{
    // The Paraná pine: a tall bare trunk and a flat, cup-shaped crown of upturned branches.
    p.setPen(QPen(QColor(0x4a, 0x33, 0x26), h * 0.045, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(base, base + QPointF(0, -h * 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int tier = 0; tier < 3; ++tier) {
        const double y = base.y() - h * (0.62 + tier * 0.12);
        const double w = h * (0.42 - tier * 0.1);
        QPainterPath cup;
        cup.moveTo(base.x() - w, y - h * 0.1);
        cup.quadTo(base.x(), y + h * 0.12, base.x() + w, y - h * 0.1);
        cup.lineTo(base.x() + w * 0.9, y - h * 0.16);
        cup.quadTo(base.x(), y - h * 0.02, base.x() - w * 0.9, y - h * 0.16);
        cup.closeSubpath();
        p.drawPath(cup);
    }
}

void palm(QPainter& p, QPointF base, double h)
{
    const QColor bark(0x8d, 0x6e, 0x4c);
    QPainterPath stem;
    stem.moveTo(base);
    stem.quadTo(base + QPointF(h * 0.05, -h * 0.5), base + QPointF(h * 0.22, -h));
    p.setPen(QPen(bark, h * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    const QPointF top = base + QPointF(h * 0.22, -h);
    p.setPen(Qt::NoPen);
    const QColor fronds(0x2e, 0x8b, 0x3e);
    for (int i = 0; i < 6; ++i) {
        const double a = (-170 + i * 34) * M_PI / 180;
        const QPointF tip = top + QPointF(std::cos(a) * h * 0.45, std::sin(a) * h * 0.3 + h * 0.12);
        QPainterPath f;
        f.moveTo(top);
        f.quadTo(top + (tip - top) * 0.5 + QPointF(0, -h * 0.14), tip);
        f.quadTo(top + (tip - top) * 0.5 + QPointF(0, -h * 0.02), top);
        p.setBrush(i % 2 ? fronds : fronds.lighter(120));
        p.drawPath(f);
    }
    p.setBrush(QColor(0x6d, 0x4c, 0x2a));
    p.drawEllipse(top + QPointF(-h * 0.03, h * 0.04), h * 0.04, h * 0.04);
    p.drawEllipse(top + QPointF(h * 0.04, h * 0.05), h * 0.04, h * 0.04);
}

void leaf(QPainter& p, QPointF c, double size, double angleDeg, const QColor& colour)
{
    p.save();
    p.translate(c);
    p.rotate(angleDeg);
    QPainterPath l;
    l.moveTo(-size, 0);
    l.quadTo(0, -size * 0.7, size, 0);
    l.quadTo(0, size * 0.7, -size, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(l);
    p.setPen(QPen(colour.darker(140), std::max(0.6, size * 0.12)));
    p.drawLine(QPointF(-size, 0), QPointF(size * 0.8, 0));
    p.restore();
}

void flower(QPainter& p, QPointF c, double r, const QColor& petals, const QColor& centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(petals);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        p.drawEllipse(c + QPointF(std::cos(a) * r * 0.6, std::sin(a) * r * 0.6), r * 0.5, r * 0.5);
    }
    p.setBrush(centre);
    p.drawEllipse(c, r * 0.35, r * 0.35);
}

void bird(QPainter& p, QPointF c, double s, const QColor& colour)
{
    QPainterPath b;
    b.moveTo(c + QPointF(-s, -s * 0.3));
    b.quadTo(c + QPointF(-s * 0.45, -s * 0.7), c);
    b.quadTo(c + QPointF(s * 0.45, -s * 0.7), c + QPointF(s, -s * 0.3));
    p.setPen(QPen(colour, std::max(1.0, s * 0.22), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(b);
}

void monthLabel(QPainter& p, const QRectF& r, const QString& text)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QRectF pill(r.left() + 6, r.bottom() - 6 - 20, fm.horizontalAdvance(text) + 16, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 28, 45, 150));
    p.drawRoundedRect(pill, 10, 10);
    p.setPen(QColor(255, 255, 255));
    p.drawText(pill, Qt::AlignCenter, text);
}

void frame(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace resources::scene
