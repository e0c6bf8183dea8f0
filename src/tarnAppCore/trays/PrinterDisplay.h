#pragma once

#include <memory>

#include "mesh/AABBox3.h"
#include "render/scene/Model.h"
#include "tarnAppCore/trays/PrinterDisplayParams.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
template <typename T>
class BuildVolume;
} // namespace tarn::slicer

namespace tarn::_3d {
template <typename T>
class BoxMesh;
template <typename T>
class BoxLineMesh;
template <typename T>
class QuadMesh;
template <typename T>
class GraphMesh;
} // namespace tarn::_3d

namespace tarn::app {

class PrinterHeadVolumes;
class PrinterModel;

// The visual of a tray's printer: a translucent build volume with a dark frame, logos on the floor
// and on both side walls, three axis arrows at the printer's origin, the printable areas of the
// heads and the bed and body models, all child models (it has no mesh of its own). From the
// printer it builds the display parameters that the program takes as the tray's printable volume.
// It stands with the floor of the build volume on y = 0, centred on the volume.
//
// Its meshes and images are shared by name through the asset manager: "Printer_Volume_mesh",
// "Printer_VolumeFrame_mesh", "Printer_Decal_bottom_mesh", "Printer_Decal_side_mesh" (made here),
// "Printer_originMesh", "Printer_bottomLogo", "Printer_sideLogo" and "MatCap" (the asset archive's
// category "Printer").
class PrinterDisplay : public _3d::Model<float> {
public:
    using Model = _3d::Model<float>;

    PrinterDisplay();
    PrinterDisplay(const PrinterDisplay&) = delete;
    PrinterDisplay& operator=(const PrinterDisplay&) = delete;
    ~PrinterDisplay() override;
    // A new display given this one's settings (copyFields).
    PrinterDisplay* clone() const override;
    // The model settings, the shared meshes and images, the parameters, the children's settings
    // and transforms, a clone of the head volumes and the printer model's settings.
    static void copyFields(const PrinterDisplay& from, PrinterDisplay& to);

    // Rebuilds everything from the printer: parameters, volume, decals, head areas, arrows, bed
    // and body.
    void updateDisplay(const slicer::FdmPrinter<float>& printer);
    // The printer's display parameters; also centres the head areas' grid on the new printable
    // volume where the display stands.
    PrinterDisplayParams buildDisplayParams(const slicer::FdmPrinter<float>& printer);
    // Takes the parameters over and sizes and places the volume, the decals and the head areas.
    void updateFromParams(const PrinterDisplayParams& params);
    // Puts the arrows at the printer's origin, each pointing along its (mirrored) axis.
    void updateAxisArrows(const slicer::BuildVolume<float>& volume);

    AABBox3T<float> printableVolume() const { return mParams.printableVolume(); }
    AABBox3T<float> printableVolume(int head) const { return mParams.printableVolume(head); }
    const PrinterDisplayParams& size() const { return mParams; }
    const PrinterDisplayParams& displayParams() const { return mParams; }

    // The looks of the volume box and frame ("Color" on every pass of their techniques).
    // setSelected(false) and setHighlighted(false) both give the plain look.
    void setSelected(bool selected);
    void setHighlighted(bool highlighted);

    // The tray moved (its absolute transform): the head areas' grid follows the printable volume.
    void onTransformChanged(const _3d::Transform<float>& trayTransform);

    void showBed(bool show);
    void showBody(bool show);
    void showGrid(bool show);

    PrinterModel* printerModel() const { return mPrinterModel; }
    PrinterHeadVolumes* headVolumes() const { return mHeadVolumes; }
    Model* volumeBox() const { return mVolumeBox; }
    Model* volumeFrame() const { return mVolumeFrame; }
    Model* bottomDecal() const { return mBottomDecal; }
    Model* sideDecalPlus() const { return mSideDecalPlus; }
    Model* sideDecalMinus() const { return mSideDecalMinus; }
    Model* xArrow() const { return mXArrow; }
    Model* yArrow() const { return mYArrow; }
    Model* zArrow() const { return mZArrow; }

private:
    void setLook(const glm::vec4& box, const glm::vec4& frame);
    void centreHeadVolumes(const AABBox3T<float>& volume, const glm::vec3& translation);

    PrinterDisplayParams mParams;
    Model* mVolumeBox;
    Model* mVolumeFrame;
    Model* mBottomDecal;
    Model* mSideDecalPlus;
    Model* mSideDecalMinus;
    Model* mXArrow;
    Model* mYArrow;
    Model* mZArrow;
    PrinterHeadVolumes* mHeadVolumes;
    PrinterModel* mPrinterModel;

    std::shared_ptr<_3d::BoxMesh<float>> mVolumeMesh;
    std::shared_ptr<_3d::BoxLineMesh<float>> mFrameMesh;
    std::shared_ptr<_3d::QuadMesh<float>> mBottomDecalMesh;
    std::shared_ptr<_3d::QuadMesh<float>> mSideDecalMesh;
    std::shared_ptr<_3d::GraphMesh<float>> mOriginMesh;
    std::shared_ptr<_3d::Image> mBottomLogo;
    std::shared_ptr<_3d::Image> mSideLogo;
};

} // namespace tarn::app
