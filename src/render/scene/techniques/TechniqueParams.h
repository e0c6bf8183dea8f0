#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/Any.h"
#include "core/Signal.h"
#include "render/scene/params/PassParams.h"

namespace tarn::_3d {

namespace detail {
// Logs that no block of the set belongs to the pass class.
void reportMissingPass(const std::string& name, const std::type_info& pass, const std::type_info& params);

// Whether the block is a P (of class P or derived from it). The answer depends on the block's
// class alone, so it is remembered per class and thread: a model's look sets its blocks often, and
// a dynamic_cast costs some hundred instructions where the remembered answer costs a few.
template <typename P>
bool isBlockOf(PassParams& block)
{
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(block);
    for (const auto& [seen, matches] : known)
        if (seen == type)
            return matches;
    const bool matches = dynamic_cast<P*>(&block) != nullptr;
    known.emplace_back(type, matches);
    return matches;
}
} // namespace detail

// The parameter blocks of one technique, one per pass in pass order. A change of any block is
// re-announced through changed.
class TechniqueParams {
public:
    using ParamsSignal = Signal<void(TechniqueParams*)>;

    // Keeps the blocks, shared with the caller, and follows their changes. An empty list logs a
    // failed check and gives a set without blocks.
    TechniqueParams(std::initializer_list<std::shared_ptr<PassParams>> blocks);
    // A clone of every block, followed like the originals; no observers of the source.
    TechniqueParams(const TechniqueParams& other);
    virtual TechniqueParams* clone() const;
    virtual ~TechniqueParams();
    // Both assignments take the other set's observers and blocks (copy: shared; move: taken over).
    virtual TechniqueParams& operator=(TechniqueParams&& other) noexcept;
    virtual TechniqueParams& operator=(const TechniqueParams& other);

    // Sets the named value on every block that belongs to the pass class (Pass::Params or a
    // class derived from it). Without such a block the error is logged and nothing changes.
    template <typename Pass>
    void set(const std::string& name, const Any& value)
    {
        bool found = false;
        for (const auto& block : mPassParams) {
            if (block && detail::isBlockOf<typename Pass::Params>(*block)) {
                found = true;
                block->set(name, value);
            }
        }
        if (!found)
            detail::reportMissingPass(name, typeid(Pass), typeid(*this));
    }

    // Offers the named value to every block; blocks without the name ignore it.
    void offer(const std::string& name, const Any& value);

    const std::vector<std::shared_ptr<PassParams>>& passParams() const { return mPassParams; }

    void onPassParamsChanged(PassParams* block);

    ParamsSignal changed;

protected:
    std::vector<std::shared_ptr<PassParams>> mPassParams;

private:
    void follow();
    void unfollow();
};

} // namespace tarn::_3d
