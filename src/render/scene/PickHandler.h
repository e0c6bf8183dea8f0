#pragma once

#include "core/LazySignal.h"

namespace tarn::_3d {

template <typename T>
struct PickEvent;

// The signals through which pick events reach a model. The view hands each event to the picked
// model's handler, then to its ancestors' until a subscriber marks it accepted; entering and
// leaving the view reach every ancestor. Copying a handler copies its connections, so that the
// copy calls the same subscribers.
template <typename T>
struct PickHandler {
    using NoticeSignal = LazySignal<void()>;
    using EventSignal = LazySignal<void(PickEvent<T>&)>;

    NoticeSignal mouseEnter;
    NoticeSignal mouseLeave;
    EventSignal mouseHoverEnter;
    EventSignal mouseHoverLeave;
    EventSignal mouseHoverMove;
    // A move with a button held, once the pointer left the drag threshold.
    EventSignal mouseMove;
    EventSignal mousePress;
    EventSignal mouseRelease;
    // A release without a drag since the press.
    EventSignal mouseClick;
    EventSignal mouseDoubleClick;
    EventSignal mouseWheel;
};

} // namespace tarn::_3d
