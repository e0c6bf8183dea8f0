#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace tarn::test {

// The tree with every transform number as its bits, so that two dumps are equal only when the
// trees are equal byte for byte: "name[kind flags referred | 12 numbers](children)".
inline std::string exactTreeDump(const app::ProjectObject& root)
{
    std::string text;
    root.for_each_child([&](app::ProjectObject* child) {
        text += child->name() + "[" + app::ProjectObjectTypeToString(child->objectType());
        if (const app::ProjectObjectReference* reference = app::ManuHelper::asReference(child)) {
            text += reference->hasRemovedFlag() ? " R" : "";
            text += reference->isManualCopy() ? " M" : "";
            const app::ProjectObject* referred = reference->referredObject();
            text += " ->" + (referred != nullptr ? referred->name() : std::string("none"));
        }
        text += child->visible() ? " |" : " H |";
        const glm::mat3& matrix = child->transform().rotationAndScale();
        const glm::vec3& translation = child->transform().translation();
        auto bits = [&](float value) {
            std::uint32_t word = 0;
            std::memcpy(&word, &value, sizeof word);
            text += fmt::format(" {:08x}", word);
        };
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                bits(matrix[column][row]);
        for (int axis = 0; axis < 3; ++axis)
            bits(translation[axis]);
        text += "](" + exactTreeDump(*child) + ")";
    });
    return text;
}

// The newest step undone and redone the given number of times: every undo gives the state before
// it, every redo the state after it.
inline void expectExactCycles(app::UndoEngine& engine, const std::function<std::string()>& state,
                              const std::string& before, const std::string& after, int cycles = 10)
{
    for (int cycle = 0; cycle < cycles; ++cycle) {
        ASSERT_TRUE(engine.undo());
        ASSERT_EQ(state(), before) << "undo " << cycle;
        ASSERT_TRUE(engine.redo());
        ASSERT_EQ(state(), after) << "redo " << cycle;
    }
}

} // namespace tarn::test
