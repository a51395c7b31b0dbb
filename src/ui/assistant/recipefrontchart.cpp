#include "ui/assistant/recipefrontchart.h"

#include "ui/resulttexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ui::assistant {

namespace {

// The chance axis ends at the first of these at or above the best chance, so a front of
// small chances is not squeezed against the left edge.
constexpr std::array<double, 9> ChanceAxisEnds {0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 0.75, 1.0};

double chanceAxisEnd(double best)
{
    for (const double end : ChanceAxisEnds) {
        if (best <= end)
            return end;
    }
    return 1.0;
}

QString valueText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

RecipeFrontChart::RecipeFrontChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recipeChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void RecipeFrontChart::setPoints(std::vector<Point> points, const QString &valueCaption)
{
    m_points = std::move(points);
    m_valueCaption = valueCaption;
    update();
}

QSize RecipeFrontChart::sizeHint() const
{
    return {320, 200};
}

QSize RecipeFrontChart::minimumSizeHint() const
{
    return {200, 140};
}

void RecipeFrontChart::paintEvent(QPaintEvent *)
{
    // Without a point there is nothing to measure: axes would only show made-up ranges.
    if (m_points.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int line = metrics.height();

    // Room for the value axis's numbers on the left and the chance axis's below.
    double low = 0;
    double high = 1;
    double best = 0;
    if (!m_points.empty()) {
        low = high = m_points.front().value;
        for (const Point &point : m_points) {
            low = std::min(low, point.value);
            high = std::max(high, point.value);
            best = std::max(best, point.chance);
        }
    }
    // A little room above and below, and a span even for a single value.
    const double pad = std::max(1.0, (high - low) * 0.15);
    low = std::max(0.0, low - pad);
    high += pad;
    const double chanceEnd = chanceAxisEnd(best);

    const int left = std::max(metrics.horizontalAdvance(valueText(high)),
                         metrics.horizontalAdvance(valueText(low)))
        + 10;
    const QRect plot = rect().adjusted(left, line + 8, -12, -(2 * line + 8));
    if (plot.width() < 40 || plot.height() < 30)
        return;

    const QPalette &colours = palette();
    painter.fillRect(plot, colours.base());
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(plot);

    auto at = [&](double chance, double value) {
        const double x = plot.left() + chance / chanceEnd * plot.width();
        const double y = plot.bottom() - (value - low) / (high - low) * plot.height();
        return QPointF(x, y);
    };

    // The axes' ends and middle, and what they measure.
    painter.setPen(colours.color(QPalette::WindowText));
    for (const double chance : {0.0, chanceEnd / 2, chanceEnd}) {
        const QString text = percentText(chance);
        const double x = at(chance, low).x();
        const int width = metrics.horizontalAdvance(text);
        const int textLeft = std::clamp(static_cast<int>(x) - width / 2, 0, this->width() - width);
        painter.drawText(textLeft, plot.bottom() + 4 + metrics.ascent(), text);
    }
    painter.drawText(QRect(plot.left(), plot.bottom() + line + 4, plot.width(), line),
        Qt::AlignHCenter, QStringLiteral("概率"));
    for (const double value : {low, high}) {
        const QString text = valueText(std::round(value));
        const double y = at(0, value).y();
        painter.drawText(QRectF(0, y - line / 2.0, left - 6, line), Qt::AlignRight, text);
    }
    painter.drawText(QRect(plot.left(), 2, plot.width(), line), Qt::AlignLeft, m_valueCaption);

    // The best value at each chance is that of the first point at or above it: a
    // staircase from the surest point leftwards, stepping at each point's chance.
    const QColor accent = colours.color(QPalette::Highlight);
    QPainterPath path;
    path.moveTo(at(m_points.front().chance, m_points.front().value));
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        path.lineTo(at(m_points[i].chance, m_points[i - 1].value));
        path.lineTo(at(m_points[i].chance, m_points[i].value));
    }
    path.lineTo(at(0, m_points.back().value));
    painter.setPen(QPen(accent, 1.5));
    painter.drawPath(path);
    painter.setBrush(accent);
    for (const Point &point : m_points) {
        const QPointF centre = at(point.chance, point.value);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, 3.5, 3.5);
        // The staircase runs left of a point at its value or higher and right of it lower:
        // below and left of a point, and above and right of it, no line passes. The label
        // goes below-left where it fits, else above-right, kept inside the plot.
        painter.setPen(colours.color(QPalette::Text));
        const int width = metrics.horizontalAdvance(point.label);
        double x = centre.x() - 5 - width;
        double y = centre.y() + 5 + metrics.ascent();
        if (x < plot.left() + 2 || y + metrics.descent() > plot.bottom() - 1) {
            x = std::min(centre.x() + 5, double(plot.right() - width - 2));
            y = std::max(
                centre.y() - 5 - metrics.descent(), double(plot.top() + metrics.ascent() + 2));
        }
        painter.drawText(QPointF(x, y), point.label);
    }
}

} // namespace ui::assistant
