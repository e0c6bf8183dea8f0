#include <gtest/gtest.h>

#include "tarnAppCore/profiles/FactoryBackup.h"

namespace {

// The start-up of the generator program: the polygon types and the role "Contour" take their
// fixed places before anything enters those tables, and the stored kinds are installed.
class ProfilesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { tarn::app::factoryBackup::prepareProcess(); }
};

} // namespace

static ::testing::Environment* const profilesEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProfilesEnvironment());
