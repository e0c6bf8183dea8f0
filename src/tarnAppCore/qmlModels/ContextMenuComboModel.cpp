/*
 * Links a combo box to its data provider: the provider holds the items and the selected position,
 * and this model passes them to QML as rows and sends the user's choice back. Preparing the menu
 * runs onActivated, which rebuilds the items and picks the one for the selected objects. A click
 * runs onItemSelected, which applies the item's setting or starts adding a colour. On the dialog
 * path the objects' colours are remembered before the first preview and put back when the dialog
 * is accepted or cancelled.
 */
#include "tarnAppCore/qmlModels/ContextMenuComboModel.h"

#include "tarnAppCore/files/ColorUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/qmlModels/ComboModelDataProvider.h"
#include "tarnAppCore/qmlModels/ContextMenuComboItem.h"

namespace tarn::app {

namespace {

bool isContourKind(const ProjectObject& object)
{
    return matchesKinds(object.objectType(), ProjectObjectType::ContourContainer | ProjectObjectType::Contour);
}

} // namespace

ContextMenuComboModel::ContextMenuComboModel(QObject& parent, ApplicationServices& services,
                                             ComboModelDataProvider& provider)
    : QAbstractListModel(&parent), mServices(services), mProvider(provider)
{
    // The default colour source, used until setNextColorSource replaces it; it is asked only when
    // a colour is added without the dialog.
    mNextColor = [] {
        const glm::vec4 next = ColorUtils::nextColor();
        return QColor::fromRgbF(next.r, next.g, next.b);
    };
}

ContextMenuComboModel::~ContextMenuComboModel()
{
    mProvider.clear();
}

int ContextMenuComboModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mProvider.items().size());
}

QVariant ContextMenuComboModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    ContextMenuComboItem* item = mProvider.items()[static_cast<std::size_t>(index.row())];
    if (role == ComboItemRole)
        return QVariant::fromValue(static_cast<QObject*>(item));
    if (role == NameRole)
        return item->text();
    return {};
}

// Refuses every write; a choice reaches the objects through onItemSelected instead.
bool ContextMenuComboModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

Qt::ItemFlags ContextMenuComboModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    return Qt::ItemIsEditable;
}

QHash<int, QByteArray> ContextMenuComboModel::roleNames() const
{
    return {{ComboItemRole, "comboItemRole"}, {NameRole, "nameRole"}};
}

void ContextMenuComboModel::setShowColorDialog(bool show)
{
    if (mShowColorDialog == show)
        return;
    mShowColorDialog = show;
    Q_EMIT showColorDialogChanged(show);
}

int ContextMenuComboModel::selectedItemIndex() const
{
    return mProvider.selectedIndex();
}

ContextMenuComboItem* ContextMenuComboModel::selectedItem() const
{
    return mProvider.selectedItem();
}

QVariant ContextMenuComboModel::selectedItemVariant() const
{
    return QVariant::fromValue(static_cast<QObject*>(mProvider.selectedItem()));
}

void ContextMenuComboModel::initModel()
{
    // Read before the items are regenerated, because the provider's selected position may be
    // different afterwards.
    const int remembered = mProvider.selectedIndex();
    beginResetModel();
    mProvider.regenerateItems();
    const auto& items = mProvider.items();
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->setIndex(createIndex(static_cast<int>(i), 0));
    endResetModel();
    // If 5 items shrink to 3, a remembered 4 is no longer a row and the provider's own position
    // stands; a remembered 2 still is one and is set again if the provider now reports another.
    if (remembered >= 0 && static_cast<std::size_t>(remembered) < items.size()
        && remembered != mProvider.selectedIndex()) {
        mProvider.setSelectedIndex(remembered);
        Q_EMIT selectedItemIndexChanged(remembered);
    }
}

void ContextMenuComboModel::onActivated()
{
    // The rebuild comes first, so that the flags are cleared and the value is looked up on the new
    // list.
    initModel();
    for (ContextMenuComboItem* item : mProvider.items())
        item->setSelected(false);
    setSelectedItem(mProvider.selectedItemForProjectObjects(chosenObjects()));
}

void ContextMenuComboModel::setSelectedItem(ContextMenuComboItem* item)
{
    if (item == mProvider.selectedItem())
        return;
    // The provider may refuse the item; no signal is sent then, since the shown value did not
    // change.
    if (!mProvider.setSelectedItem(item))
        return;
    Q_EMIT selectedItemChanged(QVariant::fromValue(static_cast<QObject*>(item)));
    Q_EMIT selectedItemIndexChanged(mProvider.selectedIndex());
}

void ContextMenuComboModel::setSelectedItemIndex(int index)
{
    if (index == mProvider.selectedIndex() || index < 0 || index >= rowCount())
        return;
    mProvider.setSelectedIndex(index);
    Q_EMIT selectedItemIndexChanged(index);
}

// The first pass drops projects and notes whether anything but contours remains; the second drops
// the contours only in that case. A project, two contours and one object of another kind give that
// one object; a project and two contours give both contours.
ProjectObjectSet ContextMenuComboModel::filterSelection(const ProjectObjectSet& objects)
{
    ProjectObjectSet kept;
    bool anyOther = false;
    for (ProjectObject* object : objects) {
        if (matchesKinds(object->objectType(), ProjectObjectType::Project))
            continue;
        kept.insert(object);
        anyOther = anyOther || !isContourKind(*object);
    }
    if (!anyOther)
        return kept;
    ProjectObjectSet others;
    for (ProjectObject* object : kept)
        if (!isContourKind(*object))
            others.insert(object);
    return others;
}

ProjectObjectSet ContextMenuComboModel::chosenObjects() const
{
    // Without an active project the set is empty, so a choice made then has no object to change.
    const ProjectBase* project = mServices.project();
    return project != nullptr ? filterSelection(project->flattenSelection(AllKinds)) : ProjectObjectSet();
}

bool ContextMenuComboModel::onItemSelected(int index)
{
    if (index < 0 || index >= rowCount())
        return false;
    ContextMenuComboItem* item = mProvider.items()[static_cast<std::size_t>(index)];
    // Choosing the item that is already selected applies nothing again.
    if (item->selected())
        return false;
    switch (item->type()) {
    case ContextMenuComboItem::ItemNotSet:
    case ContextMenuComboItem::ItemFactory:
    case ContextMenuComboItem::ItemUser:
        onActionSelectItem(item);
        return true;
    case ContextMenuComboItem::ItemAddNew:
        return onActionAddSetting();
    // Display-only entries: choosing one applies nothing to the objects.
    case ContextMenuComboItem::ItemDifferentValues:
    case ContextMenuComboItem::ItemHiddenValue:
        break;
    }
    return true;
}

void ContextMenuComboModel::onActionSelectItem(ContextMenuComboItem* item)
{
    setSelectedItem(item);
    if (item == nullptr)
        return;
    // The objects are collected again at this point, so the setting goes to the selection as it is
    // now, not as it was when the menu was prepared.
    mProvider.apply(chosenObjects(), item->settingName().toStdString());
}

bool ContextMenuComboModel::onActionAddSetting()
{
    if (!mUseColorDialog) {
        const QColor color = mNextColor();
        addItem(static_cast<float>(color.redF()), static_cast<float>(color.greenF()), static_cast<float>(color.blueF()));
        const auto& items = mProvider.items();
        // Relies on the provider placing a new colour just before its last item: in a list of 6
        // the new one is at position 4. A list shorter than 2 has no such position.
        if (items.size() >= 2)
            onActionSelectItem(items[items.size() - 2]);
        return false;
    }
    // The snapshot is taken before the dialog shows, so no preview colour can end up in it.
    rememberPreviewedColors();
    setShowColorDialog(true);
    return true;
}

void ContextMenuComboModel::addItem(float red, float green, float blue)
{
    mProvider.addItem(red, green, blue);
    // The provider must hold the new colour before the rebuild. Item pointers taken earlier should
    // not be used after this call.
    initModel();
}

void ContextMenuComboModel::rememberPreviewedColors()
{
    // Only the first call of a dialog takes the snapshot. If a red object is previewed green and
    // then blue, the second call returns here and red stays the remembered colour.
    if (mPreviewing)
        return;
    mPreviewing = true;
    mPreviewed.clear();
    if (ProjectBase* project = mServices.project())
        for (ProjectObject* object : project->selection(AllKinds))
            mPreviewed.push_back(PreviewedObject{ProjectObjectGuard(object), object->colors()});
}

void ContextMenuComboModel::restorePreviewedColors()
{
    // An object whose guard gives null is skipped, so the others still get their colours back.
    for (const PreviewedObject& previewed : mPreviewed)
        if (ProjectObject* object = previewed.object.get()) {
            // The stored set goes back first, then its current colour through setColor, the same
            // call the preview painted with.
            object->setColors(previewed.colors);
            object->setColor(previewed.colors.currentColor);
        }
    mPreviewed.clear();
    // Lets the next preview take a fresh snapshot.
    mPreviewing = false;
}

void ContextMenuComboModel::setPreviewColor(const QColor& color)
{
    // Does nothing when the snapshot exists; it covers a preview that arrives without
    // onActionAddSetting having run first.
    rememberPreviewedColors();
    const glm::vec4 shown(static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                          static_cast<float>(color.blueF()), static_cast<float>(color.alphaF()));
    for (const PreviewedObject& previewed : mPreviewed)
        if (ProjectObject* object = previewed.object.get())
            object->setColor(shown);
}

void ContextMenuComboModel::onColorDialogColorPreviewChanged(QColor color)
{
    setPreviewColor(color);
}

void ContextMenuComboModel::onColorDialogAccepted(QColor color)
{
    setShowColorDialog(false);
    // The step recorded below starts from the colours the objects had before the preview.
    restorePreviewedColors();
    addItem(static_cast<float>(color.redF()), static_cast<float>(color.greenF()), static_cast<float>(color.blueF()));
    const auto& items = mProvider.items();
    if (items.size() >= 2)
        onActionSelectItem(items[items.size() - 2]);
}

void ContextMenuComboModel::onColorDialogCanceled()
{
    setShowColorDialog(false);
    // Each object gets its own colour back, whatever the combo shows (a mixed selection included).
    restorePreviewedColors();
}

QStringList ContextMenuComboModel::itemNames() const
{
    QStringList names;
    for (ContextMenuComboItem* item : mProvider.items())
        names.append(item->text());
    return names;
}

} // namespace tarn::app
