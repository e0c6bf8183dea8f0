#include "DictionaryTestSupport.h"

#include <sstream>
#include <typeindex>
#include <vector>

#include "reflection/Inheritance.h"
#include "slicer/parameters/SlicerParameterUnit.h"

namespace tarn::test {
namespace {

using slicer::SlicerParameterUnit;

// The classes of the value properties of every entry, in key order and property order.
std::vector<std::type_index> valueClasses(const SlicerParameterDictionary& dictionary)
{
    std::vector<std::type_index> classes;
    for (const auto& [key, entry] : dictionary.container()) {
        const BindingPresentationData& object = *entry;
        classes.emplace_back(typeid(object));
        object.forEachValueProperty([&](std::string_view, const PresentationValue& value) {
            if (const TarnValueBase* held = value.get())
                classes.emplace_back(typeid(*held));
        });
    }
    return classes;
}

// An entry of every tagged class with its fields away from their defaults, and, spread over the
// value properties of those entries and of further numeric entries, a new value of every row of
// the value table: written, read and written again, the text is the same and every object reads
// back as its own class.
TEST(DictionaryRoundTrip, EveryClassAndEveryValueTagReadBackToTheSameText)
{
    std::vector<PresentationValue> values;
    for_all_inherited<TarnValueBase>(
        [&](const InheritanceEntry<TarnValueBase>& row) { values.emplace_back(row.create()); });
    ASSERT_EQ(values.size(), 77u);

    SlicerParameterDictionary dictionary;
    std::size_t used = 0;
    const auto add = [&](const std::string& key, std::shared_ptr<BindingPresentationData> entry) {
        entry->viewName = "View of " + key;
        entry->category = "Category \"quoted\"";
        entry->toolTip = "Tip\nwith a line \xc3\xa9";
        entry->type = SlicerParameterType::Speed;
        entry->visible = false;
        std::vector<std::string> names;
        entry->forEachValueProperty([&](std::string_view name, const PresentationValue&) { names.emplace_back(name); });
        const auto& setter = *inheritanceOf<BindingPresentationData>().find(*entry);
        for (const auto& name : names) {
            if (used < values.size())
                setter.set(*entry, name, heterogenous_value(values[used++]));
        }
        dictionary.set(key, std::move(entry));
    };
    const auto target = [](auto entry) {
        entry->bindable = false;
        entry->editable = false;
        return entry;
    };
    const auto numeric = target(std::make_shared<app::NumericBindingPresentationData>());
    numeric->parameterUnit = SlicerParameterUnit::mmPerSec;
    numeric->stepSmall = 0.05f;
    numeric->stepLarge = 12.5f;
    numeric->decimalPlaces = -3;
    numeric->inverted = true;
    const auto text = target(std::make_shared<app::StringBindingPresentationData>());
    text->multiLine = true;
    const auto choices = target(std::make_shared<app::EnumBindingPresentationData>());
    choices->typeId = "FillType";
    choices->stringPairs.push_back({"Lines", "Lines"});
    choices->stringPairs.push_back({"Lines", ""});
    const auto group = std::make_shared<app::BindingPresentationDataGroup>();
    group->paths.push_back("z.b");
    group->paths.push_back("a[0]");
    add("numeric", numeric);
    add("tree", std::make_shared<app::TreeBindingPresentationData>());
    add("flag", target(std::make_shared<app::BoolBindingPresentationData>()));
    add("text", text);
    add("choices", choices);
    add("target", target(std::make_shared<app::TargetBindingPresentationData>()));
    add("group", group);
    add("root", std::make_shared<BindingPresentationData>());
    for (int more = 0; used < values.size(); ++more)
        add("more." + std::to_string(more), std::make_shared<app::NumericBindingPresentationData>());

    LogCapture log;
    const std::string written = dictionary.toJson().dump(2);
    SlicerParameterDictionary read;
    std::istringstream document(written);
    ASSERT_TRUE(read.readDocument(document, "round trip"));
    EXPECT_EQ(read.toJson().dump(2), written);
    EXPECT_EQ(log.size(), 0u) << log.lines().front();

    const auto classes = valueClasses(dictionary);
    EXPECT_EQ(classes.size(), dictionary.container().size() + values.size());
    EXPECT_EQ(valueClasses(read), classes);
}

} // namespace
} // namespace tarn::test
