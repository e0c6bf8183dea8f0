#pragma once

#include <string>

#include "render/scene/Model.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
} // namespace tarn::slicer

namespace tarn::app {

// The physical printer around a tray's build volume: a bed model under the build plate and a body
// model for the printer's frame, both its children. A printer and its bed may name a mesh of the
// built-in asset archive (their model mesh path, looked up below "assets/models/"), placed at their
// model offset and drawn in their model colour. The meshes are shared by name, so every tray shows
// the meshes of the printer last applied; each file is read once for as long as the shared mesh
// holds it. A bed without a mesh is shown as a slab of its size just below the floor.
class PrinterModel : public _3d::Model<float> {
public:
    // The asset-manager names of the shared bed and body meshes.
    static constexpr const char* BedAssetKey = "PrinterModel_Bed_GraphMesh";
    static constexpr const char* BodyAssetKey = "PrinterModel_Body_GraphMesh";
    // Where model mesh paths are looked up in the asset archive.
    static constexpr const char* ModelsFolder = "assets/models/";

    PrinterModel();
    PrinterModel(const PrinterModel&) = delete;
    PrinterModel& operator=(const PrinterModel&) = delete;
    ~PrinterModel() override;
    // A new printer model given this one's settings (copyFields).
    PrinterModel* clone() const override;
    // The model settings of the printer model and of both children, the children's meshes shared,
    // and both stored paths.
    static void copyFields(const PrinterModel& from, PrinterModel& to);

    // Shows the printer's bed and body. A path that is absolute or leaves the folder ("..") is
    // refused with an error naming the printer; a path without a readable entry logs "Failed to
    // load asset: {}" with the entry's path. Either leaves that model without a mesh.
    void updateModelType(const slicer::FdmPrinter<float>& printer);
    void showBed(bool show);
    void showBody(bool show);

    _3d::Model<float>* bedModel() const { return mBedModel; }
    _3d::Model<float>* bodyModel() const { return mBodyModel; }
    const std::string& bedMeshPath() const { return mBedMeshPath; }
    const std::string& bodyMeshPath() const { return mBodyMeshPath; }

private:
    void updateBed(const slicer::FdmPrinter<float>& printer, const std::string& label);
    void updateBody(const slicer::FdmPrinter<float>& printer, const std::string& label);

    _3d::Model<float>* mBedModel;
    _3d::Model<float>* mBodyModel;
    std::string mBedMeshPath;
    std::string mBodyMeshPath;
};

} // namespace tarn::app
