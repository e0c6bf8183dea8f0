/*
 * Keeps the label and the two icon cycles of a tree node and signals when what they show may have
 * changed. A cycle is a list plus a state that indexes it: the setters replace the list, the
 * increase methods step the state, and the getters look the icon up afresh at each call.
 */
#include "tarnAppCore/qmlModels/DrawingOrderTreeDataObject.h"

#include <utility>

namespace tarn::app {

namespace {

QString iconAt(const QStringList& icons, int state)
{
    // A state outside the list gives an empty name, which also covers a node without icons.
    return state >= 0 && state < icons.size() ? icons.at(state) : QString();
}

} // namespace

DrawingOrderTreeDataObject::DrawingOrderTreeDataObject(std::string name, QString toolTip, TreeDataObjectBase* parent)
    : TreeDataObjectBase(std::move(name), std::move(toolTip), parent)
{
}

DrawingOrderTreeDataObject::DrawingOrderTreeDataObject(const DrawingOrderTreeDataObject& other)
    : TreeDataObjectBase(other), mLabel(other.mLabel)
{
    for (const TreeDataObjectBase* child : other.children())
        if (const auto* node = qobject_cast<const DrawingOrderTreeDataObject*>(child))
            addChild(new DrawingOrderTreeDataObject(*node));
}

void DrawingOrderTreeDataObject::setLabel(const QString& label)
{
    if (label == mLabel)
        return;
    mLabel = label;
    Q_EMIT labelChanged();
}

QString DrawingOrderTreeDataObject::icon1() const
{
    return iconAt(mIcons1, mState1);
}

QString DrawingOrderTreeDataObject::icon2() const
{
    return iconAt(mIcons2, mState2);
}

// The state survives a new list: with state 3 and two new icons, icon1() is empty until
// increaseState1() steps to (3 + 1) % 2 = 0.
void DrawingOrderTreeDataObject::setIcons1(const QStringList& icons)
{
    mIcons1 = icons;
    Q_EMIT icon1Changed();
}

void DrawingOrderTreeDataObject::setIcons2(const QStringList& icons)
{
    mIcons2 = icons;
    Q_EMIT icon2Changed();
}

void DrawingOrderTreeDataObject::increaseState1()
{
    // An empty list would make the modulo below divide by zero.
    if (mIcons1.isEmpty())
        return;
    mState1 = (mState1 + 1) % mIcons1.size();
    Q_EMIT icon1Changed();
}

void DrawingOrderTreeDataObject::increaseState2()
{
    if (mIcons2.isEmpty())
        return;
    mState2 = (mState2 + 1) % mIcons2.size();
    Q_EMIT icon2Changed();
}

} // namespace tarn::app
