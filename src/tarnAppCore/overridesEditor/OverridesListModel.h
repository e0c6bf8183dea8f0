#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QStringList>
#include <QVariant>

#include "core/DynamicArray.h"
#include "core/Signal.h"
#include "tarnAppCore/overridesEditor/OverridePriorityEvaluator.h"
#include "tarnAppCore/overridesEditor/OverridesSnapshot.h"
#include "tarnAppCore/overridesEditor/PrintedDefaults.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/settings/AppSettingType.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"
#include "tarnAppCore/strategies/SlicerParameterCategory.h"

namespace tarn::slicer {
class SlicerOverrides;
class SlicerParamsOverride;
struct SwitchedOffBinding;
template <typename T>
class FdmPrinter;
} // namespace tarn::slicer

namespace tarn::app {

class AppSettings;
class BindingPresentationDataGroup;
class BindingDataCache;
class BindingTreeDataObject;
class CategoryPropertyItem;
class ComboTree;
class ConditionManager;
class OverridePriorityWarning;
class PropertyItem;
class SlicerParameterDictionary;
class SlicerSettingParams;
class UndoEngine;

namespace Overrides {
// How a model is used, given by its creator.
enum ConfigFlags : int {
    NotInitialized = 1,
    NoPriorityWarnings = 2,
    Panel = 4,
    OpenCategories = 8,
    PrintingModeConditions = 16,
};
} // namespace Overrides

// What an overrides model reads of the application. None of it is owned; every pointer may be
// null (a model without a dictionary shows no binding, one without settings finds no printer).
struct OverridesEditorContext {
    const SlicerParameterDictionary* dictionary = nullptr;
    const BindingDataCache* bindingDataCache = nullptr;
    // The active printer is the active entry of its printers.
    const AppSettings* settings = nullptr;
    // The strategy setting slices use (the application's working strategy).
    SlicerSettingParams* liveStrategy = nullptr;
    // Shows a message to the user (title, text); null: logged as a warning.
    std::function<void(const QString&, const QString&)> showMessage;
    // Opens the settings dialog on a setting type with an entry (by instance id) selected.
    std::function<void(AppSettingType, const std::string&)> openSettings;
    // Where the edits of overrides and bindings become undo steps; null: they are not undone.
    UndoEngine* undoEngine = nullptr;
    // Every binding of a row gets the eye that switches it off for the slices and on again (the
    // Prepare page's editor); without it the eye only enables and disables the item.
    bool bindingSwitches = false;
};

// The model behind a parameter-overrides panel: one row (a category item) per group of overrides
// of one strategy and one condition name, holding one editable item per shown binding. Items
// write straight into the bound override list; opening and browsing never change it. GUI thread
// only.
class OverridesListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariant conditionManager READ conditionManager NOTIFY conditionManagerChanged)
    Q_PROPERTY(bool notifyItemHover READ notifyItemHover NOTIFY notifyItemHoverChanged)
    Q_PROPERTY(QStringList strategies READ strategies NOTIFY strategiesChanged)
public:
    using Record = SlicerParameterCategory;
    using RecordPtr = std::shared_ptr<Record>;

    static constexpr int PropertyItemRole = Qt::UserRole + 1;
    // The key of an area entry of a row's binding manager: the path, this mark and the area. The
    // value lives in the person's override of the row's condition and that area (made when first
    // ticked), shown as a row of its own.
    static constexpr const char* AreaEntryMark = "@";

    OverridesListModel(QObject* parent, int flags, OverridesEditorContext context);
    ~OverridesListModel() override;

    // Raised when an item changes its value and after a binding was added or removed.
    Signal<void()> bindingsChanged;

    // List model ------------------------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // Binding and rows ------------------------------------------------------------------------------
    // Binds the list and builds the rows; filter and name null on the prepare page, both the same
    // empty text on settings and wizard pages.
    void init(slicer::SlicerOverrides& overrides, const QString* strategyFilter, const QString* strategyName);
    void addOverrides(slicer::SlicerOverrides& overrides, const QString* strategyFilter, const QString* strategyName);
    void clear();
    void reset();
    // Clears and binds the same list again, as init last did; the open rows stay open.
    void rebuild();
    // Counts the lists bound by init: an undo step belongs to the list it was recorded on.
    std::uint64_t listEpoch() const { return mListEpoch; }
    // The bound list with its switched-off bindings, copied.
    OverridesSnapshot snapshot() const;
    // The bound list becomes the snapshot's; the rows are built anew.
    void restore(const OverridesSnapshot& snapshot);
    slicer::SlicerOverrides* overrides() const { return mOverrides; }
    const DynamicArray<CategoryPropertyItem*>& container() const { return mContainer; }
    bool initialized() const { return mOverrides != nullptr; }
    bool checkConfigFlag(int flag) const;
    PropertyItem* getProperty(const QString& name) const;
    void resetPropertyValues();
    const QStringList& strategies() const { return mStrategies; }
    void setStrategies(const QStringList& names);
    // The record of a row (shared with the row's life).
    RecordPtr recordOf(const CategoryPropertyItem* row) const;
    const DynamicArray<RecordPtr>& categories() const { return mCategories; }
    unsigned findUIDByStrategyAndCategory(const QString& strategy, const QString& name) const;
    unsigned findUIDByOverrideCondition(const slicer::SlicerParamsOverride& override) const;
    EnabledCheckboxType enabledCheckedState(PropertyItem* item) const;
    // The live strategy setting is written into the setting (re-evaluating the warnings first when
    // asked).
    void actualizeSlicerSetting(SlicerSettingParams& setting, bool reevaluate);

    // Reactions -------------------------------------------------------------------------------------
    void onStrategiesChanged(const DynamicArray<SequenceId::Entry>& entries);
    void onStrategyAdded(SequenceId::Entry entry, const SequenceId::Entry* source);
    void onStrategyRenamed(const std::string& oldName, SequenceId::Entry entry);
    void onStrategyRemoved(SequenceId::Entry entry);
    void onProjectCreated();
    void onProjectLoaded();
    void onSettings_actSettingChanged(AppSettingType type, const std::string& name);
    void onSettings_printerBedChanged(const slicer::FdmPrinter<float>& printer, const std::string& name);
    void onSettings_printerExtruderChanged(const slicer::FdmPrinter<float>& printer, const std::string& name,
                                           int head);
    void onSettings_printerFilamentChanged(const slicer::FdmPrinter<float>& printer, const std::string& name,
                                           int head);
    void onPropertyItemValueChanged();

    // Priority warnings -----------------------------------------------------------------------------
    static OverridePriorityWarning* createOpwFromOpr(const OverridePriorityEvaluator::OverridePriorityResult& result);
    static OverridePriorityWarning* createMultipleComponentsWarning();
    // The warning beside a value that the named row, lower (or else higher) in the list, sets in the
    // same place and prints there.
    static OverridePriorityWarning* createPrintingRowWarning(const QString& printingRow, bool lower);
    // The machine components' warnings and those of markValuesPrintedOver, anew.
    void evaluateOverridePriorities();

    // Area processors of an override: rebuilds the processor-list binding from the groups the row
    // holds. The field bindings of the kind named by addedKind (a group just added) take that kind's
    // defaults; the fields of the other groups keep the values the user gave them.
    void updateAreaprocessors(CategoryPropertyItem* category, slicer::SlicerParamsOverride& override,
                              const std::string& addedKind = {});

    // QML face --------------------------------------------------------------------------------------
    QVariant conditionManager() const;
    bool notifyItemHover() const { return mNotifyItemHover; }
    void setNotifyItemHover(bool notify);

    Q_INVOKABLE void initializeConditionManager(QVariant variant, QString strategy);
    Q_INVOKABLE bool addBinding(QVariant comboTree, QString path);
    Q_INVOKABLE bool removeBinding(QVariant comboTree, QString path);
    Q_INVOKABLE void toggleBinding(QVariant variant);
    Q_INVOKABLE void changeBindingSourcePath(QVariant variant, int index);
    Q_INVOKABLE void toggleEnabledCheckbox(QVariant variant);
    Q_INVOKABLE void toggleOpen(int index, bool state);
    Q_INVOKABLE bool addOverrideToSelectedStrategy(QString strategy);
    // Whether an override added to the strategy's tab would last: not on the working strategy
    // where the override would be one the program makes anew (an easy or smart strategy's, made
    // from its panel, or one that names no strategy: "Expert" or empty), which saving erases.
    Q_INVOKABLE bool takesNewOverrides(QString strategy) const;
    // The kind of the registry's strategy of that name (SequenceId::StrategyType: 0 expert, 1 easy,
    // 2 smart), -1 for a name the registry lacks ("Expert" among them).
    Q_INVOKABLE int strategyType(QString strategy) const;
    Q_INVOKABLE bool updateOverride();
    Q_INVOKABLE bool removeOverride();
    Q_INVOKABLE void openSettingsDialog(QVariant variant);
    Q_INVOKABLE void emitItemHoveredChanged(QVariant item, bool hovered);

    // The condition name of an override (the row title).
    QString conditionName(const slicer::SlicerParamsOverride& override) const;
    const slicer::SlicerParamsOverride& editedOverride() const { return *mEditedOverride; }
    // The printed values kept for the items' defaults.
    const PrintedDefaults& printedDefaults() const { return mPrintedDefaults; }

Q_SIGNALS:
    void strategiesChanged();
    void conditionManagerChanged();
    void overrideChanged(slicer::SlicerParamsOverride* oRide);
    void notifyItemHoverChanged();
    void itemHoverChanged(QVariant item, bool hovered);

private:
    // One edit of the list. The outermost scope takes the list as the edit begins and records what
    // the edit changed as one undo step; what the edit sets on its way (an item's value, a source
    // chosen) is part of it and records nothing of its own. Rows built anew (a bind, a restore)
    // are a scope that records nothing (`records` false), so that the values their items read are
    // no step.
    class EditScope {
    public:
        explicit EditScope(OverridesListModel& model, bool records = true);
        ~EditScope();
        EditScope(const EditScope&) = delete;
        EditScope& operator=(const EditScope&) = delete;
        // The change since the scope began becomes one undo step of that name; nothing when the
        // list is as it was, when the scope is not the outermost or when edits are not undone.
        void record(const QString& name);

    private:
        OverridesListModel& mModel;
        bool mOutermost;
        OverridesSnapshot mBefore;
    };

    // init without starting a new list: the epoch stays.
    void bind(slicer::SlicerOverrides& overrides, const QString* strategyFilter, const QString* strategyName);
    // Records the edit that turned the list from `before` into what it is now as one undo step,
    // unless it changed nothing; the list is then the one the next value edit starts from.
    void recordEdit(const QString& name, OverridesSnapshot before);
    // A value a person gave an item (typed, stepped, switched, reset): one undo step from the list
    // as the last step, bind or restore left it. A value that changes nothing, and one set by the
    // model's own edits, is none.
    void onItemValueEdited();
    // The list as it is now becomes the one the next value edit starts from (after a bind or a
    // restore, and after the strategy registry changed the list itself).
    void keepRecordedState();
    // The eye of each binding entry of the row: on for the override's bindings, off for the
    // switched-off ones (their items disabled); none on the bindings of factory overrides.
    void showBindingSwitches(CategoryPropertyItem& row, const Record& record);
    // Whether a switch made in the record's overrides is kept: one of them is stored.
    bool storesSwitches(const Record& record) const;
    // Why the row of the record takes no typing: on the working strategy, a row whose overrides
    // are all made by the program (its own rules for every strategy, or those it makes from an easy
    // or smart strategy's panel) is made anew before a slice and at every start, so a value typed
    // there would neither print nor last. Empty for a row a person edits.
    QString factoryRowNote(const Record& record) const;
    // A row with a note (see factoryRowNote) takes no change: its items, the fields of its
    // processor groups and its rules' switches refuse new values.
    static void lockRow(CategoryPropertyItem& row, const Record& record);
    // Whether the row, or a row of the override, is one that takes no change; a refusal is logged.
    bool refusesRowChange(const CategoryPropertyItem* row) const;
    bool refusesOverrideChange(unsigned uid) const;
    // Whether the model edits the working strategy's own list, where only the overrides of the
    // person's strategies are stored.
    bool editsWorkingStrategy() const;
    // On the working strategy, an override that would not be stored is refused with a message
    // titled so and saying why (an easy or smart strategy's values are set in its panel); true then.
    bool refusesUnstoredOverride(const slicer::SlicerParamsOverride& override, const QString& strategy,
                                 const QString& title) const;
    // Moves the item's binding out of its override's bindings into its switched-off ones (off) or
    // back to its place (on); false when the item edits no binding of the row's overrides.
    bool switchBinding(CategoryPropertyItem& row, PropertyItem& item, bool on);
    // The switched-off binding the item edits, or null.
    slicer::SwitchedOffBinding* switchedOffBindingOf(const PropertyItem& item) const;
    // The override binding an item edits: the object of its value binding's target, or null.
    static TarnBinding* editedBinding(const PropertyItem* item);
    void populateOverrides(slicer::SlicerOverrides& overrides, const QString* strategyFilter,
                           const QString* strategyName);
    CategoryPropertyItem* createCategoryPropertyItem(const RecordPtr& record, slicer::SlicerOverrides& overrides);
    PropertyItem* createPropertyItem(TarnBinding& binding) const;
    // An item that reads its binding shows the reset button where its value is not its default, as
    // an item given a value does.
    static void offerResetWhereChanged(PropertyItem& item);
    // The factor of a linked value defaults to 1 (100 %: the linked value as it is).
    static void defaultToWholeFactor(PropertyItem& item);
    RecordPtr getCategory(unsigned uid, const QString& strategy, const QString& name, bool isProtected);
    void appendRows(const DynamicArray<RecordPtr>& records, slicer::SlicerOverrides& overrides, bool open);
    bool removeCategoryItem(CategoryPropertyItem* row);
    // Deletes the items made for a record that gets no row.
    void dropEntries(Record& record);
    void removeCategory(unsigned uid);
    // A combo over the binding sources (those of the item's value type, all without an item) whose
    // row of chosenPath, if given, is chosen.
    ComboTree* createSourceComboTree(QObject& parent, slicer::SlicerOverrides& overrides, PropertyItem* item,
                                     std::optional<std::string> chosenPath = std::nullopt) const;
    bool addBindingCore(slicer::SlicerOverrides& list, CategoryPropertyItem* category, PropertyItem* item,
                        const std::string& path);
    // An area-processor group with a binding per field, appended to the row.
    bool addBindingGroup(slicer::SlicerOverrides& list, CategoryPropertyItem* row,
                         slicer::SlicerParamsOverride& override, const BindingPresentationDataGroup& entry,
                         const std::string& path);
    // The row's group named path with its field bindings; false when the row holds no such group.
    bool removeBindingGroup(CategoryPropertyItem* row, slicer::SlicerParamsOverride& override,
                            const BindingPresentationDataGroup& entry, const std::string& path);
    void setConditionManager();
    const slicer::FdmPrinter<float>* activePrinter() const;
    // The binding manager of a row whose override names no area offers, below a parameter that the
    // strategy sets per area, one entry per such area (see AreaEntryMark).
    // The row's override when it takes area entries: one of the person's, on the live strategy.
    const slicer::SlicerParamsOverride* areaEntriesOwner(unsigned uid) const;
    slicer::SlicerParamsOverride* areaOverrideOf(const slicer::SlicerParamsOverride& owner, const std::string& area) const;
    void addAreaEntries(BindingTreeDataObject& root, unsigned uid) const;
    // The binding of an area entry's path added to (or removed from) the override of the row's
    // condition and that area; false when the key is no area entry's or nothing changed.
    bool addAreaBinding(const Record& record, const std::string& key);
    bool removeAreaBinding(const Record& record, const std::string& key);

    // Marks every value of the person's overrides that another of them sets in the same place and
    // prints over it (see AreaRankCompanions::printsOver: mostly one lower in the list) with the
    // warning that names the row whose value prints.
    void markValuesPrintedOver();
    // The item of a new binding starts at the value the live strategy prints for the path where the
    // override acts (the Prepare page's editor; elsewhere it keeps the dictionary's start), and in
    // one of the person's overrides that is also its default, the value its reset button sets.
    void showPrintedValue(PropertyItem& item, const slicer::SlicerOverrides& list,
                          const slicer::SlicerParamsOverride& override, const std::string& path) const;
    // The items of the override's constant values (item and path) take the values the live
    // strategy prints where it acts as their defaults, as showPrintedValue gives them when ticked:
    // in one of the person's overrides of the live strategy, for numbers and switches; the others
    // keep the dictionary's.
    // The pass reads the list once for all overrides of one population (made when first needed).
    void takePrintedDefaults(const slicer::SlicerOverrides& list, const slicer::SlicerParamsOverride& override,
                             const std::vector<std::pair<PropertyItem*, std::string>>& items,
                             std::optional<PrintedDefaults::Pass>& pass) const;
    // Every shown item of a constant value takes the printed value as its default anew, since an
    // edit of one override may change what prints where another acts: the rows show the reset
    // buttons as rows built anew on the list do. Read values are kept (PrintedDefaults), so only
    // what the edit changed is read again.
    void refreshPrintedDefaults();
    // Whether the override's values default to what the strategy prints (see takePrintedDefaults).
    bool defaultsToPrintedValues(const slicer::SlicerOverrides& list, const slicer::SlicerParamsOverride& override) const;
    // The item's default when its binding is a constant again: the printed value or the dictionary's.
    void takeConstantDefault(PropertyItem& item, const slicer::SlicerParamsOverride& override) const;
    void showMessage(const QString& title, const QString& text) const;
    DynamicArray<SequenceId::Entry> registryStrategies() const;
    // The override a row's uid names in the bound list, or null.
    slicer::SlicerParamsOverride* findOverride(unsigned uid) const;
    // The rows that hold the override take its new condition's name and area type (their items stay).
    void renameRows(int uid, const QString& name, const std::string& areaTypeName);
    // The row's binding manager tree, made when the manager first opens: the parameters relevant to
    // the record's area type, those named bound ticked.
    void setBindingTree(ComboTree& tree, const Record& record, const QStringList& bound) const;
    int rowIndexOf(const CategoryPropertyItem* row) const;

    int mConfigFlags;
    OverridesEditorContext mContext;
    std::unique_ptr<slicer::SlicerParamsOverride> mEditedOverride;
    ConditionManager* mConditionManager = nullptr;
    slicer::SlicerOverrides* mOverrides = nullptr;
    bool mNotifyItemHover = false;
    // What init was given, for rebuild.
    std::optional<QString> mInitFilter;
    std::optional<QString> mInitName;
    QStringList mStrategies;
    DynamicArray<RecordPtr> mCategories;
    DynamicArray<CategoryPropertyItem*> mContainer;
    // The record of each row, in row order (a record lives as long as a row refers to it).
    DynamicArray<RecordPtr> mRowRecords;
    std::uint64_t mListEpoch = 0;
    // How deep the edits being made nest (0: none is being made).
    int mEditDepth = 0;
    // The list as the last step, bind or restore left it, when edits are undone.
    OverridesSnapshot mRecorded;
    // The printed values read for the defaults, kept while what they depend on stays.
    mutable PrintedDefaults mPrintedDefaults;
};

} // namespace tarn::app
