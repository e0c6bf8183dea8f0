#pragma once

#include <memory>

#include "tarnAppCore/project/AttachedProjectObject.h"

namespace tarn::_3d {
template <typename T>
class ContourMesh;
} // namespace tarn::_3d

namespace tarn {
template <typename T>
class MeshEdgePath;
} // namespace tarn

namespace tarn::app {

// One open contour of its parent's mesh (the rim of a hole or of an open border), drawn as wide
// cyan lines over the model. Contours are made by ProjectObject::detectContours and replaced as a
// whole whenever the mesh changes. A contour can close its hole with new faces in the parent's
// graph.
class ContourObject : public AttachedProjectObject {
public:
    static constexpr float baseLineWidth = 4.0f;

    // An empty contour attached under the parent (which may be null).
    explicit ContourObject(ProjectObject* parent);
    // Shares the contour mesh; follows a parent only once attached.
    ContourObject(const ContourObject& other);
    ~ContourObject() override;

    ContourObject* clone() const override;
    ContourObject* cloneWithoutChildren() const override;

    void setSelected(bool selected) override;
    // Draws the highlight colour while selected, the current colour otherwise.
    void setSelectedSilent(bool selected) override;
    // The current colour, drawn on every pass of the contour's technique.
    void setColor(const glm::vec4& color) override;
    void resetColor() override;
    // The line width: 4 pixels times the scale.
    void setLineScale(float scale) override;
    _3d::AttachedMesh<float>* attachedMesh() const override;

    void clear();
    bool empty() const;
    const std::shared_ptr<_3d::ContourMesh<float>>& contourMesh() const { return mContourMesh; }
    void setContourEdges(const MeshEdgePath<float>& path);

    // Close the hole with triangles added to the parent's graph, corner by corner, closing only
    // corners whose two outer points lie closer than the limit: by ear clipping (no new vertex) or
    // by an advancing front (about 60-degree triangles with new vertices). The contour itself is
    // left as it was; a new detection replaces it. A loop with fewer than three distinct corners,
    // a corner that is not finite or a handle the graph lacks is left open with an error.
    void earClipFill(float maxEdgeLength);
    void afmFill(float maxEdgeLength);

private:
    template <typename CornerT>
    void fill(float maxEdgeLength, const char* kind);
    void drawColor(const glm::vec4& color) override;
    // Selected, a contour shows its highlighted colour.
    glm::vec4 ownColor() const override;

    std::shared_ptr<_3d::ContourMesh<float>> mContourMesh;
};

// The switch that shows or hides every contour of its parent at once, made when an object has
// more contours than are worth listing one by one. It does not own the contours, which stay
// direct children of the object beside it.
class ContourContainerObject : public ProjectObject {
public:
    // Attached under the object, named "New ContourContainter" until detection names it.
    explicit ContourContainerObject(ProjectObject& object);
    // Switches like the original once attached.
    ContourContainerObject(const ContourContainerObject& other);
    ~ContourContainerObject() override;

    ContourContainerObject* clone() const override;
    ContourContainerObject* cloneWithoutChildren() const override;

    // Shows or hides the parent's contours with the container. Showing more than 1000 asks first;
    // "No" or closing the question hides the container again.
    void onVisibleChanged(Model* container);
};

} // namespace tarn::app
