#include "render/scene/gizmos/ViewCubeAssets.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/scene/gizmos/ViewCubeRegions.h"
#include "render/scene/images/Image.h"

namespace tarn::_3d::viewCubeAssets {

namespace {

// A face of the cube as seen from outside: its outward normal, the directions that point right
// and up on it (right x up = normal, so its cells wind counter-clockwise from outside) and its label.
struct CubeFace {
    glm::vec3 normal;
    glm::vec3 right;
    glm::vec3 up;
    std::string_view label;
};

// In region order: face i is region i, and tile i of the atlas.
const std::array<CubeFace, 6>& cubeFaces()
{
    static const std::array<CubeFace, 6> faces = {{
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, "RIGHT"},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, "LEFT"},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, "FRONT"},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, "BACK"},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, "TOP"},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, "BOTTOM"},
    }};
    return faces;
}

std::string plyNumber(float value)
{
    // No negative zero in the text: the same cube on every machine.
    return fmt::format("{:.6g}", value == 0.0f ? 0.0f : value);
}

std::string plyPoint(const glm::vec3& p)
{
    return plyNumber(p.x) + " " + plyNumber(p.y) + " " + plyNumber(p.z);
}

// The texture coordinates of face-local (s, t) in -1..1 on the face's tile (v from the bottom).
glm::vec2 atlasCoordinate(int face, float s, float t)
{
    const float column = float(face % atlasColumns);
    const float row = float(face / atlasColumns);
    return {(column + (s + 1.0f) / 2.0f) / float(atlasColumns), (row + (t + 1.0f) / 2.0f) / float(atlasRows)};
}

// 5 x 7 glyphs of the letters the labels use, rows from the top.
struct Glyph {
    char letter;
    std::array<const char*, 7> rows;
};

const std::array<Glyph, 16>& labelGlyphs()
{
    static const std::array<Glyph, 16> glyphs = {{
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    }};
    return glyphs;
}

const Glyph* glyphOf(char letter)
{
    for (const Glyph& glyph : labelGlyphs())
        if (glyph.letter == letter)
            return &glyph;
    return nullptr;
}

// The atlas in memory, rows from the bottom as the device takes them.
class LabelAtlas : public Image {
public:
    static constexpr int width = tileSize * atlasColumns;
    static constexpr int height = tileSize * atlasRows;

    LabelAtlas()
    {
        const std::uint32_t size = std::uint32_t(width) * std::uint32_t(height) * 4u;
        auto block = std::make_unique<std::byte[]>(size);
        mPixels = block.get();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                put(x, y, backgroundOf(x % tileSize, y % tileSize));
        for (std::size_t face = 0; face < cubeFaces().size(); ++face)
            drawLabel(int(face), cubeFaces()[face].label);
        assign(width, height, 1, RenderImageTypeEnum::Image2d, RenderImageFormatEnum::R8G8B8A8Unorm, 4,
               std::move(block), size);
    }

private:
    using Colour = std::array<std::uint8_t, 4>;

    // A mid-grey tile with a darker rim, so that the faces read as faces under the edge lines and
    // the highlight, which the cube's pass adds to the texel, shows as a tint and not as white.
    static Colour backgroundOf(int x, int y)
    {
        const int rim = std::min({x, y, tileSize - 1 - x, tileSize - 1 - y});
        if (rim < 3)
            return {84, 89, 97, 255};
        return {118, 124, 133, 255};
    }

    void put(int x, int y, const Colour& colour)
    {
        std::memcpy(mPixels + (std::size_t(y) * width + std::size_t(x)) * 4u, colour.data(), 4);
    }

    void drawLabel(int face, std::string_view label)
    {
        constexpr int scale = 3;
        constexpr Colour ink{240, 241, 243, 255};
        const int cells = int(label.size()) * 6 - 1;
        const int left = (face % atlasColumns) * tileSize + (tileSize - cells * scale) / 2;
        // Tile-local rows from the top: the text block is centred.
        const int top = (tileSize - 7 * scale) / 2;
        const int tileBottom = (face / atlasColumns) * tileSize;
        for (std::size_t i = 0; i < label.size(); ++i) {
            const Glyph* glyph = glyphOf(label[i]);
            if (glyph == nullptr)
                continue;
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column) {
                    if (glyph->rows[std::size_t(row)][column] != '#')
                        continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            const int x = left + (int(i) * 6 + column) * scale + dx;
                            const int fromTop = top + row * scale + dy;
                            put(x, tileBottom + tileSize - 1 - fromTop, ink);
                        }
                }
        }
    }

    std::byte* mPixels = nullptr;
};

// An ASCII PLY file of the given vertex lines (with their properties' declarations) and
// triangle lines.
std::string asciiPly(const char* comment, const char* vertexProperties, const std::vector<std::string>& vertices,
                     const std::vector<std::string>& faces)
{
    std::string text = fmt::format("ply\nformat ascii 1.0\ncomment {}\n", comment);
    text += fmt::format("element vertex {}\n", vertices.size());
    text += vertexProperties;
    text += fmt::format("element face {}\n", faces.size());
    text += "property list uchar int vertex_indices\nend_header\n";
    for (const std::string& line : vertices)
        text += line + "\n";
    for (const std::string& line : faces)
        text += line + "\n";
    return text;
}

} // namespace

std::string cubeMeshPly()
{
    const float breaks[4] = {-1.0f, -faceFraction, faceFraction, 1.0f};
    std::vector<std::string> vertices;
    std::vector<std::string> faces;
    for (std::size_t f = 0; f < cubeFaces().size(); ++f) {
        const CubeFace& face = cubeFaces()[f];
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const glm::vec3 outwards = face.normal + face.right * float(i - 1) + face.up * float(j - 1);
                const int region = viewCubeRegionOfSigns(outwards);
                const int first = int(vertices.size());
                const float corners[4][2] = {{breaks[i], breaks[j]},
                                             {breaks[i + 1], breaks[j]},
                                             {breaks[i + 1], breaks[j + 1]},
                                             {breaks[i], breaks[j + 1]}};
                for (const auto& corner : corners) {
                    const glm::vec3 p = (face.normal + face.right * corner[0] + face.up * corner[1]) * halfSize;
                    const glm::vec2 uv = atlasCoordinate(int(f), corner[0], corner[1]);
                    vertices.push_back(plyPoint(p) + " " + plyNumber(uv.x) + " " + plyNumber(uv.y) + " "
                                       + std::to_string(region) + " 0 0");
                }
                faces.push_back(fmt::format("3 {} {} {}", first, first + 1, first + 2));
                faces.push_back(fmt::format("3 {} {} {}", first, first + 2, first + 3));
            }
        }
    }
    return asciiPly("the view cube: 26 regions as vertex colour red",
                    "property float x\nproperty float y\nproperty float z\nproperty float u\nproperty float v\n"
                    "property uchar red\nproperty uchar green\nproperty uchar blue\n",
                    vertices, faces);
}

std::string edgeMeshPly()
{
    std::vector<std::string> vertices;
    std::vector<std::string> faces;
    // The edges are the regions 6..17; each runs between the two corners whose signs agree with
    // its direction on its two axes.
    const auto& directions = viewCubeRegionDirections();
    for (std::size_t region = 6; region < 18; ++region) {
        const glm::vec3 d = directions[region];
        const glm::vec3 signs(d.x > 0 ? 1.0f : (d.x < 0 ? -1.0f : 0.0f), d.y > 0 ? 1.0f : (d.y < 0 ? -1.0f : 0.0f),
                              d.z > 0 ? 1.0f : (d.z < 0 ? -1.0f : 0.0f));
        // The free axis is the one without a sign.
        glm::vec3 along(signs.x == 0.0f ? 1.0f : 0.0f, signs.y == 0.0f ? 1.0f : 0.0f, signs.z == 0.0f ? 1.0f : 0.0f);
        const glm::vec3 a = (signs - along) * halfSize;
        const glm::vec3 b = (signs + along) * halfSize;
        // The third corner lies a hair outside the first end: the triangle's two long sides are
        // the edge, its short side a dot under the line's round cap.
        const glm::vec3 c = a + glm::normalize(signs) * (halfSize * 1e-3f);
        const int first = int(vertices.size());
        for (const glm::vec3& p : {a, b, c})
            vertices.push_back(plyPoint(p));
        faces.push_back(fmt::format("3 {} {} {}", first, first + 1, first + 2));
    }
    return asciiPly("the edges of the view cube", "property float x\nproperty float y\nproperty float z\n", vertices,
                    faces);
}

std::string labelAtlasDds()
{
    const LabelAtlas atlas;
    std::ostringstream stream;
    atlas.save(stream, true);
    return stream.str();
}

std::map<std::string, std::string> files()
{
    const auto relative = [](std::string_view path) { return std::string(path.substr(std::strlen("assets/"))); };
    return {{relative(cubeMeshPath), cubeMeshPly()},
            {relative(edgeMeshPath), edgeMeshPly()},
            {relative(labelAtlasPath), labelAtlasDds()}};
}

} // namespace tarn::_3d::viewCubeAssets
