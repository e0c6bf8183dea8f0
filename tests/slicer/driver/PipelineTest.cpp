#include "DriverTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "slicer/driver/WorldTransformator.h"

namespace tarn::test {
namespace {

struct Report {
    std::string message;
    float fraction;
};

// A pipeline with the parameters, recording its progress reports.
struct RecordingPipeline {
    explicit RecordingPipeline(const std::function<void(Parameters&)>& edit = [](Parameters&) {})
    {
        pipeline.setParams(handlerWith(edit));
        listen();
    }
    void listen()
    {
        pipeline.setProgressCallback([this](const std::string& message, float fraction) {
            reports.push_back({message, fraction});
        });
    }
    void add(Mesh&& mesh) { pipeline.sliceMeshes()[mesh.mStrategy].push_back(std::move(mesh)); }
    bool reported(const std::string& message, float fraction) const
    {
        for (const Report& report : reports) {
            if (report.message == message && std::abs(report.fraction - fraction) < 1e-6f)
                return true;
        }
        return false;
    }

    Pipeline pipeline;
    std::vector<Report> reports;
};

TEST(Pipeline, ProgressAndWhatASliceLeaves)
{
    RecordingPipeline run;
    run.add(cubeMesh(2.0f, "Pipe", 1));
    run.pipeline.actualParameters().segmentParams.fan = 0.77f; // an override's leftover
    run.pipeline.slice(false, false);

    ASSERT_GE(run.reports.size(), 4u);
    EXPECT_EQ(run.reports.front().message, "Generating layers");
    EXPECT_EQ(run.reports.front().fraction, 0.0f);
    EXPECT_EQ(run.reports.back().message, "Cleaning up");
    EXPECT_EQ(run.reports.back().fraction, 1.0f);
    // The stage's thirds: face slicing done, bounded slicing done.
    EXPECT_TRUE(run.reported("Generating layers", (1.0f / 3.0f) * (1.0f / 6.0f)));
    EXPECT_TRUE(run.reported("Generating layers", (2.0f / 3.0f) * (1.0f / 6.0f)));
    for (std::size_t i = 1; i < run.reports.size(); ++i)
        EXPECT_GE(run.reports[i].fraction, run.reports[i - 1].fraction - 1e-6f);
    // The stages' messages in pipeline order, each once, every stage report within its sixth.
    std::vector<std::string> messages;
    for (const Report& report : run.reports) {
        if (messages.empty() || messages.back() != report.message)
            messages.push_back(report.message);
        if (report.message == "Generating layers") {
            EXPECT_LE(report.fraction, 1.0f / 6.0f + 1e-6f);
        }
        if (report.message == "Optimizing toolpaths") {
            EXPECT_GE(report.fraction, 4.0f / 6.0f - 1e-6f);
            EXPECT_LE(report.fraction, 5.0f / 6.0f + 1e-6f);
        }
        if (report.message == "Generating printer commands") {
            EXPECT_GE(report.fraction, 5.0f / 6.0f - 1e-6f);
            EXPECT_LE(report.fraction, 1.0f + 1e-6f);
        }
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"Generating layers", "Generating outlines", "Generating areas",
                                                  "Filling areas", "Optimizing toolpaths",
                                                  "Generating printer commands", "Cleaning up"}));

    // The layers stay, the tasks are gone, the live parameters are the strategy's again.
    EXPECT_EQ(run.pipeline.layers().allLayers().size(), 9u); // 0.22, then 0.24 up to 1.90, then 0.22
    EXPECT_EQ(run.pipeline.sliceTaskCount(), 0u);
    EXPECT_EQ(run.pipeline.actualParameters().segmentParams.fan, 0.0f);

    // The callback is gone after the slice: the next slice reports nothing, and gives the same
    // layers; the transformators are kept.
    const auto transformator = run.pipeline.sliceMeshes().at("Pipe").front().mTransformator;
    const std::size_t reports = run.reports.size();
    std::vector<Range> before;
    for (const auto& [range, layer] : run.pipeline.layers().allLayers())
        before.push_back(range);
    run.pipeline.slice(false, true);
    EXPECT_EQ(run.reports.size(), reports);
    EXPECT_EQ(run.pipeline.sliceMeshes().at("Pipe").front().mTransformator, transformator);
    EXPECT_TRUE(run.pipeline.layers().children().empty()); // released
    run.pipeline.slice(false, false);
    std::vector<Range> after;
    for (const auto& [range, layer] : run.pipeline.layers().allLayers())
        after.push_back(range);
    EXPECT_EQ(after, before);
}

// Two objects that share one mesh (the first record owns it), and a top-side object of its own.
void addSharedAndTopSide(RecordingPipeline& run, const std::string& strategy)
{
    Mesh first = cubeMesh(2.0f, strategy, 1);
    Mesh second = first; // a copy never owns
    second.mObjectIndex = 2;
    second.mTransform = glm::translate(second.mTransform, glm::vec3(4.0f, 0.0f, 0.0f));
    run.add(std::move(first));
    run.add(std::move(second));
    run.add(cubeMesh(1.0f, strategy, 0, 0.0f, -4.0f));
}

struct SliceOutcome {
    std::vector<Range> layers;
    std::uint64_t commands = 0;
    DynamicArray<std::uint64_t> transitions;
};

SliceOutcome outcomeOf(Pipeline& pipeline)
{
    SliceOutcome outcome;
    for (const auto& [range, layer] : pipeline.layers().allLayers())
        outcome.layers.push_back(range);
    outcome.commands = pipeline.commands().commandCount();
    outcome.transitions = pipeline.commands().layerTransitions();
    return outcome;
}

TEST(Pipeline, AOneShotSliceLetsGoOfItsMeshesOnceTheLayersAreCut)
{
    RecordingPipeline kept;
    addSharedAndTopSide(kept, "Pipe-Once");
    kept.pipeline.slice(false, false);
    const SliceOutcome whole = outcomeOf(kept.pipeline);
    ASSERT_FALSE(whole.layers.empty());
    for (const Mesh& mesh : kept.pipeline.sliceMeshes().at("Pipe-Once"))
        EXPECT_NE(mesh.mMesh, nullptr);

    RecordingPipeline once;
    addSharedAndTopSide(once, "Pipe-Once");
    once.pipeline.setReleaseMeshesAfterLayers(true);
    // The stages after the layers read no mesh but the top-side object's (an address checker
    // would report a read of a deleted one).
    once.pipeline.slice(false, false);
    const SliceOutcome released = outcomeOf(once.pipeline);
    EXPECT_EQ(released.layers, whole.layers);
    EXPECT_EQ(released.commands, whole.commands);
    EXPECT_EQ(released.transitions, whole.transitions);

    // The shared mesh is gone from both records (the owner deleted it: a leak checker would report
    // it otherwise) and from their sequences; the top-side object keeps its own.
    const auto& meshes = once.pipeline.sliceMeshes().at("Pipe-Once");
    ASSERT_EQ(meshes.size(), 3u);
    EXPECT_EQ(meshes[0].mMesh, nullptr);
    EXPECT_FALSE(meshes[0].mOwnsMesh);
    EXPECT_EQ(meshes[1].mMesh, nullptr);
    ASSERT_NE(meshes[2].mMesh, nullptr);
    EXPECT_TRUE(meshes[2].mOwnsMesh);
    for (int object : {1, 2}) {
        const slicer::LayerSequence<float>* sequence
            = once.pipeline.layers().findSequence("Pipe-Once", object, "Contour");
        ASSERT_NE(sequence, nullptr) << object;
        EXPECT_TRUE(sequence->meshes().empty()) << object;
    }
    const slicer::LayerSequence<float>* top = once.pipeline.layers().findSequence("Pipe-Once", 0, "Contour");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->meshes().size(), 1u);

    // A later slice of the same records has only the top-side object left to cut.
    once.pipeline.slice(false, false);
    for (int object : {1, 2}) {
        const slicer::LayerSequence<float>* sequence
            = once.pipeline.layers().findSequence("Pipe-Once", object, "Contour");
        EXPECT_TRUE(sequence == nullptr || sequence->children().empty()) << object;
    }
    const slicer::LayerSequence<float>* again = once.pipeline.layers().findSequence("Pipe-Once", 0, "Contour");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->children().empty());
}

// Which meshes a group may let go of once its face slicer has read them: those that only its
// records read, never a top-side object's, one that a record of another group, of another strategy
// or outside face slicing reads too, or a record without mesh.
TEST(Pipeline, AGroupLetsGoOnlyOfMeshesNoOneElseReads)
{
    std::vector<std::unique_ptr<Graph>> graphs;
    const auto graph = [&graphs] {
        graphs.push_back(Factory::createCuboid(1, 1, 1));
        return graphs.back().get();
    };
    const Graph* own = graph();
    const Graph* sharedInGroup = graph();
    const Graph* sharedAcross = graph();
    const Graph* topSide = graph();
    const Graph* alsoBounded = graph();
    const Graph* otherStrategy = graph();
    Pipeline::SliceMeshes records;
    auto& s = records["S"];
    s.push_back(Mesh(own, glm::mat4(1.0f), "S", 1, "Contour"));           // 0: group 0
    s.push_back(Mesh(sharedInGroup, glm::mat4(1.0f), "S", 2, "Contour")); // 1: group 1
    s.push_back(Mesh(sharedInGroup, glm::mat4(1.0f), "S", 3, "Contour")); // 2: group 1
    s.push_back(Mesh(sharedAcross, glm::mat4(1.0f), "S", 4, "Contour"));  // 3: group 2
    s.push_back(Mesh(sharedAcross, glm::mat4(1.0f), "S", 5, "Contour"));  // 4: group 3
    s.push_back(Mesh(topSide, glm::mat4(1.0f), "S", 0, "Contour"));       // 5: group 4
    s.push_back(Mesh(alsoBounded, glm::mat4(1.0f), "S", 6, "Contour"));   // 6: group 5
    s.push_back(Mesh(alsoBounded, glm::mat4(1.0f), "S", 6, "Pillar"));    // 7: no group
    s[7].mSkipFaceSlicing = true;
    s.push_back(Mesh(nullptr, glm::mat4(1.0f), "S", 7, "Contour"));       // 8: group 6
    s.push_back(Mesh(otherStrategy, glm::mat4(1.0f), "S", 8, "Contour")); // 9: group 7
    records["T"].push_back(Mesh(otherStrategy, glm::mat4(1.0f), "T", 8, "Contour"));
    const std::vector<Pipeline::MeshGroup> groups = {{&s[0]}, {&s[1], &s[2]}, {&s[3]}, {&s[4]}, {&s[5]},
                                                     {&s[6]}, {&s[8]},        {&s[9]}};
    const std::vector<Pipeline::MeshGroup> released = Pipeline::meshesOnlyTheirGroupReads(records, groups);
    ASSERT_EQ(released.size(), groups.size());
    const std::vector<std::vector<Mesh*>> expected = {{&s[0]}, {&s[1], &s[2]}, {}, {}, {}, {}, {}, {}};
    for (std::size_t g = 0; g < groups.size(); ++g)
        EXPECT_EQ(std::vector<Mesh*>(released[g].begin(), released[g].end()), expected[g]) << "group " << g;

    // Letting go: the records forget the mesh, the owner deletes it (a leak checker would report it
    // otherwise), and the object's sequences no longer list it; other meshes stay listed.
    LayersF layers;
    slicer::ObjectSequences<float>& object = layers.findOrAppend("S").findOrAppend(2);
    Mesh owner = ownedMesh(Factory::createCuboid(2, 2, 2), glm::mat4(1.0f), "S", 2);
    Mesh copy = owner;
    const Graph* ownedGraph = owner.mMesh;
    object.findOrAppend("Contour").meshes().push_back(ownedGraph);
    object.findOrAppend("Contour").meshes().push_back(own);
    object.findOrAppend("Contour").meshes().push_back(ownedGraph);
    Pipeline::releaseGroupMeshes(object, {&owner, &copy});
    EXPECT_EQ(owner.mMesh, nullptr);
    EXPECT_FALSE(owner.mOwnsMesh);
    EXPECT_EQ(copy.mMesh, nullptr);
    EXPECT_EQ(std::vector<const Graph*>(object.findOrAppend("Contour").meshes().begin(),
                                        object.findOrAppend("Contour").meshes().end()),
              std::vector<const Graph*>{own});
}

TEST(Pipeline, CancellingASlice)
{
    RecordingPipeline run;
    run.add(cubeMesh(2.0f, "Pipe-Cancel", 1));
    run.add(cubeMesh(2.0f, "Pipe-Cancel", 2, 0.0f, 5.0f));
    // The first announcement of a mesh's sequence comes from the slicing thread while no progress
    // is being reported: cancel there.
    bool cancelled = false;
    run.pipeline.roleChanged().connect([&](const slicer::SlicerEventArgBase&) {
        if (!cancelled) {
            cancelled = true;
            run.pipeline.cancel();
        }
    });
    EXPECT_EQ(thrownWhat([&] { run.pipeline.slice(false, false); }), "Slicer cancelled");
    EXPECT_TRUE(run.reported("Cancelling...", 1.0f));
    EXPECT_TRUE(run.pipeline.layers().children().empty());
    EXPECT_EQ(run.pipeline.sliceTaskCount(), 0u);

    // A slice without meshes adds no work items and is never cancelled.
    Pipeline empty;
    empty.layerChanged().connect([&](const slicer::SlicerEventArgBase&) { empty.cancel(); });
    EXPECT_NO_THROW(empty.slice(false, false));
    EXPECT_TRUE(empty.layers().children().empty());
}

TEST(Pipeline, Transformators)
{
    Pipeline pipeline;
    Mesh top = cubeMesh(1.0f, "Pipe-T", 0);
    Mesh plain = cubeMesh(1.0f, "Pipe-T", 1, 0.0f, 3.0f);
    // A deleted and a hidden vertex far away do not widen the box.
    // The record owns its mesh: the test may change it before the slice reads it.
    Graph& graph = const_cast<Graph&>(*plain.mMesh);
    graph.request_vertex_status();
    const auto far = graph.add_vertex({100.0f, 100.0f, 100.0f});
    graph.status(far).set_deleted(true);
    const auto hidden = graph.add_vertex({-100.0f, -100.0f, -100.0f});
    graph.status(hidden).set_hidden(true);
    pipeline.sliceMeshes()["Pipe-T"].push_back(std::move(top));
    pipeline.sliceMeshes()["Pipe-T"].push_back(std::move(plain));
    pipeline.setupTransformators();
    const auto& meshes = pipeline.sliceMeshes().at("Pipe-T");
    EXPECT_NE(dynamic_cast<slicer::TopSideWorldTransformator<float>*>(meshes[0].mTransformator.get()), nullptr);
    EXPECT_EQ(dynamic_cast<slicer::TopSideWorldTransformator<float>*>(meshes[1].mTransformator.get()), nullptr);
    ASSERT_NE(meshes[1].mTransformator, nullptr);
    const auto& box = *meshes[1].mTransformator;
    EXPECT_NEAR(box.bboxMin.x, -0.5f, 1e-5f);
    EXPECT_NEAR(box.bboxMax.x, 3.5f, 1e-5f);
    EXPECT_NEAR(box.bboxMax.y, 1.0f, 1e-5f);
    EXPECT_EQ(meshes[0].mTransformator->bboxMax, box.bboxMax);
    EXPECT_EQ(box.gcodeMatrix, pipeline.state().printer.buildVolume.matrix());

    // Lookups by sequence id.
    EXPECT_EQ(pipeline.mesh(SequenceId("Pipe-T", 1, "Contour")), &meshes[1]);
    EXPECT_EQ(pipeline.mesh(SequenceId("Pipe-T", 9, "Contour")), &meshes[0]);
    EXPECT_THROW(pipeline.mesh(SequenceId("Pipe-None", 1, "Contour")), std::out_of_range);
}

TEST(Pipeline, BadInputEndsTheSliceWithAnErrorNamingIt)
{
    {
        RecordingPipeline run;
        Mesh broken = cubeMesh(1.0f, "Pipe-Bad", 4);
        Graph& graph = const_cast<Graph&>(*broken.mMesh); // owned by the record
        graph.set_point(graph.vertex_handle(2), {std::numeric_limits<float>::quiet_NaN(), 0, 0});
        run.add(std::move(broken));
        const std::string what = thrownWhat([&] { run.pipeline.slice(false, false); });
        EXPECT_NE(what.find("object 4"), std::string::npos) << what;
        EXPECT_NE(what.find("not a finite number"), std::string::npos) << what;
        EXPECT_TRUE(run.pipeline.layers().children().empty());
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<std::function<void(Parameters&)>, std::string>> thicknesses = {
        {[](Parameters& p) { p.faceSlicerParams.zStep = 0.0f; }, "faceSlicerParams.zStep"},
        {[nan](Parameters& p) { p.faceSlicerParams.zStep = nan; }, "faceSlicerParams.zStep"},
        {[](Parameters& p) { p.faceSlicerParams.baseLayerThickness = -0.2f; }, "faceSlicerParams.baseLayerThickness"},
        {[](Parameters& p) { p.faceSlicerParams.overrideLayerHeight[0] = 0.0f; }, "faceSlicerParams.overrideLayerHeight[0]"},
        {[](Parameters& p) { p.faceSlicerParams.overrideLayerHeight[0] = std::numeric_limits<float>::infinity(); },
         "faceSlicerParams.overrideLayerHeight[0]"},
    };
    for (const auto& [edit, parameter] : thicknesses) {
        SCOPED_TRACE(parameter);
        RecordingPipeline run(edit);
        run.add(cubeMesh(1.0f, "Pipe-Thick", 1));
        const std::string what = thrownWhat([&] { run.pipeline.slice(false, false); });
        EXPECT_NE(what.find(parameter), std::string::npos) << what;
        EXPECT_TRUE(run.pipeline.layers().children().empty());
    }
}

TEST(Pipeline, EmptyAndSunkenObjectsAreReportedAndTheRestIsSliced)
{
    RecordingPipeline run;
    run.add(ownedMesh(std::make_unique<Graph>(), glm::mat4(1.0f), "Pipe-Warn", 1));
    run.add(cubeMesh(2.0f, "Pipe-Warn", 2, -5.0f, 10.0f));
    run.add(cubeMesh(2.0f, "Pipe-Warn", 3, -1.0f, 20.0f));
    run.add(cubeMesh(2.0f, "Pipe-Warn", 4, 0.0f, 30.0f));
    run.pipeline.slice(false, false);
    EXPECT_EQ(run.pipeline.warnings(),
              (std::map<std::string, std::uint64_t>{
                  {"The object is empty, it was not sliced.", 1},
                  {"There is an object fully under the bed, it was not sliced.", 1},
                  {"There is an object partially under the bed, only the part over the ped was sliced.", 1}}));
    LayersF& layers = run.pipeline.layers();
    EXPECT_TRUE(layers.findSequence("Pipe-Warn", 1, "Contour")->children().empty());
    EXPECT_TRUE(layers.findSequence("Pipe-Warn", 2, "Contour")->children().empty());
    const SequenceF& partial = *layers.findSequence("Pipe-Warn", 3, "Contour");
    ASSERT_FALSE(partial.children().empty());
    EXPECT_EQ(partial.children().front()->thickness().bottom, 0.0f);
    EXPECT_EQ(layers.findSequence("Pipe-Warn", 4, "Contour")->children().size(), 9u);
}

} // namespace
} // namespace tarn::test
