/*
 * Cuts the outline of a text or an SVG image into the selected mesh objects and selects the faces
 * it encloses. Text and image both end up in the one mSvgLoader, and updatePreview extrudes its
 * outlines into the preview mesh and, from the same extrusion, into mRays, which stay in the
 * preview model's space. Changes of outline, projection or Svg transform rebuild both, while the
 * Model transform only moves the preview. Cut takes the rays to world space once and runs
 * cutObject for each selected object, gathering all changes in one undo group and all failures in
 * one popup.
 */
#include "tarnAppCore/surfaceTools/SurfaceCutTool.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <glm/geometric.hpp>

#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "core/Any.h"
#include "core/Assert.h"
#include "core/log.h"
#include "mesh/MeshOperations.h"
#include "mesh/MeshPatch.h"
#include "mesh/io/SvgMeshLoader.h"
#include "mesh/ops/ProjectedSelectionCutter.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/TechniqueCatalogue.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/FontPropertyItem.h"
#include "tarnAppCore/propertyItems/ImagePropertyItem.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

namespace {

using CutGraph = MeshGraph<float>;
using Outlines = SvgMeshLoader::Outlines;

const QString ContentCategory = QStringLiteral("Content projection");
const QString ShadowCategory = QStringLiteral("Shadow");
const QString SelectCategory = QStringLiteral("Select");

// Translation and rotation on all three axes.
constexpr std::uint32_t ModelPartAxes = 1799;
// Translation on X and Y, rotation about Z, scaling on X and Y (render-engine axes).
constexpr std::uint32_t SvgPartAxes = 197635;

// Returns the item it was given with its own type, so that a call can wrap the `new` expression
// and still yield the concrete pointer.
template <typename Item>
Item* cutItem(Item* item, const QString& name, const QString& viewName, const QString& category,
              const QString& toolTip)
{
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    item->setToolTip(toolTip);
    return item;
}

// The limits are set before the value, so the value is given to an item that already knows its
// range. A `large` of 0 leaves the item's own large step untouched, as the focus distance does.
DecimalPropertyItem* cutDecimal(const QString& name, const QString& viewName, const QString& toolTip, double value,
                                double low, double high, double small, double large)
{
    auto* item = cutItem(new DecimalPropertyItem(nullptr), name, viewName, ShadowCategory, toolTip);
    item->setMinValue(QVariant(low));
    item->setMaxValue(QVariant(high));
    item->setStepSmall(small);
    if (large > 0.0)
        item->setStepLarge(large);
    item->setDefaultValue(QVariant(value));
    item->setValue(QVariant(value));
    return item;
}

BoolPropertyItem* cutBool(const QString& name, const QString& viewName, const QString& category, const QString& toolTip)
{
    auto* item = cutItem(new BoolPropertyItem(nullptr), name, viewName, category, toolTip);
    item->setDefaultValue(QVariant(false));
    item->setValue(QVariant(false));
    return item;
}

// Null when the object has no mesh as well as when its mesh is of another type, since dynamic_cast
// of a null pointer yields null.
_3d::GraphMesh<float>* cutGraphMesh(const ProjectObject& object)
{
    return dynamic_cast<_3d::GraphMesh<float>*>(object.mesh().get());
}

// The image's file: a resource URL names its resource path, any other its local file.
QString cutImagePath(const QUrl& url)
{
    // QFile knows resources by a leading colon, not by the URL scheme: "qrc:/svg/a.svg" becomes
    // ":/svg/a.svg".
    if (url.scheme() == QLatin1String("qrc"))
        return QStringLiteral(":") + url.path();
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// Twice the signed area of the outline in the xy plane: positive when it runs counter-clockwise
// seen from +z, that is seen looking along the projection.
float cutSignedArea(const DynamicArray<glm::vec3>& outline)
{
    // Shoelace sum over the edges, the last one closing back to the first point. The square (0,0),
    // (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, and to -2 when run backwards. An empty
    // outline gives 0.
    float area = 0.0f;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const glm::vec3& p = outline[k];
        const glm::vec3& q = outline[(k + 1) % outline.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area;
}

// Whether the point lies inside the outline in the xy plane (even-odd rule).
bool cutEncloses(const DynamicArray<glm::vec3>& outline, const glm::vec3& point)
{
    bool inside = false;
    for (std::size_t k = 0, last = outline.size() - 1; k < outline.size(); last = k++) {
        const glm::vec3& p = outline[k];
        const glm::vec3& q = outline[last];
        // Counts the edges crossed by a ray running from the point towards +x. The first
        // comparison puts a vertex level with the point on one side only, so two edges meeting
        // there are not both counted by mistake when the outline passes through. It also
        // guarantees that q.y differs from p.y before the division.
        if ((p.y > point.y) != (q.y > point.y) && point.x < (q.x - p.x) * (point.y - p.y) / (q.y - p.y) + p.x)
            inside = !inside;
    }
    return inside;
}

// Whether the outline must run the other way for the cutter, which selects what a loop encloses
// when the loop runs counter-clockwise seen along the rays: outlines inside an even number of
// others enclose the drawing's filled parts and run counter-clockwise, those inside an odd number
// are its holes and run clockwise, whichever way the drawing wrote them.
bool cutNeedsReversal(const DynamicArray<DynamicArray<glm::vec3>>& outlines, std::size_t index)
{
    const DynamicArray<glm::vec3>& outline = outlines[index];
    if (outline.size() < 3)
        return false;
    // Only the first point is tested against the other outlines, which is enough as long as
    // outlines nest without crossing. Outlines of fewer than three points enclose nothing and do
    // not count.
    int depth = 0;
    for (std::size_t other = 0; other < outlines.size(); ++other)
        if (other != index && outlines[other].size() >= 3 && cutEncloses(outlines[other], outline[0]))
            ++depth;
    const bool counterClockwise = cutSignedArea(outline) > 0.0f;
    // For a letter O, the outer ring has depth 0 and is reversed only if it runs clockwise (false
    // == false). The inner ring has depth 1 and is reversed only if it runs counter-clockwise
    // (true == true).
    return counterClockwise == (depth % 2 == 1);
}

} // namespace

DynamicArray<std::string> getProjectionTypeEnumStrings()
{
    // The position in this list is the projection type: updatePreview and
    // updatePropertyAndGizmoVisibility switch on the same numbers, so the order must change in all
    // three places together.
    return {"Linear", "Perspective", "Cylindrical", "Spherical"};
}

SurfaceCutTool::SurfaceCutTool(TarnApplication& application, const std::string& id, QObject* parent)
    : TarnTool(application, id, parent),
      mModelPart(std::make_unique<TransformationToolPart>(application, *this, QStringLiteral("Model"),
                                                          TransformationAxes::unpack(ModelPartAxes),
                                                          GizmoCenterBehavior::Translate, snap::SnappableType::None,
                                                          nullptr, false)),
      mSvgPart(std::make_unique<TransformationToolPart>(application, *this, QStringLiteral("Svg"),
                                                        TransformationAxes::unpack(SvgPartAxes),
                                                        GizmoCenterBehavior::Scale, snap::SnappableType::None, nullptr,
                                                        false)),
      mFocusGizmo(std::make_unique<GeneralTransformGizmo>(&application.sceneHandler(),
                                                          TransformationAxes{Axes::Z, Axes::None, Axes::None},
                                                          GizmoCenterBehavior::Hidden))
{
    mPreviewModel.setMesh(AssetManager::create<_3d::GraphMesh<float>>());
    auto technique = AssetManager::create<_3d::SurfaceCutTechnique>();
    technique->set<_3d::TransparentModelPass>("Color", Any(glm::vec4(1.0f, 0.0f, 1.0f, 0.2f)));
    technique->set<_3d::WireframePass>("Color", Any(glm::vec4(0.2f, 0.0f, 0.1f, 1.0f)));
    // Starts disabled to agree with the "Show Wireframe" property, which starts as false;
    // afterwards onShowWireframeChanged keeps the two in step.
    technique->setPassEnabled<_3d::WireframePass>(false);
    mPreviewModel.setTechnique(technique);
    mPreviewModel.setTexture(AssetManager::get<_3d::Image>("MatCap"), 0);

    subscribeSvgTransformations();
    mSvgPart->subscribeProperties();
    mModelPart->subscribeProperties();
    // The part is also the context object of its connection, so the connection ends with the part.
    // The handlers ignore the transform passed by the signal and read the part's current one.
    QObject::connect(mModelPart.get(), &TransformationToolPart::transformChanged, mModelPart.get(),
                     [this](const _3d::Transform<float>& transform) { onModelTransformChanged(transform); });
    QObject::connect(mSvgPart.get(), &TransformationToolPart::transformChanged, mSvgPart.get(),
                     [this](const _3d::Transform<float>& transform) { onSvgTransformChanged(transform); });
    mFocusGizmo->mTransformChanged.connect<&SurfaceCutTool::onFocusTransformChanged>(this);
}

SurfaceCutTool::~SurfaceCutTool()
{
    // The connection was made with a raw `this`, so it is taken back before the members go. A tool
    // destroyed while still active must also leave the graphics layer, which was given the address
    // of the member mPreviewModel.
    mFocusGizmo->mTransformChanged.disconnect<&SurfaceCutTool::onFocusTransformChanged>(this);
    if (mActive) {
        if (_3d::GraphicsLayer* layer = mApplication.sceneHandler().graphicsLayer())
            layer->remove(&mPreviewModel, 0);
    }
}

void SurfaceCutTool::subscribeSvgTransformations()
{
    auto* font = cutItem(new FontPropertyItem(nullptr), QStringLiteral("FontProperty"), QStringLiteral("Projected text"),
                         ContentCategory, QStringLiteral("Select font and add text to be projected"));
    addProperty(font);
    auto* image = cutItem(new ImagePropertyItem(nullptr), QStringLiteral("ImageProperty"), QStringLiteral("Image"),
                          ContentCategory, QStringLiteral("Select image to be projected"));
    image->setImagesPath(QStringLiteral(":/svg/projectionToolAssets/"));
    // No image is chosen at first (row -1), so that a click on any thumbnail, the first one too,
    // chooses it.
    image->setDefaultValue(QVariant(-1));
    image->setValue(QVariant(-1));
    image->listModel()->setSelectedIndex(-1);
    addProperty(image);

    // The current index is set after the choices, since index 1 ("Perspective") means nothing to
    // an empty list.
    auto* type = cutItem(new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false),
                         QStringLiteral("ProjectionType"), QStringLiteral("Projection Type"), ShadowCategory,
                         QStringLiteral("Projection type options"));
    type->setEnumStrings(getProjectionTypeEnumStrings());
    type->setCurrentIndex(1);
    type->setDefaultValue(QVariant(1));
    addProperty(type);
    auto* focus = cutDecimal(QStringLiteral("FocusDistance"), QStringLiteral("Focus Distance"),
                             QStringLiteral("Point to cast rays from"), 100.0, -500.0, 500.0, 1.0, 0.0);
    addProperty(focus);
    auto* length = cutDecimal(QStringLiteral("Length"), QStringLiteral("Length"), QStringLiteral("The depth of the shape"),
                              1000.0, 1.0, 10000.0, 10.0, 100.0);
    addProperty(length);
    auto* wireframe = cutBool(QStringLiteral("ShowWireframe"), QStringLiteral("Show Wireframe"), ShadowCategory,
                              QStringLiteral("Show wireframe to increase visibility"));
    addProperty(wireframe);
    auto* reset = cutItem(new ActionPropertyItem(nullptr), QStringLiteral("Reset"), QStringLiteral("Reset"),
                          ShadowCategory, QStringLiteral("Reset transformations"));
    addProperty(reset);
    auto* inverse = cutBool(QStringLiteral("InverseSelect"), QStringLiteral("Inverse Select"), SelectCategory,
                            QStringLiteral("Opposite of normal selection"));
    addProperty(inverse);
    auto* cut = cutItem(new ActionPropertyItem(nullptr), QStringLiteral("Cut"), QStringLiteral("Cut"), SelectCategory,
                        QStringLiteral("Cut on selected object(s)"));
    addProperty(cut);

    // Connections come after the starting values, so filling in the items does not run handlers
    // and preview updates during construction. It also means that the fields behind the items are
    // not set from here: they must start with the values given above, type 1, focus distance 100
    // and length 1000.
    connect(font, this, &SurfaceCutTool::onFontValueChanged);
    QObject::connect(font, &FontPropertyItem::textValueChanged, font,
                     [this](const QString& text) { onFontTextChanged(text); }, Qt::DirectConnection);
    QObject::connect(font, &FontPropertyItem::fontSizeChanged, font, [this](int size) { onFontSizeChanged(size); },
                     Qt::DirectConnection);
    QObject::connect(font, &FontPropertyItem::boldChanged, font, [this](bool bold) { onFontBoldChanged(bold); },
                     Qt::DirectConnection);
    QObject::connect(font, &FontPropertyItem::italicChanged, font, [this](bool italic) { onFontItalicChanged(italic); },
                     Qt::DirectConnection);
    QObject::connect(font, &FontPropertyItem::underlineChanged, font,
                     [this](bool underline) { onFontUnderlineChanged(underline); }, Qt::DirectConnection);
    connect(image, this, &SurfaceCutTool::onImageValueChanged);
    connect(type, this, &SurfaceCutTool::onProjectionTypeChanged);
    connect(focus, this, &SurfaceCutTool::onFocusDistanceChanged);
    connect(length, this, &SurfaceCutTool::onLengthChanged);
    connect(wireframe, this, &SurfaceCutTool::onShowWireframeChanged);
    connect(reset, this, &SurfaceCutTool::onResetClicked);
    connect(cut, this, &SurfaceCutTool::onCutClicked);
}

void SurfaceCutTool::onActivated()
{
    TarnTool::onActivated();
    mSvgPart->activate();
    mModelPart->activate();
    mFocusGizmo->show();
    mFocusGizmo->updatePivot(_3d::Transform<float>());
    // Loads the activation text into the loader and builds the preview, without storing the text
    // in mText. The preview thus has a mesh before the model is added to the layer.
    updateText(QString::fromLatin1(ActivationText), mFont);
    if (_3d::GraphicsLayer* layer = mApplication.sceneHandler().graphicsLayer())
        layer->add(&mPreviewModel, 0);
    mApplication.sceneHandler().enableProjectionColorPass(true);
    mActive = true;
    // Runs after the parts are activated, so that the projection type has the last word on which
    // Svg handles are shown.
    updatePropertyAndGizmoVisibility();
}

void SurfaceCutTool::onDeactivated(ToolApplyMode)
{
    // Cancel is passed on whatever mode the caller gave: ending the tool never cuts, only the
    // "Cut" action does. The steps below undo those of onActivated.
    TarnTool::onDeactivated(ToolApplyMode::Cancel);
    if (_3d::GraphicsLayer* layer = mApplication.sceneHandler().graphicsLayer())
        layer->remove(&mPreviewModel, 0);
    mApplication.sceneHandler().enableProjectionColorPass(false);
    mModelPart->deactivate();
    mSvgPart->deactivate();
    mFocusGizmo->hide();
    mActive = false;
}

// Turns the text into an SVG document in memory, so that text and image files take the same way
// through loadSvgText. The text is drawn as a path, because the loader works on outlines and not
// on text elements.
void SurfaceCutTool::updateText(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    const QSize size = metrics.size(Qt::TextSingleLine, text);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter;
        if (painter.begin(&generator)) {
            QPainterPath path;
            // addText takes the baseline, not the top edge, so the text is moved down by the
            // ascent to lie inside the view box that starts at 0.
            path.addText(QPointF(0.0, double(metrics.ascent())), font, text);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
            painter.drawPath(path);
            painter.end();
        }
    }
    // Read only after the inner block has closed, when painter and generator are finished and the
    // document in the buffer is complete.
    loadSvgText(buffer.data());
    updatePreview();
}

// Takes the text by value because the loader gets a writable pointer to it: neither the added
// terminator nor any change made while parsing reaches the caller. An error is logged and not
// passed on. If the very first load throws, mSvgLoader stays null, and updatePreview treats that
// as nothing to project.
void SurfaceCutTool::loadSvgText(QByteArray text)
{
    text.append('\0');
    try {
        if (mSvgLoader)
            mSvgLoader->load(text.data());
        else
            mSvgLoader = std::make_unique<SvgMeshLoader>(text.data());
    } catch (const std::exception& error) {
        spdlog::warn("The projected outline cannot be read: {}", error.what());
    }
}

void SurfaceCutTool::onFontValueChanged(const QVariant&)
{
    if (auto* item = dynamic_cast<FontPropertyItem*>(propertyItem(QStringLiteral("FontProperty"))))
        mFont = item->asQFont();
    updateText(mText, mFont);
}

void SurfaceCutTool::onFontTextChanged(const QString& text)
{
    mText = text;
    updateText(mText, mFont);
}

void SurfaceCutTool::onFontBoldChanged(bool bold)
{
    mFont.setWeight(bold ? 75 : 50);
    updateText(mText, mFont);
}

void SurfaceCutTool::onFontItalicChanged(bool italic)
{
    mFont.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    updateText(mText, mFont);
}

void SurfaceCutTool::onFontUnderlineChanged(bool underline)
{
    mFont.setUnderline(underline);
    updateText(mText, mFont);
}

void SurfaceCutTool::onImageValueChanged(const QVariant&)
{
    auto* item = dynamic_cast<ImagePropertyItem*>(propertyItem(QStringLiteral("ImageProperty")));
    const ImageListModel::Entry* entry = item != nullptr ? item->selectedItemData() : nullptr;
    // Without a chosen entry, such as at row -1, the current outline stays. The same holds when
    // the file cannot be opened; otherwise the image replaces whatever text or image was loaded
    // before.
    if (entry == nullptr)
        return;
    QFile file(cutImagePath(entry->url));
    if (!file.open(QIODevice::ReadOnly)) {
        spdlog::warn("The image {} cannot be read", entry->fileName.toStdString());
        return;
    }
    loadSvgText(file.readAll());
    updatePreview();
}

void SurfaceCutTool::onProjectionTypeChanged(const QVariant& value)
{
    mProjectionType = value.toInt();
    updatePropertyAndGizmoVisibility();
    updatePreview();
}

void SurfaceCutTool::onFocusDistanceChanged(const QVariant& value)
{
    mFocusDistance = value.toFloat();
    updatePreview();
}

void SurfaceCutTool::onLengthChanged(const QVariant& value)
{
    mLength = value.toFloat();
    updatePreview();
}

void SurfaceCutTool::onShowWireframeChanged(const QVariant& value)
{
    if (auto technique = std::dynamic_pointer_cast<_3d::SurfaceCutTechnique>(mPreviewModel.technique()))
        technique->setPassEnabled<_3d::WireframePass>(value.toBool());
}

void SurfaceCutTool::onResetClicked(const QVariant&)
{
    // The two numbers repeat the defaults given in subscribeSvgTransformations and must be changed
    // along with them. The items' change handlers carry the new values into the fields and the
    // preview.
    setPropertyValue(QStringLiteral("FocusDistance"), 100.0f);
    setPropertyValue(QStringLiteral("Length"), 1000.0f);
    mSvgPart->resetValues();
    mModelPart->resetValues();
}

// Moves the preview without rebuilding it: mesh and rays are kept in model space, and worldRays
// applies this transform when the cut is made. The gizmos hang off the model's transform and have
// to follow.
void SurfaceCutTool::onModelTransformChanged(const _3d::Transform<float>&)
{
    const _3d::Transform<float>& transform = mModelPart->transform();
    mPreviewModel.transform().setRotationAndScale(transform.rotationAndScale());
    mPreviewModel.transform().setTranslation(transform.translation());
    updateSvgGizmoLocation();
}

// Unlike the model transform, this one is built into the extrusion, so a change needs a new mesh
// and new rays. Each component is written only if it differs.
void SurfaceCutTool::onSvgTransformChanged(const _3d::Transform<float>&)
{
    const _3d::Transform<float>& transform = mSvgPart->transform();
    if (mSvgTransform.rotationAndScale() != transform.rotationAndScale())
        mSvgTransform.setRotationAndScale(transform.rotationAndScale());
    if (mSvgTransform.translation() != transform.translation())
        mSvgTransform.setTranslation(transform.translation());
    updatePreview();
}

void SurfaceCutTool::onFocusTransformChanged(TransformGizmo* gizmo)
{
    if (gizmo == nullptr)
        return;
    // The gizmo sits at (0, 0, -focus) in the focus frame, so its local z with the sign turned is
    // the distance: z = -150 means 150. Sideways movement is ignored.
    const glm::vec3 local = mFocusFrame.toLocal(gizmo->gizmoTransform().translation());
    const float distance = -local.z;
    if (!std::isfinite(distance))
        return;
    setPropertyValue(QStringLiteral("FocusDistance"), distance);
    // The property is read back so that the field holds what the item really took, which may
    // differ from the dragged value because the item has limits. The last call then places the
    // gizmo where that value belongs.
    mFocusDistance = propertyValue(QStringLiteral("FocusDistance")).toFloat();
    updateSvgGizmoLocation();
}

void SurfaceCutTool::updateSvgGizmoLocation()
{
    bool ok = false;
    float focus = propertyValue(QStringLiteral("FocusDistance")).toFloat(&ok);
    if (!ok)
        focus = 10.0f;
    _3d::Transform<float> offset;
    if (focus != 0.0f)
        offset.setTranslation(glm::vec3(0.0f, 0.0f, -focus));
    const _3d::Transform<float>& model = mPreviewModel.transform();
    // The offset is applied in the model's own frame, so the focus point turns with the model.
    // With a focus distance of 100 the pivot lies at (0, 0, -100) there. mFocusFrame itself is
    // kept without the offset, because onFocusTransformChanged measures the distance from its
    // origin.
    mSvgPart->setReferenceTransform(model.compose(offset));
    mFocusFrame.setRotationAndScale(model.rotationAndScale());
    if (mFocusFrame.translation() != model.translation())
        mFocusFrame.setTranslation(model.translation());
    mFocusGizmo->updatePivot(mFocusFrame.compose(offset));
}

void SurfaceCutTool::updatePreview()
{
    if (!mSvgLoader) {
        // The rays go together with the mesh; otherwise "Cut" would still use an outline that is
        // no longer shown.
        mRays.clear();
        mPreviewModel.setMesh(AssetManager::create<_3d::GraphMesh<float>>());
        updateSvgGizmoLocation();
        return;
    }
    SvgMeshLoader::Extrusion extrusion;
    try {
        // The cases follow the order of getProjectionTypeEnumStrings. All of them return the same
        // three parts: the solid to show, and the top and bottom outlines that the rays run
        // between.
        switch (mProjectionType) {
        case 0:
            extrusion = mSvgLoader->createLinearExtrudedMesh(mLength, mFocusDistance, mSvgTransform);
            break;
        case 1:
            extrusion = mSvgLoader->createProjectionExtrudedMesh(mLength, mFocusDistance, mSvgTransform);
            break;
        case 2:
            extrusion = mSvgLoader->createCylindricalExtrudedMesh(mLength, mFocusDistance, mSvgTransform);
            break;
        case 3:
            extrusion = mSvgLoader->createSphericalExtrudedMesh(mLength, mFocusDistance, mSvgTransform);
            break;
        default:
            reportAssertion("false && \"should not happen\"");
            extrusion = mSvgLoader->createLinearExtrudedMesh(mLength, mFocusDistance, mSvgTransform);
            break;
        }
    } catch (const std::exception& error) {
        // A focus distance of 0 or less has no focus to cast from: nothing is shown and nothing cut.
        spdlog::warn("The projection cannot be made: {}", error.what());
        // Clears anything assigned before the exception, so that the code below sees no solid and
        // no outlines and ends with an empty mesh and no rays.
        extrusion = SvgMeshLoader::Extrusion();
    }
    auto& [solid, tops, bottoms] = extrusion;
    createProjectionRays(tops, bottoms);
    auto mesh = solid ? AssetManager::create<_3d::GraphMesh<float>>(std::move(*solid))
                      : AssetManager::create<_3d::GraphMesh<float>>();
    mPreviewModel.setMesh(mesh);
    updateSvgGizmoLocation();
}

void SurfaceCutTool::createProjectionRays(const DynamicArray<DynamicArray<glm::vec3>>& tops,
                                          const DynamicArray<DynamicArray<glm::vec3>>& bottoms)
{
    TARN_ASSERT_TEXT(tops.size() == bottoms.size(), "tops.size() == bottoms.size()", "");
    mRays.clear();
    // After a mismatch has been reported, only the outlines, and below the points, that exist in
    // both lists are used, so the indexing stays in range.
    const std::size_t outlines = std::min(tops.size(), bottoms.size());
    for (std::size_t i = 0; i < outlines; ++i) {
        // A list is added even for an outline without points, which keeps the ray lists parallel
        // to the outlines. onCutClicked and cutObject skip empty lists.
        std::vector<Ray>& rays = mRays.emplace_back();
        const std::size_t points = std::min(tops[i].size(), bottoms[i].size());
        for (std::size_t k = 0; k < points; ++k) {
            // A point repeating its predecessor (or, at the end, the first) would cast a ray that
            // spans no cutting plane with its neighbour.
            const glm::vec3& from = bottoms[i][k];
            // An outline A, B, B, A yields rays for A and B only: the second B equals its
            // predecessor, and the final A equals the first, which the next test catches.
            // Comparing with the last ray kept, not the last point read, also thins out runs of
            // very close points.
            if (!rays.empty() && glm::distance(rays.back().origin, from) <= 1e-5f)
                continue;
            if (k + 1 == points && !rays.empty() && glm::distance(rays.front().origin, from) <= 1e-5f)
                continue;
            const glm::vec3 along = tops[i][k] - from;
            const float length = glm::length(along);
            rays.push_back(Ray{from, length > 0.0f ? along / length : glm::vec3(0.0f, 0.0f, -1.0f)});
        }
        // The direction is judged on the bottom outline, whose points are the ray origins.
        // Reversing the finished rays changes the order around the loop but not where each ray
        // points.
        if (cutNeedsReversal(bottoms, i))
            std::reverse(rays.begin(), rays.end());
    }
}

SurfaceCutTool::RayLists SurfaceCutTool::worldRays() const
{
    const _3d::Transform<float>& model = mPreviewModel.transform();
    RayLists world;
    for (const std::vector<Ray>& rays : mRays) {
        std::vector<Ray>& placed = world.emplace_back();
        for (const Ray& ray : rays) {
            const glm::vec3 origin = model.apply(ray.origin);
            // The direction is found by transforming two points on the ray and subtracting, so the
            // translation cancels out and only rotation and scale remain. Scale alters the length:
            // at scale 2, (0,0,1) becomes (0,0,2) and is brought back to unit length.
            const glm::vec3 along = model.apply(ray.origin + ray.direction) - origin;
            const float length = glm::length(along);
            placed.push_back(Ray{origin, length > 0.0f ? along / length : ray.direction});
        }
    }
    return world;
}

DynamicArray<DynamicArray<glm::vec3>> SurfaceCutTool::outlines() const
{
    return mSvgLoader ? mSvgLoader->outlines() : Outlines();
}

void SurfaceCutTool::updatePropertyAndGizmoVisibility()
{
    // Only the perspective projection lets the outline be both moved and turned; the cylindrical
    // one lets it be turned, and linear and spherical offer neither. This hides handles only and
    // does not reset an mSvgTransform set earlier under another type.
    switch (mProjectionType) {
    case 1:
        showSvgTranslation(true);
        showSvgRotation(true);
        break;
    case 2:
        showSvgTranslation(false);
        showSvgRotation(true);
        break;
    default:
        showSvgTranslation(false);
        showSvgRotation(false);
        break;
    }
}

void SurfaceCutTool::onCutClicked(const QVariant&)
{
    const bool inverse = propertyValue(QStringLiteral("InverseSelect")).toBool();
    ProjectBase* project = mApplication.services().project();
    // One group is shared by all objects of this click, so that undoing it takes back the cuts on
    // all of them together.
    UndoOperationGroup* group = mApplication.services().undoEngine().pendingOperationGroup(QString(), QString());
    group->setDisplayName(QString::fromLatin1(UndoDisplayName));
    if (project == nullptr)
        return;
    const RayLists rays = worldRays();
    // Also true for an empty list, so this covers both no outline at all and outlines whose points
    // gave no rays.
    if (std::all_of(rays.begin(), rays.end(), [](const std::vector<Ray>& loop) { return loop.empty(); }))
        return;
    QStringList failures;
    for (ProjectObject* object : project->selection(AllKinds)) {
        if (object->objectType() != ProjectObjectType::Object || !object->mesh() || object->mesh()->graph() == nullptr)
            continue;
        cutObject(*object, inverse, rays, *group, failures);
    }
    if (!failures.isEmpty()) {
        MessagePopupParams params;
        mApplication.messagePopup().show(QStringLiteral("Cut"), failures.join(QStringLiteral("<br>")), &params);
    }
}

// Returns false when the object could not be cut, with a message added to `failures` for the two
// causes the user can act on. True does not always mean a change: a patch without faces leaves the
// object as it was. Up to the child deletion everything works on the copy, so the earlier returns
// need no clean-up.
bool SurfaceCutTool::cutObject(ProjectObject& object, bool inverse, const RayLists& rays, UndoOperationGroup& group,
                               QStringList& failures)
{
    _3d::GraphMesh<float>* mesh = cutGraphMesh(object);
    if (mesh == nullptr) {
        reportAssertion("mesh != nullptr");
        return false;
    }
    // The cut runs on a copy: only a cut that encloses faces reaches the object.
    CutGraph cut(*mesh->graph());
    const _3d::Transform<float> placement = object.absoluteTransform();
    // The rays are in world space while the graph is in the object's space; the placement given
    // here lets the cutter relate the two.
    ProjectedSelectionCutter cutter(&cut, placement);
    bool complete = true;
    for (const std::vector<Ray>& loop : rays)
        if (!loop.empty())
            complete = cutter.cutSelection(loop, inverse) && complete;
    // The message is markup: the name is shown as written.
    const QString name = QString::fromStdString(object.name()).toHtmlEscaped();
    if (!complete) {
        failures << QStringLiteral("The outline could not be cut completely into the surface of \"%1\": a part of it "
                                   "misses the surface or runs off its edge. Nothing was changed.")
                        .arg(name);
        return false;
    }
    if (!cutter.createPatch()) {
        failures << QStringLiteral("The outline does not enclose a closed region on the surface of \"%1\". Nothing "
                                   "was changed.")
                        .arg(name);
        return false;
    }
    if (cutter.patch.mFaces.empty())
        return true;
    // Copied out because the patch was made on `cut`, which is moved into the object's graph
    // below. The same faces are then used to describe the region there, so they must stay valid
    // across that move.
    const MeshPatch<float>::FaceSet faces = cutter.patch.mFaces;

    // The object's mesh-bound children name faces of the old graph: they go, undoably.
    ProjectObjectSet children;
    object.for_each_child([&](ProjectObject* child) { children.insert(child); });
    // Must happen before the new SelectionObject is created, as that becomes a child too and would
    // be deleted with the others. The deletion enters the undo group ahead of the mesh change.
    if (!children.empty()) {
        if (ProjectBase* project = object.parentProject())
            project->deleteObjects(children, &group);
    }
    object.makeMeshUnique();
    // Fetched again because makeMeshUnique may have given the object another mesh, after which the
    // old pointer would lead to the wrong one.
    mesh = cutGraphMesh(object);
    if (mesh == nullptr) {
        reportAssertion("mesh != nullptr");
        return false;
    }
    // Taken before the graph is written, as this is the state that undo returns to. Its
    // counterpart is taken at the end, when the new graph is complete.
    MeshChangedUndoOperation::GraphShare before = mesh->shareGraph();
    CutGraph& graph = *mesh->writableGraph();
    graph = std::move(cut);
    // Normals and bounds still describe the surface before the cut, so both are renewed before
    // changed() tells the mesh's listeners.
    MeshOperations<float>::updateNormals(graph);
    mesh->invalidateBounds();
    mesh->changed(mesh);

    // A new child opens the object's tree row; the row keeps its state, so that undoing the cut
    // gives the project back as it was.
    const bool expanded = object.expanded();
    auto* selection = new SelectionObject(&object);
    object.setExpanded(expanded);
    selection->setName("Surface Selection of [" + object.name() + "]");
    // The region is bound to the object's graph and not to `cut`, which has been moved from and
    // ends with this call.
    MeshPatch<float> region(&graph);
    region.mFaces = faces;
    selection->addSelection(region, false);
    selection->setVisible(true);
    selection->setSelected(true);
    group.push_back(new MeshChangedUndoOperation(&object, std::move(before), mesh->shareGraph()));
    return true;
}

void SurfaceCutTool::showPropertyItem(const QString& name, bool show)
{
    PropertyItem* item = propertyItem(name);
    if (!TARN_ASSERT(item, ""))
        return;
    item->setVisible(show);
}

// Goes through the property item instead of the field, so the panel shows the new value and the
// item's change handler can update the tool. An unknown name is reported by the assertion and
// changes nothing.
void SurfaceCutTool::setPropertyValue(const QString& name, float value)
{
    PropertyItem* item = propertyItem(name);
    if (!TARN_ASSERT(item, ""))
        return;
    item->setValue(QVariant(double(value)));
}

void SurfaceCutTool::showSvgTranslation(bool show)
{
    mSvgPart->showTranslationElements(show);
}

void SurfaceCutTool::showSvgRotation(bool show)
{
    mSvgPart->showRotationElements(show);
}

} // namespace tarn::app
