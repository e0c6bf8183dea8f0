/*
 * Walks a lib3mf model and hands its geometry to a callback, one ThreeMfMesh at a time. For a
 * build, the walker first adds up what the items expand to and refuses totals over the limits,
 * then goes through the items again, composing transforms down the component tree until it reaches
 * meshes. It records the resource id of each mesh it visits, so that a later pass of the same
 * walker can name those left out. The functions for meshes that are already parsed share its
 * placing arithmetic, so that both roads give the same floats.
 */
#include "mesh/io/ThreeMfGeometry.h"

#include <Common/NMR_ErrorConst.h>
#include <Model/COM/NMR_DLLInterfaces.h>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

namespace tarn {

namespace {

// What the build places, counted before anything is delivered: components may place one object
// many times over, and a few kilobytes of nesting can ask for more geometry than any memory holds.
// Counts saturate at the largest value.
struct ThreeMfExpansion {
    std::uint64_t triangles = 0;
    std::uint64_t vertices = 0;
    std::uint64_t meshes = 0;

    void add(const ThreeMfExpansion& other)
    {
        // A wrapped sum would look small and pass checkExpansion, so the counts stick at their
        // maximum: with a maximum of M, (M - 1) + 5 gives M and not 3.
        triangles = threeMfSaturatingAdd(triangles, other.triangles);
        vertices = threeMfSaturatingAdd(vertices, other.vertices);
        meshes = threeMfSaturatingAdd(meshes, other.meshes);
    }
};

// An affine placement: linear part and translation.
struct ThreeMfPlacement {
    glm::mat3 linear{1.0f};
    glm::vec3 translation{0.0f};

    // This placement applied after inner.
    ThreeMfPlacement after(const ThreeMfPlacement& inner) const
    {
        // The inner translation goes through the outer linear part too. An outer scale of 2 and
        // shift of 10 over an inner shift of 3 give a scale of 2 and a shift of 2 * 3 + 10 = 16: a
        // point at 1 lands on 18, as it does step by step (1 + 3 = 4, then 4 * 2 + 10).
        return {linear * inner.linear, linear * inner.translation + translation};
    }

    // This placement scaled by the unit factor: what the vertices are placed with.
    ThreeMfPlacement scaled(float scale) const { return {linear * scale, translation * scale}; }
};

// The one place where stored points are placed, for lib3mf's meshes and the plain reader's alike.
glm::vec3 threeMfPlaced(const ThreeMfPlacement& scaled, const glm::vec3& point)
{
    return scaled.linear * point + scaled.translation;
}

ThreeMfPlacement threeMfPlacementOf(const NMR::MODELTRANSFORM& transform)
{
    ThreeMfPlacement placement;
    for (int row = 0; row < 3; ++row) {
        // glm matrices are indexed column first while m_fFields is read row first, so the indices
        // change places; the fourth field of a row is its translation.
        for (int column = 0; column < 3; ++column)
            placement.linear[column][row] = transform.m_fFields[row][column];
        placement.translation[row] = transform.m_fFields[row][3];
    }
    return placement;
}

// Asks one of lib3mf's yes/no questions. The result of the call and the answer are separate: a
// failed query goes to check under the name in call, so that it is not taken for a no.
bool threeMfFlag(int (*query)(lib3mf::Instance, BOOL*), lib3mf::Instance instance, const char* call)
{
    BOOL value = 0;
    lib3mf::check(query(instance, &value), instance, call);
    return value != 0;
}

// The transform of a build item or a component; the identity when it has none.
ThreeMfPlacement threeMfTransform(lib3mf::Instance instance, int (*has)(lib3mf::Instance, BOOL*),
                                  int (*get)(lib3mf::Instance, NMR::MODELTRANSFORM*), const char* call)
{
    if (!threeMfFlag(has, instance, call))
        return {};
    NMR::MODELTRANSFORM transform{};
    lib3mf::check(get(instance, &transform), instance, call);
    return threeMfPlacementOf(transform);
}

unsigned int threeMfResourceId(lib3mf::Instance resource)
{
    DWORD id = 0;
    lib3mf::check(NMR::lib3mf_resource_getresourceid(resource, &id), resource, "lib3mf_resource_getresourceid");
    return id;
}

// One walk over one model. walkBuild fills mReached as it delivers, so walkMeshObjects(true) has
// to come after it and on the same walker. The model and the callback are held by reference and
// must outlive the walker.
class ThreeMfWalker {
public:
    // scaled: coordinates are converted from the model's unit to millimetres; otherwise they stay
    // as stored.
    ThreeMfWalker(const lib3mf::Handle& model, const std::function<void(const ThreeMfMesh&)>& visit, bool scaled)
        : mModel(model), mVisit(visit)
    {
        if (!scaled)
            return;
        DWORD unit = NMR::MODELUNIT_MILLIMETER;
        lib3mf::check(NMR::lib3mf_model_getunit(model.get(), &unit), model.get(), "lib3mf_model_getunit");
        mScale = threeMfUnitToMillimetres(unit);
    }

    // Visits every build item; false when the model has none. A build that would place more
    // geometry than the threeMfMaxPlaced limits allow is refused before anything is delivered.
    bool walkBuild()
    {
        // This first pass only counts, so a refusal comes before the callback has seen a mesh. An
        // object is added once per item that places it: two items placing an object of 30,000,000
        // triangles make 60,000,000, over the limit of 50,000,000.
        ThreeMfExpansion total;
        const bool any = forEachBuildItem([&](const lib3mf::Handle& object, const ThreeMfPlacement&) {
            total.add(expansionOf(object, 0));
        });
        if (!any)
            return false;
        checkExpansion(total);
        forEachBuildItem(
            [&](const lib3mf::Handle& object, const ThreeMfPlacement& placement) { walkObject(object, placement, 0); });
        return true;
    }

    // Visits every mesh object once, untransformed, or (reportOnly) warns about those the build
    // did not reach.
    void walkMeshObjects(bool reportOnly)
    {
        lib3mf::Handle objects = lib3mf::make("lib3mf_model_getmeshobjects", mModel.get(),
                                              NMR::lib3mf_model_getmeshobjects, mModel.get());
        while (threeMfFlag(NMR::lib3mf_resourceiterator_movenext, objects.get(), "lib3mf_resourceiterator_movenext")) {
            lib3mf::Handle object = lib3mf::make("lib3mf_resourceiterator_getcurrent", objects.get(),
                                                 NMR::lib3mf_resourceiterator_getcurrent, objects.get());
            const unsigned int id = threeMfResourceId(object.get());
            if (!reportOnly) {
                // The default placement leaves out transforms, but visitMesh still applies mScale,
                // so a scaled walker delivers millimetres here too.
                visitMesh(object, ThreeMfPlacement{}, id);
            } else if (mReached.count(id) == 0) {
                if (auto* logger = spdlog::default_logger_raw())
                    logger->warn("3MF mesh object {} \"{}\" is not part of the build and was not imported", id,
                                 lib3mf::objectName(object));
            }
        }
    }

private:
    // Calls visit with the object and the transform of every build item, in build order; false
    // when there is none.
    template <typename Visit>
    bool forEachBuildItem(Visit&& visit)
    {
        lib3mf::Handle items = lib3mf::make("lib3mf_model_getbuilditems", mModel.get(),
                                            NMR::lib3mf_model_getbuilditems, mModel.get());
        bool any = false;
        while (threeMfFlag(NMR::lib3mf_builditemiterator_movenext, items.get(), "lib3mf_builditemiterator_movenext")) {
            any = true;
            lib3mf::Handle item = lib3mf::make("lib3mf_builditemiterator_getcurrent", items.get(),
                                               NMR::lib3mf_builditemiterator_getcurrent, items.get());
            const ThreeMfPlacement placement =
                threeMfTransform(item.get(), NMR::lib3mf_builditem_hasobjecttransform,
                                 NMR::lib3mf_builditem_getobjecttransform, "lib3mf_builditem_getobjecttransform");
            lib3mf::Handle object = lib3mf::make("lib3mf_builditem_getobjectresource", item.get(),
                                                 NMR::lib3mf_builditem_getobjectresource, item.get());
            visit(object, placement);
        }
        return any;
    }

    // Calls visit with the transform and the object of every component of a components object.
    template <typename Visit>
    static void forEachComponent(const lib3mf::Handle& object, Visit&& visit)
    {
        DWORD count = 0;
        lib3mf::check(NMR::lib3mf_componentsobject_getcomponentcount(object.get(), &count), object.get(),
                      "lib3mf_componentsobject_getcomponentcount");
        for (DWORD index = 0; index < count; ++index) {
            lib3mf::Handle component = lib3mf::make("lib3mf_componentsobject_getcomponent", object.get(),
                                                    NMR::lib3mf_componentsobject_getcomponent, object.get(), index);
            const ThreeMfPlacement inner =
                threeMfTransform(component.get(), NMR::lib3mf_component_hastransform,
                                 NMR::lib3mf_component_gettransform, "lib3mf_component_gettransform");
            lib3mf::Handle child = lib3mf::make("lib3mf_component_getobjectresource", component.get(),
                                                NMR::lib3mf_component_getobjectresource, component.get());
            visit(inner, child);
        }
    }

    static void checkDepth(unsigned int id, int depth)
    {
        // A build item's object has depth 0 and each component level adds 1, so 64 levels of
        // components pass and the 65th is refused.
        if (depth > threeMfMaxComponentDepth)
            refuseThreeMfNesting(id);
    }

    // The geometry one placement of the object expands to. Each object is counted once (objects
    // are keyed by resource id), so that shared components cost nothing more however often they
    // are placed.
    ThreeMfExpansion expansionOf(const lib3mf::Handle& object, int depth)
    {
        const unsigned int id = threeMfResourceId(object.get());
        // An object is entered in mExpansions only after its components are counted. One that
        // contains itself is therefore not found here on the way down, and the recursion goes on
        // until checkDepth refuses it.
        if (const auto known = mExpansions.find(id); known != mExpansions.end())
            return known->second;
        checkDepth(id, depth);
        ThreeMfExpansion expansion;
        if (threeMfFlag(NMR::lib3mf_object_ismeshobject, object.get(), "lib3mf_object_ismeshobject")) {
            DWORD vertices = 0;
            DWORD triangles = 0;
            lib3mf::check(NMR::lib3mf_meshobject_getvertexcount(object.get(), &vertices), object.get(),
                          "lib3mf_meshobject_getvertexcount");
            lib3mf::check(NMR::lib3mf_meshobject_gettrianglecount(object.get(), &triangles), object.get(),
                          "lib3mf_meshobject_gettrianglecount");
            expansion = {triangles, vertices, 1};
        } else if (threeMfFlag(NMR::lib3mf_object_iscomponentsobject, object.get(),
                               "lib3mf_object_iscomponentsobject")) {
            // Counts multiply through nesting while the counting does not. Twenty objects that
            // each place the next one twice, ending in a mesh, come to 2^20 = 1,048,576 meshes,
            // over the limit of 1,000,000, from 21 counted objects.
            forEachComponent(object, [&](const ThreeMfPlacement&, const lib3mf::Handle& child) {
                expansion.add(expansionOf(child, depth + 1));
            });
        }
        mExpansions.emplace(id, expansion);
        return expansion;
    }

    static void checkExpansion(const ThreeMfExpansion& total)
    {
        // Exactly the limit is still accepted. The first count over its limit is the one reported:
        // triangles, then vertices, then meshes.
        if (total.triangles > threeMfMaxPlacedTriangles)
            refuseThreeMfExpansion("triangles", total.triangles, threeMfMaxPlacedTriangles);
        if (total.vertices > threeMfMaxPlacedVertices)
            refuseThreeMfExpansion("vertices", total.vertices, threeMfMaxPlacedVertices);
        if (total.meshes > threeMfMaxPlacedMeshes)
            refuseThreeMfExpansion("meshes", total.meshes, threeMfMaxPlacedMeshes);
    }

    void walkObject(const lib3mf::Handle& object, const ThreeMfPlacement& placement, int depth)
    {
        const unsigned int id = threeMfResourceId(object.get());
        // The depth is measured again on this path: expansionOf returns an object it already knows
        // without looking at the depth, while the same object can sit deeper under another parent.
        checkDepth(id, depth);
        if (threeMfFlag(NMR::lib3mf_object_ismeshobject, object.get(), "lib3mf_object_ismeshobject")) {
            visitMesh(object, placement, id);
            return;
        }
        if (!threeMfFlag(NMR::lib3mf_object_iscomponentsobject, object.get(), "lib3mf_object_iscomponentsobject"))
            return;
        forEachComponent(object, [&](const ThreeMfPlacement& inner, const lib3mf::Handle& child) {
            // The parent's placement goes on the outside: a child's points are moved by the
            // component's own transform first, then by those of its ancestors, the build item's
            // last.
            walkObject(child, placement.after(inner), depth + 1);
        });
    }

    void visitMesh(const lib3mf::Handle& object, const ThreeMfPlacement& placement, unsigned int id)
    {
        mReached.insert(id);
        lib3mf::Instance mesh = object.get();
        DWORD vertexCount = 0;
        DWORD triangleCount = 0;
        lib3mf::check(NMR::lib3mf_meshobject_getvertexcount(mesh, &vertexCount), mesh,
                      "lib3mf_meshobject_getvertexcount");
        lib3mf::check(NMR::lib3mf_meshobject_gettrianglecount(mesh, &triangleCount), mesh,
                      "lib3mf_meshobject_gettrianglecount");

        std::vector<NMR::MODELMESHVERTEX> vertices(vertexCount);
        std::vector<NMR::MODELMESHTRIANGLE> triangles(triangleCount);
        DWORD got = 0;
        if (vertexCount > 0)
            lib3mf::check(NMR::lib3mf_meshobject_getvertices(mesh, vertices.data(), vertexCount, &got), mesh,
                          "lib3mf_meshobject_getvertices");
        if (triangleCount > 0)
            lib3mf::check(NMR::lib3mf_meshobject_gettriangleindices(mesh, triangles.data(), triangleCount, &got),
                          mesh, "lib3mf_meshobject_gettriangleindices");

        const ThreeMfPlacement scaled = placement.scaled(mScale);
        // The sign is taken from the composed matrix, so two mirrorings along the path cancel out.
        // The unit factor is positive and cannot change it. A determinant of zero counts as not
        // mirrored.
        const bool mirrored = glm::determinant(placement.linear) < 0.0f;
        // mMesh is reused, and clear keeps its capacity for the next mesh. The next visit
        // overwrites what the callback was given, so a callback that needs the data later has to
        // copy it.
        mMesh.vertices.clear();
        mMesh.triangles.clear();
        mMesh.vertices.reserve(vertexCount);
        mMesh.triangles.reserve(triangleCount);
        for (const auto& vertex : vertices) {
            const glm::vec3 point(vertex.m_fPosition[0], vertex.m_fPosition[1], vertex.m_fPosition[2]);
            mMesh.vertices.push_back(threeMfPlaced(scaled, point));
        }
        for (DWORD t = 0; t < triangleCount; ++t) {
            std::array<unsigned int, 3> corners{triangles[t].m_nIndices[0], triangles[t].m_nIndices[1],
                                                triangles[t].m_nIndices[2]};
            for (unsigned int corner : corners) {
                // Valid corners run from 0 to vertexCount - 1: with 8 vertices, 7 passes and 8
                // throws. Meshes are checked one by one, so earlier ones have been delivered by
                // the time a later one fails.
                if (corner >= vertexCount)
                    throw ELib3MFException(NMR_ERROR_INVALIDINDEX,
                                           fmt::format("3MF object {}: triangle {} refers to vertex {}, but the "
                                                       "object has {} vertices",
                                                       id, t, corner, vertexCount));
            }
            // Mirroring turns a triangle's winding round; exchanging two corners turns it back, so
            // (0, 1, 2) is delivered as (0, 2, 1).
            if (mirrored)
                std::swap(corners[1], corners[2]);
            mMesh.triangles.push_back(corners);
        }
        mVisit(mMesh);
    }

    const lib3mf::Handle& mModel;
    const std::function<void(const ThreeMfMesh&)>& mVisit;
    float mScale = 1.0f;
    std::set<unsigned int> mReached;
    std::unordered_map<unsigned int, ThreeMfExpansion> mExpansions;
    ThreeMfMesh mMesh;
};

} // namespace

void refuseThreeMfExpansion(const char* what, std::uint64_t count, std::uint64_t limit)
{
    throw ELib3MFException(NMR_ERROR_INVALIDMODEL,
                           fmt::format("3MF build places {} {}, more than the {} a model may have", count, what, limit));
}

// The id is that of the object on which the depth ran out, not necessarily the start of a cycle:
// if an item places object 1, 1 holds 2 and 2 holds 1, depth 65 falls on object 2.
void refuseThreeMfNesting(unsigned int object)
{
    throw ELib3MFException(NMR_ERROR_INVALIDMODEL,
                           fmt::format("3MF object {} nests components too deeply (a cycle?)", object));
}

float threeMfUnitToMillimetres(unsigned int unit)
{
    switch (unit) {
    case NMR::MODELUNIT_MICROMETER:
        return 0.001f;
    case NMR::MODELUNIT_CENTIMETER:
        return 10.0f;
    case NMR::MODELUNIT_INCH:
        return 25.4f;
    case NMR::MODELUNIT_FOOT:
        return 304.8f;
    case NMR::MODELUNIT_METER:
        return 1000.0f;
    default:
        return 1.0f;
    }
}

std::optional<float> threeMfUnitNamedToMillimetres(std::string_view unit)
{
    // Names lead to lib3mf's unit numbers and not to factors, so that the factors stand in
    // threeMfUnitToMillimetres alone: "inch" becomes MODELUNIT_INCH and then 25.4.
    static constexpr std::pair<std::string_view, unsigned int> units[] = {
        {"micron", NMR::MODELUNIT_MICROMETER}, {"millimeter", NMR::MODELUNIT_MILLIMETER},
        {"centimeter", NMR::MODELUNIT_CENTIMETER}, {"inch", NMR::MODELUNIT_INCH},
        {"foot", NMR::MODELUNIT_FOOT}, {"meter", NMR::MODELUNIT_METER}};
    for (const auto& [name, number] : units) {
        // The match is exact: "Inch" ends in nullopt, which the caller can tell from millimetres,
        // while the numeric version answers 1 for both an unknown unit and millimetres.
        if (name == unit)
            return threeMfUnitToMillimetres(number);
    }
    return std::nullopt;
}

void placeThreeMfMesh(const ThreeMfMesh& stored, float scale, ThreeMfMesh& placed)
{
    // This goes through the matrix as visitMesh does with an identity placement. A plain point *
    // scale would not match bit for bit: a stored -0 comes out as +0 here but would stay -0 there.
    const ThreeMfPlacement scaled = ThreeMfPlacement{}.scaled(scale);
    // placed must be a different object from stored, or this would drop the points before they are
    // read; placeThreeMfMeshInPlace serves that case.
    placed.vertices.clear();
    placed.vertices.reserve(stored.vertices.size());
    for (const glm::vec3& point : stored.vertices)
        placed.vertices.push_back(threeMfPlaced(scaled, point));
    placed.triangles = stored.triangles;
}

void placeThreeMfMeshInPlace(ThreeMfMesh& mesh, float scale)
{
    const ThreeMfPlacement scaled = ThreeMfPlacement{}.scaled(scale);
    for (glm::vec3& point : mesh.vertices)
        point = threeMfPlaced(scaled, point);
}

void visitThreeMfMeshes(const lib3mf::Handle& model, const std::function<void(const ThreeMfMesh&)>& visit)
{
    ThreeMfWalker walker(model, visit, true);
    // False means that nothing has been delivered yet, so the mesh objects can follow without
    // repeats. Items that lead to no mesh still count as a build: the mesh objects are then only
    // warned about.
    if (walker.walkBuild())
        walker.walkMeshObjects(true);
    else
        walker.walkMeshObjects(false);
}

void visitThreeMfMeshObjects(const lib3mf::Handle& model, const std::function<void(const ThreeMfMesh&)>& visit)
{
    ThreeMfWalker(model, visit, false).walkMeshObjects(false);
}

} // namespace tarn
