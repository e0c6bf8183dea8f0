#include "mesh/io/SvgPathBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace tarn {

namespace {

constexpr double svgPi = 3.14159265358979323846;

// The signed angle from u to v.
double svgAngle(const glm::dvec2& u, const glm::dvec2& v)
{
    return std::atan2(u.x * v.y - u.y * v.x, glm::dot(u, v));
}

} // namespace

void SvgPathBuilder::begin()
{
    if (mPoints.empty())
        mPoints.push_back(mCurrent);
}

void SvgPathBuilder::flush(bool closed)
{
    if (mPoints.size() >= 4)
        mPaths.push_back(SvgPath{std::move(mPoints), closed});
    mPoints.clear();
}

void SvgPathBuilder::moveTo(glm::vec2 point)
{
    flush(false);
    mCurrent = point;
    mPoints.push_back(point);
}

void SvgPathBuilder::lineTo(glm::vec2 point)
{
    // A straight cubic: control points a third of the way from each end.
    const glm::vec2 step = point - mCurrent;
    cubicTo(mCurrent + step / 3.0f, point - step / 3.0f, point);
}

void SvgPathBuilder::cubicTo(glm::vec2 control1, glm::vec2 control2, glm::vec2 point)
{
    begin();
    mPoints.push_back(control1);
    mPoints.push_back(control2);
    mPoints.push_back(point);
    mCurrent = point;
}

void SvgPathBuilder::quadTo(glm::vec2 control, glm::vec2 point)
{
    const glm::vec2 start = mCurrent;
    cubicTo(start + (control - start) * (2.0f / 3.0f), point + (control - point) * (2.0f / 3.0f), point);
}

void SvgPathBuilder::arcTo(glm::vec2 radii, float rotationDegrees, bool largeArc, bool sweep, glm::vec2 point)
{
    // Converts the arc from its end points to its centre, radii and angles (the standard
    // construction for SVG arcs), in double precision.
    const glm::dvec2 p1(mCurrent);
    const glm::dvec2 p2(point);
    if (p1 == p2)
        return;
    double rx = std::fabs(static_cast<double>(radii.x));
    double ry = std::fabs(static_cast<double>(radii.y));
    if (rx == 0.0 || ry == 0.0) {
        lineTo(point);
        return;
    }
    const double phi = static_cast<double>(rotationDegrees) * svgPi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const glm::dvec2 half = (p1 - p2) * 0.5;
    const glm::dvec2 p1r(cosPhi * half.x + sinPhi * half.y, -sinPhi * half.x + cosPhi * half.y);

    // Radii too small for the endpoints grow until the arc just fits.
    const double lambda = (p1r.x * p1r.x) / (rx * rx) + (p1r.y * p1r.y) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * p1r.y * p1r.y - ry * ry * p1r.x * p1r.x;
    const double denominator = rx * rx * p1r.y * p1r.y + ry * ry * p1r.x * p1r.x;
    double coefficient = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    if (largeArc == sweep)
        coefficient = -coefficient;
    const glm::dvec2 centreR(coefficient * rx * p1r.y / ry, -coefficient * ry * p1r.x / rx);
    const glm::dvec2 centre(cosPhi * centreR.x - sinPhi * centreR.y + (p1.x + p2.x) * 0.5,
                            sinPhi * centreR.x + cosPhi * centreR.y + (p1.y + p2.y) * 0.5);
    const glm::dvec2 u((p1r.x - centreR.x) / rx, (p1r.y - centreR.y) / ry);
    const glm::dvec2 v((-p1r.x - centreR.x) / rx, (-p1r.y - centreR.y) / ry);
    const double theta = svgAngle(glm::dvec2(1.0, 0.0), u);
    double sweepAngle = svgAngle(u, v);
    if (!sweep && sweepAngle > 0.0)
        sweepAngle -= 2.0 * svgPi;
    else if (sweep && sweepAngle < 0.0)
        sweepAngle += 2.0 * svgPi;
    // End points or radii near the float range can overflow the construction: such an arc is
    // drawn straight (and a point beyond the range is refused where the shape is collected).
    if (!std::isfinite(theta) || !std::isfinite(sweepAngle) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) {
        lineTo(point);
        return;
    }

    // Cubics of at most a quarter turn each.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepAngle) / (svgPi / 2.0) - 1e-6)));
    const double delta = sweepAngle / segments;
    const double kappa = 4.0 / 3.0 * std::tan(delta / 4.0);
    auto at = [&](double angle) {
        const glm::dvec2 local(rx * std::cos(angle), ry * std::sin(angle));
        return glm::dvec2(cosPhi * local.x - sinPhi * local.y, sinPhi * local.x + cosPhi * local.y) + centre;
    };
    auto tangent = [&](double angle) {
        const glm::dvec2 local(-rx * std::sin(angle), ry * std::cos(angle));
        return glm::dvec2(cosPhi * local.x - sinPhi * local.y, sinPhi * local.x + cosPhi * local.y);
    };
    for (int i = 0; i < segments; ++i) {
        const double a0 = theta + delta * i;
        const double a1 = a0 + delta;
        const glm::dvec2 end = i + 1 == segments ? p2 : at(a1);
        cubicTo(glm::vec2(at(a0) + kappa * tangent(a0)), glm::vec2(at(a1) - kappa * tangent(a1)), glm::vec2(end));
    }
}

void SvgPathBuilder::close()
{
    if (mPoints.empty())
        return;
    const glm::vec2 start = mPoints.front();
    if (mPoints.size() >= 4 && mCurrent != start)
        lineTo(start);
    flush(true);
    mCurrent = start;
}

std::vector<SvgPath> SvgPathBuilder::finish()
{
    flush(false);
    return std::move(mPaths);
}

} // namespace tarn
