#include "DictionaryTestSupport.h"

#include <array>
#include <tuple>
#include <type_traits>

#include "core/DynamicArray.h"
#include "reflection/KeyValue.h"

namespace tarn::test {
namespace {

using Classes = std::tuple<app::TreeBindingPresentationData, app::NumericBindingPresentationData,
                           app::BoolBindingPresentationData, app::StringBindingPresentationData,
                           app::EnumBindingPresentationData, app::TargetBindingPresentationData,
                           app::BindingPresentationDataGroup, BindingPresentationData>;
const char* const tags[] = {"TreeBindingPresentationData",  "NumericBindingPresentationData",
                            "BoolBindingPresentationData",  "StringBindingPresentationData",
                            "EnumBindingPresentationData",  "TargetBindingPresentationData",
                            "BindingPresentationDataGroup", "BindingPresentationData"};

// The JSON kinds every member is given, in this order.
const std::array<Json, 5> kinds{Json(nullptr), Json::array(), Json(3), Json("x"), Json::object()};
using Outcome = std::array<bool, 5>;

// Whether a member of type M stores its entry when given each kind; the others skip it.
template <typename M>
constexpr Outcome storedWith()
{
    if constexpr (std::is_same_v<M, bool>)
        return {false, false, false, false, false};
    else if constexpr (std::is_same_v<M, std::string>)
        return {false, false, false, true, false};
    else if constexpr (std::is_enum_v<M>) // logged and kept, except a text that names nothing
        return {true, true, true, false, true};
    else if constexpr (std::is_arithmetic_v<M>)
        return {false, false, true, false, false};
    else if constexpr (std::is_same_v<M, PresentationValue>) // {} names no tag
        return {false, false, false, false, true};
    else if constexpr (std::is_same_v<M, DynamicArray<std::string>>) // a list of the one text "x"
        return {true, true, false, true, true};
    else if constexpr (std::is_same_v<M, DynamicArray<KeyValue<std::string, std::string>>>) // empty pairs
        return {true, true, true, true, true};
    else
        static_assert(sizeof(M) == 0, "a member type without expectations");
}

// Every property of every class given every JSON kind: the element is stored or skipped with one
// error naming it, never more, and the next element is read.
TEST(DictionaryReaderKinds, EveryKeyOfEveryClassTakesEveryKind)
{
    int rows = 0;
    const auto checkClass = [&]<typename C>(const char* tag) {
        for_all_property<C>([&](const auto& property) {
            using M = typename std::remove_cvref_t<decltype(property)>::member_type;
            const std::string name(property.name);
            const Outcome stored = storedWith<M>();
            for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
                SCOPED_TRACE(std::string(tag) + " \"" + name + "\": " + kinds[kind].dump());
                ++rows;
                LogCapture log;
                SlicerParameterDictionary dictionary;
                ASSERT_NO_THROW(fillPropertiesFromJson(
                    dictionary, documentOf({elementOf("bad", tag, Json{{name, kinds[kind]}}),
                                            elementOf("next", "NumericBindingPresentationData")})));
                EXPECT_TRUE(dictionary.contains("next"));
                // Enumerations log what they keep, and a name they do not know before it fails.
                const bool enumLine = std::is_enum_v<M> && kind != 2;
                if (stored[kind]) {
                    ASSERT_TRUE(dictionary.contains("bad"));
                    EXPECT_EQ(inheritedTypeTag(dictionary.find("bad").get()), tag);
                    EXPECT_EQ(log.size(), enumLine ? 1u : 0u);
                } else {
                    EXPECT_FALSE(dictionary.contains("bad"));
                    EXPECT_EQ(log.count("[error] The parameter dictionary entry \"bad\" is skipped: "), 1);
                    EXPECT_EQ(log.size(), enumLine ? 2u : 1u);
                }
            }
        });
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (checkClass.template operator()<std::tuple_element_t<I, Classes>>(tags[I]), ...);
    }(std::make_index_sequence<std::tuple_size_v<Classes>>{});
    // Tree (its six twice), Numeric 18, Bool 9, String 10, Enum 11, Target 9, group 7, root 6.
    EXPECT_EQ(rows, 5 * (12 + 18 + 9 + 10 + 11 + 9 + 7 + 6));
}

} // namespace
} // namespace tarn::test
