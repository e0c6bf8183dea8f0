#include <cmath>
#include <string>
#include <string_view>

#include "mesh/io/SvgPathBuilder.h"
#include "mesh/io/SvgScanner.h"

namespace tarn {

namespace {

bool pathDataIsCommand(char c)
{
    return std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) != std::string_view::npos;
}

glm::vec2 pathDataPoint(SvgScanner& scanner)
{
    const float x = scanner.number();
    return {x, scanner.number()};
}

// A point the drawing reaches: relative steps and reflected control points can leave the float
// range even though every number in the data is finite.
glm::vec2 pathDataChecked(SvgScanner& scanner, glm::vec2 point)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        scanner.fail("a coordinate is out of range");
    return point;
}

// Draws one set of arguments of a command; the control points of the last curve are kept for the
// smooth commands (S, T), which reflect them.
class PathDataDrawer {
    // A curve's last control point, when the command before was a curve of that kind. (A plain
    // pair rather than an optional point: GCC takes an empty optional's point for uninitialised.)
    struct Control {
        glm::vec2 point{0.0f};
        bool known = false;
        void set(glm::vec2 at)
        {
            point = at;
            known = true;
        }
    };

public:
    PathDataDrawer(SvgScanner& scanner, SvgPathBuilder& builder) : mScanner(scanner), mBuilder(builder) {}

    void draw(char command)
    {
        const bool relative = command >= 'a' && command <= 'z';
        const glm::vec2 base = relative ? mBuilder.current() : glm::vec2(0.0f);
        Control cubicControl;
        Control quadControl;
        switch (command) {
        case 'M':
        case 'm':
            mBuilder.moveTo(at(base));
            break;
        case 'L':
        case 'l':
            mBuilder.lineTo(at(base));
            break;
        case 'H':
        case 'h':
            mBuilder.lineTo(pathDataChecked(mScanner, {base.x + mScanner.number(), mBuilder.current().y}));
            break;
        case 'V':
        case 'v':
            mBuilder.lineTo(pathDataChecked(mScanner, {mBuilder.current().x, base.y + mScanner.number()}));
            break;
        case 'C':
        case 'c': {
            const glm::vec2 c1 = at(base);
            const glm::vec2 c2 = at(base);
            mBuilder.cubicTo(c1, c2, at(base));
            cubicControl.set(c2);
            break;
        }
        case 'S':
        case 's': {
            const glm::vec2 c1 = reflected(mCubicControl);
            const glm::vec2 c2 = at(base);
            mBuilder.cubicTo(c1, c2, at(base));
            cubicControl.set(c2);
            break;
        }
        case 'Q':
        case 'q': {
            const glm::vec2 control = at(base);
            mBuilder.quadTo(control, at(base));
            quadControl.set(control);
            break;
        }
        case 'T':
        case 't': {
            const glm::vec2 control = reflected(mQuadControl);
            mBuilder.quadTo(control, at(base));
            quadControl.set(control);
            break;
        }
        case 'A':
        case 'a': {
            const glm::vec2 radii = pathDataPoint(mScanner);
            const float rotation = mScanner.number();
            const bool largeArc = mScanner.flag();
            const bool sweep = mScanner.flag();
            mBuilder.arcTo(radii, rotation, largeArc, sweep, at(base));
            break;
        }
        default: // Z and z
            mBuilder.close();
            break;
        }
        mCubicControl = cubicControl;
        mQuadControl = quadControl;
    }

private:
    // The next coordinate pair, relative to base.
    glm::vec2 at(glm::vec2 base) { return pathDataChecked(mScanner, base + pathDataPoint(mScanner)); }
    // The reflection of the last curve's control point about the current point (the current
    // point when the last command was no curve of the same kind).
    glm::vec2 reflected(const Control& control) const
    {
        return control.known ? pathDataChecked(mScanner, 2.0f * mBuilder.current() - control.point) : mBuilder.current();
    }

    SvgScanner& mScanner;
    SvgPathBuilder& mBuilder;
    Control mCubicControl;
    Control mQuadControl;
};

} // namespace

void parseSvgPathData(std::string_view data, SvgPathBuilder& builder)
{
    SvgScanner scanner(data, "the path data");
    PathDataDrawer drawer(scanner, builder);
    if (scanner.atEnd())
        return;
    if (scanner.peek() != 'M' && scanner.peek() != 'm')
        scanner.fail("path data must start with a moveto");
    char command = '\0';
    while (!scanner.atEnd()) {
        if (scanner.atNumber()) {
            // More arguments repeat the command; after a moveto they are linetos.
            if (command == '\0' || command == 'Z' || command == 'z')
                scanner.fail("a number follows no command");
            if (command == 'M')
                command = 'L';
            else if (command == 'm')
                command = 'l';
        } else {
            command = scanner.take();
            if (!pathDataIsCommand(command))
                scanner.fail(std::string("unknown path command '") + command + "'");
        }
        drawer.draw(command);
    }
}

} // namespace tarn
