/*
 * Fills a wizard page with a sorted tree of template names under their manufacturers, keeps one of
 * them selected, and turns that one into a new entry of the store. activate() builds the tree and
 * updateListItems() picks the starting selection, which passes through setSelectedItem() just as a
 * click does. The selection is held as a name, not as a node, and is looked up in the tree again
 * when it is needed. Making an entry runs from createInstanceFromVariant() to
 * createSettingInstance(), which checks the name, resolves the template reference and asks the
 * store for the copy. The refusal text doubles as state: okAccepted() is true while it is empty.
 */
#include "tarnAppCore/settingsPages/NewSettingPageModelBase.h"

#include "core/log.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settingsPages/SettingsDataObject.h"

namespace tarn::app {

namespace {

// The template's id, and with a variant text the id of the variant it names.
std::string templateReference(AppSettings& settings, AppSettingType type, const std::string& name,
                              const std::string& variant, const WizardPageModel& page)
{
    switch (type) {
    case AppSettingType::Printer:
        return settings.printerTemplates.hasSetting(name) ? settings.printerTemplates.getSettingByName(name).id()
                                                          : std::string();
    case AppSettingType::Bed:
        return settings.bedTemplates.hasSetting(name) ? settings.bedTemplates.getSettingByName(name).id()
                                                      : std::string();
    // The variant arrives as the text shown for it, so each diameter is formatted with the page's
    // own numberToString() before comparing. With template id "E1", a diameter shown as "0.4" and
    // variant id "V2", the text "0.4" gives "E1/V2".
    case AppSettingType::Extruder: {
        if (!settings.extruderTemplates.hasSetting(name))
            return {};
        const auto& extruder = settings.extruderTemplates.getSettingByName(name);
        const auto* owner = dynamic_cast<const SettingsWizardPageModel*>(&page);
        for (const auto& option : extruder.variants)
            if (owner != nullptr && owner->numberToString(option.diameter).toStdString() == variant)
                return extruder.id() + "/" + option.variantId();
        // A text that matches no variant, an empty one included, falls back to the template
        // itself.
        return extruder.id();
    }
    case AppSettingType::Filament: {
        if (!settings.filamentTemplates.hasSetting(name))
            return {};
        const auto& filament = settings.filamentTemplates.getSettingByName(name);
        // Colour codes are compared as exact strings, so a difference in case is no match and the
        // plain template id is returned.
        for (const auto& option : filament.variants)
            if (option.colorCode == variant)
                return filament.id() + "/" + option.variantId();
        return filament.id();
    }
    default: return {};
    }
}

} // namespace

NewSettingPageModelBase::NewSettingPageModelBase(QObject* parent, SettingsWizard& wizard, AppSettings& settings,
                                                 AppSettingType settingType, WizardPageType type)
    : SettingsWizardPageModel(parent, wizard, settings, settingType, type)
{
}

NewSettingPageModelBase::~NewSettingPageModelBase() = default;

void NewSettingPageModelBase::activate()
{
    // A later activation keeps the tree, and with it the selection and the filter state.
    if (mRoot)
        return;
    mRoot = std::make_unique<SettingsDataObject>("root", nullptr);
    for (const auto& [manufacturer, names] : appSettings().manufacturerSettingsMap(settingType(), true)) {
        auto* group = new SettingsDataObject(manufacturer, nullptr);
        mRoot->addChild(group);
        for (const std::string& name : names)
            group->addChild(new SettingsDataObject(name, nullptr));
    }
    // Sorting precedes updateListItems() because its last fallback takes the first template it
    // meets, which depends on the order of the nodes.
    mRoot->sortAllChildren();
    updateListItems();
}

void NewSettingPageModelBase::updateListItems()
{
    if (!mRoot)
        return;
    // An earlier selection wins over the default one. A name that is not in the tree is cleared,
    // so that the first node with an indentation above zero is taken instead.
    QString wanted = mSelectedName.isEmpty() ? mDefaultSelection : mSelectedName;
    if (findByDisplayName(wanted) == nullptr)
        wanted.clear();
    if (wanted.isEmpty()) {
        const TreeDataObjectBase* first =
            mRoot->findItemBy([](const TreeDataObjectBase& node) { return node.indentation() > 0; });
        if (first != nullptr)
            wanted = first->displayName();
    }
    // In an empty tree nothing is found here, and the selection stays as it was.
    if (SettingsDataObject* node = findByDisplayName(wanted))
        setSelectedItem(node->index());
    // The list holds just the root's direct children, the manufacturers; the templates are reached
    // through them.
    QList<QVariant> data;
    for (TreeDataObjectBase* child : mRoot->children())
        data.push_back(QVariant::fromValue<QObject*>(child));
    setModelData(data);
}

SettingsDataObject* NewSettingPageModelBase::findByDisplayName(const QString& name) const
{
    if (!mRoot || name.isEmpty())
        return nullptr;
    // The match is exact and made on name(), while the selection stores displayName(), so a node
    // can be found again only if the two agree. The root is left out, so the text "root" cannot
    // return it.
    const std::string wanted = name.toStdString();
    return qobject_cast<SettingsDataObject*>(mRoot->findItemBy(
        [&wanted, this](const TreeDataObjectBase& node) { return &node != mRoot.get() && node.name() == wanted; }));
}

SettingsDataObject* NewSettingPageModelBase::selectedListItem() const
{
    return findByDisplayName(mSelectedName);
}

void NewSettingPageModelBase::setSelectedItem(int index)
{
    if (!mRoot)
        return;
    TreeDataObjectBase* chosen = mRoot->findItemBy(
        [index, this](const TreeDataObjectBase& node) { return &node != mRoot.get() && node.index() == index; });
    // An index that no node carries leaves the highlight, the name and the properties unchanged.
    if (chosen == nullptr)
        return;
    // Every row is written, not just the chosen one, which clears the previous highlight in the
    // same pass.
    mRoot->for_each([index](TreeDataObjectBase& node, int) {
        if (auto* row = qobject_cast<SettingsDataObject*>(&node))
            row->setSelected(row->index() == index);
    });
    // The name is set before updateProperties(), because selectedListItem() resolves through it
    // and an override would otherwise see the previous template.
    setSelectedName(chosen->displayName());
    setRefusalText(QString());
    updateProperties(true);
}

void NewSettingPageModelBase::filter(const QString& text)
{
    if (!mRoot)
        return;
    // Everything is hidden first, then each match shows itself and its ancestors. If "pla" matches
    // one template, that template and its manufacturer appear and its other templates stay hidden.
    // A match under a collapsed parent is skipped, and an empty text matches every name.
    mRoot->for_each([](TreeDataObjectBase& node, int) { node.setHidden(true); });
    mRoot->for_each([&text, this](TreeDataObjectBase& node, int) {
        if (!node.displayName().contains(text, Qt::CaseInsensitive) || !node.allParentsExpanded())
            return;
        for (TreeDataObjectBase* shown = &node; shown != nullptr && shown != mRoot.get(); shown = shown->parentNode())
            shown->setHidden(false);
    });
}

void NewSettingPageModelBase::setModelData(const QList<QVariant>& data)
{
    if (mData == data)
        return;
    mData = data;
    Q_EMIT dataChanged();
}

void NewSettingPageModelBase::setSelectedName(const QString& name)
{
    if (mSelectedName == name)
        return;
    mSelectedName = name;
    Q_EMIT selectedNameChanged();
}

void NewSettingPageModelBase::setRefusalText(const QString& text)
{
    if (mRefusalText == text)
        return;
    mRefusalText = text;
    Q_EMIT refusalTextChanged();
}

bool NewSettingPageModelBase::createInstance()
{
    // The base page makes nothing and reports success; false is kept for a refused name.
    return true;
}

bool NewSettingPageModelBase::createInstanceFromVariant(const std::string& variant)
{
    SettingsDataObject* node = selectedListItem();
    // With no template selected there is nothing to make, which does not count as a refusal.
    if (node == nullptr)
        return true;
    // Without a name field the empty name goes on to nameAccepted(), which decides about it.
    const std::string name = mNameEdit != nullptr ? mNameEdit->text().toStdString() : std::string();
    return createSettingInstance(node->name(), variant, name);
}

bool NewSettingPageModelBase::createSettingInstance(const std::string& templateName, const std::string& variant,
                                                    const std::string& newName)
{
    const QString name = QString::fromStdString(newName);
    // The name is checked before the template is looked up, so a refusal leaves the store
    // untouched.
    if (!nameAccepted(name)) {
        setRefusalText(refusalReason(name));
        return false;
    }
    setRefusalText(QString());
    const std::string reference = templateReference(appSettings(), settingType(), templateName, variant, *this);
    // A missing template is logged and still returns true, since false stands for a refused name.
    if (reference.empty()) {
        log::error("No template of the name {} to make {} from", templateName, newName);
        return true;
    }
    const std::string stored = appSettings().createInstanceFromTemplate(settingType(), reference, "", "", newName, true);
    // An empty result means that nothing was stored, so the active setting is changed only when a
    // stored entry is returned.
    if (!stored.empty())
        appSettings().setActSetting(settingType(), stored, true);
    else
        log::error("The template {} cannot be found: nothing was made", reference);
    return true;
}

bool NewSettingPageModelBase::onValidateName(QVariant name)
{
    const QString text = name.toString();
    const bool accepted = nameAccepted(text);
    // An accepted text also clears an earlier refusal, which makes okAccepted() true again.
    setRefusalText(accepted ? QString() : refusalReason(text));
    return accepted;
}

} // namespace tarn::app
