#pragma once

#include <QObject>
#include <QString>

namespace tarn::app {

// What a ribbon entry carries besides its menu item: the group (category) it belongs to, its name
// (unique within a page: the key of its settings and of the lookups by name) and whether it is
// pinned (shown in the band; an unpinned entry is only in its group's popup).
class RibbonItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)

public:
    explicit RibbonItem(QObject& parent) : QObject(&parent) {}

    const QString& category() const { return mCategory; }
    const QString& name() const { return mName; }
    bool pinned() const { return mPinned; }
    void setCategory(const QString& category) { mCategory = category; }
    void setName(const QString& name) { mName = name; }
    void setPinned(bool pinned);

Q_SIGNALS:
    void pinnedChanged(bool pinned);

private:
    QString mCategory;
    QString mName;
    bool mPinned = true;
};

// The ribbon item of an entry, destroyed with it.
class RibbonItemWrapper {
public:
    explicit RibbonItemWrapper(QObject& parent) : mRibbonItem(new RibbonItem(parent)) {}
    virtual ~RibbonItemWrapper() { delete mRibbonItem; }
    RibbonItemWrapper(const RibbonItemWrapper&) = delete;
    RibbonItemWrapper& operator=(const RibbonItemWrapper&) = delete;

    RibbonItem& ribbonItem() const { return *mRibbonItem; }

private:
    RibbonItem* mRibbonItem;
};

class MenuItem;
// The ribbon item an entry carries; null for an entry that is none of the ribbon entries.
RibbonItem* ribbonItemOf(const MenuItem* item);

} // namespace tarn::app
