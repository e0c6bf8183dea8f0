#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/Signal.h"
#include "tarnAppCore/project/PageType.h"

namespace tarn::app {

// What the window shows for one of its pages: the display name, whether the page is the active
// one, and the models its menu, ribbon and project tree show. The menu, ribbon and tree models
// come with their own classes; until then the accessors give a null object.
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
};

} // namespace tarn::app
