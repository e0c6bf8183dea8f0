/*
 * Builds the parameter lists of seven solid-making tools and turns their current values into
 * meshes. A constructor creates the property items and connects their changes to handlers, which
 * may correct a related value before they call onParamsChanged. createMesh reads the values back
 * from the items by name and hands them to PrimitiveFactory<float>, so the items are the one place
 * where the dimensions live. An item's name string is therefore the link between
 * createToolProperties, the handlers and createMesh, and must be spelled the same in each. Cone
 * and plain cylinder convert a circumradius to a side length first; the tube passes its radii on
 * unchanged.
 */
#include "tarnAppCore/objectTools/PrimitiveTools.h"

#include <cmath>
#include <numbers>

#include "mesh/PrimitiveFactory.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/settings/EnumInternalData.h"

namespace tarn::app {

namespace {

using PrimitiveSolids = PrimitiveFactory<float>;
using slicer::SlicerParameterType;
using slicer::SlicerParameterUnit;

// The gap the tube keeps between its inner and outer radius.
constexpr double PrimitiveTubeWall = 0.1;

// Makes a length item in mm whose minimum and warning minimum are both 0, so the two limits
// coincide, and whose value starts equal to its default. The item gets no parent and is not
// registered here: the caller has to pass it to addProperty before it can be looked up by name.
DecimalPropertyItem* primitiveSizeItem(const QString& name, const QString& viewName, const QString& category,
                              SlicerParameterType type, double value, const QString& toolTip = {})
{
    auto* item = new DecimalPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    item->setParameterType(type);
    item->setParameterUnit(SlicerParameterUnit::mm);
    item->setMinValue(QVariant(0.0));
    item->setMinWarningValue(QVariant(0.0));
    item->setDefaultValue(QVariant(value));
    item->setValue(QVariant(value));
    // An empty tool tip, which is the default argument, leaves the item's own tool tip untouched.
    if (!toolTip.isEmpty())
        item->setToolTip(toolTip);
    return item;
}

// Makes an integer item with a lower bound and a small step, but with no maximum and no warning
// limits; callers that want those set them on the returned item, as the ico sphere does. With
// value 30, minimum 30 and step 10, small steps lead from 30 to 40 to 50.
IntPropertyItem* primitiveCountItem(const QString& name, const QString& viewName, const QString& category, int value,
                           int minimum, double step, const QString& toolTip)
{
    auto* item = new IntPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    item->setMinValue(QVariant(minimum));
    item->setStepSmall(step);
    item->setDefaultValue(QVariant(value));
    item->setValue(QVariant(value));
    item->setToolTip(toolTip);
    return item;
}

// Value and default both start as false, so whatever depends on the flag has to be created in its
// "off" state, as the cylinder does with its inner radius.
BoolPropertyItem* primitiveFlagItem(const QString& name, const QString& viewName, const QString& category,
                           const QString& toolTip)
{
    auto* item = new BoolPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    item->setDefaultValue(QVariant(false));
    item->setValue(QVariant(false));
    item->setToolTip(toolTip);
    return item;
}

// The side of a regular n-gon of circumradius r.
float primitiveSide(float radius, int n)
{
    // Half a side and the circumradius span a right triangle with the angle pi / n at the centre,
    // hence 2 r sin(pi / n). For r = 10 a hexagon gives 2 * 10 * 0.5 = 10, and 30 corners give
    // about 2.09. n must not be 0, since the quotient would be infinite and the sine NaN; both
    // callers take n from an item with minimum 30.
    return 2.0f * radius * float(std::sin(std::numbers::pi / double(n)));
}

} // namespace

// Cone

ConePrimitiveTool::ConePrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable,
                                     QObject* parent)
    : PrimitiveToolBase(app, id, snappable, parent)
{
    // The items are created here because a base class constructor cannot reach a derived class's
    // version of a method. The other six tools do the same.
    createToolProperties();
}

void ConePrimitiveTool::createToolProperties()
{
    const QString size = QStringLiteral("Size");
    // The helper assigns the starting value before connect is called, so this first assignment
    // does not reach the handler. The same order holds for the other items of these tools.
    auto* radius = primitiveSizeItem(QStringLiteral("Radius"), QStringLiteral("Radius"), size, SlicerParameterType::Radius, 10.0);
    addProperty(radius);
    connect(radius, this, &ConePrimitiveTool::onRadiusChanged);
    auto* height = primitiveSizeItem(QStringLiteral("Height"), QStringLiteral("Height"), size, SlicerParameterType::Radius, 20.0);
    addProperty(height);
    connect(height, this, &ConePrimitiveTool::onHeightChanged);
    // With at least 30 corners the base stays close to a circle: the middle of a side lies at r *
    // cos(pi / 30), about 9.95 for a radius of 10.
    auto* vertices = primitiveCountItem(QStringLiteral("BaseVertices"), QStringLiteral("Base Vertices"), QStringLiteral("Vertices"),
                               30, 30, 10, QStringLiteral("Number of vertices on base plane"));
    addProperty(vertices);
    connect(vertices, this, &ConePrimitiveTool::onBaseVerticesChanged);
    // Called last so that the shared items are added after the shape's own.
    PrimitiveToolBase::createToolProperties();
}

// A cone is a pyramid with many sides. The factory wants the length of a base side, not a radius,
// so the defaults (radius 10, height 20, 30 vertices) arrive as height 20, side of about 2.09 and
// n = 30.
std::unique_ptr<MeshGraph<float>> ConePrimitiveTool::createMesh()
{
    const int n = propertyValue(QStringLiteral("BaseVertices")).toInt();
    const float radius = propertyValue(QStringLiteral("Radius")).toFloat();
    return PrimitiveSolids::createPyramid(propertyValue(QStringLiteral("Height")).toFloat(), primitiveSide(radius, n), n);
}

// Cuboid

CuboidPrimitiveTool::CuboidPrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable,
                                         QObject* parent)
    : PrimitiveToolBase(app, id, snappable, parent)
{
    createToolProperties();
}

void CuboidPrimitiveTool::createToolProperties()
{
    const QString size = QStringLiteral("Size");
    auto* width = primitiveSizeItem(QStringLiteral("Width"), QStringLiteral("Width"), size, SlicerParameterType::Width, 20.0);
    addProperty(width);
    connect(width, this, &CuboidPrimitiveTool::onWidthChanged);
    auto* length = primitiveSizeItem(QStringLiteral("Length"), QStringLiteral("Length"), size, SlicerParameterType::Length, 20.0);
    addProperty(length);
    connect(length, this, &CuboidPrimitiveTool::onLengthChanged);
    auto* height = primitiveSizeItem(QStringLiteral("Height"), QStringLiteral("Height"), size, SlicerParameterType::Height, 20.0);
    addProperty(height);
    connect(height, this, &CuboidPrimitiveTool::onHeightChanged);
    auto* lock = primitiveFlagItem(QStringLiteral("LockSizes"), QStringLiteral("Lock Sizes"), size,
                          QStringLiteral("All dimensions stays equal"));
    addProperty(lock);
    // Switching the lock on leaves the three sizes as they are; it is the next edit of a size that
    // spreads its value.
    connect(lock, this, &CuboidPrimitiveTool::onLockSizesChanged);
    PrimitiveToolBase::createToolProperties();
}

// Common handler of the three sizes. With the lock on, changing "Width" from 20 to 35 writes 35 to
// "Length" and "Height" as well. Those items are connected to handlers that lead back here, so a
// write may re-enter this method; the chain settles as long as setting an equal value sends no new
// change.
void CuboidPrimitiveTool::lockedSizeChanged(const QString& edited, const QVariant& value)
{
    if (propertyValue(QStringLiteral("LockSizes")).toBool())
        for (const QString& name : {QStringLiteral("Width"), QStringLiteral("Length"), QStringLiteral("Height")})
            if (name != edited)
                if (PropertyItem* item = propertyItem(name))
                    item->setValue(value);
    // Needed with the lock off too, because the edited size alone already changes the box.
    onParamsChanged();
}

std::unique_ptr<MeshGraph<float>> CuboidPrimitiveTool::createMesh()
{
    // The three arguments have the same type, so a swapped order would still compile: it is width,
    // length, height.
    return PrimitiveSolids::createCuboid(propertyValue(QStringLiteral("Width")).toFloat(),
                                 propertyValue(QStringLiteral("Length")).toFloat(),
                                 propertyValue(QStringLiteral("Height")).toFloat());
}

// Cylinder

CylinderPrimitiveTool::CylinderPrimitiveTool(TarnApplication& app, const std::string& id,
                                             snap::SnappableType snappable, QObject* parent)
    : PrimitiveToolBase(app, id, snappable, parent)
{
    createToolProperties();
}

void CylinderPrimitiveTool::createToolProperties()
{
    const QString size = QStringLiteral("Size");
    auto* radius = primitiveSizeItem(QStringLiteral("Radius"), QStringLiteral("Radius"), size, SlicerParameterType::Radius, 10.0);
    addProperty(radius);
    connect(radius, this, &CylinderPrimitiveTool::onRadiusChanged);
    auto* height = primitiveSizeItem(QStringLiteral("Height"), QStringLiteral("Height"), size, SlicerParameterType::Height, 20.0);
    addProperty(height);
    connect(height, this, &CylinderPrimitiveTool::onHeightChanged);
    auto* vertices = primitiveCountItem(QStringLiteral("BaseVertices"), QStringLiteral("Base Vertices"), QStringLiteral("Vertices"),
                               30, 30, 10, QStringLiteral("Count of vertices on base plane"));
    addProperty(vertices);
    connect(vertices, this, &CylinderPrimitiveTool::onBaseVerticesChanged);
    const QString tubeCategory = QStringLiteral("Tube Parameters");
    // "Tube" decides which solid createMesh builds, what meshName returns and whether the radius
    // checks in the handlers apply.
    auto* tube = primitiveFlagItem(QStringLiteral("Tube"), QStringLiteral("Tube"), tubeCategory,
                          QStringLiteral("Create a cylindrical hole"));
    addProperty(tube);
    connect(tube, this, &CylinderPrimitiveTool::onTubeChanged);
    auto* inner = primitiveSizeItem(QStringLiteral("InnerRadius"), QStringLiteral("Inner Radius"), tubeCategory,
                           SlicerParameterType::Radius, 5.0, QStringLiteral("Inner radius of the tube"));
    // Matches the starting value of "Tube", which is false; onTubeChanged enables the item later.
    inner->setEnabled(false);
    addProperty(inner);
    connect(inner, this, &CylinderPrimitiveTool::onInnerRadiusChanged);
    PrimitiveToolBase::createToolProperties();
}

bool CylinderPrimitiveTool::tube() const
{
    return propertyValue(QStringLiteral("Tube")).toBool();
}

// The name follows the flag at the time of the call, so it can differ before and after "Tube" is
// toggled.
const char* CylinderPrimitiveTool::meshName() const
{
    return tube() ? "Tube" : "Cylinder";
}

// The radius handlers skip their checks while "Tube" is off, so the inner radius may have come to
// equal or exceed the outer one by the time the flag is set. It is therefore corrected here: with
// radius 4 and inner radius 5, ticking "Tube" sets the inner radius to 3.9.
void CylinderPrimitiveTool::onTubeChanged(const QVariant&)
{
    PropertyItem* inner = propertyItem(QStringLiteral("InnerRadius"));
    if (inner != nullptr) {
        inner->setEnabled(tube());
        const double radius = propertyValue(QStringLiteral("Radius")).toDouble();
        if (tube() && propertyValue(QStringLiteral("InnerRadius")).toDouble() >= radius)
            inner->setValue(QVariant(radius - PrimitiveTubeWall));
    }
    onParamsChanged();
}

// Here the edited inner radius gives way and the outer one stays: with radius 10, entering 12
// becomes 9.9. Equality counts as too large, as it would leave no wall.
void CylinderPrimitiveTool::onInnerRadiusChanged(const QVariant&)
{
    const double radius = propertyValue(QStringLiteral("Radius")).toDouble();
    // After the correction the inner radius is below the radius, so if the write calls this
    // handler again, the condition is false and nothing more is corrected.
    if (tube() && propertyValue(QStringLiteral("InnerRadius")).toDouble() >= radius)
        if (PropertyItem* inner = propertyItem(QStringLiteral("InnerRadius")))
            inner->setValue(QVariant(radius - PrimitiveTubeWall));
    onParamsChanged();
}

// Mirror of onInnerRadiusChanged: the edited outer radius gives way and the inner one stays. With
// inner radius 5, entering 3 becomes 5.1. Since each handler changes just the value that was
// edited, the two do not push each other back and forth.
void CylinderPrimitiveTool::onRadiusChanged(const QVariant&)
{
    const double innerRadius = propertyValue(QStringLiteral("InnerRadius")).toDouble();
    if (tube() && innerRadius >= propertyValue(QStringLiteral("Radius")).toDouble())
        if (PropertyItem* radius = propertyItem(QStringLiteral("Radius")))
            radius->setValue(QVariant(innerRadius + PrimitiveTubeWall));
    onParamsChanged();
}

std::unique_ptr<MeshGraph<float>> CylinderPrimitiveTool::createMesh()
{
    const int n = propertyValue(QStringLiteral("BaseVertices")).toInt();
    const float radius = propertyValue(QStringLiteral("Radius")).toFloat();
    const float height = propertyValue(QStringLiteral("Height")).toFloat();
    // The two factory calls differ in form: createTube takes the outer radius first and both radii
    // directly, while createPrism takes the height first and a side length, which primitiveSide
    // derives from the radius.
    if (tube())
        return PrimitiveSolids::createTube(radius, height, propertyValue(QStringLiteral("InnerRadius")).toFloat(), n);
    return PrimitiveSolids::createPrism(height, primitiveSide(radius, n), n);
}

// Ico sphere

IcoSpherePrimitiveTool::IcoSpherePrimitiveTool(TarnApplication& app, const std::string& id,
                                               snap::SnappableType snappable, QObject* parent)
    : PrimitiveToolBase(app, id, snappable, parent)
{
    createToolProperties();
}

void IcoSpherePrimitiveTool::createToolProperties()
{
    auto* radius = primitiveSizeItem(QStringLiteral("Radius"), QStringLiteral("Radius"), QStringLiteral("Size"),
                            SlicerParameterType::Radius, 10.0);
    addProperty(radius);
    connect(radius, this, &IcoSpherePrimitiveTool::onRadiusChanged);
    auto* divisions = primitiveCountItem(QStringLiteral("Divisions"), QStringLiteral("Divisions"),
                                QStringLiteral("Subdivision Parameters"), 2, 1, 1, QStringLiteral("Number of divisions"));
    // primitiveCountItem sets no upper bound, so the range of 1 to 6 is completed here. The
    // warning limit equals the maximum, so there is no separate warning range below it.
    divisions->setMaxValue(QVariant(6));
    divisions->setMaxWarningValue(QVariant(6));
    addProperty(divisions);
    connect(divisions, this, &IcoSpherePrimitiveTool::onDivisionsChanged);
    PrimitiveToolBase::createToolProperties();
}

std::unique_ptr<MeshGraph<float>> IcoSpherePrimitiveTool::createMesh()
{
    return PrimitiveSolids::createIcoSphere(propertyValue(QStringLiteral("Radius")).toFloat(),
                                    propertyValue(QStringLiteral("Divisions")).toInt());
}

// Platonic solids

PlatonicSolidPrimitiveTool::PlatonicSolidPrimitiveTool(TarnApplication& app, const std::string& id,
                                                       snap::SnappableType snappable, QObject* parent)
    : PrimitiveToolBase(app, id, snappable, parent)
{
    createToolProperties();
}

// The position of a text is the solid's number: solidType returns that index, and the switches in
// meshName and createMesh are written against it. Reordering or inserting an entry means changing
// both switches and the default index 3.
DynamicArray<QString> PlatonicSolidPrimitiveTool::getPlatonicSolidEnumStrings()
{
    return {QStringLiteral("None"), QStringLiteral("Tetrahedron"), QStringLiteral("Octahedron"),
            QStringLiteral("Dodecahedron"), QStringLiteral("Icosahedron"), QStringLiteral("Hexahedron")};
}

void PlatonicSolidPrimitiveTool::createToolProperties()
{
    auto* side = primitiveSizeItem(QStringLiteral("SideLength"), QStringLiteral("Side Length"), QStringLiteral("Size"),
                          SlicerParameterType::Length, 20.0, QStringLiteral("Side length"));
    addProperty(side);
    connect(side, this, &PlatonicSolidPrimitiveTool::onSideLengthChanged);
    auto* type = new ChoicesPropertyItem(nullptr, UIComboBoxType::ComboBoxType_TextOnly, false);
    type->setName(QStringLiteral("SolidType"));
    type->setViewName(QStringLiteral("Solid Type"));
    type->setCategory(QStringLiteral("Type"));
    type->setToolTip(QStringLiteral("Type of solid"));
    DynamicArray<EnumInternalData> choices;
    const DynamicArray<QString> texts = getPlatonicSolidEnumStrings();
    // Both numbers of an entry are set to its position, so "Octahedron", for example, gets 2 and
    // 2.
    for (std::size_t i = 0; i < texts.size(); ++i)
        choices.push_back(EnumInternalData{int(i), int(i), false, texts[i]});
    type->setEnumData(choices);
    // Index 3 is "Dodecahedron". It is chosen after setEnumData, when the entries it refers to
    // exist, and the default value has to name the same entry.
    type->setCurrentIndex(3);
    type->setDefaultValue(QVariant(3));
    addProperty(type);
    connect(type, this, &PlatonicSolidPrimitiveTool::onSolidTypeChanged);
    PrimitiveToolBase::createToolProperties();
}

// Gives the index of the chosen entry, or 0 ("None") if there is no such item or it is not a
// choices item; dynamic_cast yields null in both cases.
int PlatonicSolidPrimitiveTool::solidType() const
{
    const auto* type = dynamic_cast<const ChoicesPropertyItem*>(propertyItem(QStringLiteral("SolidType")));
    return type != nullptr ? type->currentIndex() : 0;
}

// The cases have to stay in step with getPlatonicSolidEnumStrings and with createMesh. "None" and
// any index outside 1 to 5 share the default name.
const char* PlatonicSolidPrimitiveTool::meshName() const
{
    switch (solidType()) {
    case 1:
        return "Tetrahedron";
    case 2:
        return "Octahedron";
    case 3:
        return "Dodecahedron";
    case 4:
        return "Icosahedron";
    case 5:
        return "Hexahedron";
    default:
        return "Unknown Solid";
    }
}

// Returns null for "None" and for an index outside 1 to 5, so callers have to expect a missing
// mesh.
std::unique_ptr<MeshGraph<float>> PlatonicSolidPrimitiveTool::createMesh()
{
    const float side = propertyValue(QStringLiteral("SideLength")).toFloat();
    switch (solidType()) {
    case 1:
        return PrimitiveSolids::createTetrahedron(side);
    case 2:
        return PrimitiveSolids::createOctahedron(side);
    case 3:
        return PrimitiveSolids::createDodecahedron(side);
    case 4:
        return PrimitiveSolids::createIcosahedron(side);
    // A regular hexahedron is a cube, so the box factory serves with three equal sizes.
    case 5:
        return PrimitiveSolids::createCuboid(side, side, side);
    default:
        return nullptr;
    }
}

// Prism

PrismPrimitiveTool::PrismPrimitiveTool(TarnApplication& app, const std::string& id, snap::SnappableType snappable,
                                       QObject* parent)
    : PrimitiveToolBase(app, id, snappable, parent)
{
    createToolProperties();
}

void PrismPrimitiveTool::createToolProperties()
{
    auto* height = primitiveSizeItem(QStringLiteral("Height"), QStringLiteral("Height"), QStringLiteral("Size"),
                            SlicerParameterType::Height, 20.0);
    addProperty(height);
    connect(height, this, &PrismPrimitiveTool::onHeightChanged);
    const QString base = QStringLiteral("Base");
    auto* side = primitiveSizeItem(QStringLiteral("SideLength"), QStringLiteral("Side Length"), base, SlicerParameterType::Length,
                          20.0, QStringLiteral("Length of one side of the base polygon"));
    addProperty(side);
    connect(side, this, &PrismPrimitiveTool::onSideLengthChanged);
    // Three is the smallest number of corners a polygon can have; the default of 4 gives a square
    // base.
    auto* vertices = primitiveCountItem(QStringLiteral("BaseVertices"), QStringLiteral("Base Vertices"), base, 4, 3, 1,
                               QStringLiteral("Count of vertices of base polygon"));
    // primitiveCountItem leaves the warning minimum alone, so it is set here to the same 3 as the
    // hard minimum.
    vertices->setMinWarningValue(QVariant(3));
    addProperty(vertices);
    connect(vertices, this, &PrismPrimitiveTool::onBaseVerticesChanged);
    PrimitiveToolBase::createToolProperties();
}

// The side length goes to the factory as entered, without primitiveSide, so more vertices make the
// solid wider: a side of 20 means a circumradius of about 14.1 with 4 vertices and about 26.1 with
// 8. In the cylinder the radius stays fixed and the side shrinks instead.
std::unique_ptr<MeshGraph<float>> PrismPrimitiveTool::createMesh()
{
    return PrimitiveSolids::createPrism(propertyValue(QStringLiteral("Height")).toFloat(),
                                propertyValue(QStringLiteral("SideLength")).toFloat(),
                                propertyValue(QStringLiteral("BaseVertices")).toInt());
}

// Pyramid

PyramidPrimitiveTool::PyramidPrimitiveTool(TarnApplication& app, const std::string& id,
                                           snap::SnappableType snappable, QObject* parent)
    : PrimitiveToolBase(app, id, snappable, parent)
{
    createToolProperties();
}

void PyramidPrimitiveTool::createToolProperties()
{
    auto* height = primitiveSizeItem(QStringLiteral("Height"), QStringLiteral("Height"), QStringLiteral("Size"),
                            SlicerParameterType::Height, 20.0);
    addProperty(height);
    connect(height, this, &PyramidPrimitiveTool::onHeightChanged);
    const QString base = QStringLiteral("Base");
    auto* side = primitiveSizeItem(QStringLiteral("SideLength"), QStringLiteral("Side Length"), base, SlicerParameterType::Length,
                          20.0, QStringLiteral("Length of one side of the base polygon"));
    addProperty(side);
    connect(side, this, &PyramidPrimitiveTool::onSideLengthChanged);
    // Same limits as for the prism: at least a triangle, a square by default, in steps of 1.
    auto* vertices = primitiveCountItem(QStringLiteral("BaseVertices"), QStringLiteral("Base Vertices"), base, 4, 3, 1,
                               QStringLiteral("Count of vertices of base polygon"));
    vertices->setMinWarningValue(QVariant(3));
    addProperty(vertices);
    connect(vertices, this, &PyramidPrimitiveTool::onBaseVerticesChanged);
    PrimitiveToolBase::createToolProperties();
}

// Shares createPyramid with the cone, but the side length comes straight from its item instead of
// being derived from a radius.
std::unique_ptr<MeshGraph<float>> PyramidPrimitiveTool::createMesh()
{
    return PrimitiveSolids::createPyramid(propertyValue(QStringLiteral("Height")).toFloat(),
                                  propertyValue(QStringLiteral("SideLength")).toFloat(),
                                  propertyValue(QStringLiteral("BaseVertices")).toInt());
}

} // namespace tarn::app
