#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QWidget>

#include "common/Moment.h"
#include "moon/core/Astronomy.h"
#include "moon/core/MoonDrawing.h"

namespace moon {

// A picture of the Moon as it looks at `Date`: the stored full-disc picture of the chosen size
// with the unlit part painted black, row by row. It also makes an icon of that drawing.
// Any window can carry one: construct it with its parent, then SetMoonSize, SetDate and
// setToolTip; it keeps the fixed size of its MoonSize row.
class TMoon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Date READ Date WRITE SetDate)

public:
    explicit TMoon(QWidget* parent = nullptr);

    TMoonSize MoonSize() const { return m_moonSize; }
    void SetMoonSize(TMoonSize size);

    common::Moment Date() const { return m_date; }
    void SetDate(common::Moment moment);
    // True once Date has been set from outside (creation sets it to now without this flag).
    bool DateStored() const { return m_dateStored; }

    // NormalizeDegrees(MoonPhaseAngle(Date)): below 180 while waxing.
    Extended Angle() const { return m_angle; }

    // The drawing shown; assigning a picture is ignored.
    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage&) {}
    // The same drawing made `scale` times finer (pictures and shadow drawn at that resolution,
    // not enlarged), with that device pixel ratio: what a screen of that ratio shows.
    QImage PictureAt(int scale) const;

    // The icon of the current drawing at the system icon size (the Icon property); rebuilt on
    // every call. IconImage is the same drawing for a given icon size.
    QIcon GetIcon();
    QImage IconImage(QSize iconSize) const;
    QImage IconImage(QSize iconSize, int scale) const;
    static QSize SystemIconSize();
    // The size row an icon of that size is drawn from.
    static TMoonSize IconMoonSize(QSize iconSize);

    // Paints the row spans of the shadow black on the canvas.
    static void DrawShadow(QImage& canvas, Extended angle, int cx, int cy, int r);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadMoonPicture();

    TMoonSize m_moonSize = ms64;
    common::Moment m_date = 0;
    Extended m_angle = 0;
    bool m_dateStored = false;
    QImage m_workBitmap;
    QImage m_picture;
    QImage m_sharp;  // PictureAt(m_sharpScale), kept until the drawing changes
    int m_sharpScale = 0;
    QIcon m_icon;
};

}  // namespace moon
