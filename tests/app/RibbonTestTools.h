#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/tools/TarnTool.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

class MenuItem;
class PopupMenuModel;
class RibbonModel;
class RibbonToolButton;
class TarnApplication;

// What the test tools saw, in order: "<name> on", "<name> subscribe", "<name> unsubscribe",
// "<name> off <mode>", "<name> event".
// Apart from them, the values that the panel items handed to the tool: "<name>.<item>" and value.
struct ToolCalls {
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, QVariant>> values;
    void clear()
    {
        calls.clear();
        values.clear();
    }
    int count(const std::string& call) const;
};

// A tool with a panel that records every call.
class RecordingTool : public TarnTool {
public:
    RecordingTool(TarnApplication& app, const std::string& id, QObject* parent, ToolCalls& calls, std::string name)
        : TarnTool(app, id, parent), mCalls(calls), mName(std::move(name))
    {
    }
    void subscribeMouseEventHandlers() override { mCalls.calls.push_back(mName + " subscribe"); }
    void unsubscribeMouseEventHandlers() override { mCalls.calls.push_back(mName + " unsubscribe"); }
    void onActivated() override
    {
        TarnTool::onActivated();
        mCalls.calls.push_back(mName + " on");
    }
    void onDeactivated(ToolApplyMode mode) override
    {
        TarnTool::onDeactivated(mode);
        mCalls.calls.push_back(mName + " off " + std::to_string(static_cast<int>(mode)));
    }

protected:
    ToolCalls& mCalls;
    std::string mName;
};

// A recording tool whose panel holds an angle (category "Placement", shown in degrees, stored in
// radians) and a switch "Snap" (no category), each bound to a member that records the value.
class PanelTool : public RecordingTool {
public:
    PanelTool(TarnApplication& app, const std::string& id, QObject* parent, ToolCalls& calls, std::string name);
    void onAngle(const QVariant& value) { mCalls.values.emplace_back(mName + ".Angle", value); }
    void onSnap(const QVariant& value) { mCalls.values.emplace_back(mName + ".Snap", value); }
};

// A one-shot tool that records its event and its (un)subscriptions.
class RecordingEventTool : public EventTool {
public:
    RecordingEventTool(TarnApplication& app, const std::string& id, QObject* parent, ToolCalls& calls, std::string name)
        : EventTool(app, id, parent), mCalls(calls), mName(std::move(name))
    {
    }
    void onEvent() override { mCalls.calls.push_back(mName + " event"); }
    void subscribeMouseEventHandlers() override { mCalls.calls.push_back(mName + " subscribe"); }
    void unsubscribeMouseEventHandlers() override { mCalls.calls.push_back(mName + " unsubscribe"); }

private:
    ToolCalls& mCalls;
    std::string mName;
};

// A tool button named `name` of the category, whose tool is a recording tool (an event tool when
// `event`, a panel tool for "Panel") with the id "<page>.<name>Tool"; its object name is that id,
// its icon the svg given. The tool's panel is grouped, as the tool item factory does.
RibbonToolButton* makeToolButton(TarnApplication& app, QObject& page, const QString& pageName, const QString& name,
                                 const QString& category, ToolCalls& calls, bool event, const QString& icon);

// A ribbon button of the category for the tool, as the tool item factory makes one: the button's
// object name is the tool's id, its icon the plain panel tool's.
RibbonToolButton* toolButtonFor(QObject& page, TarnTool* tool, const QString& name,
                                const QString& category = QStringLiteral("Tools"));

// Gives the page's ribbon one group of the category that holds these entries, in place of its own
// groups (the window tests' fixture fills the ribbon again as the program does before the next test).
void installRibbonGroup(TarnApplication& app, PageType::Type page, const QString& category,
                        const DynamicArray<MenuItem*>& entries);

// The ribbon of the page's test groups: "Tools" (Panel, Other, Once) and "View" (a check box
// "Grid" and a plain button "Help"), each group wrapped under its category.
void installTestRibbon(TarnApplication& app, RibbonModel& ribbon, QObject& page, const QString& pageName,
                       PopupMenuModel& popup, ToolCalls& calls);

} // namespace tarn::app
