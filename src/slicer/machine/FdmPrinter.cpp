#include "slicer/machine/FdmPrinter.h"

#include <iterator>
#include <stdexcept>
#include <utility>

namespace tarn::slicer {

template <typename T>
FdmPrinter<T>::FdmPrinter(std::size_t headCount)
{
    heads.resize(headCount);
}

template <typename T>
const PrintingMode<T>* FdmPrinter<T>::actPrintingMode() const
{
    const auto found = modes.find(actMode);
    return found == modes.items.end() ? nullptr : *found;
}

template <typename T>
std::size_t FdmPrinter<T>::headCount() const
{
    const PrintingMode<T>* mode = actPrintingMode();
    if (dynamic_cast<const OneHeadPrintingMode<T>*>(mode) || dynamic_cast<const CommonPrintingMode<T>*>(mode))
        return 1;
    return heads.size();
}

template <typename T>
const Head<T>& FdmPrinter<T>::safeHead(std::size_t index) const
{
    if (heads.empty())
        throw std::logic_error("The printer \"" + id() + "\" has no print head");
    return heads[index < heads.size() ? index : heads.size() - 1];
}

template <typename T>
Head<T>& FdmPrinter<T>::safeHead(std::size_t index)
{
    return const_cast<Head<T>&>(std::as_const(*this).safeHead(index));
}

template <typename T>
bool FdmPrinter<T>::removePrintingMode(const std::string& name)
{
    const auto found = modes.find(name);
    if (found == modes.items.end())
        return false;
    modes.remove(found);
    auto& list = overrides();
    for (auto it = list.begin(); it != list.end();)
        it = it->namesPrintingMode(name) ? list.erase(it) : std::next(it);
    return true;
}

template class FdmPrinter<float>;

} // namespace tarn::slicer
