#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/Signal.h"
#include "tarnAppCore/project/PageType.h"

namespace tarn::app {

class MenuModel;
class RibbonModel;

// What the window shows for one of its pages: the display name, whether the page is the active
// one, and the models its menu, ribbon and project tree show. The menu model is the application
// menu that the three pages share (not owned); the ribbon is the page's own (a child of the page),
// active while the page is. The project tree model is the one the three pages share (not owned;
// null until it is set).
class Page : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    Page(PageType::Type pageType, const QString& name, QObject* parent);

    PageType::Type pageType() const { return mPageType; }
    const QString& name() const { return mName; }
    bool active() const { return mActive; }

    // A change is stored, announced to QML (activeChanged), then to the activation signal.
    void setActive(bool active);
    void setName(const QString& name);
    void setMenuModel(MenuModel* model) { mMenuModel = model; }
    void setRibbonModel(RibbonModel* ribbon) { mRibbonModel = ribbon; }
    RibbonModel* ribbon() const { return mRibbonModel; }
    void setTreeViewModel(QObject* model) { mTreeViewModel = model; }

    Q_INVOKABLE QVariant menuModel() const;
    Q_INVOKABLE QVariant ribbonModel() const;
    Q_INVOKABLE QVariant treeViewModel() const;

    // Every change of active, for observers outside QML.
    Signal<void(bool)> activation;

Q_SIGNALS:
    void nameChanged(QString name);
    void activeChanged(bool active);

private:
    QString mName;
    bool mActive = false;
    PageType::Type mPageType;
    MenuModel* mMenuModel = nullptr;
    RibbonModel* mRibbonModel = nullptr;
    QObject* mTreeViewModel = nullptr;
};

} // namespace tarn::app
