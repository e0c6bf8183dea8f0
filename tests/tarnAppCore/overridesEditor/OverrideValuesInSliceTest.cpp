// Values set in a new override of the factory strategy "Default", through the overrides editor's
// commands as the window calls them (a layer-range condition, a binding from the row's binding
// manager, the value typed into the row's item), reach the G-code of a small box on the layers of
// the condition, and leave every other layer as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QVector2D>

#include <nlohmann/json.hpp>

#include "OverridesEditorTestWorld.h"
#include "mesh/PrimitiveFactory.h"
#include "reflection/Reflection.h"
#include "slicer/endtoend/EndToEndSlice.h"
#include "slicer/endtoend/PrintedMoves.h"
#include "slicer/endtoend/TestSolids.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/dictionaryItems/ConditionManager.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumListModel.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/strategies/AreaRankCompanions.h"

namespace tarn::test {
namespace {

using slicer::endtoend::PrintedExtrusion;
using slicer::endtoend::PrintedMoves;

constexpr float BoxSide = 14.0f;
constexpr float BoxHeight = 9.0f;

// What a layer of the G-code prints, by its height (in hundredths of a millimetre).
struct Layer {
    int z = 0;
    std::vector<PrintedExtrusion> extrusions;
    std::vector<float> temperatures;
    std::vector<float> fans;
    // The nozzle temperature and the fan in force at the layer's end (set on this layer or before).
    float temperature = -1.0f;
    float fan = -1.0f;
    std::vector<float> retractions;
    // The areas begun on the layer, also those drawn without extruding.
    std::multiset<std::string> areas;
};
using Layers = std::map<int, Layer>;

Layers layersOf(const std::string& gcode)
{
    const PrintedMoves moves = slicer::endtoend::readPrintedMoves(gcode);
    std::map<int, int> heights; // layer -> z
    for (const PrintedExtrusion& move : moves.extrusions)
        heights.emplace(move.layer, static_cast<int>(std::lround(move.z * 100.0f)));
    Layers layers;
    const auto layerAt = [&](int index) -> Layer* {
        const auto found = heights.find(index);
        if (found == heights.end())
            return nullptr;
        Layer& layer = layers[found->second];
        layer.z = found->second;
        return &layer;
    };
    for (const PrintedExtrusion& move : moves.extrusions)
        layerAt(move.layer)->extrusions.push_back(move);
    // The values set on each layer, and the last one set up to its end.
    const auto spread = [&](const std::vector<std::pair<int, float>>& set, std::vector<float> Layer::*onLayer,
                            float Layer::*inForce) {
        for (const auto& [index, value] : set)
            if (Layer* layer = layerAt(index))
                (layer->*onLayer).push_back(value);
        for (const auto& [index, z] : heights)
            for (const auto& [at, value] : set)
                if (inForce != nullptr && at <= index)
                    layers[z].*inForce = value;
    };
    spread(moves.temperatures, &Layer::temperatures, &Layer::temperature);
    spread(moves.fans, &Layer::fans, &Layer::fan);
    spread(moves.retractions, &Layer::retractions, nullptr);
    for (const auto& [index, area] : moves.areas)
        if (Layer* layer = layerAt(index))
            layer->areas.insert(area);
    return layers;
}

float length(const PrintedExtrusion& move)
{
    return glm::length(move.to - move.from);
}

// The extruded length of the layer's moves in the area.
float drawn(const Layer& layer, const std::string& area)
{
    float sum = 0.0f;
    for (const PrintedExtrusion& move : layer.extrusions)
        if (move.area == area)
            sum += length(move);
    return sum;
}

// The filament per millimetre of the layer's moves in the area.
float filamentPerMillimetre(const Layer& layer, const std::string& area)
{
    float filament = 0.0f;
    const float path = drawn(layer, area);
    for (const PrintedExtrusion& move : layer.extrusions)
        if (move.area == area)
            filament += move.extruded;
    return path > 0.0f ? filament / path : 0.0f;
}

// The side of the square box that the layer's moves in the area span along x.
float spanX(const Layer& layer, const std::string& area)
{
    float low = 1e9f;
    float high = -1e9f;
    for (const PrintedExtrusion& move : layer.extrusions)
        if (move.area == area) {
            low = std::min({low, move.from.x, move.to.x});
            high = std::max({high, move.from.x, move.to.x});
        }
    return high > low ? high - low : 0.0f;
}

// The directions (degrees, 0 to 179, in steps of 5) of the layer's long moves in the area.
std::set<int> directions(const Layer& layer, const std::string& area)
{
    std::set<int> found;
    for (const PrintedExtrusion& move : layer.extrusions) {
        if (move.area != area || length(move) < 2.0f)
            continue;
        const glm::vec2 d = move.to - move.from;
        double degrees = std::atan2(d.y, d.x) * 180.0 / 3.14159265358979;
        if (degrees < 0.0)
            degrees += 180.0;
        found.insert(static_cast<int>(std::lround(degrees / 5.0)) * 5 % 180);
    }
    return found;
}

// The median distance between neighbouring parallel lines of the layer's long moves in the area.
float lineSpacing(const Layer& layer, const std::string& area)
{
    std::vector<float> across;
    for (const PrintedExtrusion& move : layer.extrusions) {
        if (move.area != area || length(move) < 2.0f)
            continue;
        const glm::vec2 along = glm::normalize(move.to - move.from);
        const glm::vec2 normal(-along.y, along.x);
        const glm::vec2 middle = (move.from + move.to) * 0.5f;
        across.push_back(std::fabs(glm::dot(middle, normal)));
    }
    std::sort(across.begin(), across.end());
    std::vector<float> gaps;
    for (std::size_t i = 1; i < across.size(); ++i)
        if (across[i] - across[i - 1] > 0.05f)
            gaps.push_back(across[i] - across[i - 1]);
    if (gaps.empty())
        return 0.0f;
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    return gaps[gaps.size() / 2];
}

bool sameLayer(const Layer& a, const Layer& b)
{
    if (a.extrusions.size() != b.extrusions.size() || a.temperatures != b.temperatures || a.fans != b.fans
        || a.temperature != b.temperature || a.fan != b.fan
        || a.retractions != b.retractions || a.areas != b.areas)
        return false;
    for (std::size_t i = 0; i < a.extrusions.size(); ++i) {
        const PrintedExtrusion& x = a.extrusions[i];
        const PrintedExtrusion& y = b.extrusions[i];
        if (x.area != y.area || x.from != y.from || x.to != y.to || x.speed != y.speed
            || std::fabs(x.extruded - y.extruded) > 1e-4f)
            return false;
    }
    return true;
}

// How the value of one kind shows on a layer inside the condition, beside the same layer of the
// slice without the override; a message when it does not.
using Check = std::function<std::string(const Layer& inside, const Layer& before)>;

struct Case {
    const char* name;
    // The binding manager's path and the value typed (a choice's text for a choice).
    std::vector<std::pair<const char*, QVariant>> values;
    float bottom;
    float top;
    Check check;
    // Some layer inside must show it (the others may not have what it acts on).
    bool onSomeLayer = false;
};

std::string expect(bool holds, const std::string& what)
{
    return holds ? std::string() : what;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"a rule's count", {{"contourCreationRules.Loop.loopCount", QVariant(4)}}, 3.0f, 6.0f,
         [](const Layer& inside, const Layer& before) {
             const float ratio = drawn(inside, "Loop") / std::max(drawn(before, "Loop"), 1e-3f);
             return expect(ratio > 3.0f && ratio < 4.5f, "loop lines " + std::to_string(ratio) + " times as long");
         }},
        {"a rule's offset", {{"contourCreationRules.Loop.offset", QVariant(0.6)}}, 3.0f, 6.0f,
         [](const Layer& inside, const Layer& before) {
             const float shrink = spanX(before, "Loop") - spanX(inside, "Loop");
             return expect(shrink > 0.8f && shrink < 1.6f, "the loop moved inward by " + std::to_string(shrink / 2));
         }},
        {"a rule's switch", {{"contourCreationRules.Ironing.enabled", QVariant(true)}}, 6.0f, 10.0f,
         [](const Layer& inside, const Layer& before) {
             return expect(inside.areas.count("Ironing") > 0 && before.areas.count("Ironing") == 0, "no ironing");
         },
         true},
        {"a shell thickness", {{"contourCreationRules.Shell.topThickness", QVariant(2.0)}}, 6.0f, 10.0f,
         [](const Layer& inside, const Layer& before) {
             return expect(drawn(inside, "Shell") > 0.0f && drawn(before, "Shell") == 0.0f, "no shell");
         },
         true},
        {"a fill density and pattern",
         {{"areaGenerationParams.fill.density", QVariant(0.5)},
          {"areaGenerationParams.fill.fill", QVariant("Lines")},
          {"areaGenerationParams.fill.subdivisionLevel", QVariant(0)}},
         3.0f, 6.0f,
         [](const Layer& inside, const Layer& before) {
             // Lines of the width 0.4 (the nozzle's) at density 0.5, not subdivided: 0.8 apart; the
             // factory's grid lies in two directions.
             const float gap = lineSpacing(inside, "Infill");
             return expect(directions(inside, "Infill").size() == 1 && directions(before, "Infill").size() == 2,
                           "infill in " + std::to_string(directions(inside, "Infill").size()) + " directions")
                    + expect(std::fabs(gap - 0.8f) < 0.08f, " infill lines " + std::to_string(gap) + " apart");
         }},
        {"a speed", {{"segmentParams.speed", QVariant(17.0)}}, 3.0f, 6.0f,
         [](const Layer& inside, const Layer&) {
             const bool typed = std::any_of(inside.extrusions.begin(), inside.extrusions.end(),
                                            [](const PrintedExtrusion& move) { return move.speed == 17.0f; });
             return expect(typed, "nothing drawn at 17 mm/s");
         }},
        {"a temperature", {{"segmentParams.temperature", QVariant(231.0)}}, 3.0f, 6.0f,
         [](const Layer& inside, const Layer& before) {
             return expect(inside.temperature == 231.0f && before.temperature != 231.0f,
                           "the nozzle at " + std::to_string(inside.temperature));
         }},
        {"the fan", {{"segmentParams.fan", QVariant(0.0)}}, 3.0f, 6.0f,
         [](const Layer& inside, const Layer& before) {
             return expect(inside.fan == 0.0f && before.fan > 0.0f, "the fan at " + std::to_string(inside.fan));
         }},
        {"a width", {{"segmentParams.ew", QVariant(0.6)}}, 3.0f, 6.0f,
         [](const Layer& inside, const Layer& before) {
             const float ratio = filamentPerMillimetre(inside, "Loop") / std::max(filamentPerMillimetre(before, "Loop"), 1e-6f);
             return expect(ratio > 1.25f, "loops drawn with " + std::to_string(ratio) + " times the filament");
         }},
        {"a retraction", {{"travelParameters.travel.retract.extrusion", QVariant(1.5)}}, 3.0f, 6.0f,
         [](const Layer& inside, const Layer&) {
             return expect(std::count(inside.retractions.begin(), inside.retractions.end(), 1.5f) > 0,
                           "no 1.5 mm pull-back");
         },
         true},
    };
    return table;
}

class OverrideValuesInSlice : public ::testing::TestWithParam<std::size_t>, protected OverridesEditorTestWorld {
protected:
    void SetUp() override { setUpWorld(); }

    // The catalogue printer of the end-to-end slice with its components' own overrides off, so that
    // every value is the strategy's (where a component's override wins, the editor says so).
    static slicer::endtoend::Printer printer()
    {
        slicer::endtoend::Printer printer = slicer::endtoend::endToEndPrinter();
        printer.setEnableOverrides(false);
        printer.bed.setEnableOverrides(false);
        for (auto& head : printer.heads) {
            head.extruder.setEnableOverrides(false);
            head.filament.setEnableOverrides(false);
        }
        return printer;
    }

    // The G-code of the model standing on the bed, sliced with the setting.
    static std::string sliceOf(slicer::endtoend::Graph& model, const app::SlicerSettingParams& setting)
    {
        QTemporaryDir folder;
        slicer::endtoend::SliceJob job;
        job.setting = setting;
        job.printer = printer();
        job.folder = folder.path().toStdString();
        std::ifstream file(slicer::endtoend::sliceToGCode(model, slicer::endtoend::standOnBed(model), job).path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    static std::string slice(const app::SlicerSettingParams& setting)
    {
        static std::unique_ptr<slicer::endtoend::Graph> box =
            PrimitiveFactory<float>::createCuboid(BoxSide, BoxHeight, BoxSide);
        return sliceOf(*box, setting);
    }

    // The box sliced with the factory strategy, once.
    static const Layers& baseline()
    {
        static const Layers layers = [] {
            app::SlicerSettingParams factory;
            app::SlicerDefaultSetup().apply(factory.paramsHandler);
            return layersOf(slice(factory));
        }();
        return layers;
    }
};

app::PropertyItem* named(const QList<app::PropertyItem*>& items, const QString& name)
{
    for (app::PropertyItem* item : items)
        if (item->name() == name)
            return item;
    return nullptr;
}

// "Add override" on the strategy's tab, condition Layer range, Add: the new row (null when refused).
app::CategoryPropertyItem* addLayerRangeRow(app::OverridesListModel& model, float bottom, float top)
{
    model.initializeConditionManager(QVariant(0), QStringLiteral("Default"));
    auto* manager = model.conditionManager().value<app::ConditionManager*>();
    if (manager == nullptr)
        return nullptr;
    named(manager->propertyItems(), QStringLiteral("layerRangeCheck"))->setValue(true);
    named(manager->propertyItems(), QStringLiteral("layerRange"))->setValue(QVector2D(bottom, top));
    if (!model.addOverrideToSelectedStrategy(QStringLiteral("Default")))
        return nullptr;
    return model.container().back();
}

app::PropertyItem* rowItem(app::CategoryPropertyItem& row, const QString& path)
{
    for (app::PropertyItem* item : row.propertyItemListModel()->items())
        if (item->name() == path)
            return item;
    return row.enabledCategory().value<app::PropertyItem*>();
}

TEST_P(OverrideValuesInSlice, ActOnTheLayersOfTheCondition)
{
    const Case& each = cases()[GetParam()];
    SCOPED_TRACE(each.name);
    const Layers& before = baseline();
    ASSERT_GT(before.size(), 20u);

    // The Prepare page's model on the live strategy, as the window has it.
    app::OverridesListModel model(nullptr, app::Overrides::Panel, editorContext());
    model.init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    app::CategoryPropertyItem* added = addLayerRangeRow(model, each.bottom, each.top);
    ASSERT_NE(added, nullptr);
    app::CategoryPropertyItem& row = *added;
    // The binding manager of the row: each value ticked and typed.
    const QVariant tree = QVariant::fromValue(static_cast<QObject*>(row.comboTree()));
    for (const auto& [path, value] : each.values) {
        ASSERT_TRUE(model.addBinding(tree, QString::fromLatin1(path))) << path;
        app::PropertyItem* item = rowItem(row, QString::fromLatin1(path));
        ASSERT_NE(item, nullptr) << path;
        if (auto* choices = qobject_cast<app::ChoicesPropertyItem*>(item)) {
            const app::EnumInternalData* entry = choices->enumListModel()->itemByViewName(value.toString().toStdString());
            ASSERT_NE(entry, nullptr) << value.toString().toStdString();
            item->setProperty("currentIndex", entry->index);
        } else {
            item->setValue(value);
        }
    }

    const Layers after = layersOf(slice(mStrategy));
    ASSERT_EQ(after.size(), before.size());
    int inside = 0;
    int shown = 0;
    std::string failures;
    for (const auto& [z, layer] : after) {
        const auto same = before.find(z);
        ASSERT_NE(same, before.end()) << "no layer at " << z;
        const float height = static_cast<float>(z) / 100.0f;
        // A layer within a millimetre of the range may print differently (shells look ahead).
        if (height < each.bottom - 1.2f || height > each.top + 1.2f) {
            EXPECT_TRUE(sameLayer(layer, same->second)) << "outside the condition, the layer at " << height;
        }
        if (height > each.bottom + 0.25f && height < each.top - 0.05f) {
            ++inside;
            const std::string failure = each.check(layer, same->second);
            if (failure.empty())
                ++shown;
            else
                failures += " at " + std::to_string(height) + ": " + failure;
        }
    }
    ASSERT_GT(inside, 3);
    if (each.onSomeLayer) {
        EXPECT_GT(shown, 0) << failures;
    } else {
        EXPECT_EQ(shown, inside) << failures;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfValue, OverrideValuesInSlice, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = cases()[info.param].name;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// A fill density set for some layers in an override without an area: the binding manager's value
// starts at the infill's density the strategy prints there, and the typed value makes the sparse
// infill of those layers denser while walls, loops, skins and bridges print as without it.
class FillDensityForSomeLayers : public OverrideValuesInSlice {
protected:
    static std::string sliceArch(const app::SlicerSettingParams& setting)
    {
        static std::unique_ptr<slicer::endtoend::Graph> model =
            slicer::endtoend::graphOf(slicer::endtoend::arch(16.0f, 5.0f, 5.0f, 10.0f, 12.0f));
        return sliceOf(*model, setting);
    }

    // The layer's extrusions outside the area, in order.
    static std::vector<PrintedExtrusion> without(const Layer& layer, const std::string& area)
    {
        std::vector<PrintedExtrusion> kept;
        std::copy_if(layer.extrusions.begin(), layer.extrusions.end(), std::back_inserter(kept),
                     [&](const PrintedExtrusion& move) { return move.area != area; });
        return kept;
    }

    static bool sameLines(const std::vector<PrintedExtrusion>& a, const std::vector<PrintedExtrusion>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PrintedExtrusion& x, const PrintedExtrusion& y) {
            return x.area == y.area && x.from == y.from && x.to == y.to && std::fabs(x.extruded - y.extruded) < 1e-4f;
        });
    }

    // Every move at the same multiple (at least 1) of its speed before, the feed's rounding aside.
    static bool oneSpeedUp(const std::vector<PrintedExtrusion>& a, const std::vector<PrintedExtrusion>& b)
    {
        if (a.size() != b.size() || a.empty())
            return a.size() == b.size();
        const float factor = a.front().speed / b.front().speed;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i].speed - b[i].speed * factor) > 0.02f * a[i].speed)
                return false;
        return factor > 0.999f;
    }
};

TEST_F(FillDensityForSomeLayers, ThickensTheInfillOnlyAndStartsAtTheInfillsDensity)
{
    app::SlicerSettingParams factory;
    app::SlicerDefaultSetup().apply(factory.paramsHandler);
    const Layers before = layersOf(sliceArch(factory));

    app::OverridesListModel model(nullptr, app::Overrides::Panel, editorContext());
    model.init(mStrategy.paramsHandler.overrides(), nullptr, nullptr);
    app::CategoryPropertyItem* added = addLayerRangeRow(model, 5.0f, 10.0f);
    ASSERT_NE(added, nullptr);
    app::CategoryPropertyItem& row = *added;
    ASSERT_TRUE(model.addBinding(QVariant::fromValue(static_cast<QObject*>(row.comboTree())),
                                 QStringLiteral("areaGenerationParams.fill.density")));
    app::PropertyItem* density = rowItem(row, QStringLiteral("areaGenerationParams.fill.density"));
    ASSERT_NE(density, nullptr);
    EXPECT_NEAR(density->value().toDouble(), 0.15, 1e-6) << "the infill's density where the override acts";
    density->setValue(QVariant(0.5));

    const std::string made = sliceArch(mStrategy);
    const Layers after = layersOf(made);

    // The same override stored as a settings pack or a migrated file holds it, without the editor:
    // the same print.
    app::SlicerSettingParams stored;
    app::SlicerDefaultSetup().apply(stored.paramsHandler);
    slicer::SlicerParamsOverride read;
    fillPropertiesFromJson(read, createPropertiesJson(*mStrategy.paramsHandler.overrides().find_id(
                                     static_cast<unsigned>(row.overrideUID()))));
    stored.paramsHandler.overrides().push_back(read);
    EXPECT_EQ(sliceArch(stored), made) << "the stored override prints as the one made in the editor";

    ASSERT_EQ(after.size(), before.size());
    std::set<std::string> inRange;
    int denser = 0;
    for (const auto& [z, layer] : after) {
        const auto same = before.find(z);
        ASSERT_NE(same, before.end()) << "no layer at " << z;
        const float height = static_cast<float>(z) / 100.0f;
        // The same lines with the same filament; only where the layer takes longer (more infill)
        // does its slowdown for the minimum layer time slow every move of it a little less.
        const std::vector<PrintedExtrusion> walls = without(layer, "Infill");
        const std::vector<PrintedExtrusion> were = without(same->second, "Infill");
        EXPECT_TRUE(sameLines(walls, were)) << "walls, loops, skins and bridges as without the override at " << height;
        EXPECT_TRUE(oneSpeedUp(walls, were)) << "moves of the layer at " << height << " sped up unevenly";
        if (height < 5.0f || height > 10.0f) {
            EXPECT_TRUE(sameLayer(layer, same->second)) << "outside the range, the layer at " << height;
            continue;
        }
        for (const PrintedExtrusion& move : same->second.extrusions)
            inRange.insert(move.area);
        if (drawn(same->second, "Infill") > 0.0f) {
            const float ratio = drawn(layer, "Infill") / drawn(same->second, "Infill");
            EXPECT_GT(ratio, 2.0f) << "infill at " << height << " drawn " << ratio << " times as long";
            ++denser;
        }
    }
    for (const char* area : {"Loop", "Perimeter", "Shell", "Bridge", "Infill"})
        EXPECT_EQ(inRange.count(area), 1u) << "the model has no " << area << " between 5 and 10 mm";
    EXPECT_GT(denser, 5);
}

// The condition of an override of the person's on the layers from 5 to 10 mm: those layers alone,
// or also the (only) object, or also its role.
enum class Kind { Layers, Object, Role };

slicer::SlicerParamsOverride densityOverride(Kind kind, float density)
{
    slicer::CompositeEventCondition condition;
    condition.add(slicer::ObjectEventCondition::strategyEventCondition("Default"));
    if (kind == Kind::Object)
        condition.add(slicer::ObjectEventCondition::objectIndexCondition(1));
    if (kind == Kind::Role)
        condition.add(slicer::ObjectEventCondition::roleEventCondition("Contour"));
    condition.add(slicer::LayerEventRangeCondition<float>(slicer::HeightRange<float>(5.0f, 10.0f),
                                                          slicer::HeightRange<float>::Partial));
    const TarnConstValue<float> value(density);
    return slicer::SlicerParamsOverride(condition,
                                        {app::tarnValueHelpers::createTargeted("areaGenerationParams.fill.density", value)});
}

// The factory strategy with the person's overrides as a stored strategy or a pack holds them: read
// from their JSON text.
app::SlicerSettingParams storedStrategy(const std::vector<slicer::SlicerParamsOverride>& own)
{
    nlohmann::json stored = nlohmann::json::array();
    for (const slicer::SlicerParamsOverride& each : own)
        stored.push_back(createPropertiesJson(each));
    const nlohmann::json read = nlohmann::json::parse(stored.dump(2));
    app::SlicerSettingParams strategy;
    app::SlicerDefaultSetup().apply(strategy.paramsHandler);
    for (const nlohmann::json& each : read) {
        slicer::SlicerParamsOverride override;
        fillPropertiesFromJson(override, each);
        strategy.paramsHandler.overrides().push_back(override);
    }
    return strategy;
}

// Two of the person's overrides of a stored strategy that set the infill's density on the same
// layers, one of them also for an object or a role: the value the note beside the upper row says
// prints (the lower row's when it names it, else the upper's) is the one the slice prints.
TEST_F(FillDensityForSomeLayers, TheNoteOfTwoStoredOverridesNamesTheDensityThatPrints)
{
    const struct {
        const char* label;
        Kind upper;
        Kind lower;
        bool lowerPrints;
    } cases[] = {
        {"two layer ranges", Kind::Layers, Kind::Layers, true},
        {"the lower one for the object", Kind::Layers, Kind::Object, false},
        {"the lower one for the role", Kind::Layers, Kind::Role, false},
        {"the upper one for the object", Kind::Object, Kind::Layers, true},
        {"the upper one for the role", Kind::Role, Kind::Layers, true},
    };
    const char* const path = "areaGenerationParams.fill.density";
    const float upperDensity = 0.5f;
    const float lowerDensity = 0.3f;
    // The infill of each layer from 5 to 10 mm, drawn with one override alone.
    const auto infill = [](const Layers& layers) {
        std::vector<float> lengths;
        for (const auto& [z, layer] : layers)
            if (z > 520 && z < 980)
                lengths.push_back(drawn(layer, "Infill"));
        return lengths;
    };
    const auto near = [](const std::vector<float>& a, const std::vector<float>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](float x, float y) { return std::fabs(x - y) <= 1e-3f * std::max(1.0f, x); });
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        const std::vector<float> upperAlone =
            infill(layersOf(sliceArch(storedStrategy({densityOverride(each.upper, upperDensity)}))));
        const std::vector<float> lowerAlone =
            infill(layersOf(sliceArch(storedStrategy({densityOverride(each.lower, lowerDensity)}))));
        ASSERT_GT(upperAlone.size(), 5u);
        ASSERT_FALSE(near(upperAlone, lowerAlone)) << "each alone prints its own density";

        app::SlicerSettingParams both =
            storedStrategy({densityOverride(each.upper, upperDensity), densityOverride(each.lower, lowerDensity)});
        const slicer::SlicerOverrides& list = both.paramsHandler.overrides();
        const slicer::SlicerParamsOverride& upper = *std::prev(list.end(), 2);
        const slicer::SlicerParamsOverride& lower = list.back();
        EXPECT_EQ(app::AreaRankCompanions::printsOver(list, lower, upper, path, std::nullopt), each.lowerPrints);
        const std::vector<float> printed = infill(layersOf(sliceArch(both)));
        EXPECT_TRUE(near(printed, each.lowerPrints ? lowerAlone : upperAlone))
            << "the " << (each.lowerPrints ? "lower" : "upper") << " override's density prints";
    }
}

} // namespace
} // namespace tarn::test
