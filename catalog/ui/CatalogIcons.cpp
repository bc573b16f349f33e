#include "catalog/ui/CatalogIcons.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "resources/Icons.h"

namespace catalog {
namespace {

// Every picture is laid out on a 16-unit grid and scaled to the size asked for.
using Drawing = std::function<void(QPainter&)>;

QPixmap render(const Drawing& draw, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    p.end();
    return QPixmap::fromImage(img);
}

QPen outline(const QColor& c) {
    QPen pen(c, 0.9);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A head and shoulders; `woman` adds long hair and a dress-coloured body.
void person(QPainter& p, bool woman, qreal dx = 0, qreal scale = 1.0, bool neutral = false) {
    p.save();
    p.translate(dx, 0);
    p.translate(8, 8);
    p.scale(scale, scale);
    p.translate(-8, -8);
    const QColor body = neutral ? QColor(0x7a, 0x80, 0x88) : woman ? QColor(0xd8, 0x3a, 0x6a) : QColor(0x2f, 0x6d, 0xc4);
    const QColor hair = woman ? QColor(0x8a, 0x4b, 0x1e) : QColor(0x3b, 0x2a, 0x1c);
    const QColor skin(0xf3, 0xc9, 0xa0);
    if (woman) {
        p.setPen(Qt::NoPen);
        p.setBrush(hair);
        QPainterPath h;
        h.addRoundedRect(QRectF(4.3, 1.6, 7.4, 8.4), 3.6, 3.6);
        p.drawPath(h);
    }
    QLinearGradient g(0, 9, 0, 16);
    g.setColorAt(0, body.lighter(125));
    g.setColorAt(1, body.darker(115));
    p.setPen(outline(body.darker(160)));
    p.setBrush(g);
    QPainterPath b;
    if (woman) {
        b.moveTo(8, 9.2);
        b.cubicTo(5.2, 9.2, 3.0, 11.5, 2.2, 15.4);
        b.lineTo(13.8, 15.4);
        b.cubicTo(13.0, 11.5, 10.8, 9.2, 8, 9.2);
    } else {
        b.moveTo(2.0, 15.4);
        b.cubicTo(2.0, 11.6, 4.4, 9.6, 8, 9.6);
        b.cubicTo(11.6, 9.6, 14.0, 11.6, 14.0, 15.4);
    }
    b.closeSubpath();
    p.drawPath(b);
    p.setPen(outline(skin.darker(150)));
    p.setBrush(skin);
    p.drawEllipse(QPointF(8, 5.6), 3.0, 3.3);
    if (!woman) {
        p.setPen(Qt::NoPen);
        p.setBrush(hair);
        QPainterPath h;
        h.moveTo(5.0, 5.2);
        h.cubicTo(5.0, 1.6, 11.0, 1.6, 11.0, 5.2);
        h.cubicTo(10.0, 3.6, 6.0, 3.6, 5.0, 5.2);
        p.drawPath(h);
    }
    p.restore();
}

void company(QPainter& p) {
    const QColor wall(0x8d, 0x9b, 0xa8);
    QLinearGradient g(0, 0, 16, 0);
    g.setColorAt(0, wall.lighter(125));
    g.setColorAt(1, wall.darker(110));
    p.setPen(outline(QColor(0x3c, 0x46, 0x50)));
    p.setBrush(g);
    p.drawRect(QRectF(2.5, 1.5, 7.5, 14.0));
    p.setBrush(QColor(0xb8, 0x8a, 0x5a));
    p.drawRect(QRectF(10.0, 6.5, 4.0, 9.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfc, 0xe9, 0x8f));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) p.drawRect(QRectF(3.8 + c * 3.0, 3.0 + r * 2.8, 1.8, 1.6));
    p.setBrush(QColor(0x4a, 0x35, 0x20));
    p.drawRect(QRectF(11.3, 11.5, 1.5, 4.0));
}

void badgePlus(QPainter& p) {
    p.setPen(outline(QColor(0x1b, 0x6e, 0x2a)));
    p.setBrush(QColor(0x3c, 0xb0, 0x4c));
    p.drawEllipse(QPointF(12, 12), 3.6, 3.6);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 10), QPointF(12, 14));
    p.drawLine(QPointF(10, 12), QPointF(14, 12));
}

void envelope(QPainter& p) {
    p.setPen(outline(QColor(0x6b, 0x55, 0x2a)));
    QLinearGradient g(0, 3, 0, 13);
    g.setColorAt(0, QColor(0xff, 0xf6, 0xd8));
    g.setColorAt(1, QColor(0xec, 0xd9, 0x9c));
    p.setBrush(g);
    p.drawRect(QRectF(1.5, 3.5, 13.0, 9.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
}

// The four view styles: large tiles, small tiles, a list, and a grid with columns.
void viewStyle(QPainter& p, int style) {
    const QColor ink(0x2f, 0x5d, 0x9a);
    p.setPen(outline(QColor(0x55, 0x5f, 0x6a)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (style) {
    case 0:
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) p.drawRect(QRectF(3 + c * 5.5, 3 + r * 5.5, 4.5, 4.5));
        break;
    case 1:
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) p.drawRect(QRectF(3 + c * 3.7, 3 + r * 3.7, 2.5, 2.5));
        break;
    case 2:
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) {
                p.drawRect(QRectF(3 + c * 5.5, 3.2 + r * 2.7, 1.6, 1.6));
                p.drawRect(QRectF(5.2 + c * 5.5, 3.7 + r * 2.7, 2.8, 0.7));
            }
        break;
    default:
        for (int r = 0; r < 4; ++r) {
            p.drawRect(QRectF(3, 3.2 + r * 2.7, 1.6, 1.6));
            p.drawRect(QRectF(5.4, 3.7 + r * 2.7, 7.6, 0.7));
        }
        break;
    }
}

void spreadsheet(QPainter& p) {
    p.setPen(outline(QColor(0x1d, 0x6b, 0x38)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(QColor(0x2e, 0x9d, 0x55));
    p.drawRect(QRectF(1.5, 1.5, 13, 3));
    p.setPen(QPen(QColor(0x6c, 0xa8, 0x80), 0.6));
    for (qreal y : {7.5, 10.5}) p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    for (qreal x : {6.0, 10.5}) p.drawLine(QPointF(x, 4.5), QPointF(x, 14.5));
}

const QHash<QString, Drawing>& commandDrawings() {
    static const QHash<QString, Drawing> table = [] {
        QHash<QString, Drawing> t;
        t.insert(QStringLiteral("Menu_Inserir"), [](QPainter& p) {
            person(p, false, -1.5, 0.95);
            badgePlus(p);
        });
        t.insert(QStringLiteral("Menu_EnviarMensagem"), envelope);
        t.insert(QStringLiteral("Menu_IconesGrandes"), [](QPainter& p) { viewStyle(p, 0); });
        t.insert(QStringLiteral("Menu_IconesPequenos"), [](QPainter& p) { viewStyle(p, 1); });
        t.insert(QStringLiteral("Menu_Lista"), [](QPainter& p) { viewStyle(p, 2); });
        t.insert(QStringLiteral("Menu_Detalhes"), [](QPainter& p) { viewStyle(p, 3); });
        t.insert(QStringLiteral("Menu_ImportarCSV"), spreadsheet);
        return t;
    }();
    return table;
}

QIcon iconOf(const Drawing& draw) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) icon.addPixmap(render(draw, size));
    return icon;
}

Drawing entryDrawing(EntryPicture picture) {
    switch (picture) {
    case EntryPicture::Company: return company;
    case EntryPicture::Man: return [](QPainter& p) { person(p, false); };
    case EntryPicture::Woman: return [](QPainter& p) { person(p, true); };
    case EntryPicture::Person: return [](QPainter& p) { person(p, false, 0, 1.0, true); };
    }
    return {};
}

}  // namespace

QIcon entryIcon(EntryPicture picture) {
    static QHash<int, QIcon> cache;
    const int key = static_cast<int>(picture);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.insert(key, iconOf(entryDrawing(picture)));
    return *it;
}

QPixmap entryPixmap(EntryPicture picture, int size) { return render(entryDrawing(picture), size); }

QIcon catalogCommandIcon(const QString& name) {
    if (name == QLatin1String("Menu_Anexar")) {
        // The open-file picture with a plus: files added to what is there.
        static const QIcon icon = [] {
            QIcon out;
            const QIcon base = resources::commandIcon(QStringLiteral("Menu_Abrir"));
            for (int size : {16, 22, 24, 32}) {
                QPixmap pm = base.pixmap(size, size);
                QPainter p(&pm);
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(size / 16.0, size / 16.0);
                badgePlus(p);
                p.end();
                out.addPixmap(pm);
            }
            return out;
        }();
        return icon;
    }
    static QHash<QString, QIcon> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return *it;
    const auto& drawings = commandDrawings();
    const auto d = drawings.find(name);
    if (d != drawings.end()) return *cache.insert(name, iconOf(*d));
    // The commands the catalog shares with the agenda window keep the agenda's pictures.
    return resources::commandIcon(name);
}

}  // namespace catalog
