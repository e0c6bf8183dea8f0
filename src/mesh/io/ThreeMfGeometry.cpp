#include "mesh/io/ThreeMfGeometry.h"

#include <Common/NMR_ErrorConst.h>
#include <Model/COM/NMR_DLLInterfaces.h>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <set>
#include <utility>

namespace tarn {

namespace {

// Nesting of components deeper than this is taken for a cycle.
constexpr int threeMfMaxComponentDepth = 64;

// An affine placement: linear part and translation.
struct ThreeMfPlacement {
    glm::mat3 linear{1.0f};
    glm::vec3 translation{0.0f};

    // This placement applied after inner.
    ThreeMfPlacement after(const ThreeMfPlacement& inner) const
    {
        return {linear * inner.linear, linear * inner.translation + translation};
    }
};

ThreeMfPlacement threeMfPlacementOf(const NMR::MODELTRANSFORM& transform)
{
    ThreeMfPlacement placement;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            placement.linear[column][row] = transform.m_fFields[row][column];
        placement.translation[row] = transform.m_fFields[row][3];
    }
    return placement;
}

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

class ThreeMfWalker {
public:
    ThreeMfWalker(const lib3mf::Handle& model, const std::function<void(const ThreeMfMesh&)>& visit)
        : mModel(model), mVisit(visit)
    {
        DWORD unit = NMR::MODELUNIT_MILLIMETER;
        lib3mf::check(NMR::lib3mf_model_getunit(model.get(), &unit), model.get(), "lib3mf_model_getunit");
        mScale = threeMfUnitToMillimetres(unit);
    }

    // Visits every build item; false when the model has none.
    bool walkBuild()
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
            walkObject(object, placement, 0);
        }
        return any;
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
                visitMesh(object, ThreeMfPlacement{}, id);
            } else if (mReached.count(id) == 0) {
                if (auto* logger = spdlog::default_logger_raw())
                    logger->warn("3MF mesh object {} \"{}\" is not part of the build and was not imported", id,
                                 lib3mf::objectName(object));
            }
        }
    }

private:
    void walkObject(const lib3mf::Handle& object, const ThreeMfPlacement& placement, int depth)
    {
        const unsigned int id = threeMfResourceId(object.get());
        if (depth > threeMfMaxComponentDepth)
            throw ELib3MFException(NMR_ERROR_INVALIDMODEL,
                                   fmt::format("3MF object {} nests components too deeply (a cycle?)", id));
        if (threeMfFlag(NMR::lib3mf_object_ismeshobject, object.get(), "lib3mf_object_ismeshobject")) {
            visitMesh(object, placement, id);
            return;
        }
        if (!threeMfFlag(NMR::lib3mf_object_iscomponentsobject, object.get(), "lib3mf_object_iscomponentsobject"))
            return;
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
            walkObject(child, placement.after(inner), depth + 1);
        }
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

        const ThreeMfPlacement scaled{placement.linear * mScale, placement.translation * mScale};
        const bool mirrored = glm::determinant(placement.linear) < 0.0f;
        mMesh.vertices.clear();
        mMesh.triangles.clear();
        mMesh.vertices.reserve(vertexCount);
        mMesh.triangles.reserve(triangleCount);
        for (const auto& vertex : vertices) {
            const glm::vec3 point(vertex.m_fPosition[0], vertex.m_fPosition[1], vertex.m_fPosition[2]);
            mMesh.vertices.push_back(scaled.linear * point + scaled.translation);
        }
        for (DWORD t = 0; t < triangleCount; ++t) {
            std::array<unsigned int, 3> corners{triangles[t].m_nIndices[0], triangles[t].m_nIndices[1],
                                                triangles[t].m_nIndices[2]};
            for (unsigned int corner : corners) {
                if (corner >= vertexCount)
                    throw ELib3MFException(NMR_ERROR_INVALIDINDEX,
                                           fmt::format("3MF object {}: triangle {} refers to vertex {}, but the "
                                                       "object has {} vertices",
                                                       id, t, corner, vertexCount));
            }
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
    ThreeMfMesh mMesh;
};

} // namespace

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

void visitThreeMfMeshes(const lib3mf::Handle& model, const std::function<void(const ThreeMfMesh&)>& visit)
{
    ThreeMfWalker walker(model, visit);
    if (walker.walkBuild())
        walker.walkMeshObjects(true);
    else
        walker.walkMeshObjects(false);
}

} // namespace tarn
