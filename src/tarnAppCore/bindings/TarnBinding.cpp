/*
 * Moves values between the two sides of a binding and guards against a missing side. Updates and
 * setters quietly do nothing without the value they start from, while the queries throw
 * std::runtime_error. The const methods leave the binding's pointers alone but do change the
 * values behind them, so a const binding can still write to a parameter.
 */
#include "tarnAppCore/bindings/TarnBinding.h"

#include "slicer/parameters/SlicerValues.h"

namespace tarn {

TarnBinding::TarnBinding(const TarnValueBase& source, const TarnValueBase& target)
    : mSource(source.clone()), mTarget(target.clone())
{
}

TarnBinding& TarnBinding::operator=(const TarnBinding& other)
{
    if (this != &other) {
        // All cloning happens in this local copy. After the swaps it holds the former values and
        // destroys them at the end of the block.
        TarnBinding copy(other);
        std::swap(mSource, copy.mSource);
        std::swap(mTarget, copy.mTarget);
    }
    return *this;
}

TarnBinding& TarnBinding::operator=(TarnBinding&& other) noexcept
{
    if (this != &other) {
        std::swap(mSource, other.mSource);
        std::swap(mTarget, other.mTarget);
    }
    return *this;
}

void TarnBinding::setSource(const TarnValueBase& source)
{
    // The clone is made before reset destroys the old value, which is why source may refer to that
    // very value.
    mSource.reset(source.clone());
}

void TarnBinding::setTarget(const TarnValueBase& target)
{
    mTarget.reset(target.clone());
}

bool TarnBinding::updateTarget() const
{
    if (!mSource || !mTarget)
        return true;
    return mTarget->setValue(mSource->value());
}

bool TarnBinding::updateSource() const
{
    if (!mSource || !mTarget)
        return true;
    // A computed source refuses to be written, so this throws std::logic_error for one.
    return mSource->setValue(mTarget->value());
}

void TarnBinding::setSourceValue(const heterogenous_value& value) const
{
    if (!mSource)
        return;
    mSource->setValue(value);
    // Reads the value back instead of passing the argument on, so the target receives what the
    // source actually holds after the write.
    if (mTarget)
        mTarget->setValue(mSource->value());
}

void TarnBinding::setTargetValue(const heterogenous_value& value) const
{
    if (!mTarget)
        return;
    mTarget->setValue(value);
    if (mSource)
        mSource->setValue(mTarget->value());
}

heterogenous_value TarnBinding::sourceValue() const
{
    if (!mSource)
        throw std::runtime_error("Source value queried without value object.");
    return mSource->value();
}

heterogenous_value TarnBinding::targetValue() const
{
    if (!mTarget)
        throw std::runtime_error("Target value queried without value object.");
    return mTarget->value();
}

std::string TarnBinding::sourcePath() const
{
    if (!mSource)
        throw std::runtime_error("Source path queried without value object.");
    return mSource->path();
}

std::string TarnBinding::targetPath() const
{
    if (!mTarget)
        throw std::runtime_error("Target path queried without value object.");
    return mTarget->path();
}

void TarnBinding::setSourcePath(const std::string& path) const
{
    if (mSource)
        mSource->setPath(path);
}

void TarnBinding::setTargetPath(const std::string& path) const
{
    if (mTarget)
        mTarget->setPath(path);
}

bool TarnBinding::isValid() const
{
    // The pointer tests come first, so a missing side gives false without being dereferenced.
    return mSource && mTarget && mSource->isValid() && mTarget->isValid();
}

// The header only forward-declares SlicerParameters and declares this instantiation extern; the
// one definition is compiled here.
template bool TarnBinding::updateCustomTarget<slicer::SlicerParameters<float>>(slicer::SlicerParameters<float>&) const;

} // namespace tarn
