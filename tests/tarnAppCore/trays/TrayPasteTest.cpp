#include <string>
#include <vector>

#include "TrayRoomFixture.h"

namespace tarn::test {
namespace {

// Pastes onto a tray as the keys give them: a model of the design page on the default tray, its
// reference chosen and copied, then pasted with the last copy chosen.
class TrayPaste : public TrayRoomFixture {
protected:
    void pasteOntoGroupMembers(bool packing);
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
    const float gap = packingGap();
    for (int pasted = 1; pasted <= 8; ++pasted) {
        paste();
        const std::vector<ProjectObject*> all = models();
        ASSERT_EQ(all.size(), std::size_t(pasted + 1));
        for (std::size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(all[i]->transform().translation(), places[i]) << all[i]->name() << " moved";
        places.push_back(all.back()->transform().translation());
        ASSERT_EQ(nearerThan(gap * 0.99f), "") << "after paste " << pasted;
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
    EXPECT_EQ(nearerThan(gap * 0.99f), "") << "the copy beside the bed lies on a model";
    const std::string said = "There is no free room of its size on the bed of Tray #1 for \"" + beside->name() + "\"";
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
