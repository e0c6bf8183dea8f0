#include "render/scene/params/PassParams.h"

#include <algorithm>
#include <stdexcept>

#include "render/scene/params/PassParamsImpl.h"
#include "render/scene/techniques/TechniqueParams.h"

namespace tarn::_3d {

PassParams::~PassParams()
{
    destroyed(this);
}

void PassParams::addHolder(TechniqueParams* holder)
{
    if (holder == nullptr || holder == mHolder
        || std::find(mMoreHolders.begin(), mMoreHolders.end(), holder) != mMoreHolders.end())
        return;
    if (mHolder == nullptr)
        mHolder = holder;
    else
        mMoreHolders.push_back(holder);
}

void PassParams::removeHolder(TechniqueParams* holder)
{
    if (holder == mHolder) {
        mHolder = nullptr;
        return;
    }
    mMoreHolders.erase(std::remove(mMoreHolders.begin(), mMoreHolders.end(), holder), mMoreHolders.end());
}

void PassParams::announceChange()
{
    changed(this);
    // A holder may let go of the block while it hears of the change: the lists are read afresh
    // at each step, so no holder that left is called.
    if (TechniqueParams* first = mHolder)
        first->onPassParamsChanged(this);
    for (std::size_t k = 0; k < mMoreHolders.size(); ++k)
        mMoreHolders[k]->onPassParamsChanged(this);
}

namespace detail {

void throwUnknownParameter(const std::string& name)
{
    throw std::invalid_argument("There is no technique parameter named \"" + name + "\".");
}

void throwRepeatedParameter(const std::string& name)
{
    throw std::logic_error("Pass parameter \"" + name + "\" appears more than once.");
}

} // namespace detail

} // namespace tarn::_3d
