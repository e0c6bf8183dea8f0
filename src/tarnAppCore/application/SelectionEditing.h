#pragma once

namespace tarn::app {

// What the copy, cut, paste and delete commands of the application act on: the flags of the
// project's selection and the project operations that change it. The project operations install
// one; without it those four commands do nothing.
class SelectionEditing {
public:
    virtual ~SelectionEditing() = default;
    virtual bool copyable() const = 0;
    virtual bool deletable() const = 0;
    virtual void copySelectedToClipBoard() = 0;
    virtual void cutSelectedToClipBoard() = 0;
    virtual void pasteSelectedFromClipboard() = 0;
    virtual void removeSelected() = 0;
};

} // namespace tarn::app
