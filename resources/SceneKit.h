#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

class QPainter;

// Small building blocks of the illustrated library pictures: one flat style (gradient sky,
// layered hills, simple plants) shared by the month pictures and the splash.
namespace resources::scene {

// A repeatable pseudo-random sequence, so every build draws the very same pictures.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
    double next();                          // in [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t m_state;
};

void sky(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom);
void sun(QPainter& p, QPointF c, double radius, const QColor& core, const QColor& glow);
void moon(QPainter& p, QPointF c, double radius, bool crescent);
void stars(QPainter& p, const QRectF& area, int count, std::uint32_t seed);
void cloud(QPainter& p, QPointF c, double scale, const QColor& colour);
// A range of rolling hills filling everything below a wavy line around `baseY`.
void hills(QPainter& p, const QRectF& r, double baseY, double amplitude, double waves,
           double phase, const QColor& top, const QColor& bottom);
// A foreground band (sand, a field) of a 200x150 picture: its top edge runs from the left edge
// at `leftY` to the right edge at `rightY` as a curve through c1 and c2; the fill is a gradient
// from `top` at `gradientY` to `bottom` at the foot.
void ground(QPainter& p, double leftY, QPointF c1, QPointF c2, double rightY, double gradientY,
            const QColor& top, const QColor& bottom);
void roundTree(QPainter& p, QPointF base, double height, const QColor& crown, std::uint32_t seed);
void bloomTree(QPainter& p, QPointF base, double height, const QColor& bloom, std::uint32_t seed);
void pine(QPainter& p, QPointF base, double height, const QColor& colour);
void araucaria(QPainter& p, QPointF base, double height, const QColor& colour);
void palm(QPainter& p, QPointF base, double height);
void leaf(QPainter& p, QPointF c, double size, double angleDeg, const QColor& colour);
void flower(QPainter& p, QPointF c, double radius, const QColor& petals, const QColor& centre);
void bird(QPainter& p, QPointF c, double size, const QColor& colour);
// The month's name on a soft pill in the lower-left corner.
void monthLabel(QPainter& p, const QRectF& r, const QString& text);
void frame(QPainter& p, const QRectF& r);

}  // namespace resources::scene
