#include <optional>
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

// Draws one set of arguments of a command; the control points of the last curve are kept for the
// smooth commands (S, T), which reflect them.
class PathDataDrawer {
public:
    PathDataDrawer(SvgScanner& scanner, SvgPathBuilder& builder) : mScanner(scanner), mBuilder(builder) {}

    void draw(char command)
    {
        const bool relative = command >= 'a' && command <= 'z';
        const glm::vec2 base = relative ? mBuilder.current() : glm::vec2(0.0f);
        std::optional<glm::vec2> cubicControl;
        std::optional<glm::vec2> quadControl;
        switch (command) {
        case 'M':
        case 'm':
            mBuilder.moveTo(base + pathDataPoint(mScanner));
            break;
        case 'L':
        case 'l':
            mBuilder.lineTo(base + pathDataPoint(mScanner));
            break;
        case 'H':
        case 'h':
            mBuilder.lineTo({base.x + mScanner.number(), mBuilder.current().y});
            break;
        case 'V':
        case 'v':
            mBuilder.lineTo({mBuilder.current().x, base.y + mScanner.number()});
            break;
        case 'C':
        case 'c': {
            const glm::vec2 c1 = base + pathDataPoint(mScanner);
            const glm::vec2 c2 = base + pathDataPoint(mScanner);
            mBuilder.cubicTo(c1, c2, base + pathDataPoint(mScanner));
            cubicControl = c2;
            break;
        }
        case 'S':
        case 's': {
            const glm::vec2 c1 = mCubicControl ? 2.0f * mBuilder.current() - *mCubicControl : mBuilder.current();
            const glm::vec2 c2 = base + pathDataPoint(mScanner);
            mBuilder.cubicTo(c1, c2, base + pathDataPoint(mScanner));
            cubicControl = c2;
            break;
        }
        case 'Q':
        case 'q': {
            const glm::vec2 control = base + pathDataPoint(mScanner);
            mBuilder.quadTo(control, base + pathDataPoint(mScanner));
            quadControl = control;
            break;
        }
        case 'T':
        case 't': {
            const glm::vec2 control = mQuadControl ? 2.0f * mBuilder.current() - *mQuadControl : mBuilder.current();
            mBuilder.quadTo(control, base + pathDataPoint(mScanner));
            quadControl = control;
            break;
        }
        case 'A':
        case 'a': {
            const glm::vec2 radii = pathDataPoint(mScanner);
            const float rotation = mScanner.number();
            const bool largeArc = mScanner.flag();
            const bool sweep = mScanner.flag();
            mBuilder.arcTo(radii, rotation, largeArc, sweep, base + pathDataPoint(mScanner));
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
    SvgScanner& mScanner;
    SvgPathBuilder& mBuilder;
    std::optional<glm::vec2> mCubicControl;
    std::optional<glm::vec2> mQuadControl;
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
