#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/AABBox2.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

// Finds room on the floor (the x-z plane; the scene's y is up) for new objects, so that a pasted
// or imported model lands where it can be seen and printed apart from the models already there.
class FreeFloorRoom {
public:
    using Rect = AABBox2T<float>;

    // The room kept between a new object and its neighbours, in millimetres.
    static constexpr float gap = 10.0f;

    FreeFloorRoom() = delete;

    // The shift (x, z) nearest to none that takes the rectangle clear of every obstacle: no shift
    // when it overlaps none where it is; otherwise it moves by whole steps of its own size and the
    // gap, ring after ring around its place, to the first place at least the gap away from every
    // obstacle, nearer ones first, and past the last ring beyond the obstacles on +x. A rectangle
    // that is not proper, or a shift that would not be finite, gives no shift; obstacles that are
    // not proper do not count.
    static glm::vec2 shiftToFreeRoom(const Rect& placed, const std::vector<Rect>& obstacles);
    // The shift nearest to the wanted one (Euclidean) that moves the rectangles together whole
    // inside the area and at least the distance away from every obstacle; a neighbour exactly the
    // distance away counts as clear. None when the area holds no such place, or when a rectangle,
    // the area, the distance or the wanted shift is not proper or finite. Every place is weighed,
    // not only a grid of them: where the area has room of the rectangles' size, it is found.
    static std::optional<glm::vec2> nearestFreeShiftWithin(const std::vector<Rect>& moved,
                                                           const std::vector<Rect>& obstacles, const Rect& area,
                                                           float distance, glm::vec2 wanted = glm::vec2(0.0f));

    // The floor rectangles of the objects of the tree that hold a mesh, each of its own mesh,
    // leaving out the given objects and everything below them.
    static std::vector<Rect> obstaclesIn(const ProjectObject& tree, const ProjectObjectSet& leftOut);

    // Moves the objects together, in x and z, by the shift that takes their common box clear of
    // the obstacles; returns the rectangle they cover then (not proper when they have no box).
    // For objects outside every tree, whose own transform is their place in the world.
    static Rect moveToFreeRoom(const ProjectObjectSet& objects, const std::vector<Rect>& obstacles);
};

} // namespace tarn::app
