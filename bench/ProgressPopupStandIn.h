#pragma once

#include <QObject>

#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"

// The window's progress popup reports itself visible as it opens, within the show call (its
// visibility is bound to the popup's state). A benchmark has no window: this stands in for it, or
// every task would first wait for the popup's timeout.
inline void standInForProgressPopup(tarn::app::AsyncTaskProgressBar& popup)
{
    QObject::connect(&popup, &tarn::app::AsyncTaskProgressBar::showProgressChanged, &popup, [&popup](bool showing) {
        if (showing)
            popup.onPopupBecameVisible();
    });
}
