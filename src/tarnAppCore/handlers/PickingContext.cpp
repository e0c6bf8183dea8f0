/*
 * Keeps one program-wide context in a function-local static, built on first use; installing
 * assigns over it, so references from current() see the new content.
 */
#include "tarnAppCore/handlers/PickingContext.h"

#include <utility>

namespace tarn::app {

namespace {

PickingContext& installed()
{
    static PickingContext context;
    return context;
}

} // namespace

const PickingContext& PickingContext::current()
{
    return installed();
}

void PickingContext::install(PickingContext context)
{
    installed() = std::move(context);
}

void PickingContext::uninstall()
{
    installed() = PickingContext();
}

} // namespace tarn::app
