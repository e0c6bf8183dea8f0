#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/Any.h"
#include "core/LazySignal.h"

namespace tarn::_3d {

class TechniqueParams;

// The material values of one pass of one technique: typed members, listed once each under their
// shader names, readable and writable by name through Any with an exact type check, announcing
// every real change, and yielding the std140 bytes of the pass's "MaterialUniforms" block. Blocks
// are owned through std::shared_ptr; they are written on the GUI thread and read by the renderer
// while the GUI thread waits. Every model holds a block per pass, so a block stays small: its
// signals take room only once connected, and the parameter sets that hold it are told of changes
// without a connection of their own.
class PassParams : public std::enable_shared_from_this<PassParams> {
public:
    using ParamsSignal = LazySignal<void(PassParams*)>;

    PassParams() = default;
    // A copy or a moved-to block has its own empty signals and self-reference, and no holders.
    PassParams(const PassParams&) : std::enable_shared_from_this<PassParams>() {}
    PassParams(PassParams&&) noexcept : std::enable_shared_from_this<PassParams>() {}
    // Assignment of the base changes nothing (the values belong to the derived classes; the
    // holders stay).
    virtual PassParams& operator=(PassParams&&) noexcept { return *this; }
    virtual PassParams& operator=(const PassParams&) { return *this; }
    // Emits destroyed with the block.
    virtual ~PassParams();

    // A new block of the same class with the same values and no connections; the caller owns it.
    virtual PassParams* clone() const = 0;
    // The std140 byte image, built anew on each call; its length depends on the class only.
    virtual std::vector<std::byte> data() const = 0;
    // The named value as an Any of the item's exact type; std::invalid_argument
    // "There is no technique parameter named "<name>"." for an unknown name.
    virtual Any get(const std::string& name) const = 0;
    // Writes the named value into value; false (value untouched) for an unknown name.
    virtual bool get(const std::string& name, Any& value) const = 0;
    // Assigns the named item from value, which must hold exactly the item's type
    // (std::bad_any_cast otherwise, nothing changed); emits changed when the value differs (a NaN
    // always does). False for an unknown name.
    virtual bool set(const std::string& name, const Any& value) = 0;

    // The parameter sets holding the block, told of each change after the changed signal's
    // delegates. Adding a holder twice keeps one entry.
    void addHolder(TechniqueParams* holder);
    void removeHolder(TechniqueParams* holder);

    ParamsSignal changed;
    ParamsSignal destroyed;

protected:
    // Emits changed, then tells the holders.
    void announceChange();

private:
    // The first holder is kept inline: a block usually has exactly one.
    TechniqueParams* mHolder = nullptr;
    std::vector<TechniqueParams*> mMoreHolders;
};

} // namespace tarn::_3d
