// Copies made through the project's operations on either page have names of their own on the
// trays: a copy's number is never one that another model of the project shows, also after the
// design object it stands for is renamed, after an undo and a redo, and after a save and an open.
// A project file whose copies share names opens with those copies renamed, and the log says so.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ProjectFileSupport.h"
#include "tarnAppCore/project/ProjectFileContainer.h"

namespace tarn::test {
namespace {

using app::ManuHelper;

class CopyNames : public ProjectFileFixture {
protected:
    CopyNames()
    {
        box = addDesignObject("box", nullptr, {0.0f, 0.0f, 0.0f});
        lid = addDesignObject("lid (1)", nullptr, {40.0f, 0.0f, 0.0f});
        crate = addDesignObject("crate (2)", nullptr, {80.0f, 0.0f, 0.0f});
        turnEventLoop();
        showPage(app::PageType::Prepare);
        engine.clear();
    }

    // The model's reference on the default tray, not a copy.
    ProjectObjectReference* modelOf(const ProjectObject& designObject)
    {
        for (ProjectObjectReference* reference : referencesOn(defaultTray(), designObject))
            if (!reference->isManualCopy())
                return reference;
        return nullptr;
    }

    // Rewrites the saved file as an earlier version could have written it: each copy on the trays
    // takes the name the function gives for its own. Whether the file had copies to rename.
    bool renameCopiesInFile(const std::string& path, const std::function<std::string(const std::string&)>& renamed)
    {
        auto entries = projectEntries(path);
        bool rewritten = false;
        for (auto& [name, bytes] : entries) {
            if (name != app::ProjectDocumentEntry)
                continue;
            nlohmann::json document = nlohmann::json::parse(bytes);
            std::function<void(nlohmann::json&)> rename = [&](nlohmann::json& node) {
                if (node.is_object()) {
                    if (node.value("IsManualCopy", false) && node.contains("Name")) {
                        node["Name"] = renamed(node["Name"].get<std::string>());
                        rewritten = true;
                    }
                    for (auto& [key, value] : node.items())
                        rename(value);
                } else if (node.is_array()) {
                    for (auto& value : node)
                        rename(value);
                }
            };
            rename(document["ManufacturingProject"]);
            bytes = document.dump();
        }
        return rewritten && writeProjectEntries(path, entries);
    }

    void copyOnPreparePage(ProjectObject& model)
    {
        prepare.setSelectedObject(&model);
        operations.copySelectedToClipBoard();
    }
    void cutOnPreparePage(ProjectObject& model)
    {
        prepare.setSelectedObject(&model);
        operations.cutSelectedToClipBoard();
        turnEventLoop();
    }
    // Control+V with the tray chosen.
    void pasteOnto(PrinterObject& tray)
    {
        prepare.setSelectedObject(&tray);
        operations.pasteSelectedFromClipboard();
        turnEventLoop();
    }
    // The copies the tray holds, in walk order.
    std::vector<ProjectObjectReference*> copiesOn(const ProjectObject& tray)
    {
        std::vector<ProjectObjectReference*> copies;
        tray.for_each([&](ProjectObject* object) {
            if (ProjectObjectReference* reference = ManuHelper::asReference(object);
                reference != nullptr && reference->isManualCopy())
                copies.push_back(reference);
        });
        return copies;
    }

    // The names that more than one model on the trays shows, each once; empty when every name is
    // its own.
    std::string sharedNames() const
    {
        std::map<std::string, int> counts;
        prepare.for_each([&](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Reference)
                ++counts[object->name()];
        });
        std::string shared;
        for (const auto& [name, count] : counts)
            if (count > 1)
                shared += "\"" + name + "\" x" + std::to_string(count) + " ";
        return shared;
    }

    // The names of the references to the design object on the trays, sorted.
    std::vector<std::string> namesShownFor(const ProjectObject& designObject)
    {
        std::vector<std::string> names;
        for (ProjectObjectReference* reference : referencesOn(prepare, designObject))
            names.push_back(reference->name());
        std::sort(names.begin(), names.end());
        return names;
    }

    ProjectObject* box = nullptr;
    ProjectObject* lid = nullptr;
    ProjectObject* crate = nullptr;
};

// Copies of box by copy, cut and paste and of "lid (1)" by copy and paste on the tray, then box
// renamed "crate" beside "crate (2)", "lid (1)" renamed "lid (7)" and "crate (2)" renamed as a copy
// of box is named: every model on the trays has a name of its own, a copy's named from its design
// object's name, and keeps it through an undo, a redo, a save and an open.
TEST_F(CopyNames, ACopysNumberIsNeverOneAnotherModelShows)
{
    copyOnPreparePage(*modelOf(*box));
    pasteOnto(defaultTray());
    pasteOnto(defaultTray());
    pasteOnto(defaultTray());
    ASSERT_EQ(copiesOn(defaultTray()).size(), 3u);
    cutOnPreparePage(*copiesOn(defaultTray()).back());
    pasteOnto(defaultTray());
    copyOnPreparePage(*modelOf(*lid));
    pasteOnto(defaultTray());
    pasteOnto(defaultTray());
    ASSERT_EQ(copiesOn(defaultTray()).size(), 5u);
    EXPECT_EQ(namesShownFor(*box), (std::vector<std::string>{"box", "box (1)", "box (2)", "box (3)"}))
        << "the cut copy comes back with its name";
    EXPECT_EQ(namesShownFor(*lid), (std::vector<std::string>{"lid (1)", "lid (2)", "lid (3)"}));

    box->setName("crate");
    EXPECT_EQ(sharedNames(), "") << "box renamed \"crate\"";
    for (const std::string& name : namesShownFor(*box))
        EXPECT_EQ(name.rfind("crate", 0), 0u) << name;
    EXPECT_EQ(namesShownFor(*crate), std::vector<std::string>{"crate (2)"}) << "the design object keeps its name";
    lid->setName("lid (7)");
    EXPECT_EQ(sharedNames(), "") << "\"lid (1)\" renamed \"lid (7)\"";
    const std::vector<std::string> lids = namesShownFor(*lid);
    EXPECT_EQ(lids.front(), "lid (7)");
    for (const std::string& name : lids)
        EXPECT_EQ(name.rfind("lid (", 0), 0u) << name;
    // A design object renamed as a copy of another is named: the copy takes another number.
    const std::vector<std::string> crates = namesShownFor(*box);
    ASSERT_NE(std::find(crates.begin(), crates.end(), "crate (1)"), crates.end());
    crate->setName("crate (1)");
    EXPECT_EQ(sharedNames(), "") << "\"crate (2)\" renamed \"crate (1)\"";
    EXPECT_EQ(namesShownFor(*crate), std::vector<std::string>{"crate (1)"});

    const std::string named = treeDump(prepare);
    ASSERT_TRUE(engine.undo());
    turnEventLoop();
    EXPECT_EQ(sharedNames(), "") << "after the undo of the last paste";
    ASSERT_TRUE(engine.redo());
    turnEventLoop();
    EXPECT_EQ(sharedNames(), "") << "after its redo";
    EXPECT_EQ(treeDump(prepare), named) << "the undo and the redo renamed nothing";

    const std::string path = pathOf("copies.mlp");
    ASSERT_TRUE(loader.saveAs(path));
    ASSERT_TRUE(load(path));
    EXPECT_EQ(treeDump(prepare), named) << "the open renamed nothing";
}

// A copy of box on the Prepare page, then box copied and pasted on the Design page: the Design
// copy and its model on the tray take a number no model shows. A copy pasted onto a second tray
// takes a number that no model of any tray shows, and so does every further paste.
TEST_F(CopyNames, CopiesOnEitherPageAndOnEveryTrayTakeNumbersOfTheirOwn)
{
    copyOnPreparePage(*modelOf(*box));
    pasteOnto(defaultTray());
    ASSERT_EQ(namesShownFor(*box), (std::vector<std::string>{"box", "box (1)"}));

    showPage(app::PageType::Design);
    design.setSelectedObject(box);
    operations.copySelectedToClipBoard();
    operations.pasteSelectedFromClipboard();
    turnEventLoop();
    ProjectObject* designCopy = nullptr;
    design.for_each([&](ProjectObject* object) {
        if (object->objectType() == ProjectObjectType::Object && object != box && object->name().rfind("box", 0) == 0)
            designCopy = object;
    });
    ASSERT_NE(designCopy, nullptr) << "the Design page made no copy";
    EXPECT_NE(designCopy->name(), "box (1)") << "the Design copy takes the number of the Prepare copy";
    EXPECT_EQ(sharedNames(), "") << "after the Design page's paste";

    // crate's copies on a second tray, beside what the first tray shows.
    showPage(app::PageType::Prepare);
    PrinterObject* second = prepare.createNewTray(true, false, false);
    copyOnPreparePage(*modelOf(*crate));
    pasteOnto(*second);
    pasteOnto(*second);
    copyOnPreparePage(*copiesOn(*second).front());
    pasteOnto(defaultTray());
    EXPECT_EQ(sharedNames(), "") << "after the pastes onto both trays";
    EXPECT_EQ(namesShownFor(*crate).size(), 4u);
}

// A project file written with copies that share their names (as earlier versions wrote them):
// the design objects and the models that are no copies keep their names, each copy whose name
// another model shows first takes the next number no model shows, and the log says which.
TEST_F(CopyNames, CopiesThatAFileNamesAlikeOpenWithNamesOfTheirOwn)
{
    copyOnPreparePage(*modelOf(*box));
    pasteOnto(defaultTray());
    pasteOnto(defaultTray());
    copyOnPreparePage(*modelOf(*crate));
    pasteOnto(defaultTray());
    const std::string path = pathOf("shared-names.mlp");
    ASSERT_TRUE(loader.saveAs(path));

    // Both copies of box named "box (1)" and crate's copy named "crate (2)", as the model is.
    ASSERT_TRUE(renameCopiesInFile(path, [](const std::string& named) {
        return named == "box (2)" ? std::string("box (1)") : named == "crate (3)" ? std::string("crate (2)") : named;
    }));

    LogCapture log;
    ASSERT_TRUE(load(path));
    box = design.findInSubTree("box");
    crate = design.findInSubTree("crate (2)");
    ASSERT_TRUE(box != nullptr && crate != nullptr);
    EXPECT_EQ(sharedNames(), "");
    EXPECT_EQ(namesShownFor(*box), (std::vector<std::string>{"box", "box (1)", "box (2)"}));
    const std::vector<std::string> crates = namesShownFor(*crate);
    ASSERT_EQ(crates.size(), 2u);
    EXPECT_EQ(crates.front(), "crate (2)");
    EXPECT_EQ(crates.back(), "crate (3)");
    EXPECT_EQ(log.count("another model shows"), 2) << "the log names each renamed copy";
}

// A model taken off the tray keeps its row, which shows its name: the Design page's copy of box,
// "box (1)", taken off the tray, then box copied on the Prepare page. The copy takes a number that
// row does not show, and no two rows share a name once the model is brought back; the copy steps
// aside when another taken-off model's design object is renamed as the copy is named.
TEST_F(CopyNames, ATakenOffModelsNameStaysTaken)
{
    showPage(app::PageType::Design);
    design.setSelectedObject(box);
    operations.copySelectedToClipBoard();
    operations.pasteSelectedFromClipboard();
    turnEventLoop();
    ProjectObject* designCopy = design.findInSubTree("box (1)");
    ASSERT_NE(designCopy, nullptr) << "the Design page's copy of box";
    showPage(app::PageType::Prepare);
    ProjectObjectReference* takenOff = modelOf(*designCopy);
    ASSERT_NE(takenOff, nullptr);
    prepare.setSelectedObject(takenOff);
    operations.removeSelected();
    turnEventLoop();
    ASSERT_TRUE(takenOff->hasRemovedFlag());

    copyOnPreparePage(*modelOf(*box));
    pasteOnto(defaultTray());
    ASSERT_EQ(copiesOn(defaultTray()).size(), 1u);
    EXPECT_EQ(copiesOn(defaultTray()).front()->name(), "box (2)");
    EXPECT_EQ(sharedNames(), "") << "the copy beside the taken-off row";
    prepare.applyRemovedFlagTo(*takenOff, false);
    turnEventLoop();
    EXPECT_EQ(sharedNames(), "") << "the taken-off model brought back";

    // lid's model taken off the tray, then lid renamed as the copy is named: the copy steps aside.
    ProjectObjectReference* lidModel = modelOf(*lid);
    prepare.applyRemovedFlagTo(*lidModel, true);
    turnEventLoop();
    const std::string copyName = copiesOn(defaultTray()).front()->name();
    lid->setName(copyName);
    EXPECT_EQ(lidModel->name(), copyName);
    EXPECT_EQ(sharedNames(), "") << "a taken-off model's design object renamed \"" << copyName << "\"";
}

// A member of a group's model dragged onto a second tray leaves its row in the group, taken off
// the tray, and its copy on the second tray takes a number that row does not show.
TEST_F(CopyNames, AMemberDraggedOntoAnotherTrayTakesANumberOfItsOwn)
{
    showPage(app::PageType::Design);
    ProjectObject* group = groupDesign(ProjectObjectSet{lid, crate});
    ASSERT_NE(group, nullptr);
    turnEventLoop();
    showPage(app::PageType::Prepare);
    PrinterObject* second = prepare.createNewTray(true, false, false);
    ASSERT_NE(second, nullptr);
    ProjectObjectReference* member = onlyReferenceOn(defaultTray(), *lid);
    ASSERT_NE(member, nullptr);
    ASSERT_NE(member->parent(), &defaultTray()) << "the member stands in its group's model";
    operations.moveOrCopyObjects(ProjectObjectSet{member}, *second);
    turnEventLoop();
    ASSERT_TRUE(member->hasRemovedFlag()) << "the member left the first tray";
    ASSERT_EQ(copiesOn(*second).size(), 1u) << "no copy on the second tray";
    EXPECT_EQ(copiesOn(*second).front()->name(), "lid (2)");
    EXPECT_EQ(sharedNames(), "");
    prepare.applyRemovedFlagTo(*member, false);
    turnEventLoop();
    EXPECT_EQ(sharedNames(), "") << "the member brought back";
}

// A project file written while a taken-off model's name counted as free: a copy shows the name of
// a taken-off model's row. It opens with the copy renamed, and the log says so.
TEST_F(CopyNames, ACopySharingATakenOffModelsNameOpensRenamed)
{
    showPage(app::PageType::Design);
    design.setSelectedObject(box);
    operations.copySelectedToClipBoard();
    operations.pasteSelectedFromClipboard();
    turnEventLoop();
    ProjectObject* designCopy = design.findInSubTree("box (1)");
    ASSERT_NE(designCopy, nullptr);
    showPage(app::PageType::Prepare);
    prepare.setSelectedObject(modelOf(*designCopy));
    operations.removeSelected();
    turnEventLoop();
    copyOnPreparePage(*modelOf(*box));
    pasteOnto(defaultTray());
    ASSERT_EQ(copiesOn(defaultTray()).size(), 1u);
    const std::string path = pathOf("taken-off.mlp");
    ASSERT_TRUE(loader.saveAs(path));

    // The copy named as the taken-off model's row is.
    ASSERT_TRUE(renameCopiesInFile(path, [](const std::string&) { return std::string("box (1)"); }));

    LogCapture log;
    ASSERT_TRUE(load(path));
    box = design.findInSubTree("box");
    designCopy = design.findInSubTree("box (1)");
    ASSERT_TRUE(box != nullptr && designCopy != nullptr);
    ProjectObjectReference* takenOff = modelOf(*designCopy);
    ASSERT_NE(takenOff, nullptr);
    EXPECT_TRUE(takenOff->hasRemovedFlag());
    EXPECT_EQ(takenOff->name(), "box (1)") << "a model that is no copy keeps its name";
    EXPECT_EQ(sharedNames(), "");
    EXPECT_EQ(namesShownFor(*box), (std::vector<std::string>{"box", "box (2)"}));
    EXPECT_EQ(log.count("another model shows"), 1);
}

} // namespace
} // namespace tarn::test
