#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/device/GLRenderDevice.h"
#include "render/device/RenderHandle.h"
#include "render/support/GLTestContext.h"

namespace tarn::_3d::test {

// A current context, the default logger's lines, and a device initialised with a capturing logger.
// Each test ends by checking that the device logged no GL error or driver problem, unless it said it
// expects some.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mContext = std::make_unique<tarn::test::GLTestContext>();
        mLog = std::make_unique<tarn::test::LogCapture>();
        mDeviceLog = std::make_unique<tarn::test::CapturingLogger>();
        mDevice = std::make_unique<GLRenderDevice>();
        mDevice->init(mDeviceLog->logger());
    }

    void TearDown() override
    {
        if (!mProblemsExpected && mDeviceLog) {
            EXPECT_EQ(mDeviceLog->problems(), std::vector<std::string>{}) << "the device logged GL errors";
        }
        mDevice.reset();
        mDeviceLog.reset();
        mLog.reset();
        mContext.reset();
    }

    // The test provokes GL errors or driver messages on purpose.
    void expectProblems() { mProblemsExpected = true; }

    GLRenderDevice& device() { return *mDevice; }
    tarn::test::CapturingLogger& deviceLog() { return *mDeviceLog; }
    tarn::test::LogCapture& log() { return *mLog; }

    static bool gl33() { return tarn::test::isGL33Run(); }

    template <typename Resource>
    RenderHandle<Resource> handle(Resource* resource)
    {
        return RenderHandle<Resource>(resource);
    }

    std::unique_ptr<tarn::test::GLTestContext> mContext;
    std::unique_ptr<tarn::test::LogCapture> mLog;
    std::unique_ptr<tarn::test::CapturingLogger> mDeviceLog;
    std::unique_ptr<GLRenderDevice> mDevice;
    bool mProblemsExpected = false;
};

inline GLint texParameter(GLenum target, GLuint texture, GLenum name)
{
    GLint value = -1;
    glBindTexture(target, texture);
    glGetTexParameteriv(target, name, &value);
    glBindTexture(target, 0);
    return value;
}

inline GLint bufferParameter(GLuint buffer, GLenum name)
{
    GLint value = -1;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, name, &value);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return value;
}

} // namespace tarn::_3d::test
