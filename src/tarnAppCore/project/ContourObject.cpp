/*
 * Draws one mesh contour as lines, pairing a ContourMesh that holds the edges with a technique
 * whose "Color" and "LineWidth" parameters give its look. Colour and selection changes both end in
 * drawColor, the one place that writes the colour, while mColors and mSelected keep the state it
 * is chosen from. The setters that change this state first ask onTreeThread and leave everything
 * as it was when it answers no.
 */
#include "tarnAppCore/project/ContourObject.h"

#include "render/scene/AssetManager.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/LinePasses.h"
#include "tarnAppCore/project/ContourMesh.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

namespace {

using ContourTechnique = _3d::GeneralTechnique<_3d::WideLinePass, _3d::WideLinePickPass>;

const glm::vec4 contourDefaultColor(0.2f, 1.0f, 1.0f, 1.0f);

std::shared_ptr<_3d::RenderTechnique> makeContourTechnique()
{
    auto technique = AssetManager::create<ContourTechnique>();
    technique->params().offer("LineWidth", Any(ContourObject::baseLineWidth));
    return technique;
}

} // namespace

ContourObject::ContourObject(ProjectObject* parent)
    : AttachedProjectObject(OwnTechnique{}), mContourMesh(std::make_shared<_3d::ContourMesh<float>>())
{
    mColors.defaultColor = contourDefaultColor;
    setName("Open Contour");
    setObjectType(ProjectObjectType::Contour);
    setMesh(mContourMesh);
    // Must come before setColor: drawColor writes into the technique's parameters and does nothing
    // while there is none.
    setTechnique(makeContourTechnique());
    setColor(mColors.defaultColor);
    setColorSetting("ApplicationControlled");
    setParent(parent);
}

// Both objects hold the same mesh, so clear or setContourEdges on one changes the other too.
ContourObject::ContourObject(const ContourObject& other) : AttachedProjectObject(other), mContourMesh(other.mContourMesh)
{
    // A hovered original is drawn in its tint; the copy is drawn anew in the colour its own
    // selection state calls for.
    if (other.hoverColor())
        drawColor(ownColor());
}

ContourObject::~ContourObject() = default;

ContourObject* ContourObject::clone() const
{
    return new ContourObject(*this);
}

ContourObject* ContourObject::cloneWithoutChildren() const
{
    return new ContourObject(*this);
}

void ContourObject::drawColor(const glm::vec4& color)
{
    if (technique())
        technique()->params().offer("Color", Any(color));
}

void ContourObject::setColor(const glm::vec4& color)
{
    if (!onTreeThread("ContourObject::setColor"))
        return;
    mColors.currentColor = color;
    // A new colour shows at once, also on a selected contour; a hover tint stays drawn.
    drawColor(mHoverColor.value_or(color));
}

glm::vec4 ContourObject::ownColor() const
{
    return mSelected ? mColors.highlightedColor : mColors.currentColor;
}

void ContourObject::resetColor()
{
    setColor(mColors.defaultColor);
}

void ContourObject::setSelected(bool selected)
{
    if (!onTreeThread("ContourObject::setSelected") || !mSelectEnabled || selected == mSelected)
        return;
    // The guard above repeats the one in setSelectedSilent, so the signal is sent only for a real
    // change, and listeners already find the new state.
    setSelectedSilent(selected);
    selectedChanged(this);
}

void ContourObject::setSelectedSilent(bool selected)
{
    if (!onTreeThread("ContourObject::setSelectedSilent") || !mSelectEnabled || selected == mSelected)
        return;
    mSelected = selected;
    drawColor(shownColor());
}

void ContourObject::setLineScale(float scale)
{
    if (!onTreeThread("ContourObject::setLineScale"))
        return;
    // The scale applies to the base width, not to the last one: 2 and then 3 gives 12 pixels, not
    // 24.
    mLineScale = scale;
    if (technique())
        technique()->params().offer("LineWidth", Any(baseLineWidth * scale));
}

_3d::AttachedMesh<float>* ContourObject::attachedMesh() const
{
    return mContourMesh.get();
}

void ContourObject::clear()
{
    mContourMesh->clear();
}

bool ContourObject::empty() const
{
    return mContourMesh->contourEdges().empty();
}

void ContourObject::setContourEdges(const MeshEdgePath<float>& path)
{
    mContourMesh->setContourEdges(path);
}

} // namespace tarn::app
