#pragma once

#include "tarnAppCore/project/ObjectViewOptions.h"

namespace tarn::test {

// View options that show one colour kind and leave the trays alone.
class FixedViewOptions : public app::ObjectViewOptions {
public:
    enum class Kind { Design, Strategy, Head };
    explicit FixedViewOptions(Kind kind) : mKind(kind) {}
    bool canApplyDesignColors() const override { return mKind == Kind::Design; }
    bool canApplyStrategyColors() const override { return mKind == Kind::Strategy; }
    bool canApplyHeadColors() const override { return mKind == Kind::Head; }
    void applyPrinterSettings() const override {}

private:
    Kind mKind;
};

} // namespace tarn::test
