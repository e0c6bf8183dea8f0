#include "tarnAppCore/project/PrepareProject.h"

namespace tarn::app {

PrepareProject::PrepareProject(ApplicationServices& application, DesignProject& designProject)
    : ProjectBase(1), mApplication(application), mDesignProject(designProject)
{
    setName(defaultName);
}

void PrepareProject::clear()
{
    ProjectBase::clear();
    setName(defaultName);
}

} // namespace tarn::app
