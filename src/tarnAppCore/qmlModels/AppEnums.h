#pragma once

#include <QObject>

// The enums of the namespace tarn::app that the QML interface reads. The namespace carries one
// meta-object, published to QML under several module names ("tarn.app." and the enum's QML name),
// each of which gives QML every enumerator below.
namespace tarn::app {

Q_NAMESPACE

// Horizontal alignment of a row of buttons in the popups.
enum UIHorizontalAlignment {
    UIHAlign_Left = 0,
    UIHAlign_Right = 1,
    UIHAlign_Center = 2,
};
Q_ENUM_NS(UIHorizontalAlignment)

// The wizards the application launches.
enum WizardType : int { WizardType_Settings = 0, WizardType_QuickStart = 1 };
Q_ENUM_NS(WizardType)

// The pages a wizard is made of.
enum WizardPageType : int {
    WizardPageType_AddPrinter = 0,
    WizardPageType_AddBed = 1,
    WizardPageType_AddExtruder = 2,
    WizardPageType_AddFilament = 3,
    WizardPageType_PrinterWizardPage1 = 4,
    WizardPageType_PrinterWizardPage2 = 5,
    WizardPageType_PrinterWizardBedPage = 6,
    WizardPageType_PrinterWizardHeadPage = 7,
    WizardPageType_PrinterWizardOverridesPage = 8,
    WizardPageType_FilamentWizardPage1 = 9,
    WizardPageType_FilamentWizardPage2 = 10,
    WizardPageType_FilamentWizardOverridesPage = 11,
    WizardPageType_StrategyWizardPage1 = 12,
    WizardPageType_StrategyWizardPage2 = 13,
    WizardPageType_StrategyWizardPage3 = 14,
    WizardPageType_StartupWelcome = 15,
    WizardPageType_StartupUISettings = 16,
    WizardPageType_Html = 17,
    WizardPageType_QuickStartPage_FIRST = 18,
    WizardPageType_QuickStartPageOpen = 19,
    WizardPageType_QuickStartPageNavigation = 20,
    WizardPageType_QuickStartPageArrangement = 21,
    WizardPageType_QuickStartPageSupport = 22,
    WizardPageType_QuickStartPageMetadataAssignment = 23,
    WizardPageType_QuickStartPagePrinterConfigurator = 24,
    WizardPageType_QuickStartPageSmartStrategy = 25,
    WizardPageType_QuickStartPageEasyStrategy = 26,
    WizardPageType_QuickStartPageExpertStrategies = 27,
    WizardPageType_QuickStartPageSlice = 28,
    WizardPageType_QuickStartExportGcode = 29,
    WizardPageType_QuickStartPage_LAST = 29,
};
Q_ENUM_NS(WizardPageType)

// How high a wizard's page area is: the highest page's height, or all the room there is.
enum WizardHeightMode : int { WizardHeightMode_Fix = 0, WizardHeightMode_Fill = 1 };
Q_ENUM_NS(WizardHeightMode)

// The tree icons of the project tree view (QML name "ProjectObjectIconType").
enum class UIProjectObjectIconType : int {
    Icon_none = 0,
    Icon_project = 1,
    Icon_printer = 2,
    Icon_group = 3,
    Icon_object = 4,
    Icon_reference = 5,
    Icon_selection = 6,
    Icon_contour = 7,
    Icon_supportArea = 8,
    Icon_supportVolume = 9,
    Icon_GCode = 10,
    Icon_rolePerimeter = 11,
    Icon_roleModifier = 12,
    Icon_roleSupport = 13,
    Icon_rolePillar = 14,
    Icon_printerHead = 15,
};
Q_ENUM_NS(UIProjectObjectIconType)

// The handles the window's QML draws around its edges, and its title bar.
enum UIHandleBarType {
    HandleBar_TitleBar = 0,
    HandleBar_TopLeft,
    HandleBar_Left,
    HandleBar_BottomLeft,
    HandleBar_Bottom,
    HandleBar_BottomRight,
    HandleBar_Right,
    HandleBar_TopRight,
    HandleBar_Top,
    HandleBar_None,
};
Q_ENUM_NS(UIHandleBarType)

} // namespace tarn::app
