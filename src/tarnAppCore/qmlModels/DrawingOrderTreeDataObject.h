#pragma once

#include <QStringList>

#include "tarnAppCore/qmlModels/TreeDataObjectBase.h"

namespace tarn::app {

// A node of the drawing-order tree: an area type, or a drawing group whose children are area
// types. Each node can show two icons, each cycling through a list of states. Its name is the area
// type's name as the drawing groups store it; its label is what a person reads for it.
class DrawingOrderTreeDataObject : public TreeDataObjectBase {
    Q_OBJECT
    Q_PROPERTY(QString icon1 READ icon1 NOTIFY icon1Changed)
    Q_PROPERTY(QString icon2 READ icon2 NOTIFY icon2Changed)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)

public:
    DrawingOrderTreeDataObject(std::string name, QString toolTip, TreeDataObjectBase* parent = nullptr);
    // Copies the base fields, the label and the children (deep, each parented to the copy); the
    // icons of the copy start empty.
    DrawingOrderTreeDataObject(const DrawingOrderTreeDataObject& other);

    // The label shown for the node; its name while it has none.
    QString label() const { return mLabel.isEmpty() ? displayName() : mLabel; }
    void setLabel(const QString& label);

    // The icon file name of the current state; empty without icons.
    QString icon1() const;
    QString icon2() const;
    void setIcons1(const QStringList& icons);
    void setIcons2(const QStringList& icons);
    int state1() const { return mState1; }
    int state2() const { return mState2; }

    // Steps to the next icon state, cycling; nothing without icons.
    Q_INVOKABLE void increaseState1();
    Q_INVOKABLE void increaseState2();

Q_SIGNALS:
    void icon1Changed();
    void icon2Changed();
    void labelChanged();

private:
    QString mLabel;
    QStringList mIcons1;
    QStringList mIcons2;
    int mState1 = 0;
    int mState2 = 0;
};

} // namespace tarn::app
