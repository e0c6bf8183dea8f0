#pragma once

#include "tarnAppCore/application/SelectionEditing.h"

namespace tarn::app {

class ApplicationServices;

// The edit commands' target in the running program: the selection of the page on screen, judged
// by the services' selection capabilities when asked, and changed by their project operations
// (each change one undoable step).
class ProjectSelectionEditing : public SelectionEditing {
public:
    explicit ProjectSelectionEditing(ApplicationServices& services) : mServices(services) {}

    bool copyable() const override;
    bool deletable() const override;
    void copySelectedToClipBoard() override;
    void cutSelectedToClipBoard() override;
    void pasteSelectedFromClipboard() override;
    void removeSelected() override;

private:
    ApplicationServices& mServices;
};

} // namespace tarn::app
