/*
 * Builds the printer's scene subtree once in the constructor, then only re-sizes, moves and
 * recolours it. A printer goes through updateDisplay: its settings become display parameters,
 * these size the box, frame, logos and head areas, and the arrows and the printer model are set
 * from the printer itself. The parameters last taken over stay in mParams and answer later
 * questions about the printable volume, also when the tray moves. The volume meshes are shared by
 * name, so a new size reaches each display drawing them, while transforms and colours belong to
 * the single display.
 */
#include "tarnAppCore/trays/PrinterDisplay.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include <glm/gtc/constants.hpp>

#include "core/log.h"
#include "mesh/io/AssetLoader.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/techniques/LinePasses.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "render/scene/techniques/OverlayPasses.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/trays/PrinterDisplayGeometry.h"
#include "tarnAppCore/trays/PrinterHeadVolumes.h"
#include "tarnAppCore/trays/PrinterModel.h"

namespace tarn::app {

namespace {

constexpr const char* assetCategory = "Printer";

// The category's images and meshes; a failure is logged and the display goes on with what came.
void loadPrinterAssets()
{
    using namespace tarn::_3d;
    // Each kind is loaded in its own try block, so an exception while loading the images does not
    // keep the meshes from being loaded.
    const auto load = [](const char* kind, auto loadKind) {
        try {
            if (!loadKind(assetCategory, kind))
                log::error("Could not load all assets of {}", assetCategory);
        } catch (const std::exception& error) {
            log::error("Could not load the assets of the category \"{}\" ({}): {}", assetCategory, kind, error.what());
        }
    };
    load("images", &AssetLoader::loadAllAssetsByCategory<Image>);
    load("meshes", &AssetLoader::loadAllAssetsByCategory<GraphMesh<float>>);
}

// The child is attached to the display here, and the display's members keep plain pointers to it.
// Without a texture, as for the frame, slot 0 is left unset.
PrinterDisplay::Model* makeChild(PrinterDisplay& display, const std::shared_ptr<_3d::Mesh<float>>& mesh,
                                 const std::shared_ptr<_3d::RenderTechnique>& technique,
                                 const std::shared_ptr<_3d::Image>& texture)
{
    auto* child = new PrinterDisplay::Model();
    child->setMesh(mesh);
    child->setTechnique(technique);
    if (texture)
        child->setTexture(texture, 0);
    child->setParent(&display);
    return child;
}

// Each call makes a technique of its own, so a later colour change on one child leaves the others
// alone, even where they share a mesh. A null colour, as for the logos, offers no "Color" at all.
template <typename... Passes>
std::shared_ptr<_3d::RenderTechnique> newTechnique(const glm::vec4* color)
{
    using namespace tarn::_3d;
    auto made = AssetManager::create<GeneralTechnique<Passes...>>();
    if (color != nullptr)
        made->params().offer("Color", Any(*color));
    return made;
}

// The rotation matrix applied from the left, one rotation after the other.
void rotate(PrinterDisplay::Model& model, std::initializer_list<glm::vec3> eulerSteps)
{
    using namespace tarn::_3d;
    // Starts from the rotation and scale the model already has, so the steps add to it. Since each
    // step is multiplied from the left, the first one listed acts first, and swapping two steps
    // gives another orientation.
    glm::mat3 matrix = model.transform().rotationAndScale();
    for (const glm::vec3& step : eulerSteps)
        matrix = Transform<float>::eulerMatrix(step) * matrix;
    model.transform().setRotationAndScale(matrix);
}

// A shared box (or box frame) of the size; re-built only when the size changes.
template <typename BoxKind>
void resize(BoxKind& box, const glm::vec3& size)
{
    // The exact comparison is enough here, because an unchanged printer yields exactly the same
    // numbers again.
    if (box.mWidth == size.x && box.mHeight == size.y && box.mDepth == size.z)
        return;
    box.mWidth = size.x;
    box.mHeight = size.y;
    box.mDepth = size.z;
    // The sizes are written straight into the mesh's fields, so the bounds kept from the old size
    // have to be dropped and the change announced by hand.
    box.invalidateBounds();
    box.changed(&box);
}

// The finite test is needed next to the comparison because infinity is also greater than 0.
bool positive(const glm::vec3& size)
{
    return std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z) && size.x > 0.0f && size.y > 0.0f
        && size.z > 0.0f;
}

} // namespace

PrinterDisplay::PrinterDisplay()
{
    using namespace tarn::_3d;
    // Has to run before the lookups below: the origin mesh, the logos and "MatCap" are found by
    // name and come from this category, while the box and quad meshes are made from the sizes
    // given.
    loadPrinterAssets();
    // The 100 units of the box and the frame only hold until updateFromParams sets the real size.
    // The decal quads keep their 100 units and are fitted by scaling their models.
    mVolumeMesh = AssetManager::get<BoxMesh<float>>("Printer_Volume_mesh", 100.0f, 100.0f, 100.0f, true);
    mFrameMesh = AssetManager::get<BoxLineMesh<float>>("Printer_VolumeFrame_mesh", 100.0f, 100.0f, 100.0f);
    mBottomDecalMesh = AssetManager::get<QuadMesh<float>>("Printer_Decal_bottom_mesh", 100.0f, 100.0f);
    mSideDecalMesh = AssetManager::get<QuadMesh<float>>("Printer_Decal_side_mesh", 100.0f, 100.0f);
    mOriginMesh = AssetManager::get<GraphMesh<float>>("Printer_originMesh");
    mBottomLogo = AssetManager::get<Image>("Printer_bottomLogo");
    mSideLogo = AssetManager::get<Image>("Printer_sideLogo");
    // Mipmapped minification for the logos, which are seen from afar and at flat angles.
    mBottomLogo->samplerDesc().mipLevels = 5;
    mSideLogo->samplerDesc().mipLevels = 5;
    const std::shared_ptr<Image> matCap = AssetManager::get<Image>("MatCap");

    // The box and frame colours equal the plain look in setSelected and setHighlighted. Keep the
    // three places in step, or a new display will differ from one that was deselected.
    const glm::vec4 boxColor(1.0f, 1.0f, 1.0f, 0.4f);
    const glm::vec4 frameColor(0.1f, 0.1f, 0.1f, 1.0f);
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec4 green(0.0f, 1.0f, 0.0f, 1.0f);
    const glm::vec4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    mVolumeBox = makeChild(*this, mVolumeMesh, newTechnique<BuildVolumePass>(&boxColor), matCap);
    mVolumeFrame = makeChild(*this, mFrameMesh, newTechnique<LinePass>(&frameColor), nullptr);
    mBottomDecal = makeChild(*this, mBottomDecalMesh, newTechnique<TransparentImagePass>(nullptr), mBottomLogo);
    mSideDecalPlus = makeChild(*this, mSideDecalMesh, newTechnique<TransparentImagePass>(nullptr), mSideLogo);
    mSideDecalMinus = makeChild(*this, mSideDecalMesh, newTechnique<TransparentImagePass>(nullptr), mSideLogo);
    // The arrows share one mesh and differ in technique colour and transform: red for x, green for
    // y, blue for z.
    mXArrow = makeChild(*this, mOriginMesh, newTechnique<GizmoPass, PickPass>(&red), matCap);
    mYArrow = makeChild(*this, mOriginMesh, newTechnique<GizmoPass, PickPass>(&green), matCap);
    mZArrow = makeChild(*this, mOriginMesh, newTechnique<GizmoPass, PickPass>(&blue), matCap);

    const float quarter = glm::half_pi<float>();
    const float half = glm::pi<float>();
    // A quarter turn about x lays the quad flat on the floor.
    rotate(*mBottomDecal, {{quarter, 0.0f, 0.0f}});
    // The opposite quarter turns about y stand the two quads against opposite walls. The half turn
    // about x that follows keeps them facing along x and only turns the logo by 180 degrees within
    // the wall's plane.
    rotate(*mSideDecalPlus, {{0.0f, quarter, 0.0f}, {half, 0.0f, 0.0f}});
    rotate(*mSideDecalMinus, {{0.0f, -quarter, 0.0f}, {half, 0.0f, 0.0f}});
    // Set once; later updates write only the arrows' translation and rotation.
    for (Model* arrow : {mXArrow, mYArrow, mZArrow})
        arrow->transform().setScaling({3.0f, 3.0f, 3.0f});

    mHeadVolumes = new PrinterHeadVolumes();
    mHeadVolumes->setParent(this);
    mPrinterModel = new PrinterModel();
    mPrinterModel->setParent(this);
}

PrinterDisplay::~PrinterDisplay() = default;

// The copy first gets a full set of children from the constructor, which copyFields relies on: it
// writes into existing children and does not create the box, decals or arrows.
PrinterDisplay* PrinterDisplay::clone() const
{
    auto* copy = new PrinterDisplay();
    copyFields(*this, *copy);
    return copy;
}

void PrinterDisplay::copyFields(const PrinterDisplay& from, PrinterDisplay& to)
{
    Model::copyFields(from, to);
    to.mVolumeMesh = from.mVolumeMesh;
    to.mFrameMesh = from.mFrameMesh;
    to.mBottomDecalMesh = from.mBottomDecalMesh;
    to.mSideDecalMesh = from.mSideDecalMesh;
    to.mOriginMesh = from.mOriginMesh;
    to.mBottomLogo = from.mBottomLogo;
    to.mSideLogo = from.mSideLogo;
    to.mParams = from.mParams;
    // The two lists are paired by index, so they must name the children in the same order. A child
    // added to the display has to be added to both.
    const Model* const sources[] = {from.mVolumeBox,     from.mVolumeFrame, from.mBottomDecal,
                                    from.mSideDecalPlus, from.mSideDecalMinus, from.mXArrow,
                                    from.mYArrow,        from.mZArrow};
    Model* const targets[] = {to.mVolumeBox,    to.mVolumeFrame,    to.mBottomDecal, to.mSideDecalPlus,
                              to.mSideDecalMinus, to.mXArrow,       to.mYArrow,      to.mZArrow};
    for (std::size_t i = 0; i < std::size(sources); ++i)
        Model::copyFields(*sources[i], *targets[i]);

    // The head volumes are replaced, not written over, since their number of rectangles depends on
    // the printer. The place among the children is read before the delete and given back once the
    // clone has its parent, so the child order stays as the constructor made it.
    const std::size_t place = to.mHeadVolumes->indexInParent();
    delete to.mHeadVolumes;
    to.mHeadVolumes = from.mHeadVolumes->clone();
    to.mHeadVolumes->setParent(&to);
    to.mHeadVolumes->setIndexInParent(place);
    PrinterModel::copyFields(*from.mPrinterModel, *to.mPrinterModel);
}

void PrinterDisplay::updateDisplay(const slicer::FdmPrinter<float>& printer)
{
    // The order inside this line matters: buildDisplayParams stores the new grid centre first, and
    // the rectangles that updateFromParams then makes take that centre up.
    updateFromParams(buildDisplayParams(printer));
    // Works on the build volume itself, because the display parameters carry neither its mirror
    // nor its offset.
    updateAxisArrows(printer.buildVolume);
    mPrinterModel->updateModelType(printer);
}

PrinterDisplayParams PrinterDisplay::buildDisplayParams(const slicer::FdmPrinter<float>& printer)
{
    PrinterDisplayParams params = displayGeometry::displayParams(printer);
    // Uses the freshly built parameters, since mParams still holds the previous ones until
    // updateFromParams is called. For a printer without heads this centres on the bed box.
    centreHeadVolumes(params.printableVolume(), absoluteTransform().translation());
    return params;
}

void PrinterDisplay::updateFromParams(const PrinterDisplayParams& params)
{
    mParams = params;
    const glm::vec3& size = mParams.size;
    resize(*mVolumeMesh, size);
    resize(*mFrameMesh, size);
    // The box is centred on its own origin, so raising it by half its height puts its floor on y =
    // 0. A size of (250, 200, 250) gives y = 100 here and places the side logos at x = 125 and
    // -125, y = 50.
    mVolumeBox->transform().setTranslation({0.0f, size.y / 2.0f, 0.0f});
    mVolumeFrame->transform().setTranslation({0.0f, size.y / 2.0f, 0.0f});
    mBottomDecal->transform().setTranslation({0.0f, 0.0f, 0.0f});
    mSideDecalPlus->transform().setTranslation({size.x / 2.0f, size.y / 4.0f, 0.0f});
    mSideDecalMinus->transform().setTranslation({-size.x / 2.0f, size.y / 4.0f, 0.0f});
    // Logos 100 units wide at a volume of 250; a volume without size leaves them as they were.
    if (positive(size)) {
        // The smallest side decides, so that the logos also shrink on a volume that is low or
        // narrow. For (250, 200, 250) k is 0.8 and the logos become 80 units wide.
        const float k = std::min({size.x, size.y, size.z}) / 250.0f;
        for (Model* decal : {mBottomDecal, mSideDecalPlus, mSideDecalMinus})
            decal->transform().setScaling({k, k, k});
    }
    mHeadVolumes->updateVolumes(mParams.heads);
}

void PrinterDisplay::updateAxisArrows(const slicer::BuildVolume<float>& volume)
{
    const displayGeometry::AxisArrows arrows = displayGeometry::axisArrows(volume);
    const std::pair<Model*, glm::mat3> turns[] = {{mXArrow, arrows.x}, {mYArrow, arrows.y}, {mZArrow, arrows.z}};
    for (const auto& [arrow, rotation] : turns) {
        arrow->transform().setTranslation(arrows.translation);
        arrow->transform().setRotation(rotation);
    }
}

// No state is kept: selection and highlight write the same two colours, so the last call decides.
// Calling setHighlighted(false) on a selected display therefore also ends its selected look.
void PrinterDisplay::setSelected(bool selected)
{
    if (selected)
        setLook({0.6f, 0.6f, 1.0f, 0.4f}, {0.1f, 0.1f, 0.3f, 1.0f});
    else
        setLook({1.0f, 1.0f, 1.0f, 0.4f}, {0.1f, 0.1f, 0.1f, 1.0f});
}

void PrinterDisplay::setHighlighted(bool highlighted)
{
    if (highlighted)
        setLook({0.6431f, 0.0313f, 0.4235f, 0.4f}, {0.0941f, 0.0529f, 0.3137f, 1.0f});
    else
        setLook({1.0f, 1.0f, 1.0f, 0.4f}, {0.1f, 0.1f, 0.1f, 1.0f});
}

void PrinterDisplay::setLook(const glm::vec4& box, const glm::vec4& frame)
{
    mVolumeBox->technique()->params().offer("Color", Any(box));
    mVolumeFrame->technique()->params().offer("Color", Any(frame));
}

// Only the grid offset is refreshed, from the stored parameters; the rectangles are children and
// need no new placement of their own.
void PrinterDisplay::onTransformChanged(const _3d::Transform<float>& trayTransform)
{
    centreHeadVolumes(printableVolume(), trayTransform.translation());
}

void PrinterDisplay::centreHeadVolumes(const AABBox3T<float>& volume, const glm::vec3& translation)
{
    // The inner call turns a translation that is not finite into 0, the outer one catches a sum
    // that overflows. A volume centre of (10, 50, -20) with a translation of (300, 0, 0) gives the
    // grid centre (310, -20), as the floor spans scene x and z.
    const glm::vec3 centre = displayGeometry::finitePoint(volume.center() + displayGeometry::finitePoint(translation));
    mHeadVolumes->updateCenter({centre.x, centre.z});
}

void PrinterDisplay::showBed(bool show)
{
    mPrinterModel->showBed(show);
}

void PrinterDisplay::showBody(bool show)
{
    mPrinterModel->showBody(show);
}

// The grid is drawn by the head rectangles, so it is switched there and not on the printer model.
void PrinterDisplay::showGrid(bool show)
{
    mHeadVolumes->showGrid(show);
}

} // namespace tarn::app
