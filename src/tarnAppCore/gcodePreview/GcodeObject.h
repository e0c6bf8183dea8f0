#pragma once

#include <memory>

#include "render/scene/techniques/TechniqueCatalogue.h"
#include "slicer/printer/PreviewValues.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

template <typename T>
class GCodeMesh;

// The tool-path model of one G-code printer: a project object of kind GCode drawn by the G-code
// passes straight from its own per-vertex states (one vertex per head move), with a child cover
// model that caps cut models at the current layer height. The page's switches reach the drawing
// only through the pass parameters.
class GcodeObject : public ProjectObject {
public:
    static constexpr const char* objectName = "G-code";

    explicit GcodeObject(const slicer::VTStates& states);
    // Takes the states over (no second copy of a whole print's states).
    explicit GcodeObject(slicer::VTStates&& states);
    ~GcodeObject() override;

    // Takes the states' values (recolouring; the vertex count stays): the whole mesh is drawn again
    // until a range is applied, and the mesh is uploaded again.
    void setStates(const slicer::VTStates& states);
    // The same, taking the states over.
    void setStates(slicer::VTStates&& states);
    // Gives the states' memory back before new ones are computed (a whole print's states would
    // otherwise be held twice); setStates must follow before anything draws.
    void releaseStates();
    const slicer::VTStates& states() const { return *mStates; }

    // Capsules (true) or prisms (false).
    void setHighQualityRender(bool highQuality);
    // The height at which the cover caps the clamped contour models.
    void setCoverModelMaxHeight(float height);

    // Only stored: the G-code colours come from the colour table.
    void setColor(const glm::vec4& color) override;
    void resetColor() override;
    // Lines have no scale here.
    void setLineScale(float scale) override;
    // A new tool-path model of the same states and placement (its own mesh and technique), so no
    // copy reads another object's states.
    GcodeObject* clone() const override;
    GcodeObject* cloneWithoutChildren() const override;

    _3d::GCodeTechnique* gcodeTechnique() const;
    // Every G-code pass block of the technique.
    template <typename F>
    void forEachPassParams(F&& f) const
    {
        if (_3d::GCodeTechnique* technique = gcodeTechnique())
            for (const auto& block : technique->params().passParams())
                if (auto* params = dynamic_cast<_3d::GCodePassParams*>(block.get()))
                    f(*params);
    }
    // The first G-code pass block, or null.
    _3d::GCodePassParams* firstPassParams() const;
    _3d::Model<float>* coverModel() const { return mCoverModel; }

private:
    // Shared with the mesh (the renderer may hold the mesh a little longer than the object).
    std::shared_ptr<slicer::VTStates> mStates;
    _3d::Model<float>* mCoverModel = nullptr;
};

} // namespace tarn::app
