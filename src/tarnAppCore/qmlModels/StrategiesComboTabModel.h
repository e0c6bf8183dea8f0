#pragma once

#include <functional>
#include <string>
#include <unordered_set>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/ComboTabModel.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"

namespace tarn::app {

class ApplicationServices;
class MessagePopupParams;
class ProjectBase;
class SequenceIdHandler;
class StrategyComboTabItem;

// The slicing strategies of the registry as a strip of tabs, with the strategy actions around it:
// choose, duplicate, convert to expert, rename and delete (only after the user confirmed). The
// prepare page's strip follows the selection (its tab is the selected objects' strategy, and a
// chosen tab becomes the current strategy of the selected objects, one undo step); the settings
// page's strip only selects. GUI thread only.
//
// A strategy of the selected objects that the registry does not list (the active slicer setting
// lacks it) has no tab: none is lit, and missingStrategies names it with a note that says the
// objects are not sliced until they get one of the strip's strategies (a click on a tab gives it)
// and names the other slicer settings that have it.
class StrategiesComboTabModel : public ComboTabModel {
    Q_OBJECT
    Q_PROPERTY(bool convertEnabled READ convertEnabled NOTIFY convertEnabledChanged)
    Q_PROPERTY(QStringList missingStrategies READ missingStrategies NOTIFY missingStrategiesChanged)
    Q_PROPERTY(QString missingStrategyNote READ missingStrategyNote NOTIFY missingStrategiesChanged)
public:
    // The answer of the delete question that confirms it ("Yes").
    static constexpr int ConfirmButton = 0;

    StrategiesComboTabModel(QObject& parent, SequenceIdHandler& registry, ApplicationServices& services,
                            bool followsSelection);
    ~StrategiesComboTabModel() override;

    bool convertEnabled() const { return mConvertEnabled; }
    // The strategies of the selected objects that the registry lacks, in name order; empty for a
    // strip that does not follow the selection.
    const QStringList& missingStrategies() const { return mMissingStrategies; }
    const QString& missingStrategyNote() const { return mMissingStrategyNote; }
    void setConvertEnabled(bool enabled);
    bool followsSelection() const { return mFollowsSelection; }

    using ComboTabModel::onTabClicked;
    void onTabClickedInList(int index) override;
    // Behind the factory strategies, where a pick from the popup puts it.
    void bringTabIntoView(int index) override;
    void onTabClicked(int index, bool forceUpdate) override;
    void onDeleteSelectedClicked() override;
    void onDuplicateClicked(ComboTabItem* tab) override;
    void onDeleteClicked(ComboTabItem* tab) override;
    void deselectAllTabs() override;
    void clear() override;
    virtual void onConvertClicked(ComboTabItem* tab);

    Q_INVOKABLE bool requestValidateRename(int tabIndex, QVariant text);
    Q_INVOKABLE void onConvertSelectedClicked();

    void onProjectCreated();
    void onProjectStartedLoading();
    void onProjectLoaded();
    void selectTabNoApply(int index);
    bool deletable(const StrategyComboTabItem& tab) const;
    bool renamable(const StrategyComboTabItem& tab) const;
    bool convertable(const StrategyComboTabItem& tab) const;
    StrategyComboTabItem* createTabItemFromStrategy(const SequenceId::Entry& entry);
    void duplicateStrategy(ComboTabItem* tab, bool convert);

    // Asks whether to delete the strategies of these shown names; true only for "Yes".
    static bool showDeleteStrategiesPopup(ApplicationServices& services, const QStringList& viewNames);
    // Who answers the delete question (title, text, params): the services' message popup unless set.
    using DeleteQuestion = std::function<int(const QString&, const QString&, const MessagePopupParams&)>;
    void setDeleteQuestion(DeleteQuestion question) { mDeleteQuestion = std::move(question); }
    static bool showDeleteStrategiesPopup(const DeleteQuestion& question, const QStringList& viewNames);

    // The registry's notifications.
    void onStrategiesChanged(const DynamicArray<SequenceId::Entry>& entries);
    void onStrategyAdded(SequenceId::Entry entry, const SequenceId::Entry* source);
    void onStrategyRemoved(SequenceId::Entry entry);
    void onStrategyRenamed(const std::string& oldName, SequenceId::Entry entry);
    void onCurrentStrategyChanged(const std::string& name);
    void onObjectsStrategyChanged(const ProjectObjectSet& objects, const std::string& name);
    void onProjectSelectionChanged(const ProjectBase& project, ProjectObject& object);
    // Follows the selection of the prepare project.
    void followSelection();

Q_SIGNALS:
    void convertEnabledChanged();
    void missingStrategiesChanged();

private:
    // Chooses the tab the selection or the registry names: it becomes the current strategy, but
    // the objects are not written to, so following never makes an undo step.
    void followTab(int index, bool forceUpdate);
    void connectSelection(bool on);
    void connectStrategyList(bool on);
    // Erases the strategies of these names after the question was answered "Yes".
    void deleteStrategies(const QStringList& names, const QStringList& viewNames);
    // Reads the selection's strategies that the registry lacks anew (see missingStrategies).
    void updateMissingStrategies();

    ApplicationServices& mServices;
    SequenceIdHandler& mRegistry;
    bool mFollowsSelection;
    bool mAppliesToSelection;
    bool mConvertEnabled = false;
    DeleteQuestion mDeleteQuestion;
    QStringList mMissingStrategies;
    QString mMissingStrategyNote;
};

} // namespace tarn::app
