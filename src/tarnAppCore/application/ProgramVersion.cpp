#include "tarnAppCore/application/ProgramVersion.h"

namespace tarn::app {

std::string releaseChannelLabel(const std::string& channel)
{
    const std::size_t first = channel.find('_');
    std::string label = first == std::string::npos ? std::string() : channel.substr(first + 1);
    const std::size_t next = label.find('_');
    if (next != std::string::npos)
        label.resize(next);
    return label == "channel" ? std::string("Beta") : label;
}

std::string programTitle()
{
    // Appended in place: GCC 12 misreads the inlined copies of a chain of temporaries
    // (-Warray-bounds).
    std::string title(ApplicationName);
    title.append(" v").append(ProgramVersionText).append(" ").append(releaseChannelLabel(ReleaseChannel));
    return title;
}

} // namespace tarn::app
