/*
 * Writes the built G-code to the temporary file and then tries to start a program beside the
 * running executable, reusing the build, write and path steps of the command-line interface. A
 * step that returns false has already raised the failed done report, so upload() just returns
 * after it. Apart from that path, a static helper passes one message to a local socket within a
 * fixed time.
 */
#include "tarnAppCore/printerInterfaces/ArdentPrinterInterface.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include <QByteArray>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "core/Assert.h"
#include "core/log.h"
#include "slicer/gcode/GCodeBuilder.h"

namespace tarn::app {

using slicer::PrinterInterfaceFunction;

ArdentPrinterInterface::ArdentPrinterInterface()
{
    setName("Use Ardent");
}

// The wait belongs here: in a base destructor the virtual companionFolder() that a running upload
// calls would no longer be this class's.
ArdentPrinterInterface::~ArdentPrinterInterface()
{
    waitForLastOperation();
}

slicer::PrinterInterface* ArdentPrinterInterface::clone() const
{
    return new ArdentPrinterInterface(*this);
}

std::string ArdentPrinterInterface::companionFolder() const
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return program.parent_path().string();
}

bool ArdentPrinterInterface::openArdent()
{
    const std::string folder = companionFolder();
    bool started = false;
    // An empty folder would turn the path into "/Ardent" at the root, so nothing is started then.
    if (!folder.empty()) {
        const QString qtFolder = QString::fromStdString(folder);
        started = QProcess::startDetached(qtFolder + QStringLiteral("/Ardent"), QStringList{QStringLiteral("test")},
                                          qtFolder);
    }
    if (!started)
        raiseDone(PrinterInterfaceFunction::Upload, false, "Ardent is not ported to Linux");
    return started;
}

void ArdentPrinterInterface::upload(const slicer::PrinterCommands& commands)
{
    auto builder = std::make_unique<slicer::GCodeBuilder>();
    buildText(commands, *builder);
    try {
        if (!writeText(*builder, filePath()))
            return;
        builder.reset();
        if (!openArdent())
            return;
        // The companion program takes nothing from this program: the export did not happen.
        raiseDone(PrinterInterfaceFunction::Upload, false, failedText);
    } catch (...) {
        reportAssertion("false", failedText);
        raiseDone(PrinterInterfaceFunction::Upload, false, failedText);
    }
}

bool ArdentPrinterInterface::ipc_sendMessage(const std::string& serverName, const std::string& payload)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(serverName), QIODevice::ReadWrite);
    if (!socket.waitForConnected(0)) {
        socket.abort();
        return false;
    }
    const QByteArray text = QByteArray::fromStdString(payload).toHex();
    bool written = socket.write(text) == text.size();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // One deadline covers all rounds, since waitForBytesWritten() may return after only part of
    // the text has gone.
    while (written && socket.bytesToWrite() > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The test for zero or less also keeps a negative time from Qt, where -1 means waiting
        // without limit.
        if (left.count() <= 0 || !socket.waitForBytesWritten(static_cast<int>(left.count())))
            written = false;
    }
    written = written && socket.bytesToWrite() == 0;
    socket.abort();
    return written;
}

} // namespace tarn::app
