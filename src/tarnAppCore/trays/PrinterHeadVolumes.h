#pragma once

#include <glm/vec2.hpp>

#include "core/DynamicArray.h"
#include "render/scene/Model.h"
#include "tarnAppCore/trays/PrinterDisplayParams.h"

namespace tarn::app {

// The floor of a tray's printer display: for every print head two flat rectangles in the head's
// colour, first the area it reaches (movement box, alpha 0.25), then the area it prints on
// (printable box, alpha 0.5), each with an optional grid. The rectangles are its children; it has
// no mesh of its own. Each rectangle has a quad mesh of its own, the image "MatCap" and a plane
// technique with "Color", "Offset" (the grid's offset: the centre of the tray's printable area in
// scene x and z) and "GridSize" (100 with the grid shown, else 0).
class PrinterHeadVolumes : public _3d::Model<float> {
public:
    PrinterHeadVolumes();
    // The rectangles as copied with the model (they keep their parameters until the next update),
    // the descriptors copied; the centre becomes (0, 0) and the grid is shown.
    PrinterHeadVolumes(const PrinterHeadVolumes& other);
    ~PrinterHeadVolumes() override = default;
    PrinterHeadVolumes* clone() const override;

    // Rebuilds the rectangles from scratch, in head order.
    void updateVolumes(const DynamicArray<HeadVolumeDescriptor>& descriptors);
    // Stores the centre and gives every rectangle the "Offset".
    void updateCenter(const glm::vec2& centre);
    // Stores the switch and gives every rectangle the "GridSize"; rectangles made later follow it.
    void showGrid(bool show);

    const DynamicArray<HeadVolumeDescriptor>& descriptors() const { return mDescriptors; }
    const glm::vec2& center() const { return mCenter; }
    bool gridShown() const { return mGridShown; }

private:
    float gridSize() const { return mGridShown ? 100.0f : 0.0f; }
    void addRectangle(const AABBox3T<float>& box, const glm::vec4& color);

    DynamicArray<HeadVolumeDescriptor> mDescriptors;
    glm::vec2 mCenter{0.0f, 0.0f};
    bool mGridShown = true;
};

} // namespace tarn::app
