/*
 * Paints the logo into a transparent pixmap of the requested size, every coordinate a fraction of
 * its width or height so that the picture scales with it. The lane and its boards go down first,
 * then ten pins from the back row forward, then the ball last so that it lies over the lane.
 * drawPin outlines one pin standing on a base point.
 */
#include "shell/LanekeepLogo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The pin is 0.36 of its height wide, with an outline mirrored about base.x(). It runs from the
// left foot up over the head at h above the base and back down to the right foot, and a red band
// crosses the neck at 0.70 of the height.
void drawPin(QPainter& p, const QPointF& base, double h) {
    const double w = h * 0.36;
    QPainterPath pin;
    pin.moveTo(base.x() - w * 0.30, base.y());
    pin.cubicTo(base.x() - w * 0.75, base.y() - h * 0.35, base.x() - w * 0.10, base.y() - h * 0.55,
                base.x() - w * 0.18, base.y() - h * 0.78);
    pin.cubicTo(base.x() - w * 0.30, base.y() - h * 1.0, base.x() + w * 0.30, base.y() - h * 1.0,
                base.x() + w * 0.18, base.y() - h * 0.78);
    pin.cubicTo(base.x() + w * 0.10, base.y() - h * 0.55, base.x() + w * 0.75, base.y() - h * 0.35,
                base.x() + w * 0.30, base.y());
    pin.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    p.setBrush(QColor(250, 250, 248));
    p.drawPath(pin);
    p.setPen(QPen(QColor(200, 30, 30), h * 0.06));
    p.drawLine(QPointF(base.x() - w * 0.16, base.y() - h * 0.70),
               QPointF(base.x() + w * 0.16, base.y() - h * 0.70));
}

}  // namespace

QPixmap lanekeepLogo(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();

    // The lane in perspective, narrowing towards the pins.
    QPolygonF lane({QPointF(w * 0.08, h), QPointF(w * 0.92, h), QPointF(w * 0.66, h * 0.10),
                    QPointF(w * 0.34, h * 0.10)});
    QLinearGradient wood(0, h, 0, h * 0.1);
    wood.setColorAt(0, QColor(214, 170, 110));
    wood.setColorAt(1, QColor(240, 214, 168));
    p.setPen(QPen(QColor(150, 110, 60), 1));
    p.setBrush(wood);
    p.drawPolygon(lane);
    p.setPen(QPen(QColor(190, 150, 95), 0.6));
    // Seven board lines join points spaced in eighths along the bottom and top edges, so each
    // follows the lane's narrowing; board 4 (t = 0.5) runs from 0.50w at the bottom to 0.50w at
    // the top.
    for (int board = 1; board < 8; ++board) {
        const double t = board / 8.0;
        p.drawLine(QPointF(w * (0.08 + 0.84 * t), h), QPointF(w * (0.34 + 0.32 * t), h * 0.10));
    }

    // The rack: four rows, the head pin nearest.
    const double pinH = h * 0.20;
    // The back row (3, four pins, smallest y) is drawn first so that nearer pins overlap farther
    // ones. Row r sits at y = h*(0.30 - 0.045r) with its r+1 pins centred: row 3 puts them at
    // -1.5, -0.5, 0.5 and 1.5 spreads, each 0.82 of pinH tall.
    for (int row = 3; row >= 0; --row) {
        const double y = h * (0.30 - row * 0.045);
        const double spread = w * 0.055;
        for (int i = 0; i <= row; ++i)
            drawPin(p, QPointF(w / 2 + (i - row / 2.0) * spread, y), pinH * (1.0 - row * 0.06));
    }

    // The ball on its way.
    const QPointF centre(w * 0.47, h * 0.76);
    const double r = h * 0.13;
    // Moving the gradient's centre up and left of the ball's centre puts the highlight there.
    QRadialGradient ball(centre - QPointF(r * 0.4, r * 0.4), r * 1.4);
    ball.setColorAt(0, QColor(80, 110, 200));
    ball.setColorAt(1, QColor(15, 25, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(ball);
    p.drawEllipse(centre, r, r);
    p.setBrush(QColor(5, 10, 30));
    // Hole offsets are in units of the radius; each hole is 0.12r across.
    for (const QPointF& hole : {QPointF(-0.25, -0.35), QPointF(0.12, -0.40), QPointF(-0.05, 0.05)})
        p.drawEllipse(centre + hole * r, r * 0.12, r * 0.12);
    return pixmap;
}
