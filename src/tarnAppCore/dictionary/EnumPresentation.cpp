// The makers and choice lists of the enumeration, area-type and head entries.
#include <string>

#include "slicer/paths/PolyId.h"
#include "tarnAppCore/dictionary/EnumBindingPresentationData.h"

namespace tarn::app {

namespace {

// The head values that stand before the numbered heads.
constexpr int MultiHeadValue = -2;
// Stored head values count from 0 while the shown names count from 1: value 0 is "Head#1" and
// value 15 is "Head#16".
constexpr int FirstHeadValue = 0;
constexpr int HeadCount = 16;

} // namespace

std::shared_ptr<EnumBindingPresentationData> EnumBindingPresentationData::createAreaType(AreaType area)
{
    auto entry = std::make_shared<EnumBindingPresentationData>();
    // typeIdx gets the area's number as decimal text here, while areaTypeChoices passes it the
    // pair keys. typeId stays empty, unlike in an entry made by create.
    entry->defaultValue = std::make_shared<TarnConstValue<int>>(slicer::PolyId::typeIdx(std::to_string(area)));
    entry->type = slicer::SlicerParameterType::AreaType;
    for (const std::string& name : slicer::PolyId::typeStrings())
        entry->stringPairs.push_back({name, name});
    return entry;
}

std::shared_ptr<EnumBindingPresentationData> EnumBindingPresentationData::createHeadType(int head)
{
    auto entry = std::make_shared<EnumBindingPresentationData>();
    entry->defaultValue = std::make_shared<TarnConstValue<int>>(head);
    entry->type = slicer::SlicerParameterType::Head;
    // The pairs must run without gaps from -2 upward, since headChoices derives each value from
    // the position and not from the key.
    entry->stringPairs.push_back({std::to_string(MultiHeadValue), "Multi-Head"});
    entry->stringPairs.push_back({std::to_string(MultiHeadValue + 1), "Undefined"});
    for (int i = FirstHeadValue; i < FirstHeadValue + HeadCount; ++i)
        entry->stringPairs.push_back({std::to_string(i), "Head#" + std::to_string(i + 1)});
    return entry;
}

EnumInternalData EnumBindingPresentationData::choice(int index, int value, bool hidden, const std::string& text)
{
    EnumInternalData data;
    data.index = index;
    data.value = value;
    data.hidden = hidden;
    // The text is taken as UTF-8.
    data.viewName = QString::fromStdString(text);
    data.color = QColor(0, 0, 0);
    return data;
}

DynamicArray<EnumInternalData> EnumBindingPresentationData::headChoices() const
{
    DynamicArray<EnumInternalData> choices;
    int index = 0;
    for (const StringPair& pair : stringPairs) {
        // With the list from createHeadType, index 0 gives -2 and is hidden, index 1 gives -1 and
        // index 2 gives 0, "Head#1". A pair inserted or moved shifts the values after it.
        const int value = index + MultiHeadValue;
        choices.push_back(choice(index, value, value < MultiHeadValue + 1, pair.value));
        ++index;
    }
    return choices;
}

DynamicArray<EnumInternalData> EnumBindingPresentationData::areaTypeChoices() const
{
    DynamicArray<EnumInternalData> choices;
    int index = 0;
    for (const StringPair& pair : stringPairs) {
        // An empty key gets -1 without a lookup. As the value comes from the key, pairs may stand
        // in any order, and repeated keys give choices of equal value.
        const int value = pair.key.empty() ? -1 : slicer::PolyId::typeIdx(pair.key);
        // Types that are not offered stay in the list as hidden choices, so a choice's index
        // remains its position in stringPairs.
        choices.push_back(choice(index, value, !isOfferedAreaType(pair.key), pair.value));
        ++index;
    }
    return choices;
}

} // namespace tarn::app
