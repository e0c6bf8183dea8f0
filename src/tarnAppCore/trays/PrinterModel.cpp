/*
 * Loads, places and colours the bed and body meshes shown around a build volume. updateModelType
 * runs updateBed and updateBody, which compare the printer's mesh path with the one stored by the
 * previous call and ask sharedMesh for the file when the path is new or the shared mesh has since
 * been filled from another file. The meshes are fetched from the asset manager under fixed names,
 * and a program-wide record beside them tells which file each one holds. Reading a file into a
 * shared mesh therefore changes what the other models using it show.
 */
#include "tarnAppCore/trays/PrinterModel.h"

#include <map>
#include <memory>

#include "core/StringUtils.h"
#include "core/log.h"
#include "mesh/io/AssetLoader.h"
#include "render/scene/AssetCategories.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/trays/PrinterDisplayGeometry.h"

namespace tarn::app {

namespace {

using BedTechnique = _3d::GeneralTechnique<_3d::BedModelPass>;

// What each shared graph mesh was last read from. A mesh that died and was made anew by its name
// holds nothing: the record names the object it was made for.
struct LoadedMesh {
    // Weak, so that the record does not keep a mesh alive that nobody else holds. Once the mesh
    // dies, lock() gives null and the record matches nothing.
    std::weak_ptr<_3d::GraphMesh<float>> mesh;
    std::string path;
};

LoadedMesh& loadedMesh(const std::string& key)
{
    // One map serves all printer models. References into a std::map stay valid when other keys are
    // added, so a caller may keep the returned record. The map has no lock, so calls must not
    // overlap between threads.
    static std::map<std::string, LoadedMesh> loaded;
    return loaded[key];
}

// Both tests are needed: the path alone would match a mesh made anew under the same name, and the
// object alone would match a mesh since filled from another file. A key not seen before gets an
// empty record, which matches no mesh.
bool holds(const std::string& key, const _3d::Mesh<float>* mesh, const std::string& path)
{
    const LoadedMesh& loaded = loadedMesh(key);
    return mesh != nullptr && loaded.path == path && loaded.mesh.lock().get() == mesh;
}

// A model mesh path names an entry below the models folder: never an absolute path, never a way
// out of the folder.
bool insideModels(const std::string& path)
{
    // The path must not be empty, since front() reads its first character; updateBed and
    // updateBody handle the empty path before they come here. The colon test refuses drive paths
    // such as "C:/bed.stl".
    if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
        return false;
    std::size_t start = 0;
    // Looks at one part of the path at a time, so "a/../b" is refused at its second part while
    // "a..b" passes. The bound includes size() because a path may end in a slash: for "a/" the
    // last round starts at 2, compares an empty part and leaves with start at 3.
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (path.compare(start, stop - start, "..") == 0)
            return false;
        start = stop + 1;
    }
    return true;
}

// The shared mesh of the key holding the file, read from the archive unless it holds the file
// already; null when the path is refused or the file cannot be read.
std::shared_ptr<_3d::Mesh<float>> sharedMesh(const std::string& key, const std::string& path, const std::string& label,
                                        const char* owner)
{
    using namespace tarn::_3d;
    if (!insideModels(path)) {
        log::error("The {} mesh \"{}\" of the printer \"{}\" lies outside the program's models; it is not shown",
                   owner, path, label);
        return nullptr;
    }
    std::shared_ptr<GraphMesh<float>> mesh = AssetManager::get<GraphMesh<float>>(key);
    if (holds(key, mesh.get(), path))
        return mesh;
    const std::string entry = PrinterModel::ModelsFolder + path;
    const std::shared_ptr<std::istream> stream = AssetLoader::getAssetStream(entry);
    // Nothing has been read into the shared mesh yet, so a missing entry leaves its previous
    // content and its record intact for the other models that show it.
    if (!stream) {
        log::error("Failed to load asset: {}", entry);
        log::error("The {} mesh of the printer \"{}\" is not shown", owner, label);
        return nullptr;
    }
    if (!assetloader_detail::load_seekgFix(*mesh, *stream, filenameExtension(path))) {
        log::error("Failed to load asset: {}", entry);
        log::error("The {} mesh of the printer \"{}\" is not shown", owner, label);
        // The reader emptied the mesh: whoever else shows it shows nothing now.
        loadedMesh(key) = {};
        mesh->invalidateBounds();
        mesh->changed(mesh.get());
        return nullptr;
    }
    // Recorded after a successful read, so that later calls with this path return the mesh above
    // without opening the file again.
    loadedMesh(key) = {mesh, path};
    return mesh;
}

float nonNegative(float value)
{
    // The comparison is false for NaN and isfinite stops infinity, so -5, NaN and infinity all
    // give 0, while 4 stays 4.
    return value > 0.0f && std::isfinite(value) ? value : 0.0f;
}

} // namespace

PrinterModel::PrinterModel() : mBedModel(new Model()), mBodyModel(new Model())
{
    using namespace tarn::_3d;
    const std::shared_ptr<Image> matCap = AssetManager::get<Image>("MatCap");

    mBedModel->setMesh(AssetManager::get<GraphMesh<float>>(BedAssetKey));
    const std::shared_ptr<BedTechnique> bedTechnique = AssetManager::create<BedTechnique>();
    bedTechnique->set<BedModelPass>("Color", Any(glm::vec4(0.4f, 0.4f, 0.5f, 1.0f)));
    mBedModel->setTechnique(bedTechnique);
    mBedModel->setTexture(matCap, 0);
    mBedModel->setParent(this);

    mBodyModel->setMesh(AssetManager::get<GraphMesh<float>>(BodyAssetKey));
    mBodyModel->technique()->set<ModelPass>("Color", Any(glm::vec4(0.6f, 0.6f, 0.6f, 1.0f)));
    mBodyModel->setTexture(matCap, 0);
    mBodyModel->setParent(this);
}

PrinterModel::~PrinterModel() = default;

PrinterModel* PrinterModel::clone() const
{
    // The constructor has already made the copy's own bed and body models, so copyFields fills
    // those two instead of adding further children.
    auto* copy = new PrinterModel();
    copyFields(*this, *copy);
    return copy;
}

void PrinterModel::copyFields(const PrinterModel& from, PrinterModel& to)
{
    Model::copyFields(from, to);
    Model::copyFields(*from.mBedModel, *to.mBedModel);
    Model::copyFields(*from.mBodyModel, *to.mBodyModel);
    to.mBedMeshPath = from.mBedMeshPath;
    to.mBodyMeshPath = from.mBodyMeshPath;
}

void PrinterModel::updateModelType(const slicer::FdmPrinter<float>& printer)
{
    using namespace tarn::_3d;
    const std::string label = displayGeometry::printerLabel(printer);
    updateBed(printer, label);
    updateBody(printer, label);
    const glm::vec3 bedColor = displayGeometry::usableColor(printer.bed.modelColor());
    const glm::vec3 bodyColor = displayGeometry::usableColor(printer.modelColor());
    mBedModel->technique()->set<BedModelPass>("Color", Any(glm::vec4(bedColor, 1.0f)));
    mBodyModel->technique()->set<ModelPass>("Color", Any(glm::vec4(bodyColor, 1.0f)));
}

void PrinterModel::updateBed(const slicer::FdmPrinter<float>& printer, const std::string& label)
{
    using namespace tarn::_3d;
    const auto& bed = printer.bed;
    const std::string& path = bed.modelMeshPath();
    if (!path.empty()) {
        // The same path again: a mesh it failed to give stays away, one it gave stays as it is.
        const bool same = path == mBedMeshPath
            && (mBedModel->mesh() == nullptr || holds(BedAssetKey, mBedModel->mesh().get(), path));
        if (!same) {
            const std::shared_ptr<Mesh<float>> mesh = sharedMesh(BedAssetKey, path, label, "bed");
            mBedModel->setMesh(mesh);
            if (mesh)
                mBedModel->transform().setTranslation(displayGeometry::finitePoint(bed.modelOffset()));
        }
    } else {
        // A slab of the bed's size whose top face lies just below the floor of the build volume.
        const glm::vec3 size(nonNegative(bed.size.x), nonNegative(bed.height), nonNegative(bed.size.y));
        const std::shared_ptr<BoxMesh<float>> slab =
            AssetManager::get<BoxMesh<float>>(BedAssetKey, size.x, size.y, size.z, false);
        // The slab under this name may already exist with the size of another printer's bed, so it
        // is resized in place. The comparison saves a change signal when the size is the same.
        if (slab->mWidth != size.x || slab->mHeight != size.y || slab->mDepth != size.z) {
            slab->mWidth = size.x;
            slab->mHeight = size.y;
            slab->mDepth = size.z;
            slab->invalidateBounds();
            slab->changed(slab.get());
        }
        mBedModel->setMesh(slab);
        const auto& volume = printer.buildVolume;
        // The bed's middle is measured from the middle of the build volume. A 200 x 200 bed at
        // offset 0 in a 220 x 220 volume gives 100 - 110 = -10 on both axes; unmirrored, the slab
        // goes to x = -10 and z = 10, because the printer's y axis runs against the scene's z.
        // With a height of 4 it is centred at y = -2.01, so its top lies at -0.01.
        const glm::vec3 middle(printer.bedOffset + bed.size * 0.5f, 0.0f);
        const glm::vec3 c = displayGeometry::finitePoint(
            (middle - volume.size * 0.5f) * displayGeometry::usableMirror(volume));
        mBedModel->transform().setTranslation({c.x, -size.y / 2.0f - 0.01f, -c.y});
    }
    // Stored last, since the test above needs the path of the previous call. It is stored after a
    // failed load too, which keeps the same error from being logged at each update.
    mBedMeshPath = path;
}

// Reads the file under the same condition as updateBed, written the other way round. Without a
// path there is no substitute shape as there is for the bed: the body model simply has no mesh.
void PrinterModel::updateBody(const slicer::FdmPrinter<float>& printer, const std::string& label)
{
    using namespace tarn::_3d;
    const std::string& path = printer.modelMeshPath();
    if (path.empty()) {
        mBodyModel->setMesh(nullptr);
    } else if (path != mBodyMeshPath
               || (mBodyModel->mesh() != nullptr && !holds(BodyAssetKey, mBodyModel->mesh().get(), path))) {
        const std::shared_ptr<Mesh<float>> mesh = sharedMesh(BodyAssetKey, path, label, "body");
        mBodyModel->setMesh(mesh);
        if (mesh)
            mBodyModel->transform().setTranslation(displayGeometry::finitePoint(printer.modelOffset()));
    }
    mBodyMeshPath = path;
}

void PrinterModel::showBed(bool show)
{
    mBedModel->setVisible(show);
}

void PrinterModel::showBody(bool show)
{
    mBodyModel->setVisible(show);
}

} // namespace tarn::app
