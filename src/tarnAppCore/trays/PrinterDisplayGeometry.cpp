/*
 * Computes the display parameters and the arrow placements from a printer, without keeping any
 * state. The settings are checked first, then boxes are centred, mirrored and clipped in printer
 * axes, and only the finished boxes are turned into scene axes. A second check follows at the end,
 * because finite inputs can still overflow when added. Where a check fails, the result is an empty
 * display that keeps one entry per head, so head numbers stay valid for callers.
 */
#include "tarnAppCore/trays/PrinterDisplayGeometry.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "core/log.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::app::displayGeometry {

namespace {

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const glm::vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool finite(const AABBox3T<float>& box)
{
    return finite(box.min) && finite(box.max);
}

// NaN compares unequal to both values and so ends up as 1, like 0 or 0.5.
float usableAxis(float value)
{
    return value == 1.0f || value == -1.0f ? value : 1.0f;
}

// A point relative to the centre of the build volume, mirrored.
glm::vec3 centred(const glm::vec3& point, const glm::vec3& size, const glm::vec3& mirror)
{
    // With a size of (200, 200, 250) and a mirror of (-1, 1, 1), the point (0, 0, 0) becomes (100,
    // -100, -125).
    return (point - size * 0.5f) * mirror;
}

// A mirror of -1 swaps the low and high side, so the corners go through extend, which sorts them
// again. On a size of 200, x from 20 to 200 is centred to -80..100 and mirrored to -100..80.
AABBox3T<float> centred(const glm::vec3& a, const glm::vec3& b, const glm::vec3& size, const glm::vec3& mirror)
{
    AABBox3T<float> box;
    box.extend(centred(a, size, mirror));
    box.extend(centred(b, size, mirror));
    return box;
}

// Clips the head's centred printable box by the centred bed box (printer axes).
AABBox3T<float> clippedByBed(const AABBox3T<float>& p, const AABBox3T<float>& bed, float height)
{
    // In x and y this is a plain intersection: a bed of -110..110 and a head of -125..90 give
    // -110..90. Without overlap min ends up above max, and the box is left inverted to mean that
    // nothing is inside.
    AABBox3T<float> box;
    box.min.x = std::max(bed.min.x, p.min.x);
    box.max.x = std::min(bed.max.x, p.max.x);
    box.min.y = std::max(bed.min.y, p.min.y);
    box.max.y = std::min(bed.max.y, p.max.y);
    // In z the bed's thickness must not cut the print height, so the range runs from the bed's low
    // side up to the height. With mirror 1, size.z 250 and a bed 5 high, that is -130..250, and a
    // printable range of -125..125 passes unchanged.
    box.min.z = std::max(std::min(bed.min.z, height), p.min.z);
    box.max.z = std::min(std::max(height, bed.min.z), p.max.z);
    return box;
}

// What makes the printer's numbers unusable for a display, or nothing.
std::string problemOf(const slicer::FdmPrinter<float>& printer)
{
    const auto& volume = printer.buildVolume;
    const glm::vec3& size = volume.size;
    if (!finite(size) || !(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f))
        return fmt::format("its build volume {} x {} x {} is not a positive size", size.x, size.y, size.z);
    if (!finite(volume.offset))
        return "its build volume offset is not a finite point";
    // Unlike the build volume, the bed may have a size of 0.
    if (!finite(printer.bedOffset) || !finite(printer.bed.size) || !std::isfinite(printer.bed.height)
        || printer.bed.size.x < 0.0f || printer.bed.size.y < 0.0f || printer.bed.height < 0.0f)
        return "its bed is not of a finite, non-negative size at a finite place";
    for (std::size_t i = 0; i < printer.heads.size(); ++i) {
        const auto& head = printer.heads[i];
        // Only finiteness is asked for; a negative movement size passes, as centred sorts the two
        // corners.
        if (!finite(head.movementOffset) || !finite(head.movementSize))
            return fmt::format("the movement area of head {} is not finite", i);
    }
    return {};
}

PrinterDisplayParams emptyParams(const slicer::FdmPrinter<float>& printer)
{
    PrinterDisplayParams params;
    // Set explicitly because a default box is the empty one that extend starts from, not a box at
    // the origin. The size stays at its default of 0.
    params.bedBox = zeroBox();
    for (const auto& head : printer.heads)
        params.heads.push_back({zeroBox(), zeroBox(), usableColor(head.filament.color)});
    return params;
}

} // namespace

glm::vec3 usableColor(const glm::vec3& color)
{
    glm::vec3 result;
    // The finite test comes first because clamp would hand a NaN through. (1.5, -0.2, NaN) becomes
    // (1, 0, 1).
    for (int i = 0; i < 3; ++i)
        result[i] = std::isfinite(color[i]) ? std::clamp(color[i], 0.0f, 1.0f) : 1.0f;
    return result;
}

glm::vec3 finitePoint(const glm::vec3& point)
{
    glm::vec3 result;
    for (int i = 0; i < 3; ++i)
        result[i] = std::isfinite(point[i]) ? point[i] : 0.0f;
    return result;
}

std::string printerLabel(const slicer::FdmPrinter<float>& printer)
{
    return printer.id().empty() ? printer.fullName() : printer.id();
}

glm::vec3 usableMirror(const slicer::BuildVolume<float>& volume)
{
    return {usableAxis(volume.mirror.x), usableAxis(volume.mirror.y), usableAxis(volume.mirror.z)};
}

// This is a rotation about x and not a mirroring, so handedness is kept: (10, 20, 30) becomes (10,
// 30, -20).
glm::vec3 toScene(const glm::vec3& point)
{
    return {point.x, point.z, -point.y};
}

AABBox3T<float> toScene(const AABBox3T<float>& box)
{
    AABBox3T<float> result;
    // Negating y swaps its ends, so the low z comes from the high y: y from -100 to 50 becomes z
    // from -50 to 100.
    result.min = {box.min.x, box.min.z, -box.max.y};
    result.max = {box.max.x, box.max.z, -box.min.y};
    return result;
}

PrinterDisplayParams displayParams(const slicer::FdmPrinter<float>& printer)
{
    const std::string label = printerLabel(printer);
    const auto& volume = printer.buildVolume;
    const glm::vec3 mirror = usableMirror(volume);
    // A bad mirror is reported but does not stop the display. A NaN component also gets here,
    // since it is unequal to its replacement.
    if (mirror != volume.mirror)
        log::error("The build volume mirror ({}, {}, {}) of the printer \"{}\" is not made of 1 and -1; the "
                   "other values count as 1",
                   volume.mirror.x, volume.mirror.y, volume.mirror.z, label);
    if (const std::string problem = problemOf(printer); !problem.empty()) {
        log::error("The printer \"{}\" cannot be shown: {}; its printable volume is empty", label, problem);
        return emptyParams(printer);
    }

    const glm::vec3& size = volume.size;
    PrinterDisplayParams params;
    // Extents carry no sign, so y and z are swapped without the negation that toScene applies to
    // points.
    params.size = {size.x, size.z, size.y};
    const glm::vec2 bedLow = printer.bedOffset;
    const glm::vec2 bedHigh = printer.bedOffset + printer.bed.size;
    // The bed reaches from z = 0 downwards, so its top is the floor of the build volume. With
    // mirror 1, size.z 250 and a bed 5 high, it spans -130 to -125 after centring.
    const AABBox3T<float> bed =
        centred(glm::vec3(bedLow, 0.0f), glm::vec3(bedHigh, -printer.bed.height), size, mirror);
    params.bedBox = toScene(bed);

    const auto* mode = printer.actPrintingMode();
    for (std::size_t i = 0; i < printer.heads.size(); ++i) {
        const auto& head = printer.heads[i];
        const glm::vec2 reach = head.movementOffset + head.movementSize;
        const AABBox3T<float> movement =
            centred(glm::vec3(head.movementOffset, 0.0f), glm::vec3(reach, size.z), size, mirror);
        AABBox3T<float> printable = movement;
        if (mode != nullptr) {
            // The mode's box is measured from the machine's origin like the movement area, so it
            // goes through the same centring and mirroring.
            const AABBox3T<float> own = mode->printableVolume(i, printer);
            printable = centred(own.min, own.max, size, mirror);
        }
        // Clipping happens before toScene because clippedByBed expects z up. The movement box
        // stays unclipped. Descriptors are added in head order, so their index is the head number.
        params.heads.push_back(
            {toScene(movement), toScene(clippedByBed(printable, bed, size.z)), usableColor(head.filament.color)});
    }

    // problemOf has passed only the single inputs. An offset and a size of 3e38 each are finite,
    // but their sum is not, and the mode's box is checked here for the first time.
    bool allFinite = finite(params.bedBox);
    for (const HeadVolumeDescriptor& head : params.heads)
        allFinite = allFinite && finite(head.movementBox) && finite(head.printableBox);
    if (!allFinite) {
        log::error("The printer \"{}\" cannot be shown: its sizes overflow; its printable volume is empty", label);
        return emptyParams(printer);
    }
    return params;
}

AxisArrows axisArrows(const slicer::BuildVolume<float>& volume)
{
    const glm::vec3 mirror = usableMirror(volume);
    AxisArrows arrows;
    const glm::vec3 origin = centred(volume.offset, volume.size, mirror);
    // This function is also called for printers that displayParams has rejected, so it checks for
    // itself and otherwise leaves the arrows at the centre. With a size of 200 x 200, no offset
    // and mirror 1, the origin (-100, -100) gives the translation (-100, 0, 100).
    if (finite(origin))
        arrows.translation = {origin.x, 0.0f, -origin.y};
    // The up vector must not be parallel to d, or the cross product is zero and cannot be
    // normalised; the z arrow therefore passes another one. For d = (1, 0, 0) and up = (0, 1, 0),
    // r is (0, 0, 1) and u is (0, 1, 0).
    const auto turned = [](const glm::vec3& d, const glm::vec3& up) {
        const glm::vec3 r = glm::normalize(glm::cross(d, up));
        const glm::vec3 u = glm::cross(r, d);
        return glm::mat3(r, u, d);
    };
    arrows.x = turned({mirror.x, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // The printer's +y is the scene's -z, hence the minus sign.
    arrows.y = turned({0.0f, 0.0f, -mirror.y}, {0.0f, 1.0f, 0.0f});
    arrows.z = turned({0.0f, mirror.z, 0.0f}, {0.0f, 0.0f, 1.0f});
    return arrows;
}

} // namespace tarn::app::displayGeometry
