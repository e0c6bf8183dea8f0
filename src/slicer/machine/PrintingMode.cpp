/*
 * Works out the box in which a printer's heads can print, for three ways of sharing the bed. Each
 * mode starts from the full bed box and narrows it in x and y by the movement rectangles of the
 * heads that count; z stays 0 to the build volume's height. The modes only read the printer, and
 * the list at the end ties each class to its stored tag.
 */
#include "slicer/machine/PrintingMode.h"

#include <algorithm>

#include "core/Assert.h"
#include "reflection/InheritanceBuilder.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::slicer {

namespace {

// The bed rectangle as a box from 0 to the build volume's height.
template <typename T>
AABBox3T<T> printingModeBedBox(const FdmPrinter<T>& printer)
{
    AABBox3T<T> box;
    box.min = {printer.bedOffset.x, printer.bedOffset.y, T(0)};
    box.max = {printer.bedOffset.x + printer.bed.size.x, printer.bedOffset.y + printer.bed.size.y,
               printer.buildVolume.size.z};
    return box;
}

// Cuts the box's x and y down to the head's movement rectangle.
template <typename T>
void printingModeClipToHead(AABBox3T<T>& box, const Head<T>& head)
{
    // Rectangles that do not overlap leave min above max: a bed from 0 to 200 and a head from 250
    // to 400 give min 250, max 200.
    const auto upper = head.movementOffset + head.movementSize;
    box.min.x = std::max(box.min.x, head.movementOffset.x);
    box.min.y = std::max(box.min.y, head.movementOffset.y);
    box.max.x = std::min(box.max.x, upper.x);
    box.max.y = std::min(box.max.y, upper.y);
}

} // namespace

template <typename T>
AABBox3T<T> PrintingMode<T>::printableVolume(std::size_t headIndex, const FdmPrinter<T>& printer) const
{
    if (!TARN_ASSERT(headIndex < printer.heads.size(), "The printer has no head " + std::to_string(headIndex)))
        return {};
    AABBox3T<T> box = printingModeBedBox(printer);
    printingModeClipToHead(box, printer.heads[headIndex]);
    return box;
}

template <typename T>
AABBox3T<T> OneHeadPrintingMode<T>::printableVolume(std::size_t, const FdmPrinter<T>& printer) const
{
    if (!TARN_ASSERT(!printer.heads.empty(), "A one-head printing mode needs a printer with a head"))
        return {};
    AABBox3T<T> box = printingModeBedBox(printer);
    // The offset comes off the bed's edge before the clip, so it does not add to a head's shorter
    // reach. With a bed to 300 and offset 40, a head reaching 280 gives 260, one reaching 250
    // gives 250.
    box.max.x -= mOffset;
    printingModeClipToHead(box, printer.heads[0]);
    return box;
}

template <typename T>
AABBox3T<T> CommonPrintingMode<T>::printableVolume(std::size_t, const FdmPrinter<T>& printer) const
{
    AABBox3T<T> box = printingModeBedBox(printer);
    // A printer without heads keeps the whole bed box.
    for (const Head<T>& head : printer.heads)
        printingModeClipToHead(box, head);
    return box;
}

// The member definitions live in this source file, so another T needs its own instantiation here.
template class PrintingMode<float>;
template class OneHeadPrintingMode<float>;
template class CommonPrintingMode<float>;

} // namespace tarn::slicer

// Subclasses before their base; the base itself stands for any other mode.
template <>
struct tarn::InheritanceList<tarn::slicer::PrintingMode<float>> {
    static constexpr auto entries =
        std::make_tuple(inheritedType<slicer::CommonPrintingMode<float>>("CommonPrintingMode"),
                        inheritedType<slicer::OneHeadPrintingMode<float>>("OneHeadPrintingMode"),
                        inheritedType<slicer::PrintingMode<float>>("PrintingMode"));
};

TARN_DEFINE_INHERITANCE(tarn::slicer::PrintingMode<float>)
