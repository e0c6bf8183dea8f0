/*
 * Turns the command at the preview position into the panel's text by comparing the printer state
 * before and after that command. Differences in position and extruder coordinate give the move
 * length, fed filament and rate, while the absolute values come from the later state. The results
 * pass through setters that compare before they store, so a signal goes out for real changes only.
 * Visibility is the AND of two separate flags, one for the user's wish and one for the camera.
 */
#include "tarnAppCore/gcodePreview/GCodeExtruderModel.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <QStringList>

#include "tarnAppCore/gcodePreview/GCodeStatsModel.h"

namespace tarn::app {

// Seven row names, split by line breaks. update() joins seven values in this same order, so a row
// added, removed or moved here needs the same change there.
const QString GCodeExtruderModel::rowNames =
    QStringLiteral("XY (delta):\nZ (delta):\nLength:\nFilament (delta E):\nSpeed:\nExtrusion rate:\nTime:");

namespace {

QString number(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

GCodeExtruderModel::GCodeExtruderModel(QObject& parent) : QObject(&parent) {}

// Without commands or check points, or when either state has no active head, it returns early and
// the former texts stay.
void GCodeExtruderModel::update(const StateManager& states, StateIndex index)
{
    if (states.commands == nullptr || states.checkPoints.empty())
        return;
    const std::uint64_t a = index.value;
    // For index 5, c is 4: readState(5) covers commands 0 to 4, and applyOn(5, 6) adds the fifth.
    // For index 0 both states are the one after command 0, so all differences are zero.
    const std::uint64_t c = a == 0 ? 0 : a - 1;
    // The state after command c, then command a on top of it.
    const slicer::AdvancedGCodeStatistics<float> previous = states.readState(c + 1);
    slicer::AdvancedGCodeStatistics<float> current = previous;
    if (a != 0)
        states.commands->applyOn(current, a, a + 1);
    const slicer::HeadState<float>* before = previous.actHeadState();
    const slicer::HeadState<float>* after = current.actHeadState();
    if (before == nullptr || after == nullptr)
        return;
    setActHeadIndex(current.getActHeadIndex());
    const glm::dvec3 P(after->getPosition());
    const glm::dvec3 Q(before->getPosition());
    const glm::dvec3 d = P - Q;
    // What the command fed (negative: retracted). Setting the E coordinate (G92) moves no filament.
    const slicer::PrinterCommand* command = states.commands->leafAt(a);
    const bool setsPosition = command != nullptr && command->getId() == slicer::PrinterCommandId::SetPosition;
    const double dE =
        setsPosition ? 0.0 : static_cast<double>(after->getE()) - static_cast<double>(before->getE());
    // A position that is not finite would print as nan and spoil the rate below, so the length
    // falls back to zero.
    const double length = std::isfinite(glm::length(d)) ? glm::length(d) : 0.0;
    QString xy = QStringLiteral("[") + number(P.x) + QStringLiteral(", ") + number(P.y) + QStringLiteral("]");
    if (d.x * d.x + d.y * d.y > 0.0)
        xy += QStringLiteral(" ([") + number(std::fabs(d.x)) + QStringLiteral(", ") + number(std::fabs(d.y))
              + QStringLiteral("])");
    QString z = number(P.z);
    if (d.z != 0.0)
        z += QStringLiteral(" (") + number(std::fabs(d.z)) + QStringLiteral(")");
    QString filament = number(after->getSumE());
    if (dE != 0.0)
        filament += QStringLiteral(" (") + number(dE) + QStringLiteral(")");
    // Filament per millimetre of travel: 0.5 mm fed over 10 mm gives 0.050. A retraction gives a
    // negative rate, and a command without movement gives 0 instead of a division by zero.
    const double rate = length > 0.0 ? dE / length : 0.0;
    double time = 0.0;
    for (std::size_t h = 0; h < current.headCount(); ++h)
        if (const auto* head = current.getHeadStat(static_cast<int>(h)))
            time += head->time(slicer::MoveKind::Total);
    // Truncated first because formatting with no decimals would round: 59.9 shows as 59, not 60.
    const double speed = std::isfinite(after->getF()) ? std::trunc(after->getF()) : 0.0;
    setValue(QStringList{xy, z, number(length) + QStringLiteral(" mm"), filament,
                         QString::number(speed, 'f', 0) + QStringLiteral(" mm/s"),
                         number(rate) + QStringLiteral(" mm/mm"), secondsToStr(time)}
                 .join(QLatin1Char('\n')));
}

void GCodeExtruderModel::clear()
{
    setActHeadIndex(-1);
    setLabel(rowNames);
    setValue(QString());
}

void GCodeExtruderModel::setActHeadIndex(int index)
{
    if (index == mHeadIndex)
        return;
    mHeadIndex = index;
    setHeader(QStringLiteral("Head %1").arg(index + 1));
    headIndexChanged(index);
}

void GCodeExtruderModel::setShow(bool show)
{
    if (show == mShow)
        return;
    mShow = show;
    // Both flags must hold: a wanted panel stays hidden while its point is out of the camera's
    // sight, and reappears by itself afterwards.
    setVisible(mShow && mVisibleInCamera);
}

void GCodeExtruderModel::setVisibleInCamera(bool visible)
{
    if (visible == mVisibleInCamera)
        return;
    mVisibleInCamera = visible;
    setVisible(mShow && mVisibleInCamera);
}

void GCodeExtruderModel::setVisible(bool visible)
{
    if (visible == mVisible)
        return;
    mVisible = visible;
    Q_EMIT visibleChanged(visible);
}

void GCodeExtruderModel::setPosition(const QPointF& position)
{
    if (position == mPosition)
        return;
    mPosition = position;
    Q_EMIT positionChanged(position);
}

void GCodeExtruderModel::setPrintRect(const QRectF& rect)
{
    if (rect == mPrintRect)
        return;
    mPrintRect = rect;
    Q_EMIT printRectChanged(rect);
}

void GCodeExtruderModel::setHeader(const QString& header)
{
    if (header == mHeader)
        return;
    mHeader = header;
    Q_EMIT headerChanged(header);
}

void GCodeExtruderModel::setLabel(const QString& label)
{
    if (label == mLabel)
        return;
    mLabel = label;
    Q_EMIT labelChanged(label);
}

void GCodeExtruderModel::setValue(const QString& value)
{
    if (value == mValue)
        return;
    mValue = value;
    Q_EMIT valueChanged(value);
}

} // namespace tarn::app
