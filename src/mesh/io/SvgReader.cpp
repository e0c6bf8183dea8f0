/*
 * Turns SVG text into cubic outlines and an image size. The XML is read once from front to back.
 * The root's size and viewBox come first, because percentage lengths in the shapes refer to them;
 * then each drawing element goes into its own SvgPathBuilder and its points are multiplied by the
 * transforms of the enclosing groups. The viewBox mapping runs last, over the stored points.
 * Attribute values are parsed by small functions built on SvgScanner, and bad input leaves as a
 * std::runtime_error.
 */
#include "mesh/io/SvgReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <glm/common.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "mesh/io/SvgPathBuilder.h"
#include "mesh/io/SvgScanner.h"

namespace tarn {

namespace {

// Lengths are converted to pixels at this many dots per inch.
constexpr float svgDotsPerInch = 1.0f;
// The font size that em and ex lengths refer to (no styles are read).
constexpr float svgFontSize = 24.0f;

enum class SvgAlign { Min, Mid, Max };

// The defaults equal "xMidYMid meet", which applies when the attribute is absent. With none set,
// the axes scale independently and the other fields are not used.
struct SvgAspect {
    bool none = false;
    bool slice = false;
    SvgAlign x = SvgAlign::Mid;
    SvgAlign y = SvgAlign::Mid;
};

// Uses the same message prefix as SvgScanner::fail, so callers see one error form. Being noreturn,
// it can end a function that returns a value, as in svgLength.
[[noreturn]] void svgFail(const std::string& problem)
{
    throw std::runtime_error("Invalid SVG data: " + problem);
}

// An absent attribute arrives as a null reference and becomes an empty string; use has() where
// absent and empty must differ.
std::string svgText(const QStringRef& value)
{
    return value.toString().toStdString();
}

// A length with its unit in pixels; percentages refer to the given length.
float svgLength(const std::string& text, const char* attribute, float percentOf)
{
    SvgScanner scanner(text, attribute);
    scanner.skipWhiteSpace();
    const float value = scanner.number();
    // The number parser takes an "e" only when exponent digits follow, so "2em" leaves "em" here
    // and gives 2 * 24 = 48.
    std::string_view unit = scanner.rest();
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t' || unit.back() == '\n' || unit.back() == '\r'))
        unit.remove_suffix(1);
    while (!unit.empty() && (unit.front() == ' ' || unit.front() == '\t'))
        unit.remove_prefix(1);
    // Units are compared exactly, so "PX" ends in the unknown unit error. A bare number counts as
    // pixels.
    if (unit.empty() || unit == "px")
        return value;
    if (unit == "pt")
        return value * svgDotsPerInch / 72.0f;
    if (unit == "pc")
        return value * svgDotsPerInch / 6.0f;
    if (unit == "mm")
        return value * svgDotsPerInch / 25.4f;
    if (unit == "cm")
        return value * svgDotsPerInch / 2.54f;
    if (unit == "in")
        return value * svgDotsPerInch;
    if (unit == "em")
        return value * svgFontSize;
    if (unit == "ex")
        return value * svgFontSize * 0.52f;
    // For example, "50%" with percentOf 200 gives 100.
    if (unit == "%")
        return value / 100.0f * percentOf;
    svgFail("unknown unit \"" + std::string(unit) + "\" in the attribute " + attribute);
}

// The 2D affine matrix [a c e; b d f; 0 0 1] of an SVG transform list.
glm::mat3 svgTransform(const std::string& text)
{
    SvgScanner scanner(text, "the transform");
    glm::mat3 result(1.0f);
    while (!scanner.atEnd()) {
        const std::string name(scanner.word());
        if (scanner.take() != '(')
            scanner.fail("a transform function was expected");
        // The buffer holds the longest list, the six numbers of matrix(); the count is checked
        // before each write.
        float args[6];
        int count = 0;
        while (scanner.atNumber()) {
            if (count == 6)
                scanner.fail("too many transform arguments");
            args[count++] = scanner.number();
        }
        if (scanner.take() != ')')
            scanner.fail("a closing parenthesis was expected");
        // glm indexes matrices by column first, so m[2] is the translation and m[1][0] is the
        // factor by which y shifts x. Each branch overwrites only the entries that differ from the
        // identity.
        glm::mat3 m(1.0f);
        if (name == "matrix" && count == 6) {
            m[0] = glm::vec3(args[0], args[1], 0.0f);
            m[1] = glm::vec3(args[2], args[3], 0.0f);
            m[2] = glm::vec3(args[4], args[5], 1.0f);
        } else if (name == "translate" && (count == 1 || count == 2)) {
            m[2] = glm::vec3(args[0], count == 2 ? args[1] : 0.0f, 1.0f);
        } else if (name == "scale" && (count == 1 || count == 2)) {
            m[0][0] = args[0];
            m[1][1] = count == 2 ? args[1] : args[0];
        } else if (name == "rotate" && (count == 1 || count == 3)) {
            const float angle = glm::radians(args[0]);
            const float c = std::cos(angle), s = std::sin(angle);
            m[0] = glm::vec3(c, s, 0.0f);
            m[1] = glm::vec3(-s, c, 0.0f);
            if (count == 3) {
                // Rotation about (cx, cy): translate(cx, cy) rotate(a) translate(-cx, -cy).
                const float cx = args[1], cy = args[2];
                // The translation is the centre minus the rotated centre, which keeps the centre
                // fixed. For rotate(90, 10, 0), c is about 0 and s is 1, giving (10, -10); the
                // point (10, 0) rotates to (0, 10) and lands on (10, 0) again.
                m[2] = glm::vec3(cx - c * cx + s * cy, cy - s * cx - c * cy, 1.0f);
            }
        } else if (name == "skewX" && count == 1) {
            m[1][0] = std::tan(glm::radians(args[0]));
        } else if (name == "skewY" && count == 1) {
            m[0][1] = std::tan(glm::radians(args[0]));
        } else {
            scanner.fail("unknown transform \"" + name + "\" with " + std::to_string(count) + " arguments");
        }
        // Multiplying on the right makes the last function in the list act on a point first.
        // "translate(10) scale(2)" takes x = 3 to 2 * 3 + 10 = 16; the other order would give 26.
        result = result * m;
    }
    return result;
}

// Reads numbers until the text ends; anything else in between throws. The count is left to the
// caller, and blank text gives an empty list.
std::vector<float> svgNumbers(const std::string& text, const char* attribute)
{
    SvgScanner scanner(text, attribute);
    std::vector<float> numbers;
    while (!scanner.atEnd())
        numbers.push_back(scanner.number());
    return numbers;
}

// An empty value keeps the defaults, because word() returns an empty view when no letters follow.
SvgAspect svgAspect(const std::string& text)
{
    SvgScanner scanner(text, "preserveAspectRatio");
    SvgAspect aspect;
    std::string_view align = scanner.word();
    if (align == "defer")
        align = scanner.word();
    if (align == "none") {
        aspect.none = true;
    } else if (align.size() == 8 && align.substr(0, 1) == "x" && align.substr(4, 1) == "Y") {
        auto part = [&](std::string_view value) {
            if (value == "Min")
                return SvgAlign::Min;
            if (value == "Mid")
                return SvgAlign::Mid;
            if (value == "Max")
                return SvgAlign::Max;
            scanner.fail("unknown alignment");
        };
        aspect.x = part(align.substr(1, 3));
        aspect.y = part(align.substr(5, 3));
    } else if (!align.empty()) {
        scanner.fail("unknown alignment");
    }
    const std::string_view meetOrSlice = scanner.word();
    if (meetOrSlice == "slice")
        aspect.slice = true;
    else if (!meetOrSlice.empty() && meetOrSlice != "meet")
        scanner.fail("meet or slice was expected");
    return aspect;
}

// The space to put before the content. Content 100 in a container of 200 gives 0, 50 or 100;
// content larger than its container, as with slice, gives zero or a negative offset, so it
// overhangs.
float svgAlignOffset(float content, float container, SvgAlign align)
{
    switch (align) {
    case SvgAlign::Min:
        return 0.0f;
    case SvgAlign::Mid:
        return (container - content) * 0.5f;
    case SvgAlign::Max:
        break;
    }
    return container - content;
}

// Walks the document and collects the shapes in image coordinates.
class SvgDocumentReader {
public:
    explicit SvgDocumentReader(QXmlStreamReader& xml) : mXml(xml) {}

    // Can be called once per object, since it moves the image out. readRoot must run while the
    // reader still stands on the root's start tag, where its attributes are available.
    std::unique_ptr<SvgImage> read()
    {
        while (!mXml.atEnd() && !mXml.isStartElement())
            mXml.readNext();
        checkXml();
        if (!mXml.isStartElement() || mXml.name() != QLatin1String("svg"))
            svgFail("the document is not an SVG drawing (its root element is not svg)");
        readRoot();
        readChildren(glm::mat3(1.0f));
        // Reads on past the root's end tag so that malformed text after it is reported too.
        while (!mXml.atEnd())
            mXml.readNext();
        checkXml();
        fitViewBox();
        return std::move(mImage);
    }

private:
    // QXmlStreamReader records errors instead of throwing, and atEnd() is also true after an
    // error. Loops that stop on it therefore need this check afterwards.
    void checkXml() const
    {
        if (mXml.hasError())
            svgFail(mXml.errorString().toStdString() + " at line " + std::to_string(mXml.lineNumber()));
    }

    std::string attribute(const char* name) const { return svgText(mXml.attributes().value(QLatin1String(name))); }
    bool has(const char* name) const { return mXml.attributes().hasAttribute(QLatin1String(name)); }

    // The fallback applies only when the attribute is absent; an explicit 0 is returned as 0.
    float length(const char* name, float percentOf, float fallback = 0.0f) const
    {
        return has(name) ? svgLength(attribute(name), name, percentOf) : fallback;
    }

    void readRoot()
    {
        // A percentage size of the root has nothing to refer to; it leaves the size to the viewBox.
        mImage->width = length("width", 0.0f);
        mImage->height = length("height", 0.0f);
        if (has("viewBox")) {
            const std::vector<float> box = svgNumbers(attribute("viewBox"), "viewBox");
            if (box.size() != 4)
                svgFail("the viewBox needs four numbers");
            // A viewBox with a zero or negative side is treated as absent: mViewSize stays zero,
            // which is the mark fitViewBox tests.
            if (box[2] > 0.0f && box[3] > 0.0f) {
                mViewMin = glm::vec2(box[0], box[1]);
                mViewSize = glm::vec2(box[2], box[3]);
            }
        }
        if (has("preserveAspectRatio"))
            mAspect = svgAspect(attribute("preserveAspectRatio"));
        // The base for percentages in shapes is in user units, so the viewBox size wins over the
        // pixel size.
        mViewport = mViewSize.x > 0.0f ? mViewSize : glm::vec2(mImage->width, mImage->height);
    }

    // Reads the elements inside the current one. Groups nest without a bound, so they are
    // entered on a stack of their transforms rather than by recursion.
    void readChildren(const glm::mat3& root)
    {
        // Each entry is the full product of transforms down to that group, not just its own. The
        // bottom entry belongs to the root, so the loop ends with the root's end tag.
        std::vector<glm::mat3> groups{root};
        while (!groups.empty()) {
            if (!mXml.readNextStartElement()) {
                // The end of the innermost open group (or a parse error, reported below).
                if (mXml.hasError())
                    break;
                groups.pop_back();
                continue;
            }
            const QStringRef name = mXml.name();
            const glm::mat3& parent = groups.back();
            // The parent stands on the left, so an element's own transform acts before those of
            // its groups.
            auto matrix = [&] { return has("transform") ? parent * svgTransform(attribute("transform")) : parent; };
            if (name == QLatin1String("g") || name == QLatin1String("a") || name == QLatin1String("switch")
                || name == QLatin1String("svg")) {
                // matrix() finishes its result before the vector grows. The growth can invalidate
                // the reference parent, so it must not be used after this line.
                groups.push_back(matrix());
                continue;
            }
            SvgPathBuilder builder;
            // addShape reads the id attribute, so it has to run before skipCurrentElement moves
            // past the start tag. Skipping also keeps shapes nested in elements such as defs from
            // being drawn.
            if (drawShape(name, builder))
                addShape(builder.finish(), matrix());
            // Everything else (definitions, text, images, references) holds no outline of its own.
            mXml.skipCurrentElement();
        }
        checkXml();
    }

    // Returns false for elements that are not shapes. True does not promise an outline: a rect
    // without a size returns true and leaves the builder empty.
    bool drawShape(const QStringRef& name, SvgPathBuilder& builder) const
    {
        const float w = mViewport.x, h = mViewport.y;
        // SVG refers a circle's percentage radius to this normalised diagonal. A 300 by 400
        // viewport gives 500 / 1.414 = 353.6, so r="10%" is about 35.4.
        const float diagonal = std::sqrt(w * w + h * h) / std::sqrt(2.0f);
        if (name == QLatin1String("path")) {
            parseSvgPathData(attribute("d"), builder);
        } else if (name == QLatin1String("rect")) {
            drawRect(builder, {length("x", w), length("y", h)}, {length("width", w), length("height", h)},
                     {length("rx", w, -1.0f), length("ry", h, -1.0f)});
        } else if (name == QLatin1String("circle")) {
            const float r = length("r", diagonal);
            drawEllipse(builder, {length("cx", w), length("cy", h)}, {r, r});
        } else if (name == QLatin1String("ellipse")) {
            drawEllipse(builder, {length("cx", w), length("cy", h)}, {length("rx", w), length("ry", h)});
        } else if (name == QLatin1String("line")) {
            builder.moveTo({length("x1", w), length("y1", h)});
            builder.lineTo({length("x2", w), length("y2", h)});
        } else if (name == QLatin1String("polyline") || name == QLatin1String("polygon")) {
            const std::vector<float> numbers = svgNumbers(attribute("points"), "points");
            // Takes the numbers in pairs; with an odd count the last one is ignored, so five
            // numbers give two points.
            for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
                if (i == 0)
                    builder.moveTo({numbers[0], numbers[1]});
                else
                    builder.lineTo({numbers[i], numbers[i + 1]});
            }
            if (name == QLatin1String("polygon"))
                builder.close();
        } else {
            return false;
        }
        return true;
    }

    static void drawRect(SvgPathBuilder& builder, glm::vec2 corner, glm::vec2 size, glm::vec2 radii)
    {
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // sizes.
        if (!(size.x > 0.0f) || !(size.y > 0.0f))
            return;
        // A missing corner radius takes the other; both are clamped to half the side.
        if (radii.x < 0.0f)
            radii.x = radii.y;
        if (radii.y < 0.0f)
            radii.y = radii.x;
        // With both radii missing, both are still -1 here and become 0. In a 40 by 100 rect,
        // rx="30" alone gives (30, 30), clamped to (20, 30).
        radii = glm::clamp(radii, glm::vec2(0.0f), size * 0.5f);
        const float x = corner.x, y = corner.y, w = size.x, h = size.y;
        // One radius near zero is enough to make all corners sharp.
        if (radii.x < 1e-5f || radii.y < 1e-5f) {
            builder.moveTo({x, y});
            builder.lineTo({x + w, y});
            builder.lineTo({x + w, y + h});
            builder.lineTo({x, y + h});
        } else {
            const float rx = radii.x, ry = radii.y;
            // Starts just right of the top left corner and runs clockwise on screen, as y points
            // down; the sweep flag true makes the arcs turn the same way.
            builder.moveTo({x + rx, y});
            builder.lineTo({x + w - rx, y});
            builder.arcTo(radii, 0.0f, false, true, {x + w, y + ry});
            builder.lineTo({x + w, y + h - ry});
            builder.arcTo(radii, 0.0f, false, true, {x + w - rx, y + h});
            builder.lineTo({x + rx, y + h});
            builder.arcTo(radii, 0.0f, false, true, {x, y + h - ry});
            builder.lineTo({x, y + ry});
            builder.arcTo(radii, 0.0f, false, true, {x + rx, y});
        }
        // For sharp corners this supplies the fourth side, from (x, y + h) back to (x, y).
        builder.close();
    }

    // Four cubic quarter arcs, starting on the +x side and turning towards +y.
    static void drawEllipse(SvgPathBuilder& builder, glm::vec2 centre, glm::vec2 radii)
    {
        if (!(radii.x > 0.0f) || !(radii.y > 0.0f))
            return;
        // The handle length, as a fraction of the radius, with which a cubic closely follows a
        // quarter circle. At radius 100 the control points lie about 55.2 from the arc's ends.
        constexpr float kappa = 0.5522847493f;
        const float cx = centre.x, cy = centre.y, rx = radii.x, ry = radii.y;
        builder.moveTo({cx + rx, cy});
        builder.cubicTo({cx + rx, cy + ry * kappa}, {cx + rx * kappa, cy + ry}, {cx, cy + ry});
        builder.cubicTo({cx - rx * kappa, cy + ry}, {cx - rx, cy + ry * kappa}, {cx - rx, cy});
        builder.cubicTo({cx - rx, cy - ry * kappa}, {cx - rx * kappa, cy - ry}, {cx, cy - ry});
        builder.cubicTo({cx + rx * kappa, cy - ry}, {cx + rx, cy - ry * kappa}, {cx + rx, cy});
        builder.close();
    }

    void addShape(std::vector<SvgPath> paths, const glm::mat3& matrix)
    {
        if (paths.empty())
            return;
        for (SvgPath& path : paths)
            for (glm::vec2& point : path.points) {
                // An affine map of a Bezier curve is the curve of its mapped points, so control
                // points are treated like end points. The third component 1 lets the translation
                // take part.
                point = glm::vec2(matrix * glm::vec3(point, 1.0f));
                // Finite inputs can still overflow in the product, so the result is tested.
                if (!std::isfinite(point.x) || !std::isfinite(point.y))
                    svgFail("a coordinate is out of range");
            }
        mImage->shapes.push_back(SvgShape{attribute("id"), std::move(paths)});
    }

    // Maps the viewBox onto the image size as preserveAspectRatio asks. Without a viewBox the
    // drawing keeps its coordinates, and a missing size is the drawing's extent.
    void fitViewBox()
    {
        if (!(mViewSize.x > 0.0f)) {
            // Starting from zero keeps the extent from going negative. Control points count too,
            // so it can be larger than the visible curve.
            glm::vec2 high(0.0f);
            for (const SvgShape& shape : mImage->shapes)
                for (const SvgPath& path : shape.paths)
                    for (const glm::vec2& point : path.points)
                        high = glm::max(high, point);
            if (!(mImage->width > 0.0f))
                mImage->width = high.x;
            if (!(mImage->height > 0.0f))
                mImage->height = high.y;
            return;
        }
        if (!(mImage->width > 0.0f))
            mImage->width = mViewSize.x;
        if (!(mImage->height > 0.0f))
            mImage->height = mViewSize.y;
        glm::vec2 scale(mImage->width / mViewSize.x, mImage->height / mViewSize.y);
        // The offset is in viewBox units, because it is added before scaling.
        glm::vec2 offset = -mViewMin;
        if (!mAspect.none) {
            // Meet takes the smaller factor so that all of the viewBox fits; slice takes the
            // larger so that it covers the image.
            const float uniform = mAspect.slice ? std::max(scale.x, scale.y) : std::min(scale.x, scale.y);
            scale = glm::vec2(uniform);
            // Dividing by the scale turns the pixel offset into viewBox units. A 100 by 50 viewBox
            // in a 200 by 200 image has uniform 2; the centred y offset is (200 - 100) / 2 = 50
            // pixels, stored as 25, so y = 0 maps to (0 + 25) * 2 = 50.
            offset.x += svgAlignOffset(mViewSize.x * uniform, mImage->width, mAspect.x) / uniform;
            offset.y += svgAlignOffset(mViewSize.y * uniform, mImage->height, mAspect.y) / uniform;
        }
        for (SvgShape& shape : mImage->shapes)
            for (SvgPath& path : shape.paths)
                for (glm::vec2& point : path.points) {
                    point = (point + offset) * scale;
                    if (!std::isfinite(point.x) || !std::isfinite(point.y))
                        svgFail("a coordinate is out of range");
                }
    }

    // Held by reference, so the XML reader must outlive this object.
    QXmlStreamReader& mXml;
    std::unique_ptr<SvgImage> mImage = std::make_unique<SvgImage>();
    glm::vec2 mViewMin{0.0f};
    // Zero means no usable viewBox; otherwise both sides are positive.
    glm::vec2 mViewSize{0.0f};
    glm::vec2 mViewport{0.0f};
    SvgAspect mAspect;
};

} // namespace

std::unique_ptr<SvgImage> SvgReader::parse(std::string_view text)
{
    // Handing over bytes rather than a QString lets the XML reader decode them by the document's
    // own encoding declaration.
    const QByteArray bytes(text.data(), static_cast<int>(std::min<size_t>(text.size(), std::numeric_limits<int>::max())));
    QXmlStreamReader xml(bytes);
    return SvgDocumentReader(xml).read();
}

std::unique_ptr<SvgImage> SvgReader::parseFile(const std::string& fileName)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        svgFail("cannot read the file " + fileName + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // The view points into bytes, which stays alive until parse returns; the image keeps no
    // reference to it.
    return parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace tarn
