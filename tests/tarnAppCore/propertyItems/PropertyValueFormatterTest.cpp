#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "PropertyItemsTestSupport.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyValueFormatter.h"

namespace tarn::app {
namespace {

// A stand-in for the parameter dictionary: formats the bound target's value with two decimals and
// the unit of the only parameter it knows.
class FakeDictionary : public PropertyValueFormatter {
public:
    std::string valueToFormattedString(PropertyItem& item) override
    {
        ++calls;
        if (item.valueBinding().target() == nullptr || item.valueBinding().targetPath() != "width")
            return {};
        return fmt::format("{:.2f} mm", item.valueBinding().targetValue().as<float>());
    }
    int calls = 0;
};

// The text items reach the installed dictionary through the interface, and only while it is
// installed.
TEST(PropertyValueFormatter, TheInstalledFormatterFormatsTheBoundParameter)
{
    EXPECT_EQ(PropertyValueFormatter::installed(), nullptr);
    FakeDictionary dictionary;
    PropertyValueFormatter::install(&dictionary);
    test::Bound bound;
    PropertyItem text(PropertyItemType::Text, nullptr);
    text.valueBinding().setTarget(TarnValue<test::Bound>(&bound, "width"));
    ASSERT_EQ(PropertyValueFormatter::installed(), &dictionary);
    EXPECT_EQ(PropertyValueFormatter::installed()->valueToFormattedString(text), "0.40 mm");
    bound.width = 1.5F;
    EXPECT_EQ(PropertyValueFormatter::installed()->valueToFormattedString(text), "1.50 mm");
    PropertyItem unbound(PropertyItemType::Text, nullptr);
    EXPECT_EQ(PropertyValueFormatter::installed()->valueToFormattedString(unbound), "");
    EXPECT_EQ(dictionary.calls, 3);
    PropertyValueFormatter::install(nullptr);
    EXPECT_EQ(PropertyValueFormatter::installed(), nullptr);
}

} // namespace
} // namespace tarn::app
