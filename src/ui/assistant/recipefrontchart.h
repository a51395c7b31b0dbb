#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace ui::assistant {

// The best recipes' goal against their chance (fusion::RecipeResult::front) as a small
// chart: the chance across, the goal's value up (the medicines for targets to reach),
// each point labelled with the value as the player reads it.
class RecipeFrontChart : public QWidget
{
    Q_OBJECT

public:
    struct Point
    {
        double chance = 0.0; // 0..1
        double value = 0.0; // where the point stands up the chart
        QString label; // beside the point: its value as the player reads it
    };

    explicit RecipeFrontChart(QWidget *parent = nullptr);

    // The front's points, highest chance first, and the caption of the value axis.
    void setPoints(std::vector<Point> points, const QString &valueCaption);
    const std::vector<Point> &points() const { return m_points; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Point> m_points;
    QString m_valueCaption;
};

} // namespace ui::assistant
