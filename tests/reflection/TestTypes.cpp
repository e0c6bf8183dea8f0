/*
 * Ties JSON tags to the classes derived from Shape, where Square carries a nested list of its own
 * for RoundedSquare.
 */
#include "TestTypes.h"

#include "reflection/InheritanceBuilder.h"

namespace tarn {

// Stands ahead of the code that may use it, as C++ requires of a specialization.
template <>
struct InheritanceList<test::Square> {
    static constexpr auto entries = std::make_tuple(inheritedType<test::RoundedSquare>("RoundedSquare"));
};

template <>
struct InheritanceList<test::Shape> {
    static constexpr auto entries = std::make_tuple(inheritedType<test::Circle>("Circle"),
                                                    inheritedType<test::Square>("Square"),
                                                    inheritedType<test::Dot>("Dot"));
};

} // namespace tarn

TARN_DEFINE_INHERITANCE(tarn::test::Shape)
