/*
 * Holds the plain 3MF reader against lib3mf on packages built in memory. throughLib3mf and
 * throughPlainReader turn the same package into lists of ThreeMfMesh, and expectSameMeshes
 * compares the two lists bit for bit. The first test feeds packages the plain reader must accept,
 * both from a kept model and from one handed over. The second feeds packages it must decline with
 * an empty optional, then sends each through _3MFReader, where a mesh and an ELib3MFException are
 * both accepted outcomes. The XML comes from small string builders, and some cases search that
 * text to change or cut it, so its exact spelling matters.
 */
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/io/Lib3mf.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ThreeMfGeometry.h"
#include "mesh/io/ThreeMfPlainReader.h"
#include "mesh/io/ThreeMfReader.h"

namespace tarn::test {
namespace {

// Byte for byte and with the string's full length, so zero bytes inside the zip data do not end
// the copy.
std::vector<unsigned char> bytesOf(const std::string& package)
{
    return {package.begin(), package.end()};
}

// What lib3mf makes of the package, placed as the import places it.
std::vector<ThreeMfMesh> throughLib3mf(const std::string& package)
{
    // Kept in a named local, so the bytes outlive both the read and the visit of the model.
    std::vector<unsigned char> bytes = bytesOf(package);
    lib3mf::Handle model = lib3mf::createModel();
    lib3mf::Handle reader = lib3mf::queryReader(model, "3mf");
    lib3mf::readFromBuffer(reader, bytes);
    std::vector<ThreeMfMesh> meshes;
    // push_back stores a copy of each mesh, so the returned list does not depend on the model,
    // whose handle goes away at the end of this function.
    visitThreeMfMeshes(model, [&](const ThreeMfMesh& mesh) { meshes.push_back(mesh); });
    return meshes;
}

// Visited from a kept model or from one handed over (placed where it is stored).
std::optional<std::vector<ThreeMfMesh>> throughPlainReader(const std::string& package, bool handedOver = false)
{
    // A declined package comes back as nullopt and not as an empty list. That keeps "not plain"
    // apart from "plain, but no mesh", and the tests rely on the difference.
    std::optional<ThreeMfPlainModel> model = readPlainThreeMf(package.data(), package.size());
    if (!model)
        return std::nullopt;
    std::vector<ThreeMfMesh> meshes;
    const auto keep = [&](const ThreeMfMesh& mesh) { meshes.push_back(mesh); };
    // The move selects the overload that takes the model over. The model is a local that nothing
    // uses afterwards, so it may be left in any state.
    if (handedOver)
        visitThreeMfPlainModel(std::move(*model), keep);
    else
        visitThreeMfPlainModel(*model, keep);
    return meshes;
}

// bit_cast compiles only if the point is trivially copyable and exactly as large as three 32-bit
// words, so padding in the vector type would stop the build. 0 gives the word 0x00000000 and -0
// gives 0x80000000, although the two floats compare equal.
std::array<std::uint32_t, 3> bitsOf(const glm::vec3& point)
{
    return std::bit_cast<std::array<std::uint32_t, 3>>(point);
}

// Coordinates compared bit for bit: -0 and 0 differ.
void expectSameMeshes(const std::vector<ThreeMfMesh>& expected, const std::vector<ThreeMfMesh>& actual,
                      const std::string& label)
{
    // The ASSERT checks guard the indexing below: with lists of different length the loops would
    // read past the end of the shorter one. They leave only this helper, so the calling test goes
    // on with its next example.
    ASSERT_EQ(expected.size(), actual.size()) << label;
    for (std::size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(expected[m].triangles, actual[m].triangles) << label << ", mesh " << m;
        ASSERT_EQ(expected[m].vertices.size(), actual[m].vertices.size()) << label << ", mesh " << m;
        for (std::size_t v = 0; v < expected[m].vertices.size(); ++v) {
            EXPECT_EQ(bitsOf(expected[m].vertices[v]), bitsOf(actual[m].vertices[v]))
                << label << ", mesh " << m << ", vertex " << v;
        }
    }
}

// Used by the model text that is written out by hand below. It has to be the namespace the plain
// reader knows, since a model with another default namespace is declined.
const std::string coreNamespace = "http://schemas.microsoft.com/3dmanufacturing/core/2015/02";

// The attributes are pasted in directly after the id, so the argument must begin with a space or
// be empty. The mesh has the same corners and faces as tetrahedron(), but as fixed text, which the
// second test searches for single tags. A change in spacing or quotes here has to be made there as
// well.
std::string tetrahedronObject(int id, const std::string& objectAttributes = " type=\"model\"")
{
    return "<object id=\"" + std::to_string(id) + "\"" + objectAttributes +
           "><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" z=\"0\"/>"
           "<vertex x=\"0\" y=\"1\" z=\"0\"/><vertex x=\"0\" y=\"0\" z=\"1\"/></vertices><triangles>"
           "<triangle v1=\"0\" v2=\"2\" v3=\"1\"/><triangle v1=\"0\" v2=\"1\" v3=\"3\"/>"
           "<triangle v1=\"0\" v2=\"3\" v3=\"2\"/><triangle v1=\"1\" v2=\"2\" v3=\"3\"/></triangles></mesh></object>";
}

// The smallest package content that both readers take: one object, placed once, without a
// transform. The second test cuts and edits this text.
std::string plainTetrahedron()
{
    return modelXml(tetrahedronObject(1), "<item objectid=\"1\"/>");
}

// Packages the plain reader takes: it must give what lib3mf gives, bit for bit.
TEST(ThreeMfPlainReaderTest, PlainPackagesGiveLib3mfsMeshes)
{
    // Some of these values sit where rounding shows. 16777217 is 2^24 + 1, halfway between two
    // floats, and goes to the even one, 16777216. 1.00000005960464477550 lies just above the
    // halfway point 1 + 2^-24, so it must round up to 1 + 2^-23; read as a double first, the
    // excess is lost and the tie would fall to 1. -0 must keep its sign, 1e9 is large but still
    // accepted, and the index 003 means 3.
    const std::string awkwardNumbers =
        "<object id=\"7\" name=\"numbers\" partnumber=\"p-1\"><mesh><vertices>"
        "<vertex x=\"-0\" y=\"1e-3\" z=\".5\"/><vertex x=\"5.\" y=\"-12.25E+2\" z=\"0.1\"/>"
        "<vertex x=\"1e9\" y=\"-1e9\" z=\"3.4028e-30\"/><vertex x=\"0.30000001192092896\" y=\"16777217\" "
        "z=\"1.00000005960464477550\"/></vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/>"
        "<triangle v1=\"003\" v2=\"2\" v3=\"1\"/></triangles></mesh></object>";
    const struct {
        const char* label;
        // Only the XML of the model part; the loop below wraps it into a package.
        std::string model;
    } cases[] = {
        {"one tetrahedron", plainTetrahedron()},
        {"two objects, two items, the first placed twice",
         modelXml(tetrahedronObject(1) + tetrahedronObject(2),
                  "<item objectid=\"1\"/><item objectid=\"2\" partnumber=\"x\"/><item objectid=\"1\"/>")},
        {"inches", modelXml(tetrahedronObject(1), "<item objectid=\"1\"/>", "inch")},
        {"microns", modelXml(tetrahedronObject(1), "<item objectid=\"1\"/>", "micron")},
        {"numbers written every way strtof reads them, halfway cases included",
         modelXml(awkwardNumbers, "<item objectid=\"7\"/>", "centimeter")},
        {"byte order mark, single quotes, spaces, end tags and a declared namespace prefix",
         "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>\r\n<model xmlns='" + coreNamespace +
             "' xmlns:m=\"http://schemas.microsoft.com/3dmanufacturing/material/2015/02\" unit = 'foot' >\n"
             "\t<resources>\n\t\t<object id='3' type='model'>\n<mesh><vertices><vertex x='0' y='0' z='0' ></vertex>"
             "<vertex\tx='2' y='0' z='0'/><vertex x='0' y='2' z='0'/></vertices>\n<triangles>"
             "<triangle v1='0' v2='1' v3='2'></triangle></triangles></mesh></object>\n\t</resources>"
             "<build><item objectid='3'/></build></model>\n"},
    };
    for (const auto& example : cases) {
        const std::string package = threeMfPackage(example.model);
        const std::vector<ThreeMfMesh> expected = throughLib3mf(package);
        // The package is parsed again for each way of visiting, because a model handed over is
        // used up. lib3mf's answer stays the same and is computed once.
        for (const bool handedOver : {false, true}) {
            const std::optional<std::vector<ThreeMfMesh>> plain = throughPlainReader(package, handedOver);
            // Has to be an ASSERT, since the next line dereferences the optional. A declined
            // package therefore ends the test at the first such case.
            ASSERT_TRUE(plain.has_value()) << example.label;
            expectSameMeshes(expected, *plain, std::string(example.label) + (handedOver ? ", handed over" : ""));
        }
    }
}

// What is outside the plain subset, well formed or not, is declined; the import then reads it
// with lib3mf, which gives a mesh or an ELib3MFException, never anything else.
TEST(ThreeMfPlainReaderTest, EverythingElseIsDeclinedAndLeftToLib3mf)
{
    // Object 1 and the item that places it are the parts most structure cases start from. Put
    // together by modelXml they give the same text as plainTetrahedron().
    const std::string tetra = tetrahedronObject(1);
    const std::string item = "<item objectid=\"1\"/>";
    const auto withVertex = [&](const std::string& vertex) {
        std::string object = tetra;
        object.replace(object.find("<vertex x=\"1\" y=\"0\" z=\"0\"/>"), 28, vertex);
        return modelXml(object, item);
    };
    const auto withTriangle = [&](const std::string& triangle) {
        std::string object = tetra;
        object.replace(object.find("<triangle v1=\"1\" v2=\"2\" v3=\"3\"/>"), 33, triangle);
        return modelXml(object, item);
    };
    // Also serves as a map of positions: an offset found in it holds for modelXml(tetra, item),
    // because both texts are equal, and a replace of length 0 there inserts. For the cut inside a
    // tag, the search for "<triangle " has a trailing space so that it skips "<triangles>", and 14
    // characters further the text ends just after the opening quote of v1.
    const std::string plain = plainTetrahedron();
    const struct {
        const char* label;
        // The finished package bytes this time, not the model text, because the last group of
        // cases changes the zip parts themselves.
        std::string package;
    } cases[] = {
        // The model part's XML.
        {"truncated in a tag", threeMfPackage(plain.substr(0, plain.find("<triangle ") + 14))},
        {"truncated between elements", threeMfPackage(plain.substr(0, plain.find("</triangles>")))},
        {"nothing after the declaration", threeMfPackage("<?xml version=\"1.0\"?>")},
        {"empty model part", threeMfPackage("")},
        {"end tag not matching", threeMfPackage(withTriangle("<triangle v1=\"1\" v2=\"2\" v3=\"3\"></vertex>"))},
        {"second root element", threeMfPackage(plain + "<model/>")},
        {"comment", threeMfPackage(modelXml("<!-- note -->" + tetra, item))},
        {"CDATA", threeMfPackage(modelXml(tetra + "<![CDATA[x]]>", item))},
        {"processing instruction", threeMfPackage(modelXml("<?pi x?>" + tetra, item))},
        {"text between elements", threeMfPackage(modelXml(tetra + "text", item))},
        {"character reference", threeMfPackage(withVertex("<vertex x=\"&#49;\" y=\"0\" z=\"0\"/>"))},
        {"UTF-16 declared", threeMfPackage("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + plain.substr(plain.find("<model")))},
        {"name outside ASCII", threeMfPackage(modelXml(tetrahedronObject(1, " name=\"Boot \xC3\xA9\""), item))},
        {"attribute repeated", threeMfPackage(withVertex("<vertex x=\"1\" x=\"1\" y=\"0\" z=\"0\"/>"))},
        {"attribute without quotes", threeMfPackage(withVertex("<vertex x=1 y=\"0\" z=\"0\"/>"))},
        // Numbers and indices.
        {"missing coordinate", threeMfPackage(withVertex("<vertex x=\"1\" y=\"0\"/>"))},
        {"NaN coordinate", threeMfPackage(withVertex("<vertex x=\"nan\" y=\"0\" z=\"0\"/>"))},
        {"infinite coordinate", threeMfPackage(withVertex("<vertex x=\"inf\" y=\"0\" z=\"0\"/>"))},
        {"coordinate beyond lib3mf's bound", threeMfPackage(withVertex("<vertex x=\"1.5e9\" y=\"0\" z=\"0\"/>"))},
        {"float overflow", threeMfPackage(withVertex("<vertex x=\"1e40\" y=\"0\" z=\"0\"/>"))},
        {"trailing characters", threeMfPackage(withVertex("<vertex x=\"1abc\" y=\"0\" z=\"0\"/>"))},
        {"leading plus and space", threeMfPackage(withVertex("<vertex x=\"+1\" y=\" 0\" z=\"0\"/>"))},
        {"hexadecimal", threeMfPackage(withVertex("<vertex x=\"0x1p0\" y=\"0\" z=\"0\"/>"))},
        {"index out of range", threeMfPackage(withTriangle("<triangle v1=\"1\" v2=\"2\" v3=\"4\"/>"))},
        {"negative index", threeMfPackage(withTriangle("<triangle v1=\"-1\" v2=\"2\" v3=\"3\"/>"))},
        {"index beyond 32 bits", threeMfPackage(withTriangle("<triangle v1=\"4294967297\" v2=\"2\" v3=\"3\"/>"))},
        {"repeated corner", threeMfPackage(withTriangle("<triangle v1=\"1\" v2=\"1\" v3=\"3\"/>"))},
        {"missing corner", threeMfPackage(withTriangle("<triangle v1=\"1\" v2=\"2\"/>"))},
        {"triangle property", threeMfPackage(withTriangle("<triangle v1=\"1\" v2=\"2\" v3=\"3\" pid=\"1\" p1=\"0\"/>"))},
        // The model's structure.
        {"components", threeMfPackage(modelXml(tetra + "<object id=\"2\" type=\"model\"><components><component "
                                                       "objectid=\"1\"/></components></object>",
                                               "<item objectid=\"2\"/>"))},
        {"item transform", threeMfPackage(modelXml(tetra, "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 5 0 0\"/>"))},
        {"metadata", threeMfPackage(modelXml(tetra, item).replace(plain.find("<resources>"), 0,
                                                                    "<metadata name=\"Title\">Boat</metadata>"))},
        {"materials", threeMfPackage(modelXml("<basematerials id=\"5\"><base name=\"red\" displaycolor=\"#FF0000\"/>"
                                              "</basematerials>" + tetra, item))},
        {"required extension", threeMfPackage(modelXml(tetra, item).replace(plain.find(" xml:lang"), 0,
                                                                              " requiredextensions=\"p\""))},
        {"other default namespace", [&] {
             // Works on a copy, as the cases below still need the unchanged text. Old and new date
             // are both seven characters long, so nothing else shifts. If the date were not in the
             // text, find would give npos and replace would throw, so an unedited package cannot
             // slip through as this case.
             std::string model = plain;
             model.replace(model.find("2015/02"), 7, "2019/04");
             return threeMfPackage(model);
         }()},
        {"unknown unit", threeMfPackage(modelXml(tetra, item, "furlong"))},
        {"support object", threeMfPackage(modelXml(tetrahedronObject(1, " type=\"support\""), item))},
        {"object id 0", threeMfPackage(modelXml(tetrahedronObject(0), "<item objectid=\"0\"/>"))},
        {"object id repeated", threeMfPackage(modelXml(tetra + tetra, item))},
        {"object not placed", threeMfPackage(modelXml(tetra + tetrahedronObject(2), item))},
        {"no build items", threeMfPackage(modelXml(tetra, ""))},
        {"item of a missing object", threeMfPackage(modelXml(tetra, "<item objectid=\"9\"/>"))},
        {"mesh without triangles", threeMfPackage(modelXml("<object id=\"1\"><mesh><vertices><vertex x=\"0\" y=\"0\" "
                                                           "z=\"0\"/></vertices><triangles/></mesh></object>",
                                                           item))},
        // The package.
        {"not a zip archive", "PK\x03\x04 this is not really a zip archive"},
        {"no bytes", ""},
        {"no content types", zipOfParts({{"_rels/.rels", threeMfRelationships()}, {"3D/3dmodel.model", plain}})},
        {"broken content types", zipOfParts({{"[Content_Types].xml", "<Types"},
                                             {"_rels/.rels", threeMfRelationships()},
                                             {"3D/3dmodel.model", plain}})},
        {"content types without the model", zipOfParts({{"[Content_Types].xml", [] {
                                                              std::string types = threeMfContentTypes();
                                                              // The quotes belong to the search, so it finds only
                                                              // a value that is exactly "model" and not a longer
                                                              // one containing the word. With both quotes that
                                                              // makes the seven characters replaced.
                                                              types.replace(types.find("\"model\""), 7, "\"modl\"");
                                                              return types;
                                                          }()},
                                                         {"_rels/.rels", threeMfRelationships()},
                                                         {"3D/3dmodel.model", plain}})},
        {"relationship to a missing part", zipOfParts({{"[Content_Types].xml", threeMfContentTypes()},
                                                       {"_rels/.rels", threeMfRelationships()},
                                                       {"3D/other.model", plain}})},
        {"a fourth part", zipOfParts({{"[Content_Types].xml", threeMfContentTypes()},
                                      {"_rels/.rels", threeMfRelationships()},
                                      {"3D/3dmodel.model", plain},
                                      {"Metadata/thumbnail.png", "png"}})},
    };
    for (const auto& example : cases) {
        // EXPECT and not ASSERT, so a package that is wrongly accepted is reported by its label
        // and the remaining cases still run.
        EXPECT_FALSE(readPlainThreeMf(example.package.data(), example.package.size()).has_value()) << example.label;
        // A new Delivery for each case, so nothing from an earlier package is carried along. It is
        // declared before the reader that holds its callbacks and is therefore destroyed after it.
        Delivery delivery;
        _3MFReader reader(delivery.reserve(), delivery.position(), delivery.triangle());
        std::istringstream stream(example.package);
        // What was delivered is not checked, as both a mesh and lib3mf's exception are allowed.
        // Only that one type is caught: any other exception leaves the loop, and GoogleTest
        // reports it as a failure of the test.
        try {
            reader.read(stream);
        } catch (const ELib3MFException&) {
            // lib3mf's clear error.
        }
    }
}

} // namespace
} // namespace tarn::test
