#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <QObject>
#include <QString>

#include "core/DynamicArray.h"

namespace tarn::app {

class ProjectObject;
class ProjectObjectGuard;

// One recorded change of the project that can be undone and redone. Whoever changes the project
// applies the change itself and appends the record to the undo engine's pending group.
class UndoOperation : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
public:
    UndoOperation() : QObject(nullptr), mSerial(nextSerial()) {}
    ~UndoOperation() override = default;

    // A number no other operation of the process has, also not one made later at the same
    // address: what tells the step on top of the stack from an earlier one.
    std::uint64_t serial() const { return mSerial; }

    virtual void undo() {}
    virtual void redo() {}
    // The kind of operation ("Move", "Transformation").
    virtual QString name() const = 0;
    // The text shown for this undo step.
    virtual QString displayName() const = 0;
    // Frees what releasable() reported; called just before the operation is deleted with its
    // stack. onUndoStack: the change is in effect (true) or has been undone (false).
    virtual void release(bool onUndoStack) { (void)onUndoStack; }
    virtual bool releasable(bool onUndoStack) const
    {
        (void)onUndoStack;
        return false;
    }
    // An estimate of the memory held (1 small, 100 large).
    virtual int weight() const { return 1; }
    // The object the operation concerns, for the release selection; null when none.
    virtual ProjectObject* targetObject() const { return nullptr; }
    // A one-line description ending in a newline, for debugging.
    virtual std::string dumpInfo() const { return {}; }

Q_SIGNALS:
    void nameChanged(QString name);
    void displayNameChanged(QString displayName);

protected:
    // True while every guarded object is there (or none was ever given); otherwise logs a warning
    // with this operation's display name and the lost object's name, and the caller does nothing.
    bool targetsPresent(std::initializer_list<const ProjectObjectGuard*> guards) const;

private:
    static std::uint64_t nextSerial()
    {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
    const std::uint64_t mSerial;
};

// The operations of one user action, undone last first and redone in order. Owns them. Undoing or
// redoing it on another page switches back to the page it was made on.
class UndoOperationGroup : public UndoOperation {
    Q_OBJECT
public:
    UndoOperationGroup(const QString& name, const QString& displayName);
    ~UndoOperationGroup() override;

    // Appends the operation; the group takes ownership.
    void push_back(UndoOperation* operation);
    bool empty() const { return mOperations.empty(); }
    const DynamicArray<UndoOperation*>& operations() const { return mOperations; }
    // The page project type that was active when the group was made (-1 without one).
    int projectType() const { return mProjectType; }
    // Stores the text and emits displayNameChanged when it differs.
    void setDisplayName(const QString& displayName);
    DynamicArray<UndoOperation*> flattenOperations(bool onlyTargeted, bool onUndoStack) const;

    void undo() override;
    void redo() override;
    QString name() const override { return mName; }
    QString displayName() const override { return mDisplayName; }
    void release(bool onUndoStack) override;
    bool releasable(bool onUndoStack) const override;
    std::string dumpInfo() const override;

private:
    void returnToPage() const;

    DynamicArray<UndoOperation*> mOperations;
    QString mName;
    QString mDisplayName;
    int mProjectType = -1;
};

// An operation that swaps stored and live state, so that one call undoes and the next redoes.
class SelfReversingUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    void undo() override;
    void redo() override;
    virtual void undoAndReverse() = 0;

protected:
    bool mUndoSuitable = true;
};

} // namespace tarn::app
