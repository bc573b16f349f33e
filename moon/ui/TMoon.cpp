#include "moon/ui/TMoon.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "moon/ui/LocalClock.h"
#include "moon/ui/MoonPictures.h"

namespace moon {

TMoon::TMoon(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A picture has no text of its own; a window may give a more precise name.
    setAccessibleName(QStringLiteral("Fase da lua"));
    SetDate(LocalNow());
    m_dateStored = false;
    SetMoonSize(ms64);
}

void TMoon::SetMoonSize(TMoonSize size)
{
    m_moonSize = size;
    const MoonSizeRow& row = MoonSizeInfo(size);
    setFixedSize(row.width, row.height);
    LoadMoonPicture();
}

void TMoon::SetDate(common::Moment moment)
{
    m_date = moment;
    m_angle = NormalizeDegrees(MoonPhaseAngle(moment));
    LoadMoonPicture();
    m_dateStored = true;
}

void TMoon::LoadMoonPicture()
{
    const MoonSizeRow& row = MoonSizeInfo(m_moonSize);
    m_workBitmap = MoonPictureResource(QLatin1String(row.picture));
    m_picture = m_workBitmap.copy();
    DrawShadow(m_picture, m_angle, row.centreX, row.centreY, row.radius);
    update();
}

void TMoon::DrawShadow(QImage& canvas, Extended angle, int cx, int cy, int r)
{
    const QRgb black = qRgb(0, 0, 0);
    for (const ShadowSpan& span : ShadowSpans(angle, cx, cy, r)) {
        if (span.y < 0 || span.y >= canvas.height())
            continue;
        for (int x = std::max(span.xBegin, 0); x < std::min(span.xEnd, canvas.width()); ++x)
            canvas.setPixel(x, span.y, black);
    }
}

QSize TMoon::SystemIconSize()
{
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return QSize(extent, extent);
}

TMoonSize TMoon::IconMoonSize(QSize iconSize)
{
    if (iconSize == QSize(16, 16))
        return ms16;
    if (iconSize == QSize(64, 64))
        return ms64;
    return ms32;
}

QImage TMoon::IconImage(QSize iconSize) const
{
    const MoonSizeRow& row = MoonSizeInfo(IconMoonSize(iconSize));
    const QImage mask = MoonPictureResource(QLatin1String(row.mask));
    QImage colour = MoonPictureResource(QLatin1String(row.picture)).convertToFormat(QImage::Format_ARGB32);
    DrawShadow(colour, m_angle, row.centreX, row.centreY, row.radius);

    // Outside the drawing's rectangle and off the disc the icon is clear.
    QImage icon(iconSize, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const int width = std::min(row.width, iconSize.width());
    const int height = std::min(row.height, iconSize.height());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask.pixelIndex(x, y) == 1)
                icon.setPixel(x, y, colour.pixel(x, y));
    return icon;
}

QIcon TMoon::GetIcon()
{
    m_icon = QIcon(QPixmap::fromImage(IconImage(SystemIconSize())));
    return m_icon;
}

QSize TMoon::sizeHint() const
{
    const MoonSizeRow& row = MoonSizeInfo(m_moonSize);
    return QSize(row.width, row.height);
}

void TMoon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

}  // namespace moon
