/*
 * Builds the techniques of the catalogue and compares the classes of their parameter blocks and
 * their starting switches with a table. Blocks and passes are matched by index, so the order of a
 * technique's passes is part of what is tested. A second test follows a technique through clone()
 * and createParams(), which differ in whether parameter values come along, and counts the
 * announcements made when passes are switched. The last one covers objects that exist once per
 * program, including a pass that several threads request at the same moment.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <typeindex>
#include <vector>

#include "render/scene/params/GCodePassParams.h"
#include "render/scene/techniques/TechniqueCatalogue.h"

// The catalogue of looks: each technique's blocks in pass order and the passes switched on when
// it is handed out, the tool-path technique's switches and copies, and the program-wide objects.
namespace tarn::_3d::test {
namespace {

// One expected technique. blocks[i] and enabled[i] both describe pass i, so the two lists need the
// same length. The maker runs inside the loop rather than while the table is built.
struct CatalogueRow {
    const char* name;
    std::function<std::shared_ptr<RenderTechnique>()> make;
    std::vector<std::type_index> blocks;
    std::vector<bool> enabled;
};

// Gives techniques of different classes one maker type by casting the created pointer to the base
// class. It serves the rows that have no factory function of their own.
template <typename T>
std::function<std::shared_ptr<RenderTechnique>()> made()
{
    return [] { return std::static_pointer_cast<RenderTechnique>(AssetManager::create<T>()); };
}

std::vector<std::type_index> blockTypes(const TechniqueParams& params)
{
    std::vector<std::type_index> types;
    for (const auto& block : params.passParams()) {
        // typeid reports the dynamic class when applied to a reference to a polymorphic object;
        // applied to the pointer it would give the same type for every block.
        const PassParams& object = *block;
        types.emplace_back(typeid(object));
    }
    return types;
}

std::vector<bool> switches(const RenderTechnique& technique)
{
    std::vector<bool> on;
    for (const auto& entry : technique.passes())
        on.push_back(entry.second);
    return on;
}

TEST(TechniqueCatalogue, EveryTechniqueHasItsBlocksInPassOrderAndItsStartingSwitches)
{
    const std::type_index model = typeid(ModelPassParams);
    const std::type_index empty = typeid(EmptyPassParams);
    const std::type_index pattern = typeid(PatternPassParams);
    // The line parameters are a template over the pass class. Each instantiation is a type of its
    // own, so a block for WideLinePass does not compare equal to one for WireframePass.
    const std::type_index wide = typeid(WideLinePassParams<WideLinePass>);
    const std::type_index wireframe = typeid(WideLinePassParams<WireframePass>);
    const std::type_index colorOnly = typeid(ColorOnlyPassParams);
    const std::type_index gcode = typeid(GCodePassParams);
    const std::type_index cut = typeid(SLSModelPassParams);
    // For techniques that start with their passes all on: on(3) is {true, true, true}.
    const auto on = [](std::size_t n) { return std::vector<bool>(n, true); };

    // The model row has 16 passes with two of them on, at index 0 and at index 13, the pick pass.
    // The projection row starts with its first pass off, the tool path row with its second.
    const CatalogueRow rows[] = {
        {"model",
         [] { return std::static_pointer_cast<RenderTechnique>(createModelTechnique()); },
         {model, empty, model, model, cut, pattern, pattern, pattern, pattern, wireframe, model, model,
          typeid(ExternalModelPassParams), empty, typeid(WideLinePassParams<OutlinePass>), empty},
         {true, false, false, false, false, false, false, false, false, false, false, false, false, true, false, false}},
        {"plane", made<PlaneTechnique>(), {typeid(PlanePassParams)}, on(1)},
        {"environment", made<EnvironmentTechnique>(), {empty}, on(1)},
        {"projection", [] { return std::static_pointer_cast<RenderTechnique>(projectionTechnique()); }, {empty, model},
         {false, true}},
        {"view cube", made<ViewCubeTechnique>(), {typeid(ViewCubePassParams), wireframe, empty}, on(3)},
        {"translucent indicator", made<TransparentModelTechnique>(), {model}, on(1)},
        {"pivot", made<PivotTechnique>(), {colorOnly, empty}, on(2)},
        {"cage", made<CageTechnique>(), {wide, wide}, on(2)},
        {"cut plane", made<CutPlaneTechnique>(), {empty, empty}, on(2)},
        {"screen outline", made<HUDWideLineTechnique>(), {wide}, on(1)},
        {"gizmo", made<GizmoTechnique>(), {typeid(GizmoPassParams), empty}, on(2)},
        {"dial", made<DialerTechnique>(), {typeid(DialerPassParams)}, on(1)},
        {"contour", made<ContourTechnique>(), {wide, typeid(WideLinePassParams<WideLinePickPass>)}, on(2)},
        {"tool paths", [] { return std::static_pointer_cast<RenderTechnique>(createGCodeTechnique()); }, {gcode, gcode},
         {true, false}},
        {"cut cover", made<GCodeCoverTechnique>(), {cut}, on(1)},
        {"selection patch", made<BiasedTransparentTechnique>(), {model}, on(1)},
        {"build volume", made<BuildVolumeTechnique>(), {model}, on(1)},
        {"frame lines", made<LineTechnique>(), {colorOnly}, on(1)},
        {"decal", made<TransparentImageTechnique>(), {colorOnly}, on(1)},
        {"bed", made<BedTechnique>(), {model}, on(1)},
        {"surface cut", made<SurfaceCutTechnique>(), {model, wireframe, empty}, on(3)},
    };
    // Ties the table to a count, so a row added or dropped has to be matched by a change to this
    // number.
    ASSERT_EQ(std::size(rows), 21u);
    for (const CatalogueRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<RenderTechnique> technique = row.make();
        EXPECT_EQ(technique->passes().size(), row.blocks.size());
        EXPECT_EQ(blockTypes(technique->params()), row.blocks);
        EXPECT_EQ(switches(*technique), row.enabled);
        // A set from createParams() has to fit the same passes, so its block classes come in the
        // same order.
        EXPECT_EQ(blockTypes(*technique->createParams()), row.blocks);
        // shared_from_this() throws unless a shared_ptr owns the object, so a technique handed out
        // without one would fail here.
        EXPECT_EQ(technique->shared_from_this(), technique) << "the weak self-reference is set";
    }
}

TEST(TechniqueCatalogue, ToolPathLooksCopyTheirSwitchesAndValuesButNotTheirBlocks)
{
    const std::shared_ptr<GCodeTechnique> paths = createGCodeTechnique();
    // Both blocks are of the class that GCodePass uses, so one call sets the value in the two of
    // them.
    paths->set<GCodePass>("TopRoundness", Any(0.7f));
    // clone() returns a raw pointer, and the caller takes ownership of it.
    const std::unique_ptr<RenderTechnique> copy(paths->clone());
    EXPECT_EQ(switches(*copy), (std::vector<bool>{true, false}));
    const auto& source = paths->params().passParams();
    const auto& copied = copy->params().passParams();
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NE(copied[k], source[k]);
        EXPECT_EQ(copied[k]->get("TopRoundness").get<float>(), 0.7f) << "set through one pass, both blocks hold it";
    }
    // Writing 0.2 to the copy must leave the source at 0.7, which shows that the blocks were
    // duplicated and not shared.
    copy->set<GCodePass>("TopRoundness", Any(0.2f));
    EXPECT_EQ(source[0]->get("TopRoundness").get<float>(), 0.7f);

    // Unlike clone(), createParams() does not take over values: TopRoundness is 0 here although
    // paths holds 0.7.
    const std::shared_ptr<TechniqueParams> fresh = paths->createParams();
    ASSERT_EQ(fresh->passParams().size(), 2u);
    EXPECT_NE(fresh->passParams()[0], fresh->passParams()[1]);
    EXPECT_EQ(fresh->passParams()[0]->get("TopRoundness").get<float>(), 0.0f) << "fresh blocks are at their defaults";

    int changes = 0;
    struct Counter {
        int* count;
        void onChanged(RenderTechnique*) { ++*count; }
    } counter{&changes};
    paths->changed.connect<&Counter::onChanged>(&counter);
    // Turning high quality off swaps the two passes, from {true, false} to {false, true}. Each
    // flip is announced, which makes 2 changes.
    setHighQualityRender(*paths, false);
    EXPECT_EQ(switches(*paths), (std::vector<bool>{false, true}));
    EXPECT_EQ(changes, 2);
    paths->setPassEnabled<GCodeSimplePass>(true);
    EXPECT_EQ(changes, 3) << "a switch to the value it had is announced too";
}

TEST(TechniqueCatalogue, TheProjectionTechniqueAndEveryPassExistOnce)
{
    // Both calls return one object, so a switch changed through one holder is seen by the others.
    EXPECT_EQ(projectionTechnique(), projectionTechnique());
    const std::shared_ptr<CutPlaneTechnique> plane = AssetManager::create<CutPlaneTechnique>();
    const std::shared_ptr<CutPlaneTechnique> copy(static_cast<CutPlaneTechnique*>(plane->clone()));
    EXPECT_NE(plane->params().passParams()[0], plane->params().passParams()[1]) << "two blocks of one class";
    EXPECT_NE(copy->params().passParams()[1], plane->params().passParams()[1]);
    EXPECT_EQ(copy->passes()[1].first, createModelTechnique()->passes()[13].first) << "one pick pass everywhere";

    // Many threads asking for a pass object no one made yet get one and the same.
    struct FirstAskedPass : public ModelPass {};
    // The pass class is local to this test, so nothing can have requested it earlier and its first
    // creation falls to the competing threads.
    std::vector<std::thread> threads;
    std::vector<RenderPass*> seen(8, nullptr);
    // The threads wait on this flag until the last one has been started. Without it the first
    // could finish before the last begins, and the calls would hardly overlap.
    std::atomic<bool> go{false};
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            // Each thread writes its own element of a vector sized beforehand, so the writes need
            // no lock. The index is captured by value because the loop goes on changing it.
            seen[i] = AssetManager::get<FirstAskedPass>().get();
        });
    go = true;
    // Joining also orders the threads' writes before the reads below.
    for (std::thread& thread : threads)
        thread.join();
    for (RenderPass* pass : seen)
        EXPECT_EQ(pass, seen.front());
    // Eight null pointers would be equal too, so equality alone does not prove that a pass was
    // made.
    EXPECT_NE(seen.front(), nullptr);
}

} // namespace
} // namespace tarn::_3d::test
