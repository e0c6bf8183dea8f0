#pragma once

#include <stdexcept>

#include "reflection/EnumNames.h"
#include "reflection/Property.h"
#include "slicer/paths/SequenceId.h"

namespace tarn::slicer {

// A filter of layer sequences: a sequence id with one comparison per component (strategy, object
// index, object role). Contour rules and addressers name the sequences they make or read with it;
// the object condition of the parameter overrides filters the sequence being sliced with it.
// Header-only so that the overrides can use it below the contour rules.
class AddresserId {
public:
    // How a candidate's component compares with the id's own. The flag 256 makes a comparison
    // "global": it then applies only among sequences that agree on every component above it
    // (strategy above object index, both above role).
    enum Op : int {
        Any = 0,
        Exactly = 1,
        Not = 2,
        Before = 3,
        BeforeOrSame = 4,
        After = 5,
        AfterOrSame = 6,
        GlobalExactly = 257,
        GlobalNot = 258,
        GlobalBefore = 259,
        GlobalBeforeOrSame = 260,
        GlobalAfter = 261,
        GlobalAfterOrSame = 262,
    };
    static constexpr int globalFlag = 256;

    TARN_ENUM_NAMES_IN_CLASS(Op,
        {Not, "Not"},
        {Any, "Any"},
        {After, "After"},
        {AfterOrSame, "AfterOrSame"},
        {Before, "Before"},
        {BeforeOrSame, "BeforeOrSame"},
        {Exactly, "Exactly"},
        {GlobalNot, "GlobalNot"},
        {GlobalAfter, "GlobalAfter"},
        {GlobalAfterOrSame, "GlobalAfterOrSame"},
        {GlobalBefore, "GlobalBefore"},
        {GlobalBeforeOrSame, "GlobalBeforeOrSame"},
        {GlobalExactly, "GlobalExactly"})

    // Every strategy and object, the role "Contour" only.
    AddresserId() : id(std::string(), -1, "Contour") {}
    // The sequence id, each component compared Exactly where it is given (not -1), else Any.
    explicit AddresserId(const SequenceId& sequence)
        : id(sequence),
          strategyOp(sequence.strategy() != -1 ? Exactly : Any),
          indexOp(sequence.objectIndex() != -1 ? Exactly : Any),
          roleOp(sequence.objectRole() != -1 ? Exactly : Any)
    {
    }

    // Whether the candidate passes all three comparisons. An operator outside the plain ones where
    // a plain test applies throws std::invalid_argument "not recognised Op".
    bool isSequenceAcceptable(const SequenceId& candidate) const
    {
        const int cs = candidate.strategy();
        const int ci = candidate.objectIndex();
        const int cr = candidate.objectRole();
        if ((roleOp & globalFlag) != 0) {
            const bool roleHolds = relation(roleOp & ~globalFlag, cr, id.objectRole());
            const bool objectPasses = isObjectAcceptable(ci);
            const bool strategyPasses = isStrategyAcceptable(cs);
            return objectPasses && strategyPasses && (roleHolds || ci != id.objectIndex() || cs != id.strategy());
        }
        const bool rolePasses = isRoleAcceptable(cr);
        if ((indexOp & globalFlag) == 0)
            return rolePasses && isStrategyAcceptable(cs) && isObjectAcceptable(ci);
        const bool indexHolds = relation(indexOp & ~globalFlag, ci, id.objectIndex());
        const bool strategyPasses = isStrategyAcceptable(cs);
        return rolePasses && strategyPasses && (indexHolds || cs != id.strategy());
    }

    bool isStrategyAcceptable(int strategy) const { return relation(strategyOp, strategy, id.strategy()); }
    bool isObjectAcceptable(int objectIndex) const { return relation(indexOp, objectIndex, id.objectIndex()); }
    bool isRoleAcceptable(int role) const { return relation(roleOp, role, id.objectRole()); }

    // Whether some sequence of that strategy or object can pass (the layer walk's pre-filters).
    bool mayStrategyAcceptable(int strategy) const { return isStrategyAcceptable(strategy); }
    bool mayObjectAcceptable(int objectIndex) const
    {
        return (indexOp & globalFlag) != 0 || isObjectAcceptable(objectIndex);
    }

    // Fills the negative components of id from the sequence.
    void substitute(const SequenceId& sequence)
    {
        if (id.strategy() < 0)
            id.setStrategy(sequence.strategy());
        if (id.objectIndex() < 0)
            id.setObjectIndex(sequence.objectIndex());
        if (id.objectRole() < 0)
            id.setObjectRole(sequence.objectRole());
    }

    // Equal sequence ids (indices only) and equal operators.
    friend bool operator==(const AddresserId& a, const AddresserId& b)
    {
        return a.id == b.id && a.strategyOp == b.strategyOp && a.indexOp == b.indexOp && a.roleOp == b.roleOp;
    }

    SequenceId id;
    Op strategyOp = Any;
    Op indexOp = Any;
    Op roleOp = Exactly;

    TARN_PROPERTIES(AddresserId,
        TARN_PROP(id),
        TARN_PROP(strategyOp),
        TARN_PROP(indexOp),
        TARN_PROP(roleOp))

private:
    // The plain comparison of candidate c with the id's component v.
    static bool relation(int op, int c, int v)
    {
        switch (op) {
        case Any:
            return true;
        case Exactly:
            return c == v;
        case Not:
            return c != v;
        case Before:
            return c < v;
        case BeforeOrSame:
            return c <= v;
        case After:
            return c > v;
        case AfterOrSame:
            return c >= v;
        default:
            throw std::invalid_argument("not recognised Op");
        }
    }
};

} // namespace tarn::slicer
