import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"
import "Pages"

// The settings wizard: a modal box over the dimmed window with its title, the row of page names
// (more than one page), the active page and the Back, Next, Finish or OK and cancel buttons. The
// model closes it; every dismissal (cancel, Escape) tells the model, which ends the question.
Rectangle {
    id: wizard
    objectName: "settingsWizard"
    property var model: settingsWizardModel
    property Theme theme: Theme {}
    readonly property bool shown: model ? model.showPopup : false
    readonly property var pages: model ? model.data : []
    readonly property int activeIndex: model ? model.activePageIndex : -1
    readonly property bool manyPages: pages.length > 1
    readonly property bool lastPage: activeIndex === pages.length - 1
    readonly property real uiScale: 1
    // The quick start guide stands beside the items it explains and dims the window itself.
    readonly property bool tour: model ? model.wizardType === 1 : false
    readonly property var activePageModel: model ? model.activePage : null
    // The strategy wizard makes no strategy yet: its Finish is offered in development builds only.
    readonly property bool finishHidden: pages.length > 0 && pages[0] !== null && pages[0].pageType === 12
                                         && typeof appProductionBuild !== "undefined" && appProductionBuild

    anchors.fill: parent
    color: model && model.useDimming ? "#80000000" : "transparent"
    visible: shown
    focus: shown
    onShownChanged: if (shown) forceActiveFocus()
    onVisibleChanged: if (!visible && model) model.onClosed()
    Keys.onEscapePressed: if (model) model.onCancelPressed()

    ModalBackdrop {}

    function pageSource(type) {
        switch (type) {
        case 0: case 1: case 2: case 3: return "Pages/AddSettingPage.qml"
        case 4: case 9: return "Pages/SelectTemplatePage.qml"
        case 5: case 6: case 7: case 10: return "Pages/PropertyListPage.qml"
        case 8: case 11: return "Pages/OverridesPage.qml"
        case 15: return "Pages/StartupWelcomePage.qml"
        case 16: return "Pages/StartupUISettingsPage.qml"
        case 17: return "Pages/HtmlPage.qml"
        case 12: return "Pages/StrategyFeaturesPage.qml"
        case 13: return "Pages/StrategyExpressionConfigPage.qml"
        case 14: return "Pages/StrategyExpressionTweakPage.qml"
        case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29:
            return "Pages/QuickStartPage.qml"
        default:
            console.log("Unhandled page type: " + type)
            return ""
        }
    }

    HighlightDimming {
        anchors.fill: parent
        visible: wizard.tour
        rects: wizard.tour && wizard.activePageModel && wizard.activePageModel.highlightRects
               ? wizard.activePageModel.highlightRects : []
        uiScale: wizard.uiScale
    }

    Rectangle {
        id: box
        objectName: "settingsWizardBox"
        anchors.centerIn: parent
        border.width: wizard.tour ? 1 : 0
        border.color: wizard.theme.accent
        width: Math.min(wizard.width - 48 * wizard.uiScale, pageArea.widest + 24)
        height: header.height + titles.height + pageArea.height + footer.height + 24
        radius: 4
        color: wizard.theme.panel
        clip: true

        Rectangle {
            id: header
            width: parent.width
            height: 36
            color: wizard.theme.titleBar
            Text {
                objectName: "settingsWizardTitle"
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: wizard.model ? wizard.model.title : ""
                color: wizard.theme.titleText
                font.pixelSize: 13
                font.bold: true
            }
        }
        Row {
            id: titles
            objectName: "settingsWizardTitles"
            x: 12
            y: header.height + 6
            visible: wizard.manyPages && wizard.model && wizard.model.showTitlesRow
            height: visible ? 24 : 0
            spacing: 4
            Repeater {
                model: wizard.pages
                delegate: Row {
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        visible: index > 0
                        text: "\u2192"
                        color: wizard.theme.mutedText
                        font.pixelSize: 12
                    }
                    Text {
                        objectName: "settingsWizardPageTitle" + index
                        textFormat: Text.PlainText
                        width: Math.min(implicitWidth, 160)
                        elide: Text.ElideMiddle
                        text: modelData ? modelData.pageName : ""
                        font.pixelSize: 12
                        font.bold: index === wizard.activeIndex
                        color: index === wizard.activeIndex ? wizard.theme.accent
                               : index < wizard.activeIndex ? wizard.theme.panelText : wizard.theme.mutedText
                        ToolTip.visible: titleHover.hovered && truncated
                        ToolTip.text: text
                        HoverHandler { id: titleHover }
                    }
                }
            }
        }
        Item {
            id: pageArea
            objectName: "settingsWizardPages"
            x: 12
            y: titles.y + titles.height + 6
            width: box.width - 24
            property real widest: 0
            property real tallest: 0
            height: Math.min(tallest, wizard.height - 200) + 12
            Repeater {
                model: wizard.pages
                delegate: Loader {
                    id: pageLoader
                    objectName: "settingsWizardPageLoader" + index
                    readonly property var pageModel: modelData
                    visible: index === wizard.activeIndex
                    source: modelData ? wizard.pageSource(modelData.pageType) : ""
                    onLoaded: {
                        item.pageModel = pageModel
                        item.theme = wizard.theme
                        pageArea.widest = Math.max(pageArea.widest, item.width)
                        pageArea.tallest = Math.max(pageArea.tallest, item.height)
                    }
                    onVisibleChanged: if (visible && item) item.forceActiveFocus()
                }
            }
        }
        Row {
            id: footer
            objectName: "settingsWizardButtons"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            height: 30
            spacing: 8
            Button {
                objectName: "settingsWizardBack"
                visible: wizard.manyPages
                enabled: wizard.activeIndex > 0
                text: "Back"
                onClicked: wizard.model.onBackPressed()
            }
            Button {
                objectName: "settingsWizardNext"
                visible: wizard.manyPages && !wizard.lastPage
                text: "Next"
                onClicked: wizard.model.onNextPressed()
            }
            Button {
                objectName: "settingsWizardOk"
                visible: (!wizard.manyPages || wizard.lastPage) && !wizard.finishHidden
                text: wizard.manyPages ? "Finish" : "OK"
                onClicked: wizard.model.onOKPressed()
            }
            Button {
                objectName: "settingsWizardCancel"
                text: wizard.model ? wizard.model.cancelButtonText : "Cancel"
                onClicked: wizard.model.onCancelPressed()
            }
        }
    }
}
