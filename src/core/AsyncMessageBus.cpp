#include "core/AsyncMessageBus.h"

namespace tarn {

AsyncMessageBus::~AsyncMessageBus()
{
    // Messages still queued are dropped undelivered.
    std::lock_guard lock(mMutex);
    mChannels.clear();
}

} // namespace tarn
