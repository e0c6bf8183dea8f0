/*
 * Shows the registry's strategies as a strip of tabs and keeps the lit tab in step with the
 * registry and the project selection. Registry signals rebuild, insert, remove or rename tabs,
 * while user edits go to the registry through recordListEdit() and return as such signals. When
 * mFollowsSelection is set, a click also assigns the strategy to the selected objects;
 * mAppliesToSelection is lowered while code lights a tab, so that no object is reassigned. Loading
 * a project is bracketed by onProjectStartedLoading() and onProjectLoaded(), which cut and restore
 * the list and selection connections.
 */
#include "tarnAppCore/qmlModels/StrategiesComboTabModel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/NameValidatorBase.h"
#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/qmlModels/ComboModelDataProvider.h"
#include "tarnAppCore/qmlModels/MissingStrategyRemedy.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

namespace {

constexpr int PrepareProjectType = 1;

QString strategyText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

StrategiesComboTabModel::StrategiesComboTabModel(QObject& parent, SequenceIdHandler& registry,
                                                 ApplicationServices& services, bool followsSelection)
    : ComboTabModel(&parent),
      mServices(services),
      mRegistry(registry),
      mFollowsSelection(followsSelection),
      mAppliesToSelection(followsSelection)
{
    connectStrategyList(true);
    mRegistry.strategyAdded.connect<&StrategiesComboTabModel::onStrategyAdded>(this);
    mRegistry.strategyRemoved.connect<&StrategiesComboTabModel::onStrategyRemoved>(this);
    mRegistry.strategyRenamed.connect<&StrategiesComboTabModel::onStrategyRenamed>(this);
    // A strip that does not follow the selection hears only about changes of the strategy list;
    // its clicks leave the objects and the registry's current strategy alone.
    if (mFollowsSelection) {
        connectSelection(true);
        mRegistry.currentStrategyChanged.connect<&StrategiesComboTabModel::onCurrentStrategyChanged>(this);
        mRegistry.objectsStrategyChanged.connect<&StrategiesComboTabModel::onObjectsStrategyChanged>(this);
    }
}

StrategiesComboTabModel::~StrategiesComboTabModel()
{
    // Undoes each connection the constructor can make, whether or not mFollowsSelection led to it.
    connectStrategyList(false);
    mRegistry.strategyAdded.disconnect<&StrategiesComboTabModel::onStrategyAdded>(this);
    mRegistry.strategyRemoved.disconnect<&StrategiesComboTabModel::onStrategyRemoved>(this);
    mRegistry.strategyRenamed.disconnect<&StrategiesComboTabModel::onStrategyRenamed>(this);
    connectSelection(false);
    mRegistry.currentStrategyChanged.disconnect<&StrategiesComboTabModel::onCurrentStrategyChanged>(this);
    mRegistry.objectsStrategyChanged.disconnect<&StrategiesComboTabModel::onObjectsStrategyChanged>(this);
}

void StrategiesComboTabModel::connectSelection(bool on)
{
    if (on)
        mServices.projectSelectionChanged.connect<&StrategiesComboTabModel::onProjectSelectionChanged>(this);
    else
        mServices.projectSelectionChanged.disconnect<&StrategiesComboTabModel::onProjectSelectionChanged>(this);
}

// Kept apart from the added, removed and renamed signals because loading a project switches this
// connection off and on again.
void StrategiesComboTabModel::connectStrategyList(bool on)
{
    if (on)
        mRegistry.strategiesChanged.connect<&StrategiesComboTabModel::onStrategiesChanged>(this);
    else
        mRegistry.strategiesChanged.disconnect<&StrategiesComboTabModel::onStrategiesChanged>(this);
}

void StrategiesComboTabModel::setConvertEnabled(bool enabled)
{
    if (mConvertEnabled == enabled)
        return;
    mConvertEnabled = enabled;
    Q_EMIT convertEnabledChanged();
}

StrategyComboTabItem* StrategiesComboTabModel::createTabItemFromStrategy(const SequenceId::Entry& entry)
{
    auto* tab = new StrategyComboTabItem(this, static_cast<int>(entry.strategyType),
                                         entry.type == SequenceId::EntryType::Factory,
                                         ComboModelDataProvider::entryColor(entry.color));
    // The name is the key by which tabs are found and matched to registry entries; the view name
    // is only what is shown.
    tab->setName(strategyText(entry.name));
    tab->setViewName(strategyText(entry.viewName));
    return tab;
}

bool StrategiesComboTabModel::deletable(const StrategyComboTabItem& tab) const
{
    return !tab.isFactory();
}

bool StrategiesComboTabModel::renamable(const StrategyComboTabItem& tab) const
{
    return !tab.isFactory();
}

bool StrategiesComboTabModel::convertable(const StrategyComboTabItem& tab) const
{
    // Asks the registry and not the tab, so a strategy that is no longer registered cannot be
    // converted. Expert strategies cannot either.
    const SequenceId::Entry* entry = mRegistry.strategyByName(tab.name().toStdString());
    return entry != nullptr && entry->strategyType != SequenceId::StrategyType::Expert;
}

// Lights the tab and, on a strip that follows the selection, first assigns its strategy to the
// selected objects. Code that only wants to light a tab goes through selectTabNoApply() or
// followTab() instead.
void StrategiesComboTabModel::onTabClicked(int index, bool forceUpdate)
{
    if (index < 0 || index >= tabCount())
        return;
    const std::string name = tabByIndex(index)->name().toStdString();
    const ProjectBase* project = mServices.project();
    const ProjectObjectSet objects = project != nullptr ? project->flattenSelection(AllKinds) : ProjectObjectSet();
    if (mFollowsSelection && mAppliesToSelection) {
        mRegistry.setCurrentStrategyAndApply(name, objects);
        // An object may still have another strategy after the call. The first such object decides
        // which tab is lit: if Fine at index 3 was clicked and the object still has Draft at index
        // 1, index becomes 1. Without a tab for that strategy the clicked index stays.
        for (const ProjectObject* object : objects)
            if (object->strategy() != name) {
                const int other = findTabIndexByName(strategyText(object->strategy()));
                if (other >= 0)
                    index = other;
                break;
            }
    }
    // Index may have changed above, so the tab is fetched anew; the delete and convert buttons
    // must match the tab that ends up lit.
    auto* tab = qobject_cast<StrategyComboTabItem*>(tabByIndex(index));
    if (tab != nullptr) {
        tab->setEditable(true);
        setDeleteEnabled(!tab->isFactory());
        setConvertEnabled(convertable(*tab));
    }
    ComboTabModel::onTabClicked(index, forceUpdate);
}

// Lights a tab without touching the objects or the registry's current strategy.
void StrategiesComboTabModel::selectTabNoApply(int index)
{
    if (index == -1)
        return;
    // The former value is put back rather than true: it is false on a strip that does not follow
    // the selection, and also when the call comes from within followTab().
    const bool applies = mAppliesToSelection;
    mAppliesToSelection = false;
    onTabClicked(index, false);
    mAppliesToSelection = applies;
}

// Lights a tab and, on a strip that follows the selection, makes its strategy the registry's
// current one, yet leaves the strategies of the objects as they are. Callers may pass the result
// of a failed name lookup; without a tab nothing happens.
void StrategiesComboTabModel::followTab(int index, bool forceUpdate)
{
    ComboTabItem* tab = tabByIndex(index);
    if (tab == nullptr)
        return;
    if (mFollowsSelection)
        mRegistry.setCurrentStrategy(tab->name().toStdString());
    const bool applies = mAppliesToSelection;
    mAppliesToSelection = false;
    onTabClicked(index, forceUpdate);
    mAppliesToSelection = applies;
}

void StrategiesComboTabModel::deselectAllTabs()
{
    // Takes back the editable state that onTabClicked() gave to the lit tab.
    for (ComboTabItem* tab : tabs())
        if (auto* strategyTab = qobject_cast<StrategyComboTabItem*>(tab))
            strategyTab->setEditable(false);
    ComboTabModel::deselectAllTabs();
}

void StrategiesComboTabModel::clear()
{
    ComboTabModel::clear();
}

void StrategiesComboTabModel::onTabClickedInList(int index)
{
    if (index < 0 || index >= tabCount())
        return;
    // The picked tab moves to the place right after the default strategy's tab and is clicked
    // there: with the default at 0, a pick at 5 goes to 1, and 1 is clicked.
    const int easy = findTabIndexByName(strategyText(SequenceIdHandler::DefaultStrategy));
    moveTabToFront(static_cast<unsigned long>(index), static_cast<unsigned long>(easy + 1));
    onTabClicked(easy + 1, false);
}

// Moves a tab next to the default strategy's tab without clicking it. With the default at 0, index
// 4 goes to 1; the default itself and tabs before it stay where they are.
void StrategiesComboTabModel::bringTabIntoView(int index)
{
    if (index < 0 || index >= tabCount())
        return;
    const int easy = findTabIndexByName(strategyText(SequenceIdHandler::DefaultStrategy));
    if (index <= easy)
        return;
    moveTabToFront(static_cast<unsigned long>(index), static_cast<unsigned long>(easy + 1));
}

void StrategiesComboTabModel::onProjectSelectionChanged(const ProjectBase& project, ProjectObject&)
{
    // Selection changes in projects of another type do not concern this strip.
    if (project.projectType() == PrepareProjectType)
        followSelection();
}

// Lights the tab that suits the selection. Objects that all use Fine light Fine; an empty
// selection brings back the tab that was lit, or else the registry's current strategy; objects
// with Fine and Draft leave no tab lit.
void StrategiesComboTabModel::followSelection()
{
    // Read before deselectAllTabs(), after which there is no lit tab to take the name from.
    const QString saved = selectedTabName();
    deselectAllTabs();
    const std::unordered_set<std::string> names = mRegistry.strategiesFromProjectSelection();
    QString wanted;
    if (names.size() == 1)
        wanted = strategyText(*names.begin());
    else
        wanted = !saved.isEmpty() ? saved : strategyText(mRegistry.currentStrategy());
    // A single strategy that has no tab also ends with none lit, because followTab() then does
    // nothing.
    if (names.size() <= 1)
        followTab(findTabIndexByName(wanted), false);
    updateMissingStrategies();
}

// Rebuilds the list of strategies that the selection uses but the registry lacks, and the note
// about them. On a strip that does not follow the selection both come out empty.
void StrategiesComboTabModel::updateMissingStrategies()
{
    QStringList missing;
    if (mFollowsSelection)
        for (const std::string& name : mRegistry.strategiesFromProjectSelection())
            if (mRegistry.strategyByName(name) == nullptr)
                missing.push_back(strategyText(name));
    // The names come from an unordered set. Sorting gives the note a fixed order and keeps the
    // comparison below from reporting a change when only the iteration order differs.
    std::sort(missing.begin(), missing.end());
    // The note names the active setting and the others that have the strategies: it follows them
    // too, not only the selection.
    QString note;
    if (!missing.isEmpty()) {
        const AppSettings* settings = mServices.settings();
        const QString setting = settings != nullptr && settings->slicerSettings.hasActSetting()
                                    ? strategyText(settings->slicerSettings.getActSettingName())
                                    : QString();
        QStringList quoted;
        std::vector<std::string> names;
        for (const QString& name : missing) {
            quoted.push_back(QStringLiteral("\u201C") + name + QStringLiteral("\u201D"));
            names.push_back(name.toStdString());
        }
        // Both arguments go into one arg() call, which replaces the markers in a single pass: a
        // strategy name that itself contains %2 is shown as written. The text has no full stop
        // yet, since either the remedy or the plain stop below ends it.
        note = (missing.size() == 1
                    ? QStringLiteral("%1 is not a strategy of the slicer setting \u201C%2\u201D, so the selected model "
                                     "with it is not sliced. Choose one of the strategies above for it")
                    : QStringLiteral("%1 are not strategies of the slicer setting \u201C%2\u201D, so the selected "
                                     "models with them are not sliced. Choose one of the strategies above for them"))
                   .arg(quoted.join(QStringLiteral(", ")), setting);
        if (settings != nullptr)
            note += missingStrategyRemedy(names, settings->slicerSettings, false);
        else
            note += QStringLiteral(".");
    }
    // The note is compared as well, because the same missing names need a new text once another
    // slicer setting is active.
    if (missing == mMissingStrategies && note == mMissingStrategyNote)
        return;
    mMissingStrategies = missing;
    mMissingStrategyNote = note;
    Q_EMIT missingStrategiesChanged();
}

void StrategiesComboTabModel::onCurrentStrategyChanged(const std::string& name)
{
    const int index = findTabIndexByName(strategyText(name));
    if (index < 0)
        return;
    const std::unordered_set<std::string> names = mRegistry.strategiesFromProjectSelection();
    // The selection has priority over the registry: when Fine becomes current while the selected
    // objects use Draft, the lit tab stays. With nothing selected, or with objects that all use
    // Fine, its tab is lit.
    if (names.empty() || (names.size() == 1 && *names.begin() == name))
        followTab(index, false);
}

void StrategiesComboTabModel::onObjectsStrategyChanged(const ProjectObjectSet& objects, const std::string&)
{
    // One selected object among the changed ones is enough to read the whole selection again;
    // followSelection() then refreshes the note itself, hence the return.
    for (const ProjectObject* object : objects)
        if (object->selected()) {
            followSelection();
            return;
        }
    updateMissingStrategies();
}

// Rebuilds the strip from the new list and then chooses the tab to light: the selection's strategy
// if it has just one, else the former tab if the selection is empty or uses it, else the default
// strategy.
void StrategiesComboTabModel::onStrategiesChanged(const DynamicArray<SequenceId::Entry>& entries)
{
    // Must be read before clear() removes the lit tab.
    const QString saved = selectedTabName();
    clear();
    for (const SequenceId::Entry& entry : entries)
        appendTab(createTabItemFromStrategy(entry));
    updateDataList();
    QString wanted = !saved.isEmpty() ? saved : strategyText(mRegistry.currentStrategy());
    const std::unordered_set<std::string> names = mRegistry.strategiesFromProjectSelection();
    if (!names.empty()) {
        // Example with Fine lit before: a selection using Fine and Draft keeps Fine, one using
        // Draft and Coarse falls back to the default, and one using only Draft first falls back
        // and is then overridden by Draft below.
        if (names.count(wanted.toStdString()) == 0) {
            wanted = strategyText(SequenceIdHandler::DefaultStrategy);
            if (mFollowsSelection)
                mRegistry.setCurrentStrategy(SequenceIdHandler::DefaultStrategy);
        }
        if (names.size() == 1)
            wanted = strategyText(*names.begin());
    }
    const int index = findTabIndexByName(wanted);
    if (index >= 0) {
        followTab(index, false);
    } else if (names.size() == 1 && mRegistry.strategyByName(*names.begin()) == nullptr) {
        // The selection's one strategy has no tab: none is lit, and the note says so.
        deselectAllTabs();
    } else if (tabCount() > 0) {
        // Last resort when the wanted strategy has no tab: the default strategy's tab, or the
        // first one. The registry's current strategy is not changed by this.
        const int easy = findTabIndexByName(strategyText(SequenceIdHandler::DefaultStrategy));
        selectTabNoApply(easy >= 0 ? easy : 0);
    }
    updateMissingStrategies();
}

void StrategiesComboTabModel::onStrategyAdded(SequenceId::Entry entry, const SequenceId::Entry*)
{
    // Tabs are looked up by name, so a second tab of the same name must not appear.
    if (findTabByName(strategyText(entry.name)) != nullptr)
        return;
    StrategyComboTabItem* tab = createTabItemFromStrategy(entry);
    const auto& list = mRegistry.strategyList();
    const int at = mRegistry.strategyIndex(entry.name);
    int position = tabCount();
    // Tabs can be moved within the strip, so a registry index is not a tab index. The new tab goes
    // before the tab of its successor in the registry: with the registry at A, B, New, C and the
    // strip at C, A, B, it is inserted at 0. If it is last in the registry, or its successor has
    // no tab, it goes to the end.
    if (at >= 0 && static_cast<std::size_t>(at) + 1 < list.size()) {
        const int next = findTabIndexByName(strategyText(list[static_cast<std::size_t>(at) + 1].name));
        if (next >= 0)
            position = next;
    }
    insertTab(position, tab);
    updateDataList();
    updateMissingStrategies();
}

void StrategiesComboTabModel::onStrategyRemoved(SequenceId::Entry entry)
{
    const QString name = strategyText(entry.name);
    // Has to be found out before the tab is taken off the strip.
    const bool wasSelected = selectedTabName() == name;
    ComboTabItem* tab = findTabByName(name);
    removeItem(name);
    // The tab is no longer listed; the model still owns it.
    delete tab;
    updateMissingStrategies();
    if (!wasSelected)
        return;
    // The lit tab is gone, so another one is chosen: by the selection if the strip follows it,
    // otherwise the first tab.
    if (mFollowsSelection)
        followSelection();
    else
        onTabClicked(0, false);
}

void StrategiesComboTabModel::onStrategyRenamed(const std::string& oldName, SequenceId::Entry entry)
{
    const int index = findTabIndexByName(strategyText(oldName));
    ComboTabItem* tab = tabByIndex(index);
    if (tab == nullptr)
        return;
    tab->setName(strategyText(entry.name));
    tab->setViewName(strategyText(entry.viewName));
    // The lit tab keeps its index, so the update is forced. On a strip that follows the selection
    // this also passes the new name to the registry as the current strategy.
    if (tab->selected())
        followTab(index, true);
    updateMissingStrategies();
}

// Returns whether the rename took place. A name refused by the syntax check or by the registry
// leaves the tab with its old name.
bool StrategiesComboTabModel::requestValidateRename(int tabIndex, QVariant text)
{
    ComboTabItem* tab = tabByIndex(tabIndex);
    if (tab == nullptr)
        return false;
    const QString name = text.toString();
    // The name becomes an entry of the settings archive.
    if (!NameValidatorBase::syntaxRefusal(name).isEmpty())
        return false;
    // Copied out because the registry's rename signal can change this tab's name through
    // onStrategyRenamed() while the edit is still running.
    const std::string oldName = tab->name().toStdString();
    if (!mRegistry.recordListEdit(QStringLiteral("Rename strategy"),
                                  [&] { return mRegistry.renameStrategy(oldName, name.toStdString()); }))
        return false;
    tab->setName(name);
    tab->setViewName(name);
    return true;
}

// Wraps the application's popup as a DeleteQuestion, so that the wording and the reading of the
// answer stay in the other overload.
bool StrategiesComboTabModel::showDeleteStrategiesPopup(ApplicationServices& services, const QStringList& viewNames)
{
    return showDeleteStrategiesPopup(
        [&services](const QString& title, const QString& text, const MessagePopupParams& params) {
            return services.showGeneralMessagePopup(title, text, &params);
        },
        viewNames);
}

bool StrategiesComboTabModel::showDeleteStrategiesPopup(const DeleteQuestion& question, const QStringList& viewNames)
{
    QString message = QStringLiteral("Do you really want to delete the following strategies?<br><br>");
    for (int i = 0; i < viewNames.size(); ++i) {
        if (i > 0)
            message += QStringLiteral("<br>");
        // Names come with projects and packs: shown as written, never as markup.
        message += QStringLiteral("<b>") + viewNames[i].toHtmlEscaped() + QStringLiteral("</b>");
    }
    MessagePopupParams params;
    params.setButtonTexts({QStringLiteral("Yes"), QStringLiteral("Cancel")});
    params.setIcon(QStringLiteral("qrc:/svg/help-circle-outline.svg"));
    // Only the confirming button deletes: a dismissal or any other answer keeps the strategies.
    return question(QStringLiteral("Delete strategy"), message, params) == ConfirmButton;
}

void StrategiesComboTabModel::deleteStrategies(const QStringList& names, const QStringList& viewNames)
{
    if (names.isEmpty())
        return;
    // A question function that has been set takes the place of the application's popup.
    const bool confirmed = mDeleteQuestion ? showDeleteStrategiesPopup(mDeleteQuestion, viewNames)
                                           : showDeleteStrategiesPopup(mServices, viewNames);
    if (!confirmed)
        return;
    // The strip may have been rebuilt while the question was open: the strategies go by name.
    mRegistry.recordListEdit(QStringLiteral("Delete strategy"), [&] {
        // One recorded edit covers the whole list of names. Names that have vanished and the
        // default strategy are skipped, and the result tells whether anything was erased: Fine
        // plus the default erases Fine and gives true, the default alone gives false.
        bool erased = false;
        for (const QString& name : names)
            if (mRegistry.strategyByName(name.toStdString()) != nullptr
                && name.toStdString() != SequenceIdHandler::DefaultStrategy) {
                mRegistry.eraseStrategy(name.toStdString());
                erased = true;
            }
        return erased;
    });
}

void StrategiesComboTabModel::onDeleteClicked(ComboTabItem* tab)
{
    // Accepts only a tab that is listed in the strip at this moment.
    if (tab == nullptr || indexOfTab(tab) < 0)
        return;
    deleteStrategies({tab->name()}, {tab->viewName()});
}

void StrategiesComboTabModel::onDeleteSelectedClicked()
{
    // Names are collected before anything is erased, since each removal signal deletes its tab in
    // onStrategyRemoved().
    QStringList names, viewNames;
    for (ComboTabItem* tab : selectedItems()) {
        names.append(tab->name());
        viewNames.append(tab->viewName());
    }
    deleteStrategies(names, viewNames);
}

void StrategiesComboTabModel::onDuplicateClicked(ComboTabItem* tab)
{
    duplicateStrategy(tab, false);
}

void StrategiesComboTabModel::onConvertClicked(ComboTabItem* tab)
{
    duplicateStrategy(tab, true);
}

void StrategiesComboTabModel::onConvertSelectedClicked()
{
    for (ComboTabItem* tab : selectedItems())
        onConvertClicked(tab);
}

// Copies the tab's strategy under a free name and lights the copy; with convert set the registry
// is asked to convert the copy, and the source entry's name stays in use.
void StrategiesComboTabModel::duplicateStrategy(ComboTabItem* tab, bool convert)
{
    if (tab == nullptr || indexOfTab(tab) < 0)
        return;
    const std::string source = tab->name().toStdString();
    if (mRegistry.strategyByName(source) == nullptr)
        return;
    // Converting Fine asks for the name Fine converted. A plain duplicate asks for Fine itself,
    // which is taken by the source, so resolveNameIn() has to find a free variant.
    const std::string wanted = convert ? source + " converted" : source;
    const std::string unique =
        ObjectNameGenerator::resolveNameIn(SequenceIdHandler::entryNames(mRegistry.strategyList()), wanted);
    // The resolved name is held to the same syntax rule as one typed by the user.
    if (!NameValidatorBase::syntaxRefusal(strategyText(unique)).isEmpty())
        return;
    mRegistry.recordListEdit(convert ? QStringLiteral("Convert strategy") : QStringLiteral("Duplicate strategy"), [&] {
        mRegistry.duplicateStrategy(source, unique, convert);
        return true;
    });
    // The tab comes from the registry's signals and not from this method, so it is found by name.
    // On a strip that follows the selection, this click also assigns the copy to the selected
    // objects.
    const int index = findTabIndexByName(strategyText(unique));
    if (index >= 0)
        onTabClicked(index, false);
}

void StrategiesComboTabModel::onProjectCreated()
{
    // Restores the link that onProjectStartedLoading() may have cut.
    connectStrategyList(true);
    // A project opened from a file is announced as created too, with its objects selected as
    // they were saved: choosing the tab must not reassign them.
    // The registry's current strategy is the default one again: its tab is lit and its panel shows.
    for (std::size_t i = 0; i < tabs().size(); ++i)
        if (tabs()[i]->viewName() == strategyText(SequenceIdHandler::DefaultStrategy)) {
            followTab(static_cast<int>(i), false);
            return;
        }
}

// Keeps the strip from reacting to intermediate states of the selection and the strategy list
// during loading, when lighting a tab would also change the registry's current strategy. It has to
// be followed by onProjectLoaded().
void StrategiesComboTabModel::onProjectStartedLoading()
{
    if (!mFollowsSelection)
        return;
    connectSelection(false);
    connectStrategyList(false);
}

void StrategiesComboTabModel::onProjectLoaded()
{
    if (mFollowsSelection) {
        connectSelection(true);
        connectStrategyList(true);
        // The list changed unannounced while loading.
        onStrategiesChanged(mRegistry.strategyList());
    }
    // Comes after the rebuild, because it finds the selection's strategy among the tabs by name.
    followSelection();
}

} // namespace tarn::app
