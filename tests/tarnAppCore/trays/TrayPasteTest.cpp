#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/FreeFloorRoom.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PopupAnswer.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test {
namespace {

// Pastes onto a tray as the keys give them: a model of the design page on the default tray, its
// reference chosen and copied, then pasted with the last copy chosen.
class TrayPaste : public LayoutFixture {
protected:
    TrayPaste() { services.setMessagePopup(&popup); }
    ~TrayPaste() override { services.setMessagePopup(nullptr); }

    // A design model with a block of that extent, its reference on the default tray standing at
    // the middle of the bed; the reference.
    ProjectObject* modelOnTray(const glm::vec3& extent)
    {
        ProjectObject* model = addBlock("Part", nullptr, extent);
        operations.addObjects(app::ProjectObjectSet{model}, &services.designProject(), false);
        turnEventLoop();
        const auto references = app::ManuHelper::findAllReferencesTo(tray(), *model);
        if (references.size() != 1) {
            ADD_FAILURE() << references.size() << " references on the tray";
            return nullptr;
        }
        const AABBox3T<float> bed = tray().packingArea();
        references.front()->transform().setTranslation({bed.center().x, extent.y / 2.0f, bed.center().z});
        turnEventLoop();
        return references.front();
    }
    // As a slice leaves the tray: it neither packs nor drops.
    void stopPacking()
    {
        tray().enableAutoPacking(false);
        tray().enableAutoDrop(false);
    }
    void copy(ProjectObject& object)
    {
        prepare.setSelectedObject(&object);
        operations.copySelectedToClipBoard();
    }
    // Control+V: onto the selection, the copy then chosen.
    void paste()
    {
        operations.pasteSelectedFromClipboard();
        turnEventLoop();
    }
    // The models on the tray: references and their groups' members, not the groups.
    std::vector<ProjectObject*> models()
    {
        std::vector<ProjectObject*> found;
        tray().for_each([&](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Reference)
                found.push_back(object);
        });
        return found;
    }
    // Pairs of models whose footprints come nearer than the distance, as "a and b" lines.
    std::string nearerThan(float distance)
    {
        std::string found;
        const std::vector<ProjectObject*> all = models();
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if (floorGap(worldBox(*all[i]), worldBox(*all[j])) < distance)
                    found += all[i]->name() + " and " + all[j]->name() + "\n";
        return found;
    }

    void pasteOntoGroupMembers(bool packing);

    app::ProjectOperations& operations = services.projectOperations();
    app::MessagePopupModel popup;
    PopupAnswer answer{popup};
};

// A tray that no longer packs: every copy lands on free room of its bed, apart from every model,
// each a model of its own on the tray; the original and the copies before stay where they are and
// the tray still does not pack. Once the bed holds no more room, the copy lies beside the bed and
// the user is told, in a message and in the log, as packing tells of what does not fit.
TEST_F(TrayPaste, CopiesFindRoomOnABedThatDoesNotPackUntilItIsFull)
{
    ProjectObject* original = modelOnTray({60.0f, 10.0f, 60.0f});
    ASSERT_NE(original, nullptr);
    stopPacking();
    copy(*original);
    // A 200 mm bed holds three rows of three such models 10 mm apart.
    std::vector<glm::vec3> places{original->transform().translation()};
    for (int pasted = 1; pasted <= 8; ++pasted) {
        paste();
        const std::vector<ProjectObject*> all = models();
        ASSERT_EQ(all.size(), std::size_t(pasted + 1));
        for (std::size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(all[i]->transform().translation(), places[i]) << all[i]->name() << " moved";
        places.push_back(all.back()->transform().translation());
        ASSERT_EQ(nearerThan(app::FreeFloorRoom::gap * 0.99f), "") << "after paste " << pasted;
        EXPECT_TRUE(tray().objectsOutsidePrintableVolume().empty()) << "after paste " << pasted;
    }
    EXPECT_EQ(answer.asked, 0) << "a message while the bed had room";
    for (ProjectObject* each : models())
        EXPECT_EQ(each->parent(), &tray()) << each->name() << " is no model of its own";
    EXPECT_FALSE(tray().autoPacking());

    LogCapture log;
    paste();
    const std::vector<ProjectObject*> all = models();
    ASSERT_EQ(all.size(), 10u);
    ProjectObject* beside = all.back();
    EXPECT_EQ(tray().objectsOutsidePrintableVolume(), (DynamicArray<ProjectObject*>{beside}));
    EXPECT_EQ(nearerThan(app::FreeFloorRoom::gap * 0.99f), "") << "the copy beside the bed lies on a model";
    const std::string said = "\"" + beside->name() + "\" does not fit the printable area of Printer A";
    EXPECT_EQ(log.count(said), 1);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_TRUE(answer.message.contains(QString::fromStdString(said).toHtmlEscaped())) << answer.message.toStdString();
    EXPECT_FALSE(tray().autoPacking());
}

// A copy pasted onto a member of a group made on the tray joins that group beside the members, and
// a paste onto that copy nests no group in it; on a tray that packs as on one that does not.
void TrayPaste::pasteOntoGroupMembers(bool packing)
{
    ProjectObject* original = modelOnTray({20.0f, 10.0f, 10.0f});
    ASSERT_NE(original, nullptr);
    if (!packing)
        stopPacking();
    copy(*original);
    paste();
    prepare.deselectAll();
    for (ProjectObject* each : models())
        each->setSelected(true);
    operations.groupSelected();
    turnEventLoop();
    ProjectObject* group = original->parent();
    ASSERT_EQ(group->objectType(), ProjectObjectType::Group);
    prepare.setSelectedObject(models().back());
    paste();
    paste();
    const std::vector<ProjectObject*> all = models();
    ASSERT_EQ(all.size(), 4u);
    for (ProjectObject* each : all)
        EXPECT_EQ(each->parent(), group) << each->name() << " is not in the group";
    EXPECT_EQ(nearerThan(0.0f), "");
    EXPECT_TRUE(tray().objectsOutsidePrintableVolume().empty());
    EXPECT_EQ(tray().autoPacking(), packing);
    EXPECT_EQ(answer.asked, 0);
}

TEST_F(TrayPaste, ACopyPastedOntoAGroupMemberJoinsTheGroupApartOnATrayThatPacks)
{
    pasteOntoGroupMembers(true);
}

TEST_F(TrayPaste, ACopyPastedOntoAGroupMemberJoinsTheGroupApartOnATrayThatDoesNotPack)
{
    pasteOntoGroupMembers(false);
}

} // namespace
} // namespace tarn::test
