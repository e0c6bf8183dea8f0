#include "tarnAppCore/project/DesignProject.h"

namespace tarn::app {

DesignProject::DesignProject(ApplicationServices& application) : ProjectBase(0), mApplication(application)
{
    setName(defaultName);
}

void DesignProject::clear()
{
    ProjectBase::clear();
    setName(defaultName);
}

} // namespace tarn::app
