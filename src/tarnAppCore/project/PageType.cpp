#include "tarnAppCore/project/PageType.h"

#include "core/log.h"

namespace tarn::app {

PageType::Type PageType::convert_ProjectType_to_PageType(int projectType)
{
    if (static_cast<unsigned>(projectType) < static_cast<unsigned>(NumPageTypes))
        return static_cast<Type>(projectType);
    log::error("Assertion failed [iProjectType < NumPageTypes] : Error while converting enum.");
    return Design;
}

int PageType::convert_PageType_to_ProjectType(Type pageType)
{
    if (static_cast<int>(pageType) < NumPageTypes)
        return static_cast<int>(pageType);
    log::error("Assertion failed [iPageType < iMaxProjectType] : Error while converting enum.");
    return 0;
}

std::string PageType::convert_PageType_to_String(Type pageType)
{
    switch (pageType) {
    case Design: return "Design";
    case Prepare: return "Prepare";
    case GCode: return "GCode";
    }
    log::error("Assertion failed [false] : Unhandled PageType: {}", static_cast<int>(pageType));
    return {};
}

} // namespace tarn::app
