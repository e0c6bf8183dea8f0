#include "tarnAppCore/files/ColorUtils.h"

#include <cmath>
#include <limits>

#include <QColor>
#include <QString>
#include <QStringList>

namespace tarn::app {

glm::vec3 ColorUtils::colorFromHexName(const QString& name)
{
    QColor color;
    color.setNamedColor(name);
    if (!color.isValid())
        return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(color.red()) / 255.0f, static_cast<float>(color.green()) / 255.0f,
            static_cast<float>(color.blue()) / 255.0f};
}

std::string ColorUtils::colorCodeFromColor(const std::string& text)
{
    QColor wanted;
    wanted.setNamedColor(QString::fromStdString(text));
    qreal h = 0, s = 0, l = 0;
    wanted.getHslF(&h, &s, &l);
    double best = std::numeric_limits<double>::max();
    QString bestName;
    for (const QString& name : QColor::colorNames()) {
        qreal nh = 0, ns = 0, nl = 0;
        QColor(name).getHslF(&nh, &ns, &nl);
        const double distance = std::sqrt((nh - h) * (nh - h) + (ns - s) * (ns - s) + (nl - l) * (nl - l));
        if (distance < best) {
            best = distance;
            bestName = name;
        }
    }
    return bestName.toStdString();
}

} // namespace tarn::app
