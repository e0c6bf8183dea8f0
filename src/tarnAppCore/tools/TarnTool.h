#pragma once

#include <string>

class QObject;

namespace tarn::app {

class TarnApplication;
class ToolPropertiesModel;
enum class ToolApplyMode : int;

// The base of every ribbon tool: the application, the tool's id ("Design.MoveTool"), the ribbon
// button that owns it and the model of its panel, which the tool owns. The button switches it:
// onActivated() then subscribeMouseEventHandlers() when checked, unsubscribeMouseEventHandlers()
// then onDeactivated(mode) when unchecked, strictly alternating. Tools commit their work only on
// ToolApplyMode::Apply. GUI thread only.
class TarnTool {
public:
    TarnTool(TarnApplication& application, std::string id, QObject* parent);
    virtual ~TarnTool();
    TarnTool(const TarnTool&) = delete;
    TarnTool& operator=(const TarnTool&) = delete;

    virtual void subscribeMouseEventHandlers() {}
    virtual void unsubscribeMouseEventHandlers() {}
    // Logs "TarnTool::onActivated(): <id>".
    virtual void onActivated();
    // Logs "TarnTool::onDeactivated(): <id>".
    virtual void onDeactivated(ToolApplyMode mode);

    const std::string& id() const { return mId; }
    QObject* parent() const { return mParent; }
    TarnApplication& application() const { return mApplication; }
    // The panel's model; the ribbon publishes it while the tool is active.
    ToolPropertiesModel* propertiesModel() const { return mPropertyItemListModel; }

protected:
    TarnApplication& mApplication;
    std::string mId;
    QObject* mParent;
    ToolPropertiesModel* mPropertyItemListModel;
};

// A one-shot command: activating it runs onEvent() once, and the tool ends itself at once through
// its button with Apply.
class EventTool : public TarnTool {
public:
    using TarnTool::TarnTool;

    void onActivated() override;
    void onDeactivated(ToolApplyMode) override {}
    virtual void onEvent() = 0;
};

} // namespace tarn::app
