/*
 * Builds the pages of the quick start tour from a table. Each row pairs a page type with its
 * texts, the names of the items to highlight and the window state that goes with the step.
 * createPage() finds the row by type and hands its values to a new page model through setters. The
 * metadata assignment step is the one row that gets a class of its own. Since the lookup goes by
 * type alone, the order of the rows does not decide the order of the pages.
 */
#include "tarnAppCore/settingsPages/QuickStartPageFactory.h"

#include <string>
#include <vector>

#include "core/log.h"
#include "tarnAppCore/settingsPages/QuickStartPageMetadataAssignment.h"
#include "tarnAppCore/settingsPages/QuickStartPageModel.h"

namespace tarn::app {

namespace {

// Stands for a row that names no page. createPage() casts it to PageType::Type without a test, so
// setSelectedPage() and setSelectedPrevPage() are handed -1 for such rows.
constexpr int NoPage = -1;
// The Prepare panel's strategy panel: its strategy buttons, tabs and the active strategy's editor.
constexpr const char* QuickStartStrategyPanelName = "strategyPanelLoader";

// What one page of the tour shows and switches the window to.
struct QuickStartPageSpec {
    WizardPageType type;
    const char* title;
    const char* textId;
    std::vector<std::string> highlighted;
    // From here on the members have defaults, so a row may stop early: the "Open Files" row ends
    // after PageType::Design and gets NoPage as its backPage.
    int page = NoPage;
    int backPage = NoPage;
    const char* ribbon = "";
    const char* tool = "";
    const char* tab = "";
    bool splitViewOpen = false;
};

// The table is built on the first call and shared by later ones, so references into it stay valid
// until the program ends.
const std::vector<QuickStartPageSpec>& quickStartPageSpecs()
{
    // Values are matched to members by position. In the "Smart Strategy" row the two NoPage fill
    // page and backPage, the next two strings ribbon and tool, then "Smart" is the tab and true
    // the split view flag. To set a late member, a row has to spell out the ones before it.
    static const std::vector<QuickStartPageSpec> specs = {
        {WizardPageType_QuickStartPageOpen, "Open Files", "QuickStart.Open",
         {"appMenu.openButton", "Design.ImportModelTool"}, PageType::Design},
        // The SLICE button it shows is the prepare page's.
        {WizardPageType_QuickStartPageNavigation, "Page Navigation", "QuickStart.PageNavigation",
         {"pageNavigator", "sliceButton"}, PageType::Prepare, PageType::Design},
        {WizardPageType_QuickStartPageArrangement, "Model Arrangement", "QuickStart.Arrangement",
         {"ribbon.Transformation", "ribbon.Printer"}, PageType::Prepare, NoPage, "ribbon.Transformation"},
        {WizardPageType_QuickStartPageSupport, "Support Structures", "QuickStart.Support",
         {"toolPanel", "Prepare.AreaSupportTool"}, NoPage, NoPage, "ribbon.Support", "AreaSupport"},
        {WizardPageType_QuickStartPageMetadataAssignment, "Model Metadata Assignment", "QuickStart.MetadataAssignment",
         {"contextMenu.Strategy", "contextMenu.Role", "contextMenu.Head"}},
        {WizardPageType_QuickStartPagePrinterConfigurator, "Printer Configurator Panel", "QuickStart.PrinterConfigurator",
         {"printerConfigurator"}, NoPage, NoPage, "", "", "", true},
        {WizardPageType_QuickStartPageSmartStrategy, "Smart Strategy", "QuickStart.SmartStrategy",
         {"strategyComboTab.Smart", QuickStartStrategyPanelName}, NoPage, NoPage, "", "", "Smart", true},
        {WizardPageType_QuickStartPageEasyStrategy, "Easy Strategy", "QuickStart.EasyStrategy",
         {"strategyComboTab.Easy", QuickStartStrategyPanelName}, NoPage, NoPage, "", "", "Easy", true},
        {WizardPageType_QuickStartPageExpertStrategies, "Expert Strategies", "QuickStart.ExpertStrategies",
         {"strategyComboTab.Default", QuickStartStrategyPanelName}, NoPage, NoPage, "", "", "Default", true},
        {WizardPageType_QuickStartPageSlice, "Slice!", "QuickStart.Slice", {"sliceButton"}, NoPage, NoPage, "", "", "",
         true},
        {WizardPageType_QuickStartExportGcode, "GCode", "QuickStart.ExportGcode",
         {"gcodeExportButton", "appMenu.saveButton"}, PageType::GCode, PageType::Prepare},
    };
    return specs;
}

} // namespace

QuickStartPageModel* QuickStartPageFactory::createPage(WizardPageType type, QObject& parent, SettingsWizard& wizard)
{
    for (const QuickStartPageSpec& spec : quickStartPageSpecs()) {
        if (spec.type != type)
            continue;
        // The subclass takes no type because it passes its own to the base class. Its row leaves
        // splitViewOpen false, and the class calls openSplitView() itself in onActivated().
        QuickStartPageModel* page = type == WizardPageType_QuickStartPageMetadataAssignment
                                        ? new QuickStartPageMetadataAssignment(parent, wizard, spec.title, spec.textId)
                                        : new QuickStartPageModel(parent, wizard, type, spec.title, spec.textId);
        page->setHiliteItemNames(spec.highlighted);
        page->setSelectedPage(PageType::Type(spec.page));
        page->setSelectedPrevPage(PageType::Type(spec.backPage));
        page->setSelectedRibbon(spec.ribbon);
        page->setSelectedTool(spec.tool);
        page->setSelectedTab(spec.tab);
        page->setSplitviewVisible(spec.splitViewOpen);
        return page;
    }
    // Reached when no row has the type, so a new tour step needs a row in the table before it can
    // be created.
    log::error("Assertion failed [false] : Unhandled quick start page type: {}", static_cast<int>(type));
    return nullptr;
}

} // namespace tarn::app
