/*
 * Draws a pin with a ball in front of it into a transparent pixmap `height` tall and 1.1 times as
 * wide, every measure a fraction of the height. The pin is painted before the ball so that the
 * ball overlaps it.
 */
#include "shell/RecordingLogo.h"

#include <QPainter>
#include <QPainterPath>

QPixmap recordingLogo(int height) {
    const qreal h = height;
    // For example, a height of 50 gives a 55 by 50 pixmap.
    QPixmap pix(int(h * 1.1), height);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);

    // The pin: a narrow neck between a small head and a wide belly.
    QPainterPath pin;
    // The outline's control points reach at most 0.20h either side of cx = 0.72h, so the widest
    // point, 0.92h, stays within the 1.1h width.
    const qreal cx = h * 0.72;
    pin.moveTo(cx - h * 0.07, h * 0.97);
    pin.cubicTo(cx - h * 0.20, h * 0.70, cx - h * 0.14, h * 0.52, cx - h * 0.05, h * 0.36);
    pin.cubicTo(cx - h * 0.12, h * 0.22, cx - h * 0.09, h * 0.04, cx, h * 0.03);
    pin.cubicTo(cx + h * 0.09, h * 0.04, cx + h * 0.12, h * 0.22, cx + h * 0.05, h * 0.36);
    pin.cubicTo(cx + h * 0.14, h * 0.52, cx + h * 0.20, h * 0.70, cx + h * 0.07, h * 0.97);
    pin.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), h * 0.02));
    p.setBrush(QColor(250, 250, 246));
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 40));
    // Two red bands across the neck, at 0.25h and 0.30h.
    p.drawRect(QRectF(cx - h * 0.075, h * 0.25, h * 0.15, h * 0.03));
    p.drawRect(QRectF(cx - h * 0.08, h * 0.30, h * 0.16, h * 0.03));

    // The ball in front of it, with its finger holes.
    const QRectF ball(h * 0.02, h * 0.45, h * 0.52, h * 0.52);
    QRadialGradient shade(ball.center() - QPointF(h * 0.1, h * 0.1), h * 0.35);
    shade.setColorAt(0, QColor(70, 110, 200));
    shade.setColorAt(1, QColor(20, 40, 110));
    p.setBrush(shade);
    p.drawEllipse(ball);
    p.setBrush(QColor(10, 20, 50));
    // Two finger holes of radius 0.035h above the centre, and a third, 1.2 times larger, just
    // below it.
    const qreal r = h * 0.035;
    p.drawEllipse(QPointF(ball.center().x() - h * 0.06, ball.center().y() - h * 0.09), r, r);
    p.drawEllipse(QPointF(ball.center().x() + h * 0.05, ball.center().y() - h * 0.1), r, r);
    p.drawEllipse(QPointF(ball.center().x(), ball.center().y() + h * 0.02), r * 1.2, r * 1.2);
    return pix;
}
