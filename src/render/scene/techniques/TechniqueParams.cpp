/*
 * Registers the set as a holder of its own parameter blocks, so that a change in a block is passed
 * on to the observers of changed. Every constructor ends with follow() and the destructor calls
 * unfollow(); an assignment unfollows the old blocks, replaces the list and follows the new one.
 * Values travel the other way, from offer() into each block's set().
 */
#include "render/scene/techniques/TechniqueParams.h"

#include "core/Assert.h"
#include "core/log.h"

namespace tarn::_3d {

namespace detail {

void reportMissingPass(const std::string& name, const std::type_info& pass, const std::type_info& params)
{
    spdlog::error("trying to set param ({}) of ({}) which is not a pass of ({})", name, pass.name(), params.name());
    reportAssertion("false");
}

} // namespace detail

TechniqueParams::TechniqueParams(std::initializer_list<std::shared_ptr<PassParams>> blocks) : mPassParams(blocks)
{
    TARN_ASSERT_TEXT(blocks.begin() != blocks.end(), "list.begin() != list.end()", "");
    follow();
}

TechniqueParams::TechniqueParams(const TechniqueParams& other)
{
    mPassParams.reserve(other.mPassParams.size());
    for (const auto& block : other.mPassParams)
        mPassParams.push_back(std::shared_ptr<PassParams>(block->clone()));
    follow();
}

TechniqueParams* TechniqueParams::clone() const
{
    return new TechniqueParams(*this);
}

TechniqueParams::~TechniqueParams()
{
    unfollow();
}

TechniqueParams& TechniqueParams::operator=(TechniqueParams&& other) noexcept
{
    if (this == &other)
        return *this;
    changed = other.changed;
    unfollow();
    // The source must unregister while it still has its list; after the move its destructor walks
    // an empty list and could not do it.
    other.unfollow();
    mPassParams = std::move(other.mPassParams);
    other.mPassParams.clear();
    follow();
    return *this;
}

TechniqueParams& TechniqueParams::operator=(const TechniqueParams& other)
{
    if (this == &other)
        return *this;
    changed = other.changed;
    unfollow();
    // Both sets are now holders of the same blocks, unlike after the copy constructor, which
    // clones them.
    mPassParams = other.mPassParams;
    follow();
    return *this;
}

void TechniqueParams::offer(const std::string& name, const Any& value)
{
    for (const auto& block : mPassParams)
        block->set(name, value);
}

void TechniqueParams::onPassParamsChanged(PassParams*)
{
    changed(this);
}

void TechniqueParams::follow()
{
    for (const auto& block : mPassParams)
        block->addHolder(this);
}

void TechniqueParams::unfollow()
{
    for (const auto& block : mPassParams)
        block->removeHolder(this);
}

} // namespace tarn::_3d
