#pragma once

#include "reflection/Property.h"
#include "reflection/TarnValueBase.h"

namespace tarn {

// The place of the application's value types in the list of TarnValueBase: its own list, supplied
// at start-up by the module that knows those types, is walked before every core value class, so
// that the core list reaches classes it cannot name. As a value it is a placeholder: it holds
// nothing, and writing to it or giving it a path throws std::domain_error "placeholder". Copying it
// gives another placeholder, so that copying the value's owner keeps working.
class TarnValueInheritance : public TarnValueBase {
public:
    bool setValue(const heterogenous_value& value) override;
    void setPath(const std::string& path) override;
    TarnValueBase* clone() const override;

    // The list of the application's value types (null until one is set). The table must live until
    // the end of the program; setting it is done once, at start-up, before any value is read.
    static void setApplicationTypes(const InheritanceTable<TarnValueBase>* table);
    static const InheritanceTable<TarnValueBase>* nestedInheritance();

    TARN_PROPERTIES(TarnValueInheritance)
};

} // namespace tarn
