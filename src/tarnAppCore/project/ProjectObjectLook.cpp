/*
 * Turns an object's role, selection, colours and line widths into settings of its ModelTechnique.
 * updateRenderPasses() derives the enabled passes from mRole and mSelected and starts or stops the
 * pattern animation, while the colour setters all end in drawColor(), which hands one colour to
 * several passes. The colour, line scale and wireframe setters return without effect when
 * onTreeThread() refuses the call. Without a ModelTechnique the drawing settings are skipped, but
 * stored fields such as mLineScale still change.
 */
#include <cmath>

#include "render/scene/animations/TechniqueAnimation.h"
#include "render/scene/techniques/ModelTechnique.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectRole.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

namespace {

const glm::vec4 outlineColor(0.682f, 0.149f, 0.49f, 1.0f);
const glm::vec4 supportStripes(0.0f, 1.0f, 0.0f, 0.0f);
const glm::vec4 otherStripes(-1.0f, -1.0f, 0.0f, 0.0f);
constexpr double patternFramesPerSecond = 10.0;

// These are the roles that updateRenderPasses() gives a stripe pass: Modifier the transparent
// stripes, Pillar and Support the stripe pattern. The comparison is exact, so a differently cased
// name counts as not animated.
bool isAnimatedRole(const std::string& role)
{
    return role == "Modifier" || role == "Pillar" || role == "Support";
}

} // namespace

// Computes each pass's state afresh from the role and selection, so it can be called again after
// either changes. For example, a selected Modifier gets the shadow, outlined striped, outline
// mask, outline and pick passes, while its plain striped pass goes off.
void ProjectObject::updateRenderPasses()
{
    using namespace tarn::_3d;
    ModelTechnique* technique = modelTechnique();
    if (technique == nullptr)
        return;
    const bool contour = mRole == "Contour";
    const bool modifier = mRole == "Modifier";
    const bool support = mRole == "Support";
    const bool pillar = mRole == "Pillar";
    const bool preview = mRole == "Preview";
    const bool backdrop = mRole == "Backdrop";
    const bool clamped = mRole == "ClampedContour";
    const bool backdropOrClamped = backdrop || clamped;
    const bool selected = mSelected;

    technique->setPassEnabled<ModelPass>(contour && !selected);
    technique->setPassEnabled<ModelShadowPass>(contour || modifier || pillar || preview);
    technique->setPassEnabled<OutlinedModelPass>(selected && !backdropOrClamped && !modifier);
    technique->setPassEnabled<StripedTransparencyPass>(modifier && !selected);
    technique->setPassEnabled<OutlinedStripedTransparencyPass>(modifier && selected);
    // The stripes are drawn translucent: the outline's mask goes into the frame's stencil apart.
    technique->setPassEnabled<OutlineMaskPass>(modifier && selected);
    technique->setPassEnabled<OutlinePass>(selected && !backdropOrClamped);
    technique->setPassEnabled<StripePatternPass>(pillar || support);
    technique->setPassEnabled<TransparentModelPass>(preview);
    technique->setPassEnabled<GCodeShapePass>(backdrop);
    technique->setPassEnabled<SLSModelPass>(clamped);
    technique->setPassEnabled<PickPass>(!backdropOrClamped);
    // For the other roles this pass keeps the state it had; nothing here switches it on.
    if (backdropOrClamped)
        technique->setPassEnabled<ExternalModelPass>(false);

    if (selected) {
        technique->set<OutlinePass>("Color", Any(outlineColor));
        // Uses the stored scale, so a setLineScale() call made before the object was selected
        // still counts.
        technique->set<OutlinePass>("LineWidth", Any(mOutlineWidth * mLineScale));
    }
    technique->params().offer("PatternNormal", Any(support ? supportStripes : otherStripes));

    if (isAnimatedRole(mRole)) {
        // A running animation is kept, so repeated calls or a change from Pillar to Support do not
        // restart the pattern.
        if (animation() == nullptr) {
            auto* pattern = new TechniqueAnimation<float>(this);
            setAnimation(pattern);
            pattern->setRequestedFps(patternFramesPerSecond);
            pattern->start();
        }
    } else if (Animation* current = animation()) {
        // Applies to whatever animation the object holds, not just one created above. It is
        // stopped before the object lets go of it.
        current->stop();
        setAnimation(nullptr);
    }
}

void ProjectObject::setColor(const glm::vec4& color)
{
    if (!onTreeThread("ProjectObject::setColor"))
        return;
    mColors.currentColor = color;
    // Draws shownColor() rather than the argument, as the colour to show need not be the one just
    // stored.
    drawColor(shownColor());
}

void ProjectObject::setHoverColor(const glm::vec4& color)
{
    if (!onTreeThread("ProjectObject::setHoverColor"))
        return;
    // Only the hover colour is stored; mColors.currentColor stays as it was, so the object's
    // colour survives the hover.
    mHoverColor = color;
    drawColor(color);
}

void ProjectObject::clearHoverColor()
{
    // With no hover colour set there is nothing to undo, and the passes are not touched.
    if (!onTreeThread("ProjectObject::clearHoverColor") || !mHoverColor)
        return;
    mHoverColor.reset();
    drawColor(ownColor());
}

void ProjectObject::drawColor(const glm::vec4& color)
{
    using namespace tarn::_3d;
    if (ModelTechnique* technique = modelTechnique()) {
        // An alpha of exactly 1 is drawn as 0.5, while any other alpha is passed on as it is: 1.0
        // becomes 0.5, but 0.9 stays 0.9.
        const float alpha = color.a == 1.0f ? 0.5f : color.a;
        const Any drawn(glm::vec4(color.r, color.g, color.b, alpha));
        technique->set<ModelPass>("Color", drawn);
        technique->set<OutlinedModelPass>("Color", drawn);
        technique->set<OutlinePass>("Color", Any(outlineColor));
        technique->set<OutlinedStripedTransparencyPass>("Color", drawn);
        technique->set<StripedTransparencyPass>("Color", drawn);
        technique->set<StripePatternPass>("Color", drawn);
        technique->set<TransparentModelPass>("Color", drawn);
    }
    // Takes the colour with its original alpha, since setRoleColor() does its own halving; passing
    // the drawn colour would halve an opaque one twice.
    setRoleColor(color);
}

void ProjectObject::resetColor()
{
    // Going through setColor() keeps the thread check and also makes the default the current
    // colour.
    setColor(mColors.defaultColor);
}

void ProjectObject::setRoleColor(const glm::vec4& color)
{
    if (!technique())
        return;
    // The factor scales all four channels, and alpha is halved on top. With a factor of 0.5, (0.8,
    // 0.4, 0.2, 1.0) becomes (0.4, 0.2, 0.1, 0.25).
    const float factor = ProjectObjectRole::roleToColorMult(mRole);
    technique()->params().offer("SecondaryColor",
                                Any(glm::vec4(color.r * factor, color.g * factor, color.b * factor,
                                              color.a * factor * 0.5f)));
}

void ProjectObject::setLineScale(float scale)
{
    using namespace tarn::_3d;
    if (!onTreeThread("ProjectObject::setLineScale"))
        return;
    // Stored before the technique is looked up, because updateRenderPasses() and
    // setShowWireframe() multiply their widths by it later.
    mLineScale = scale;
    if (ModelTechnique* technique = modelTechnique()) {
        technique->set<OutlinePass>("LineWidth", Any(mOutlineWidth * scale));
        technique->set<OutlinedStripedTransparencyPass>("LineWidth", Any(mOutlineWidth * scale));
        technique->set<WireframePass>("LineWidth", Any(mWireframeWidth * scale));
    }
}

void ProjectObject::setShowWireframe(bool on)
{
    using namespace tarn::_3d;
    if (!onTreeThread("ProjectObject::setShowWireframe"))
        return;
    if (ModelTechnique* technique = modelTechnique()) {
        technique->setPassEnabled<WireframePass>(on);
        // The width is set whether the pass goes on or off, so it matches the current line scale
        // either way.
        technique->set<WireframePass>("LineWidth", Any(mWireframeWidth * mLineScale));
    }
}

void ProjectObject::onBoundsChanged(Model*)
{
    using namespace tarn::_3d;
    ModelTechnique* technique = modelTechnique();
    if (technique == nullptr)
        return;
    const BSphere3T<float> sphere = boundingSphere();
    // A model without a mesh has no sphere (its centre is not a number) and an empty page project
    // an endless one: neither reaches the pattern parameters.
    if (!std::isfinite(sphere.center.x) || !std::isfinite(sphere.center.y) || !std::isfinite(sphere.center.z)
        || !std::isfinite(sphere.radius))
        return;
    // Reached only with finite values; after an early return the parameters offered for the last
    // finite sphere stay in place.
    technique->params().offer("BoundingOrigin", Any(glm::vec4(sphere.center, 1.0f)));
    technique->params().offer("BoundingRadius", Any(sphere.radius));
}

} // namespace tarn::app
