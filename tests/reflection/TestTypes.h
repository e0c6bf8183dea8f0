/*
 * Declares plain structs whose property macros make their members reachable by path and JSON key.
 * Machine gathers scalars, vectors, containers and pointers in one object, while the Shape classes
 * supply the polymorphic objects that its pointers and lists hold. The tags of those classes are
 * defined in one source file, and the declaration at the end connects the two.
 */
#pragma once

#include <map>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/DynamicArray.h"
#include "core/KeyedList.h"
#include "core/LinkedList.h"
#include "reflection/EnumNames.h"
#include "reflection/OwningPtr.h"
#include "reflection/Property.h"
#include "reflection/PropertyJson.h"
#include "reflection/ScalarRange.h"
#include "reflection/TypeKeyedList.h"

// A small reflected world for the tests: a record with members of every kind and a polymorphic
// hierarchy with a nested inheritance list.
namespace tarn::test {

// Mixed has no entry in the name table, and Red has two, with "Red" ahead of "Crimson".
enum class Shade : int { Red = 0, Green = 1, Blue = 2, Mixed = 7 };
TARN_ENUM_NAMES(Shade, {Shade::Red, "Red"}, {Shade::Green, "Green"}, {Shade::Blue, "Blue"}, {Shade::Red, "Crimson"})

struct Shape {
    // Owners delete derived shapes through a pointer to this base, which needs the virtual
    // destructor.
    virtual ~Shape() = default;
    std::string label;
    TARN_PROPERTIES(Shape, TARN_PROP(label))
};

struct Circle : Shape {
    float radius = 1.0f;
    // Naming the base brings in its properties first: a circle lists label and then radius.
    TARN_PROPERTIES_WITH_BASE(Circle, Shape, TARN_PROP(radius))
};

struct Square : Shape {
    float side = 2.0f;
    glm::vec2 corner{0.0f, 0.0f};
    TARN_PROPERTIES_WITH_BASE(Square, Shape, TARN_PROP(side), TARN_PROP(corner))
};

struct RoundedSquare : Square {
    float rounding = 0.5f;
    TARN_PROPERTIES_WITH_BASE(RoundedSquare, Square, TARN_PROP(rounding))
};

// Registered, no properties of its own.
struct Dot : Shape {};

// Derived from a registered class without being registered.
struct Ellipse : Circle {
    // Has no entry in a property list, so ratio is not a property.
    float ratio = 2.0f;
};

// Outside the registered classes.
struct Stranger : Shape {};

struct Nozzle {
    float diameter = 0.4f;
    int count = 1;
    bool enabled = true;

    friend bool operator==(const Nozzle&, const Nozzle&) = default;

    TARN_PROPERTIES(Nozzle,
        TARN_PROP(diameter),
        TARN_PROP(count),
        TARN_PROP(enabled))
};

struct Mode {
    std::string name;
    int speed = 0;
    // Built from the name at each call, so renaming a mode changes its key at once.
    std::string key() const { return name; }
    TARN_PROPERTIES(Mode, TARN_PROP(name), TARN_PROP(speed))
};

// Holds a post-read hook.
struct Counter {
    int value = 0;
    int reads = 0;
    // Counts its calls in reads, which is not a property and so stays out of the JSON.
    void deserialized() { ++reads; }
    TARN_PROPERTIES(Counter, TARN_PROP(value))
};

struct Machine {
    // Not owned: tests point it at their own objects.
    Shape* shape = nullptr;
    std::string name = "machine";
    double scale = 1.0;
    unsigned long serial = 7;
    Shade shade = Shade::Green;
    glm::vec2 offset{1.0f, 2.0f};
    glm::vec3 size{3.0f, 4.0f, 5.0f};
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    ScalarRange<float> range{0.5f, 1.5f};
    Nozzle nozzle;
    Counter counter;
    DynamicArray<Nozzle> nozzles;
    DynamicArray<std::string> tags;
    SubscriptedList<int> counts;
    std::map<std::string, float> factors;
    std::map<int, float> layerHeights;
    std::map<std::string, PropertyVariant> values;
    OwningPtr<Shape> ownedShape;
    DynamicArray<OwningPtr<Shape>> shapes;
    TypeKeyedList<Shape> shapeList;
    KeyedList<KeySelector<Mode>> modes;

    // Reflection sees the members named here; a new member stays invisible to paths and JSON until
    // it is added.
    TARN_PROPERTIES(Machine,
        TARN_PROP(shape),
        TARN_PROP(name),
        TARN_PROP(scale),
        TARN_PROP(serial),
        TARN_PROP(shade),
        TARN_PROP(offset),
        TARN_PROP(size),
        TARN_PROP(color),
        TARN_PROP(range),
        TARN_PROP(nozzle),
        TARN_PROP(counter),
        TARN_PROP(nozzles),
        TARN_PROP(tags),
        TARN_PROP(counts),
        TARN_PROP(factors),
        TARN_PROP(layerHeights),
        TARN_PROP(values),
        TARN_PROP(ownedShape),
        TARN_PROP(shapes),
        TARN_PROP(shapeList),
        TARN_PROP(modes))
};

} // namespace tarn::test

// Placed outside the namespace, so the type is written with its full name.
TARN_DECLARE_INHERITANCE(tarn::test::Shape)
