#pragma once

#include "tarnAppCore/objectTools/PrimitiveToolBase.h"
#include "core/DynamicArray.h"

namespace tarn::app {

// The seven solids of the primitive tools, each with its parameter items (sizes in mm) before the
// shared movement items and "Create". Side lengths of prisms, pyramids and platonic solids are the
// length of one edge.

// An n-sided pyramid whose base has circumradius "Radius": "Cone".
class ConePrimitiveTool : public PrimitiveToolBase {
public:
    ConePrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable, QObject* parent);
    std::unique_ptr<MeshGraph<float>> createMesh() override;
    const char* meshName() const override { return "Cone"; }
    void onRadiusChanged(const QVariant&) { onParamsChanged(); }
    void onHeightChanged(const QVariant&) { onParamsChanged(); }
    void onBaseVerticesChanged(const QVariant&) { onParamsChanged(); }

private:
    void createToolProperties();
};

// A box of "Width" x "Length" x "Height"; with "LockSizes" an edited size is given to all three.
class CuboidPrimitiveTool : public PrimitiveToolBase {
public:
    CuboidPrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable, QObject* parent);
    std::unique_ptr<MeshGraph<float>> createMesh() override;
    const char* meshName() const override { return "Cuboid"; }
    void onWidthChanged(const QVariant& value) { lockedSizeChanged(QStringLiteral("Width"), value); }
    void onLengthChanged(const QVariant& value) { lockedSizeChanged(QStringLiteral("Length"), value); }
    void onHeightChanged(const QVariant& value) { lockedSizeChanged(QStringLiteral("Height"), value); }
    void onLockSizesChanged(const QVariant&) { onParamsChanged(); }

private:
    void createToolProperties();
    void lockedSizeChanged(const QString& edited, const QVariant& value);
};

// A prism of circumradius "Radius" or, with "Tube", a tube whose inner radius stays below it.
class CylinderPrimitiveTool : public PrimitiveToolBase {
public:
    CylinderPrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable, QObject* parent);
    std::unique_ptr<MeshGraph<float>> createMesh() override;
    const char* meshName() const override;
    void onRadiusChanged(const QVariant&);
    void onHeightChanged(const QVariant&) { onParamsChanged(); }
    void onBaseVerticesChanged(const QVariant&) { onParamsChanged(); }
    void onTubeChanged(const QVariant&);
    void onInnerRadiusChanged(const QVariant&);

private:
    void createToolProperties();
    bool tube() const;
};

// A subdivided icosahedron of circumradius "Radius": "Ico Sphere".
class IcoSpherePrimitiveTool : public PrimitiveToolBase {
public:
    IcoSpherePrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable, QObject* parent);
    std::unique_ptr<MeshGraph<float>> createMesh() override;
    const char* meshName() const override { return "Ico Sphere"; }
    void onRadiusChanged(const QVariant&) { onParamsChanged(); }
    void onDivisionsChanged(const QVariant&) { onParamsChanged(); }

private:
    void createToolProperties();
};

// One of the five regular solids chosen by "SolidType" (0 "None" makes no solid).
class PlatonicSolidPrimitiveTool : public PrimitiveToolBase {
public:
    PlatonicSolidPrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable,
                               QObject* parent);
    std::unique_ptr<MeshGraph<float>> createMesh() override;
    const char* meshName() const override;
    void onSideLengthChanged(const QVariant&) { onParamsChanged(); }
    void onSolidTypeChanged(const QVariant&) { onParamsChanged(); }
    static DynamicArray<QString> getPlatonicSolidEnumStrings();

private:
    void createToolProperties();
    int solidType() const;
};

// A closed n-sided prism: "Prism".
class PrismPrimitiveTool : public PrimitiveToolBase {
public:
    PrismPrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable, QObject* parent);
    std::unique_ptr<MeshGraph<float>> createMesh() override;
    const char* meshName() const override { return "Prism"; }
    void onHeightChanged(const QVariant&) { onParamsChanged(); }
    void onSideLengthChanged(const QVariant&) { onParamsChanged(); }
    void onBaseVerticesChanged(const QVariant&) { onParamsChanged(); }

private:
    void createToolProperties();
};

// An n-sided pyramid: "Pyramid".
class PyramidPrimitiveTool : public PrimitiveToolBase {
public:
    PyramidPrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable, QObject* parent);
    std::unique_ptr<MeshGraph<float>> createMesh() override;
    const char* meshName() const override { return "Pyramid"; }
    void onHeightChanged(const QVariant&) { onParamsChanged(); }
    void onSideLengthChanged(const QVariant&) { onParamsChanged(); }
    void onBaseVerticesChanged(const QVariant&) { onParamsChanged(); }

private:
    void createToolProperties();
};

} // namespace tarn::app
