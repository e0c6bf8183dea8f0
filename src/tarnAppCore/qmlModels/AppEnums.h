#pragma once

#include <QObject>

// The enums of the namespace tarn::app that the QML interface reads. The namespace carries one
// meta-object, published to QML under several module names ("tarn.app." and the enum's QML name),
// each of which gives QML every enumerator below.
namespace tarn::app {

Q_NAMESPACE

// The kinds of menu, popup and ribbon entries; the QML views choose a control by it. The
// numbers are part of the QML contract (the gaps included).
enum class MenuItemType : int {
    MenuItem_None = -1,
    MenuItem_AppMenuButton = 0,
    MenuItem_HorizontalSeparator = 1,
    MenuItem_VerticalSeparator = 2,
    MenuItem_HorizontalButton = 3,
    MenuItem_VerticalButton = 4,
    MenuItem_Text = 5,
    MenuItem_Url = 6,
    MenuItem_InputField = 7,
    MenuItem_PushButton = 8,
    MenuItem_SplitButton = 9,
    MenuItem_Checkbox = 10,
    MenuItem_LabelValueText = 11,
    MenuItem_AppNotificationButton = 14,
    MenuItem_RadioButton = 15,
    MenuItem_TitleBarButton = 16,
    MenuItem_TitleBarCloseButton = 17,
    MenuItem_AppVersion = 18,
    MenuItem_RibbonButton = 22,
    MenuItem_RibbonCheckbox = 23,
    MenuItem_RibbonRadioButton = 24,
    MenuItem_RibbonToolButton = 25,
    MenuItem_ModelWrapper = 26,
};
Q_ENUM_NS(MenuItemType)

// Horizontal alignment of a row of buttons in the popups.
enum UIHorizontalAlignment {
    UIHAlign_Left = 0,
    UIHAlign_Right = 1,
    UIHAlign_Center = 2,
};
Q_ENUM_NS(UIHorizontalAlignment)

// The pages of the settings dialog, numbered like the setting types.
enum class AppSettingPageType : int {
    AppSettingPageType_None = 0,
    AppSettingPageType_Slicer = 1,
    AppSettingPageType_Printer = 2,
    AppSettingPageType_Extruder = 3,
    AppSettingPageType_Bed = 4,
    AppSettingPageType_Filament = 5,
    AppSettingPageType_Keyboard = 6,
    AppSettingPageType_General = 7,
};
Q_ENUM_NS(AppSettingPageType)

// What a cell of a popup's grid holds: rich text or a property item.
enum class GridItemType : int { GridItemType_Text = 0, GridItemType_Property = 1 };
Q_ENUM_NS(GridItemType)

// How a combo box shows its entries.
enum class UIComboBoxType : int {
    ComboBoxType_TextOnly = 0,
    ComboBoxType_TextAndColor = 1,
    ComboBoxType_TitleCombo = 2,
};
Q_ENUM_NS(UIComboBoxType)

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

// The kinds of a strategy tab, which are the kinds of slicing strategy.
enum class ComboTabType : int { ComboTabType_Normal = 0, ComboTabType_Easy = 1, ComboTabType_Smart = 2 };
Q_ENUM_NS(ComboTabType)

// The kinds of context-menu entries.
enum class ContextMenuItemType : int {
    Button_CM = 0,
    ObjectColorComboBox = 1,
    SlicingStrategyComboBox = 2,
    SlicingRoleComboBox = 3,
    PrinterHeadComboBox = 4,
    Separator_CM = 5,
};
Q_ENUM_NS(ContextMenuItemType)

// The kinds of rows of the project tree.
enum class ProjectTreeItemType : int { TreeItem_Normal = 0, TreeItem_Reference = 1, TreeItem_UserCreated = 2 };
Q_ENUM_NS(ProjectTreeItemType)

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

// The kinds of rows of the view settings menu.
enum class ViewSettingsItemType : int {
    Button_VS = 0,
    Checkbox = 1,
    RadioButton = 2,
    Slider = 3,
    Separator_VS = 4,
};
Q_ENUM_NS(ViewSettingsItemType)

// The kinds of items of the G-code statistics panel, which decide how the panel draws them.
enum class UIGCodeStatItemType : int {
    GCodeStatHeader = 0,
    GCodeStatSubHeader = 1,
    GCodeStatLabel = 2,
    GCodeStatValue = 3,
    GCodeStatWideLabelItem = 4,
};
Q_ENUM_NS(UIGCodeStatItemType)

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

// How an entry of a property list is bound: to a constant, to a linear value, or plainly.
enum class BindingTypes : int { None = 0, ConstValue = 1, LinearValue = 2, Value = 3 };
Q_ENUM_NS(BindingTypes)

// The state of the enable check box (the eye) beside an entry of a property list.
enum class EnabledCheckboxType : int {
    EnabledCheckboxType_None = 0,
    EnabledCheckboxType_Checked = 1,
    EnabledCheckboxType_Unchecked = 2,
    EnabledCheckboxType_HiddenChecked = 3,
    EnabledCheckboxType_HiddenUnchecked = 4,
};
Q_ENUM_NS(EnabledCheckboxType)

} // namespace tarn::app
