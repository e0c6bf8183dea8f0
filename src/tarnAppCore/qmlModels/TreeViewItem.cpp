/*
 * Stands between a project object and the delegate that draws its row. Name, expansion and
 * selection are read from the object at each call, while visibility, icon, colour and the other
 * row states are copies kept here and compared before a change is announced. Edits from the row go
 * to the object first and are signalled afterwards; changes made elsewhere come in through
 * takeVisibility and announceName. The object must outlive the row, which holds a plain reference
 * to it.
 */
#include "tarnAppCore/qmlModels/TreeViewItem.h"

#include "tarnAppCore/project/ObjectNameGenerator.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/qmlModels/AppEnums.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

TreeViewItem::TreeViewItem(QObject* parent, ProjectObject& object, int indentation, const QColor& colour, int iconType)
    : QObject(parent), mObject(object), mIconBgColor(colour), mIconType(iconType), mIndentation(indentation),
      mVisible(object.visible())
{
    // Other kinds keep the member defaults: item type 0, not removed, printable.
    if (object.objectType() != ProjectObjectType::Reference)
        return;
    mItemType = static_cast<int>(ProjectTreeItemType::TreeItem_Reference);
    if (const auto* reference = dynamic_cast<const ProjectObjectReference*>(&object)) {
        mRemovedFlag = reference->hasRemovedFlag();
        // A manual copy anywhere on the path to the root marks the row as user created, not only
        // one at this reference itself.
        if (reference->hasManualCopyInPathToRoot())
            mItemType = static_cast<int>(ProjectTreeItemType::TreeItem_UserCreated);
    } else {
        mRemovedFlag = object.hasRemovedFlag();
    }
    // A reference prints when the object it refers to does; without a referred object the row
    // stays printable.
    if (const ProjectObject* referred = object.referredObject())
        mPrintable = referred->printable();
}

bool TreeViewItem::expanded() const
{
    return mObject.expanded();
}

bool TreeViewItem::selected() const
{
    return mObject.selected();
}

QString TreeViewItem::name() const
{
    return QString::fromStdString(mObject.name());
}

QString TreeViewItem::displayName() const
{
    // The suffixes are for display only and never reach name(), which is what renaming edits. A
    // printer "P1" with auto packing and no slicing result reads "P1 [A] (not sliced)"; a manually
    // copied reference "Part" reads "Part *_c".
    switch (mObject.objectType()) {
    case ProjectObjectType::Project: return QStringLiteral("Project");
    case ProjectObjectType::Printer: {
        QString text = name();
        const auto* printer = dynamic_cast<const PrinterObject*>(&mObject);
        if (printer != nullptr && printer->autoPacking())
            text += QStringLiteral(" [A]");
        if (printer != nullptr && printer->gcodeNote() == PrinterObject::GCodeNote::NothingToPrint)
            text += QStringLiteral(" (nothing to print)");
        if (printer != nullptr && printer->gcodeNote() == PrinterObject::GCodeNote::NotSliced)
            text += QStringLiteral(" (not sliced)");
        return text;
    }
    case ProjectObjectType::Reference: {
        QString text = name() + QStringLiteral(" *");
        if (const auto* reference = dynamic_cast<const ProjectObjectReference*>(&mObject);
            reference != nullptr && reference->isManualCopy())
            text += QStringLiteral("_c");
        return text;
    }
    default: return name();
    }
}

void TreeViewItem::setIndentation(int indentation)
{
    if (mIndentation == indentation)
        return;
    mIndentation = indentation;
    Q_EMIT indentationChanged(mIndentation);
}

void TreeViewItem::setExpanded(bool expanded)
{
    // Compared with the object's flag, as the row keeps no copy; a change made directly on the
    // object is not announced from here.
    if (mObject.expanded() == expanded)
        return;
    mObject.setExpanded(expanded);
    Q_EMIT expandedChanged(expanded);
}

void TreeViewItem::setHidden(bool hidden)
{
    if (mHidden == hidden)
        return;
    mHidden = hidden;
    Q_EMIT hiddenChanged(mHidden);
}

void TreeViewItem::setVisible(bool visible)
{
    if (mVisible == visible)
        return;
    // The wanted value is not stored: takeVisibility reads back what the object reports, so an
    // object that refuses the change leaves the row as it was. If the object's own signal has
    // already updated the row, the second call finds no difference and stays silent.
    mObject.setVisible(visible);
    takeVisibility();
}

void TreeViewItem::takeVisibility()
{
    const bool shown = mObject.visible();
    if (shown == mVisible)
        return;
    mVisible = shown;
    Q_EMIT visibleChanged(mVisible);
}

void TreeViewItem::announceName()
{
    // There is no old value to compare with, as the object already holds the new name; both texts
    // are announced unconditionally.
    Q_EMIT nameChanged(name());
    Q_EMIT displayNameChanged(displayName());
}

void TreeViewItem::setSelected(bool selected)
{
    // An object that is not selectable is left alone, for deselecting as well. There is no
    // comparison with the current state here; the model's setData makes it before calling.
    if (!mObject.selectable())
        return;
    mObject.setSelected(selected);
    Q_EMIT selectedChanged(selected);
}

void TreeViewItem::setHighlighted(bool highlighted)
{
    if (mHighlighted == highlighted)
        return;
    mHighlighted = highlighted;
    // The row's copy guards against repeats, and the object is told too so that it can follow the
    // highlight.
    mObject.setHighlighted(highlighted);
    Q_EMIT highlightedChanged(mHighlighted);
}

void TreeViewItem::normaliseName()
{
    // Goes through setName only on a difference, so a name that is already unique causes no
    // signals.
    const std::string unique = ObjectNameGenerator::resolveName(mObject);
    if (unique != mObject.name())
        setName(QString::fromStdString(unique));
}

void TreeViewItem::setRename(bool rename)
{
    if (mRename == rename)
        return;
    // Runs before the flag changes, so listeners to renameChanged already see the unique name and,
    // on leaving, the selected object. An object without a parent project skips the selection.
    normaliseName();
    if (!rename)
        if (ProjectBase* project = mObject.parentProject())
            project->setSelectedObject(&mObject);
    mRename = rename;
    Q_EMIT renameChanged(mRename);
}

void TreeViewItem::setName(const QString& name)
{
    const std::string text = name.toStdString();
    if (text == mObject.name())
        return;
    // The object is written before the signals, because displayName() builds its text from the
    // object's current name.
    mObject.setName(text);
    Q_EMIT nameChanged(name);
    Q_EMIT displayNameChanged(displayName());
}

void TreeViewItem::setIndex(const QModelIndex& index)
{
    if (mIndex == index)
        return;
    mIndex = index;
    Q_EMIT indexChanged(mIndex);
}

void TreeViewItem::setRemovedFlag(bool removed)
{
    if (mRemovedFlag == removed)
        return;
    mRemovedFlag = removed;
    Q_EMIT removedFlagChanged(mRemovedFlag);
}

void TreeViewItem::setPrintable(bool printable)
{
    if (mPrintable == printable)
        return;
    // Changes the row's copy only; the project object is not written.
    mPrintable = printable;
    Q_EMIT printableChanged(mPrintable);
}

void TreeViewItem::setIconBgColor(const QColor& colour)
{
    if (mIconBgColor == colour)
        return;
    mIconBgColor = colour;
    Q_EMIT iconBgColorChanged(mIconBgColor);
}

void TreeViewItem::setItemType(int type)
{
    if (mItemType == type)
        return;
    mItemType = type;
    Q_EMIT itemTypeChanged(mItemType);
}

void TreeViewItem::setIconType(int type)
{
    if (mIconType == type)
        return;
    // The type is computed by the model, which sets it again when the object's role changes.
    mIconType = type;
    Q_EMIT iconTypeChanged(mIconType);
}

} // namespace tarn::app
