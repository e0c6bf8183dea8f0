#include "SettingsTestSupport.h"

#include "render/scene/cameras/Camera.h"
#include "render/scene/cameras/CameraControl.h"

namespace tarn::test {
namespace {

using _3d::CameraControlMode;
using app::GeneralSettings;

// The error lines that hold the text (all of them for an empty text).
int cameraModeErrorLines(const LogCapture& log, const std::string& text = "")
{
    int errors = 0;
    for (const auto& line : log.lines())
        errors += line.rfind("[error]", 0) == 0 && line.find(text) != std::string::npos ? 1 : 0;
    return errors;
}

// The mode goes from the settings document through the general settings to the camera control:
// the names are taken, anything else keeps the control's present mode with one error that names
// the value, and nothing throws.
TEST(CameraControlModeSettings, OnlyDirectAndSmoothReachTheCameraControl)
{
    struct Case {
        const char* label;
        Json value;
        CameraControlMode expected;
        const char* error; // the error that names the value; null when none
    };
    const std::vector<Case> cases = {
        {"Direct", "Direct", CameraControlMode::Direct, nullptr},
        {"Smooth", "Smooth", CameraControlMode::Smooth, nullptr},
        {"an unknown name", "Sideways", CameraControlMode::Direct, "\"Sideways\""},
        {"a number without a name", 7, CameraControlMode::Direct, "camera control mode 7 "},
        {"null", nullptr, CameraControlMode::Direct, " null"},
        {"an array", Json::array(), CameraControlMode::Direct, " []"},
        {"an object", Json::object(), CameraControlMode::Direct, " {}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GeneralSettings settings;
        settings.setCameraControlMode(CameraControlMode::Direct);
        _3d::ZoomableCamera<float> camera;
        _3d::CameraControl<float> control(&camera);
        control.setMode(CameraControlMode::Direct);

        LogCapture log;
        EXPECT_NO_THROW(fillPropertiesFromJson(settings, Json{{"cameraControlMode", c.value}}));
        EXPECT_NO_THROW(control.setMode(settings.cameraControlMode()));
        EXPECT_EQ(control.mode(), c.expected);
        if (c.error == nullptr) {
            EXPECT_EQ(cameraModeErrorLines(log), 0);
        } else {
            EXPECT_EQ(cameraModeErrorLines(log, c.error), 1) << (log.size() > 0 ? log.lines().back() : "");
            EXPECT_GE(cameraModeErrorLines(log), 1);
        }
        // What the settings store keeps is what they write again: a name, or the number as it came.
        const Json stored = createPropertiesJson(settings)["cameraControlMode"];
        if (c.value.is_number_integer())
            EXPECT_EQ(stored, 7);
        else
            EXPECT_EQ(stored, c.expected == CameraControlMode::Smooth ? "Smooth" : "Direct");
    }
}

} // namespace
} // namespace tarn::test
