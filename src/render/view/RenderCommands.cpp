/*
 * Folds an add or remove into pending bits, dropping update bits.
 */
#include "render/view/RenderCommands.h"

namespace tarn::_3d {

std::uint8_t mergeAdd(std::uint8_t pending)
{
    if (pending & CommandOperation::Remove)
        return CommandOperation::Remove | CommandOperation::Add;
    return CommandOperation::Add;
}

std::uint8_t mergeRemove(std::uint8_t pending)
{
    if (pending & CommandOperation::Remove)
        return CommandOperation::Remove;
    // Tested after Remove, so 3 becomes 2 while 5 (add with update) cancels to 0.
    if (pending & CommandOperation::Add)
        return 0;
    return CommandOperation::Remove;
}

} // namespace tarn::_3d
