#include "agenda/ui/TickedMenuStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

void TickedMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || !item->checked || item->icon.isNull()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem ticked(*item);
    ticked.checked = false;
    const int size = pixelMetric(PM_SmallIconSize, option, widget);
    ticked.icon = tickedIcon(item->icon, size, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    QProxyStyle::drawControl(element, &ticked, painter, widget);
}

QIcon TickedMenuStyle::tickedIcon(const QIcon& icon, int size, qreal devicePixelRatio) {
    QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull()) return icon;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = pixmap.deviceIndependentSize();
    QPainterPath tick;
    tick.moveTo(s.width() * 0.18, s.height() * 0.52);
    tick.lineTo(s.width() * 0.42, s.height() * 0.78);
    tick.lineTo(s.width() * 0.84, s.height() * 0.22);
    // A light rim under a dark stroke: the tick reads on the white and on the black swatch.
    const qreal width = std::max<qreal>(2.0, s.width() / 7.0);
    p.setPen(QPen(Qt::white, width + 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.setPen(QPen(QColor(0x00, 0x00, 0x00), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.end();
    return QIcon(pixmap);
}
