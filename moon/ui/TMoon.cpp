#include "moon/ui/TMoon.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <cmath>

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
    m_sharpScale = 0;
    update();
}

namespace {

// Device pixels per pixel, rounded up: a 1.5 screen gets the drawing made twice as fine,
// which it shows smoothly reduced, never enlarged.
int drawingScale(qreal devicePixelRatio)
{
    return std::clamp(static_cast<int>(std::ceil(devicePixelRatio - 0.01)), 1, 4);
}

}  // namespace

QImage TMoon::PictureAt(int scale) const
{
    if (scale <= 1)
        return m_picture;
    const MoonSizeRow row = ScaledMoonSizeRow(m_moonSize, scale);
    QImage picture = ScaledMoonPicture(m_moonSize, scale).copy();
    DrawShadow(picture, m_angle, row.centreX, row.centreY, row.radius);
    picture.setDevicePixelRatio(scale);
    return picture;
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

QImage TMoon::IconImage(QSize iconSize) const { return IconImage(iconSize, 1); }

QImage TMoon::IconImage(QSize iconSize, int scale) const
{
    scale = std::max(scale, 1);
    const TMoonSize size = IconMoonSize(iconSize);
    const MoonSizeRow row = ScaledMoonSizeRow(size, scale);
    const QImage mask = ScaledMoonMask(size, scale);
    QImage colour = ScaledMoonPicture(size, scale).convertToFormat(QImage::Format_ARGB32);
    DrawShadow(colour, m_angle, row.centreX, row.centreY, row.radius);

    // Outside the drawing's rectangle and off the disc the icon is clear.
    iconSize *= scale;
    QImage icon(iconSize, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const int width = std::min(row.width, iconSize.width());
    const int height = std::min(row.height, iconSize.height());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask.pixelIndex(x, y) == 1)
                icon.setPixel(x, y, colour.pixel(x, y));
    icon.setDevicePixelRatio(scale);
    return icon;
}

QIcon TMoon::GetIcon()
{
    const QSize size = SystemIconSize();
    m_icon = QIcon(QPixmap::fromImage(IconImage(size)));
    // A screen with more device pixels gets the drawing made that much finer as well.
    if (const int scale = drawingScale(qApp->devicePixelRatio()); scale > 1)
        m_icon.addPixmap(QPixmap::fromImage(IconImage(size, scale)));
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
    const int scale = drawingScale(devicePixelRatioF());
    if (scale == 1) {
        painter.drawImage(QPoint(0, 0), m_picture);
        return;
    }
    if (m_sharpScale != scale) {
        m_sharp = PictureAt(scale);
        m_sharpScale = scale;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), m_sharp.deviceIndependentSize()), m_sharp);
}

}  // namespace moon
