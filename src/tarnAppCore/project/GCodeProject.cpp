#include "tarnAppCore/project/GCodeProject.h"

namespace tarn::app {

GCodeProject::GCodeProject(ApplicationServices& application, PrepareProject& prepareProject)
    : ProjectBase(2), mApplication(application), mPrepareProject(prepareProject)
{
    setName(defaultName);
}

void GCodeProject::clear()
{
    ProjectBase::clear();
    setName(defaultName);
}

} // namespace tarn::app
