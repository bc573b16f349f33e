#include "resources/IconPainter.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace resources::detail {
namespace {

// One palette for every icon, so the toolbar reads as one family.
const QColor kInk(0x26, 0x32, 0x38);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kPaperShade(0xe3, 0xe9, 0xef);
const QColor kLine(0x9a, 0xa7, 0xb2);
const QColor kBlue(0x2f, 0x80, 0xed);
const QColor kNavy(0x1f, 0x4e, 0x8c);
const QColor kGreen(0x2e, 0xa4, 0x4f);
const QColor kRed(0xe5, 0x39, 0x35);
const QColor kYellow(0xf9, 0xc7, 0x40);
const QColor kGold(0xf2, 0xa9, 0x1e);
const QColor kOrange(0xfb, 0x8c, 0x00);
const QColor kGrey(0x90, 0xa4, 0xae);
const QColor kSteel(0x60, 0x72, 0x7d);
const QColor kWood(0xa0, 0x62, 0x2d);

// Maps the 16-unit design grid onto the pixel size being drawn. Outline widths are whole
// pixels, and the coordinates of outlined edges are snapped so a 1 px line covers exactly one
// pixel column instead of smearing over two.
class Pad {
public:
    Pad(QPainter& painter, int size)
        : p(painter), k(size / 16.0),
          lw(size < 32 ? 1.0 : size < 64 ? 2.0 : std::round(size / 24.0))
    {
        m_off = std::fmod(lw, 2.0) / 2.0;
    }

    QPainter& p;
    const qreal k;   // pixels per design unit
    const qreal lw;  // outline width in pixels

    qreal len(qreal u) const { return u * k; }
    qreal edge(qreal u) const { return std::round(u * k - m_off) + m_off; }
    QPointF pt(qreal x, qreal y) const { return {edge(x), edge(y)}; }
    QPointF free(qreal x, qreal y) const { return {x * k, y * k}; }
    QRectF box(qreal x, qreal y, qreal w, qreal h) const
    {
        const QPointF a = pt(x, y), b = pt(x + w, y + h);
        return {a, b};
    }
    // A fill-only bar (text lines, bands) on whole pixels, at least one pixel thick.
    QRectF bar(qreal x, qreal y, qreal w, qreal h) const
    {
        const qreal x0 = std::round(x * k), y0 = std::round(y * k);
        const qreal x1 = std::max(x0 + 1, std::round((x + w) * k));
        const qreal y1 = std::max(y0 + 1, std::round((y + h) * k));
        return {QPointF(x0, y0), QPointF(x1, y1)};
    }
    QPen outline(const QColor& c = kInk) const
    {
        QPen pen(c, lw);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }
    QPen stroke(const QColor& c, qreal units) const
    {
        QPen pen(c, std::max(1.0, std::round(units * k)));
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }
    // A vertical gradient over the design rows y0..y1.
    QLinearGradient vgrad(qreal y0, qreal y1, const QColor& top, const QColor& bottom) const
    {
        QLinearGradient g(0, y0 * k, 0, y1 * k);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        return g;
    }
    void fillOutlined(const QPainterPath& path, const QBrush& brush, const QColor& ink = kInk)
    {
        p.setPen(outline(ink));
        p.setBrush(brush);
        p.drawPath(path);
    }
    void circle(qreal cx, qreal cy, qreal r, const QBrush& brush, const QColor& ink = kInk)
    {
        p.setPen(outline(ink));
        p.setBrush(brush);
        p.drawEllipse(free(cx, cy), len(r), len(r));
    }
    QPainterPath polygon(std::initializer_list<std::pair<qreal, qreal>> pts) const
    {
        QPainterPath path;
        bool first = true;
        for (const auto& [x, y] : pts) {
            if (first)
                path.moveTo(pt(x, y));
            else
                path.lineTo(pt(x, y));
            first = false;
        }
        path.closeSubpath();
        return path;
    }
    QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r) const
    {
        QPainterPath path;
        path.addRoundedRect(box(x, y, w, h), len(r), len(r));
        return path;
    }

private:
    qreal m_off = 0;
};

}  // namespace

QColor priorityFill(int code)
{
    // BRANCA, AZUL, VERDE, AMARELA, VERMELHA, LARANJA, ROSA, MARROM, TEAL, PRETA
    static const QRgb fills[] = {0xffffff, 0x1e63d6, 0x1f9d3a, 0xf5d00f, 0xe02020,
                                 0xff7a00, 0xff69b4, 0x8b4513, 0x008080, 0x141414};
    if (code < 4 || code > 13)
        return {};
    return QColor::fromRgb(fills[code - 4]);
}

namespace {

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// ---- shared parts ----------------------------------------------------------------------------

// A sheet of paper with a folded top-right corner and a few text lines.
void page(Pad& d, qreal x0 = 2.5, qreal x1 = 12.5, bool lines = true)
{
    const qreal y0 = 1.5, y1 = 14.5, fold = 3.5;
    d.fillOutlined(d.polygon({{x0, y0}, {x1 - fold, y0}, {x1, y0 + fold}, {x1, y1}, {x0, y1}}),
                   d.vgrad(y0, y1, kPaper, kPaperShade));
    d.fillOutlined(d.polygon({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}}),
                   kPaperShade);
    if (!lines)
        return;
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kLine);
    const qreal step = d.k < 1.4 ? 2.5 : 2.0;
    for (qreal y = 6.5; y < y1 - 1.5; y += step)
        d.p.drawRect(d.bar(x0 + 2, y, (x1 - x0) - 4 - (y > 10 ? 2 : 0), 0.75));
}

// A wall-calendar sheet: red header with two binding rings and a grid of days.
void calendarPage(Pad& d, bool grid = true)
{
    const qreal x0 = 1.5, y0 = 2.5, x1 = 14.5, y1 = 14.5;
    d.fillOutlined(d.rounded(x0, y0, x1 - x0, y1 - y0, 1.2), d.vgrad(y0, y1, kPaper, kPaperShade));
    QPainterPath head;
    head.addRoundedRect(d.box(x0, y0, x1 - x0, 3.5), d.len(1.2), d.len(1.2));
    QPainterPath square;
    square.addRect(d.box(x0, y0 + 1.5, x1 - x0, 2));
    d.fillOutlined(head.united(square), d.vgrad(y0, y0 + 3.5, kRed.lighter(115), kRed));
    // The rings sit on the header's top edge.
    d.p.setPen(d.outline());
    d.p.setBrush(kSteel.lighter(150));
    for (qreal x : {5.0, 11.0})
        d.p.drawRoundedRect(d.box(x - 0.75, 1.0, 1.5, 3.0), d.len(0.75), d.len(0.75));
    if (!grid)
        return;
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kLine);
    const qreal cell = 2.5;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            d.p.drawRect(d.bar(3.25 + c * cell, 7.5 + r * cell, 1.5, 1.5));
}

// A round badge in the lower right corner that carries a small white symbol.
void badge(Pad& d, const QColor& fill, const std::function<void(Pad&)>& symbol, qreal cx = 11.7,
           qreal cy = 11.7, qreal r = 3.7)
{
    QRadialGradient g(d.free(cx - r / 3, cy - r / 3), d.len(r * 1.4));
    g.setColorAt(0, fill.lighter(125));
    g.setColorAt(1, fill);
    d.circle(cx, cy, r, g);
    symbol(d);
}

void plusSymbol(Pad& d, qreal cx = 11.7, qreal cy = 11.7)
{
    d.p.setPen(d.stroke(Qt::white, 1.3));
    d.p.drawLine(d.free(cx - 2, cy), d.free(cx + 2, cy));
    d.p.drawLine(d.free(cx, cy - 2), d.free(cx, cy + 2));
}

void crossSymbol(Pad& d, qreal cx = 11.7, qreal cy = 11.7)
{
    d.p.setPen(d.stroke(Qt::white, 1.3));
    d.p.drawLine(d.free(cx - 1.6, cy - 1.6), d.free(cx + 1.6, cy + 1.6));
    d.p.drawLine(d.free(cx - 1.6, cy + 1.6), d.free(cx + 1.6, cy - 1.6));
}

// A pencil lying from the lower left to the upper right, tip at (tx, ty).
void pencil(Pad& d, qreal tx, qreal ty, qreal length = 9.5)
{
    d.p.save();
    d.p.translate(d.free(tx, ty));
    d.p.rotate(-45);
    const qreal w = 1.6;  // half width
    QPainterPath body;
    body.moveTo(0, 0);
    body.lineTo(d.len(2.5), d.len(-w));
    body.lineTo(d.len(length), d.len(-w));
    body.lineTo(d.len(length), d.len(w));
    body.lineTo(d.len(2.5), d.len(w));
    body.closeSubpath();
    QLinearGradient g(0, d.len(-w), 0, d.len(w));
    g.setColorAt(0, kYellow.lighter(115));
    g.setColorAt(1, kGold);
    d.fillOutlined(body, g);
    // wooden cone, graphite tip and eraser
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(d.len(2.5), d.len(-w));
    cone.lineTo(d.len(2.5), d.len(w));
    cone.closeSubpath();
    d.fillOutlined(cone, QColor(0xf3, 0xd9, 0xb1));
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kInk);
    QPainterPath tip;
    tip.moveTo(0, 0);
    tip.lineTo(d.len(0.9), d.len(-0.6));
    tip.lineTo(d.len(0.9), d.len(0.6));
    tip.closeSubpath();
    d.p.drawPath(tip);
    QPainterPath rubber;
    rubber.addRect(QRectF(QPointF(d.len(length - 1.8), d.len(-w)), QPointF(d.len(length), d.len(w))));
    d.fillOutlined(rubber, QColor(0xf0, 0x8f, 0x9b));
    d.p.restore();
}

void printerBody(Pad& d)
{
    // paper going in at the back
    d.fillOutlined(d.polygon({{4.5, 1.5}, {11.5, 1.5}, {11.5, 6.5}, {4.5, 6.5}}), kPaper);
    // body
    d.fillOutlined(d.rounded(1.5, 5.5, 13, 6, 1.5), d.vgrad(5.5, 11.5, kGrey.lighter(130), kSteel));
    // paper coming out in front
    d.fillOutlined(d.polygon({{4.5, 9.5}, {11.5, 9.5}, {11.5, 14.5}, {4.5, 14.5}}),
                   d.vgrad(9.5, 14.5, kPaper, kPaperShade));
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kLine);
    d.p.drawRect(d.bar(6, 11.5, 4, 0.75));
    if (d.k >= 1.4)
        d.p.drawRect(d.bar(6, 13, 3, 0.75));
    d.p.setBrush(QColor(0x6b, 0xe0, 0x7c));
    d.p.drawEllipse(d.free(12.6, 7.4), d.len(0.8), d.len(0.8));
}

void gear(Pad& d, qreal cx, qreal cy, qreal r, const QColor& fill)
{
    QPainterPath teeth;
    const int n = 8;
    for (int i = 0; i < n * 2; ++i) {
        const qreal a = i * M_PI / n;
        const qreal rr = (i % 2 == 0) ? r : r * 0.72;
        const qreal a0 = a - M_PI / (n * 2.0) * 0.9, a1 = a + M_PI / (n * 2.0) * 0.9;
        const QPointF p0 = d.free(cx + rr * std::cos(a0), cy + rr * std::sin(a0));
        const QPointF p1 = d.free(cx + rr * std::cos(a1), cy + rr * std::sin(a1));
        if (i == 0)
            teeth.moveTo(p0);
        else
            teeth.lineTo(p0);
        teeth.lineTo(p1);
    }
    teeth.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(d.free(cx, cy), d.len(r * 0.32), d.len(r * 0.32));
    d.fillOutlined(teeth.subtracted(hole), fill);
}

// A circular arrow (repetition) around (cx, cy).
void circularArrow(Pad& d, qreal cx, qreal cy, qreal r)
{
    const QRectF arc(d.free(cx - r, cy - r), d.free(cx + r, cy + r));
    d.p.setBrush(Qt::NoBrush);
    d.p.setPen(d.stroke(Qt::white, 1.2));
    d.p.drawArc(arc, 60 * 16, 270 * 16);
    // the arrow head sits where the arc ends
    const qreal a = (60.0 + 270.0) * M_PI / 180.0;
    const QPointF tip = d.free(cx + r * std::cos(a), cy - r * std::sin(a));
    QPainterPath head;
    head.moveTo(tip + QPointF(d.len(1.6), d.len(-0.4)));
    head.lineTo(tip + QPointF(d.len(-0.6), d.len(-1.6)));
    head.lineTo(tip + QPointF(d.len(-0.3), d.len(1.3)));
    head.closeSubpath();
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(Qt::white);
    d.p.drawPath(head);
}

void padlock(Pad& d, bool open)
{
    // An open lock shows its shackle lifted clear of the body on the left side.
    const qreal drop = open ? 1.0 : 0.0;
    const qreal ringTop = open ? 1.7 : 2.5;
    const QRectF ring(d.free(4.5, ringTop), d.free(11.5, ringTop + 7.0));
    const qreal mid = ringTop + 3.5;
    QPainterPath shackle;
    shackle.moveTo(d.free(4.5, open ? mid + 0.6 : 8.5));
    shackle.lineTo(d.free(4.5, mid));
    shackle.arcTo(ring, 180, -180);
    shackle.lineTo(d.free(11.5, 8.5 + drop));
    d.p.setBrush(Qt::NoBrush);
    d.p.setPen(QPen(kInk, d.len(2.2) + 2 * d.lw, Qt::SolidLine, Qt::FlatCap));
    d.p.drawPath(shackle);
    d.p.setPen(QPen(kGrey.lighter(125), d.len(2.2), Qt::SolidLine, Qt::FlatCap));
    d.p.drawPath(shackle);
    const qreal top = 7.5 + drop;
    d.fillOutlined(d.rounded(2.5, top, 11, 14.5 - top + (open ? 0.5 : 0), 1.5),
                   d.vgrad(top, 14.5, kYellow.lighter(110), kGold));
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kInk);
    const qreal cy = top + 3.0;
    d.p.drawEllipse(d.free(8, cy), d.len(1.1), d.len(1.1));
    d.p.drawRect(QRectF(d.free(7.5, cy + 0.2), d.free(8.5, cy + 2.4)));
}

void crescent(Pad& d, qreal cx, qreal cy, qreal r)
{
    QPainterPath disc;
    disc.addEllipse(d.free(cx, cy), d.len(r), d.len(r));
    QPainterPath bite;
    bite.addEllipse(d.free(cx + r * 0.55, cy - r * 0.25), d.len(r * 0.85), d.len(r * 0.85));
    QRadialGradient g(d.free(cx - r / 2, cy), d.len(r * 1.6));
    g.setColorAt(0, QColor(0xff, 0xf3, 0xb0));
    g.setColorAt(1, kYellow);
    d.fillOutlined(disc.subtracted(bite), g);
}

// ---- tree icons -----------------------------------------------------------------------------

void clockFace(Pad& d, const QColor& tint)
{
    QRadialGradient rim(d.free(6, 5), d.len(9));
    rim.setColorAt(0, tint.lighter(130));
    rim.setColorAt(1, tint.darker(110));
    d.circle(8, 8, 6.6, rim);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(mix(kPaper, tint, 0.12));
    d.p.drawEllipse(d.free(8, 8), d.len(4.9), d.len(4.9));
    if (d.k >= 1.4) {
        d.p.setBrush(mix(kInk, tint, 0.3));
        for (int i = 0; i < 12; i += 3) {
            const qreal a = i * M_PI / 6;
            d.p.drawEllipse(d.free(8 + 4.0 * std::cos(a), 8 + 4.0 * std::sin(a)), d.len(0.45),
                            d.len(0.45));
        }
    }
    d.p.setPen(d.stroke(kInk, 1.2));
    d.p.drawLine(d.free(8, 8), d.free(8, 4.6));
    d.p.setPen(d.stroke(kInk, 1.0));
    d.p.drawLine(d.free(8, 8), d.free(10.9, 9.4));
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kRed);
    d.p.drawEllipse(d.free(8, 8), d.len(0.8), d.len(0.8));
}

// A round gem in a priority colour; white and black get their own rims so both stand out on
// light and on dark backgrounds.
void gem(Pad& d, const QColor& c)
{
    const bool white = c.lightness() > 240;
    const bool black = c.lightness() < 40;
    const QColor rimColour = white ? QColor(0x6d, 0x7b, 0x86) : black ? QColor(0x00, 0x00, 0x00)
                                                                       : c.darker(170);
    QRadialGradient g(d.free(6.3, 6.0), d.len(8.5));
    g.setColorAt(0, black ? QColor(0x40, 0x40, 0x40) : white ? kPaper : c.lighter(135));
    g.setColorAt(0.55, white ? QColor(0xf4, 0xf6, 0xf8) : c);
    g.setColorAt(1, white ? QColor(0xd5, 0xdc, 0xe2) : c.darker(black ? 100 : 125));
    d.circle(8, 8, 6.4, g, rimColour);
    if (black) {
        d.p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1.0));
        d.p.setBrush(Qt::NoBrush);
        d.p.drawEllipse(d.free(8, 8), d.len(6.4) - d.lw, d.len(6.4) - d.lw);
    }
    // the glint of light that makes it read as a gem
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(QColor(255, 255, 255, white ? 255 : black ? 110 : 150));
    d.p.drawEllipse(d.free(6.0, 5.4), d.len(2.0), d.len(1.3));
}

void dayNode(Pad& d)
{
    calendarPage(d, false);
    // A bold day number stands for "the day".
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kInk);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(7, static_cast<int>(std::lround(d.len(7.5)))));
    d.p.setFont(f);
    d.p.setPen(kInk);
    d.p.drawText(QRectF(d.free(1.5, 6.0), d.free(14.5, 14.5)), Qt::AlignCenter,
                 QStringLiteral("1"));
}

// ---- command icons --------------------------------------------------------------------------

void floppy(Pad& d)
{
    d.fillOutlined(d.polygon({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}),
                   d.vgrad(1.5, 14.5, kBlue.lighter(115), kNavy));
    // metal shutter
    d.fillOutlined(d.polygon({{4.5, 1.5}, {11.5, 1.5}, {11.5, 6.5}, {4.5, 6.5}}),
                   d.vgrad(1.5, 6.5, QColor(0xe8, 0xee, 0xf2), kGrey));
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kInk);
    d.p.drawRect(d.bar(9, 2.5, 1.5, 3));
    // label
    d.fillOutlined(d.rounded(3.5, 8.5, 9, 6, 0.6), kPaper);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kLine);
    d.p.drawRect(d.bar(5, 10.5, 6, 0.75));
    if (d.k >= 1.4)
        d.p.drawRect(d.bar(5, 12.3, 4, 0.75));
}

void folder(Pad& d)
{
    const QColor back(0xe0, 0x9b, 0x1a), front(0xfc, 0xc9, 0x4d);
    d.fillOutlined(d.polygon({{1.5, 2.5}, {6.0, 2.5}, {7.5, 4.0}, {13.5, 4.0}, {13.5, 13.5},
                              {1.5, 13.5}}),
                   d.vgrad(2.5, 13.5, back.lighter(110), back.darker(110)));
    // a sheet peeking out
    d.fillOutlined(d.polygon({{3.5, 5.5}, {12.0, 5.5}, {12.0, 10}, {3.5, 10}}), kPaper);
    d.fillOutlined(d.polygon({{3.5, 7.5}, {15.0, 7.5}, {13.0, 13.5}, {1.5, 13.5}}),
                   d.vgrad(7.5, 13.5, front.lighter(108), front));
}

void door(Pad& d)
{
    // frame
    d.fillOutlined(d.polygon({{2.5, 1.5}, {11.5, 1.5}, {11.5, 14.5}, {2.5, 14.5}}), kInk.lighter(160));
    // door leaf, ajar
    d.fillOutlined(d.polygon({{2.5, 1.5}, {8.5, 2.5}, {8.5, 15.0}, {2.5, 14.5}}),
                   d.vgrad(1.5, 14.5, kWood.lighter(125), kWood));
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kYellow);
    d.p.drawEllipse(d.free(7.2, 8.6), d.len(0.8), d.len(0.8));
    // exit arrow
    QPainterPath arrow;
    arrow.moveTo(d.free(9.0, 7.0));
    arrow.lineTo(d.free(12.0, 7.0));
    arrow.lineTo(d.free(12.0, 5.0));
    arrow.lineTo(d.free(15.0, 8.2));
    arrow.lineTo(d.free(12.0, 11.4));
    arrow.lineTo(d.free(12.0, 9.4));
    arrow.lineTo(d.free(9.0, 9.4));
    arrow.closeSubpath();
    d.fillOutlined(arrow, d.vgrad(5, 11.4, kRed.lighter(120), kRed));
}

void addressBook(Pad& d)
{
    const QColor cover(0x1e, 0x9e, 0x8e);
    // index tabs on the right edge
    const QColor tabs[] = {kRed, kYellow, kBlue};
    for (int i = 0; i < 3; ++i)
        d.fillOutlined(d.rounded(12.0, 3.0 + i * 3.5, 2.5, 2.5, 0.5), tabs[i]);
    d.fillOutlined(d.rounded(2.5, 1.5, 10.5, 13, 1.2), d.vgrad(1.5, 14.5, cover.lighter(120), cover.darker(115)));
    // binding strip
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(cover.darker(150));
    d.p.drawRect(QRectF(d.pt(2.5, 1.5) + QPointF(d.lw / 2, d.lw / 2), d.pt(4.5, 14.5) - QPointF(0, d.lw / 2)));
    // person
    d.p.setBrush(kPaper);
    d.p.drawEllipse(d.free(8.6, 6.0), d.len(1.9), d.len(1.9));
    QPainterPath body;
    body.moveTo(d.free(5.2, 12.3));
    body.cubicTo(d.free(5.2, 8.0), d.free(12.0, 8.0), d.free(12.0, 12.3));
    body.closeSubpath();
    d.p.drawPath(body);
}

void treeRow(Pad& d, qreal x, qreal y, bool expanded, bool box, const QColor& c)
{
    if (box) {
        d.p.setPen(d.outline());
        d.p.setBrush(kPaper);
        d.p.drawRect(d.box(x, y - 2, 4, 4));
        d.p.setPen(d.stroke(kInk, 0.8));
        d.p.drawLine(d.free(x + 1, y), d.free(x + 3, y));
        if (!expanded)
            d.p.drawLine(d.free(x + 2, y - 1), d.free(x + 2, y + 1));
    }
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(c);
    d.p.drawRoundedRect(d.bar(x + 5, y - 1, 15.0 - (x + 5), 2), d.len(0.6), d.len(0.6));
}

void expandedTree(Pad& d)
{
    d.p.setPen(d.stroke(kGrey.darker(120), 0.8));
    d.p.drawLine(d.pt(2.5, 6.0), d.pt(2.5, 13.5));
    d.p.drawLine(d.pt(2.5, 9.5), d.pt(5.5, 9.5));
    d.p.drawLine(d.pt(2.5, 13.5), d.pt(5.5, 13.5));
    treeRow(d, 0.5, 3.5, true, true, kBlue);
    treeRow(d, 1.5, 9.5, true, false, kGreen);
    treeRow(d, 1.5, 13.5, true, false, kOrange);
}

void collapsedTree(Pad& d)
{
    // rows on half units, so the 1 px plus signs fall on whole pixel rows at 16 px
    treeRow(d, 0.5, 3.5, false, true, kBlue);
    treeRow(d, 0.5, 8.5, false, true, kGreen);
    treeRow(d, 0.5, 13.5, false, true, kOrange);
}

void helpIcon(Pad& d)
{
    QRadialGradient g(d.free(6, 5), d.len(10));
    g.setColorAt(0, kBlue.lighter(130));
    g.setColorAt(1, kNavy);
    d.circle(8, 8, 6.6, g);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(8, static_cast<int>(std::lround(d.len(10.5)))));
    d.p.setFont(f);
    d.p.setPen(Qt::white);
    d.p.drawText(QRectF(d.free(0, 0.3), d.free(16, 16.3)), Qt::AlignCenter, QStringLiteral("?"));
}

void swatches(Pad& d)
{
    const QColor cs[] = {kRed, kYellow, kGreen, kBlue};
    const qreal xy[][2] = {{1.5, 1.5}, {8.5, 1.5}, {1.5, 8.5}, {8.5, 8.5}};
    for (int i = 0; i < 4; ++i)
        d.fillOutlined(d.rounded(xy[i][0], xy[i][1], 6, 6, 1.5),
                       d.vgrad(xy[i][1], xy[i][1] + 6, cs[i].lighter(125), cs[i]));
}

// ---- the program's own pictures ---------------------------------------------------------------

// The program's icon: a spiral-bound agenda with a calendar label and a ribbon bookmark.
void agenda(Pad& d)
{
    // the page block behind the cover
    d.fillOutlined(d.rounded(4.5, 2.0, 10.0, 12.5, 1.0), d.vgrad(2, 14.5, kPaper, kPaperShade));
    const QColor cover(0x24, 0x5b, 0xa8);
    d.fillOutlined(d.rounded(2.5, 1.5, 10.5, 13.0, 1.4),
                   d.vgrad(1.5, 14.5, cover.lighter(125), cover.darker(130)));
    // ribbon bookmark hanging out below
    d.fillOutlined(d.polygon({{10.0, 13.0}, {11.8, 13.0}, {11.8, 15.8}, {10.9, 15.0}, {10.0, 15.8}}),
                   kRed);
    // calendar label on the cover
    d.fillOutlined(d.rounded(5.5, 3.5, 6.0, 6.0, 0.6), kPaper);
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(kRed);
    d.p.drawRect(QRectF(d.pt(5.5, 3.5) + QPointF(d.lw / 2, d.lw / 2), d.pt(11.5, 5.5)));
    d.p.setBrush(kLine);
    if (d.k >= 1.4) {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                d.p.drawRect(d.bar(6.4 + c * 1.8, 6.3 + r * 1.5, 0.9, 0.8));
    } else {
        d.p.drawRect(d.bar(6.5, 6.5, 4, 1));
    }
    if (d.k >= 1.9)
        crescent(d, 8.4, 11.6, 1.6);
    // spiral rings over the left edge
    for (qreal y : {3.0, 6.0, 9.0, 12.0}) {
        if (d.k < 1.9) {
            // too small for outlined loops: a light wire over a dark shadow, one pixel each
            d.p.setPen(Qt::NoPen);
            d.p.setBrush(QColor(0xe4, 0xea, 0xee));
            d.p.drawRect(d.bar(0.5, y, 4.0, 1.0 / d.k));
            d.p.setBrush(kInk);
            d.p.drawRect(d.bar(0.5, y + 1.0 / d.k, 4.0, 1.0 / d.k));
            continue;
        }
        d.p.setPen(d.outline());
        d.p.setBrush(QColor(0xd5, 0xdd, 0xe3));
        d.p.drawRoundedRect(d.box(1.0, y, 3.0, 1.5), d.len(0.75), d.len(0.75));
    }
}

// Animation frames 1..5: the agenda with an alert badge that swells and glows.
void agendaAlert(Pad& d, int n)
{
    agenda(d);
    const qreal r = 2.3 + 0.28 * n;
    const QPointF c = d.free(12.6, 3.6);
    QRadialGradient glow(c, d.len(r + 2.2));
    glow.setColorAt(0.45, QColor(0xff, 0x8a, 0x00, 40 + 30 * n));
    glow.setColorAt(1, QColor(0xff, 0x8a, 0x00, 0));
    d.p.setPen(Qt::NoPen);
    d.p.setBrush(glow);
    d.p.drawEllipse(c, d.len(r + 2.2), d.len(r + 2.2));
    QRadialGradient g(c - QPointF(d.len(r / 3), d.len(r / 3)), d.len(r * 1.5));
    g.setColorAt(0, QColor(0xff, 0x7a, 0x59));
    g.setColorAt(1, kRed.darker(110));
    d.circle(12.6, 3.6, r, g, kRed.darker(170));
    d.p.setPen(d.stroke(Qt::white, 0.9));
    d.p.drawLine(d.free(12.6, 3.6 - r * 0.55), d.free(12.6, 3.6 + r * 0.12));
    d.p.drawPoint(d.free(12.6, 3.6 + r * 0.5));
}

// The "Arquivo PROTEGIDO" key: a gold key lying diagonally.
void protectionKeyShape(Pad& d)
{
    d.p.save();
    d.p.translate(d.free(5.0, 5.0));
    d.p.rotate(45);
    QPainterPath key;
    key.addEllipse(QPointF(0, 0), d.len(3.6), d.len(3.6));
    QPainterPath shaft;
    shaft.addRect(QRectF(QPointF(d.len(3.0), d.len(-1.0)), QPointF(d.len(13.5), d.len(1.0))));
    shaft.addRect(QRectF(QPointF(d.len(9.6), d.len(0.5)), QPointF(d.len(11.0), d.len(3.0))));
    shaft.addRect(QRectF(QPointF(d.len(12.0), d.len(0.5)), QPointF(d.len(13.5), d.len(3.6))));
    key = key.united(shaft);
    QPainterPath hole;
    hole.addEllipse(QPointF(d.len(-0.6), 0), d.len(1.4), d.len(1.4));
    key = key.subtracted(hole);
    QLinearGradient g(0, d.len(-3.6), 0, d.len(3.6));
    g.setColorAt(0, QColor(0xff, 0xe0, 0x7a));
    g.setColorAt(1, QColor(0xd4, 0x8c, 0x0c));
    d.fillOutlined(key, g, QColor(0x5a, 0x3c, 0x00));
    d.p.restore();
}

void statusDotShape(Pad& d, bool modified)
{
    const QColor c = modified ? QColor(0xe5, 0x2b, 0x2b) : QColor(0x2e, 0xb8, 0x4f);
    QRadialGradient g(d.free(6.2, 5.6), d.len(9));
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(0.6, c);
    g.setColorAt(1, c.darker(130));
    d.circle(8, 8, 6.8, g, c.darker(200));
}

using Painter = std::function<void(Pad&)>;

const QHash<QString, Painter>& painters()
{
    static const QHash<QString, Painter> table = [] {
        QHash<QString, Painter> t;
        t.insert(QStringLiteral("tree/0"), dayNode);
        t.insert(QStringLiteral("tree/1"), [](Pad& d) { clockFace(d, QColor(0x9e, 0xa9, 0xb1)); });
        t.insert(QStringLiteral("tree/2"), [](Pad& d) { clockFace(d, kGold); });
        t.insert(QStringLiteral("tree/3"), [](Pad& d) { clockFace(d, kBlue); });
        for (int code = 4; code <= 13; ++code) {
            const QColor c = priorityFill(code);
            t.insert(QStringLiteral("tree/%1").arg(code), [c](Pad& d) { gem(d, c); });
        }
        t.insert(QStringLiteral("Menu_Novo"), [](Pad& d) {
            page(d, 2.5, 12.5, false);
            // a spark of newness
            QPainterPath star;
            const qreal cx = 6.2, cy = 7.6;
            for (int i = 0; i < 8; ++i) {
                const qreal r = (i % 2 == 0) ? 4.2 : 1.3;
                const qreal a = i * M_PI / 4 - M_PI / 2;
                const QPointF q = d.free(cx + r * std::cos(a), cy + r * std::sin(a));
                if (i == 0)
                    star.moveTo(q);
                else
                    star.lineTo(q);
            }
            star.closeSubpath();
            d.fillOutlined(star, d.vgrad(3.4, 11.8, kYellow.lighter(120), kGold));
        });
        t.insert(QStringLiteral("Menu_Abrir"), folder);
        t.insert(QStringLiteral("Menu_Salvar"), floppy);
        t.insert(QStringLiteral("Menu_SalvarComo"), [](Pad& d) {
            floppy(d);
            pencil(d, 6.5, 15.0, 10.5);
        });
        t.insert(QStringLiteral("Menu_Imprimir"), printerBody);
        t.insert(QStringLiteral("Menu_ConfImpressora"), [](Pad& d) {
            printerBody(d);
            gear(d, 11.6, 11.6, 4.0, kOrange);
        });
        t.insert(QStringLiteral("Menu_Fechar"), door);
        t.insert(QStringLiteral("Menu_Inserir"), [](Pad& d) {
            page(d, 1.5, 11.5);
            badge(d, kGreen, [](Pad& q) { plusSymbol(q); });
        });
        t.insert(QStringLiteral("Menu_Alterar"), [](Pad& d) {
            page(d, 1.5, 11.5);
            pencil(d, 5.5, 14.5, 11.0);
        });
        t.insert(QStringLiteral("Menu_Deletar"), [](Pad& d) {
            page(d, 1.5, 11.5);
            badge(d, kRed, [](Pad& q) { crossSymbol(q); });
        });
        t.insert(QStringLiteral("Menu_InserirPeriodica"), [](Pad& d) {
            calendarPage(d);
            badge(d, kGreen, [](Pad& q) { circularArrow(q, 11.7, 11.7, 2.0); });
        });
        t.insert(QStringLiteral("Menu_RemoverLote"), [](Pad& d) {
            calendarPage(d);
            badge(d, kRed, [](Pad& q) { crossSymbol(q); });
        });
        t.insert(QStringLiteral("Menu_Catalogo"), addressBook);
        t.insert(QStringLiteral("Menu_SempreExpandida"), expandedTree);
        t.insert(QStringLiteral("Menu_SempreFechada"), collapsedTree);
        t.insert(QStringLiteral("Menu_Manual"), helpIcon);
        t.insert(QStringLiteral("Menu_FasesLua"), [](Pad& d) {
            d.circle(8, 8, 7.0, d.vgrad(1, 15, QColor(0x2c, 0x3e, 0x70), QColor(0x13, 0x1c, 0x3a)));
            crescent(d, 7.4, 8.0, 4.6);
        });
        t.insert(QStringLiteral("Menu_IrDataAtual"), [](Pad& d) {
            calendarPage(d);
            d.p.setPen(d.outline(kRed.darker(140)));
            d.p.setBrush(kRed);
            d.p.drawEllipse(d.free(10.7, 11.2), d.len(2.1), d.len(2.1));
        });
        t.insert(QStringLiteral("Menu_LegendadePrioridades"), swatches);
        t.insert(QStringLiteral("Menu_ProtegerArquivo"), [](Pad& d) { padlock(d, false); });
        t.insert(QStringLiteral("Menu_DesprotegerArquivo"), [](Pad& d) { padlock(d, true); });
        t.insert(QStringLiteral("app"), agenda);
        t.insert(QStringLiteral("book/0"), agenda);
        for (int n = 1; n <= 5; ++n)
            t.insert(QStringLiteral("book/%1").arg(n), [n](Pad& d) { agendaAlert(d, n); });
        t.insert(QStringLiteral("key"), protectionKeyShape);
        t.insert(QStringLiteral("dot/1"), [](Pad& d) { statusDotShape(d, true); });
        t.insert(QStringLiteral("dot/0"), [](Pad& d) { statusDotShape(d, false); });
        return t;
    }();
    return table;
}


// A greyed, faded copy for disabled actions and the disabled notification-area icon.
QImage faded(const QImage& source)
{
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = row[x];
            const int grey = (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32;
            const int lifted = 96 + grey * 5 / 8;
            row[x] = qRgba(lifted, lifted, lifted, qAlpha(c) * 3 / 5);
        }
    }
    return img;
}

constexpr int kMaxIconSize = 1024;

class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(QString key) : m_key(std::move(key)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        QPixmap pm = iconPixmap(m_key, static_cast<int>(std::lround(side * dpr)), mode);
        pm.setDevicePixelRatio(dpr);
        const QPoint at(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->drawPixmap(at, pm);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return iconPixmap(m_key, std::min(size.width(), size.height()), mode);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    }
    QIconEngine* clone() const override { return new DrawnIconEngine(m_key); }
    QString key() const override { return QStringLiteral("almanaquia-drawn"); }
    QString iconName() override { return m_key; }

private:
    QString m_key;
};

}  // namespace

bool knownIcon(const QString& key)
{
    return painters().contains(key) || key == QLatin1String("book/off");
}

bool paintIcon(QPainter& painter, const QString& key, int size)
{
    const auto it = painters().constFind(key);
    if (it == painters().cend() || size <= 0)
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Pad pad(painter, size);
    (*it)(pad);
    painter.restore();
    return true;
}

QPixmap iconPixmap(const QString& key, int size, QIcon::Mode mode)
{
    if (size <= 0 || size > kMaxIconSize || !knownIcon(key))
        return {};
    const bool disabledArt = key == QLatin1String("book/off");
    const bool fade = mode == QIcon::Disabled || disabledArt;
    static QHash<QString, QPixmap> cache;
    const QString cacheKey = QStringLiteral("%1|%2|%3").arg(key).arg(size).arg(fade ? 1 : 0);
    if (const auto hit = cache.constFind(cacheKey); hit != cache.cend())
        return *hit;

    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        paintIcon(p, disabledArt ? QStringLiteral("app") : key, size);
    }
    if (fade)
        img = faded(img);
    QPixmap pm = QPixmap::fromImage(img);
    cache.insert(cacheKey, pm);
    return pm;
}

qreal screenPixelRatio()
{
    return qGuiApp ? std::max<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

QPixmap iconPixmapAt(const QString& key, int size, qreal ratio)
{
    if (ratio <= 1.0)
        return iconPixmap(key, size);
    QPixmap pm = iconPixmap(key, static_cast<int>(std::lround(size * ratio)));
    if (!pm.isNull())
        pm.setDevicePixelRatio(ratio);
    return pm;
}

QIcon drawnIcon(const QString& key)
{
    if (!knownIcon(key))
        return {};
    return QIcon(new DrawnIconEngine(key));
}

}  // namespace resources::detail
