#pragma once

#include <QProxyStyle>

// A menu style whose ticked items that carry an icon show a tick over the icon. Left to the
// base style, such an item shows its icon in a faint sunken box, which reads as nothing
// ticked at all on most themes.
class TickedMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // The icon with the tick drawn over it, at the given size in device-independent pixels.
    static QIcon tickedIcon(const QIcon& icon, int size, qreal devicePixelRatio);
};
