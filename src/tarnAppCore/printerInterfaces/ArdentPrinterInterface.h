#pragma once

#include <string>

#include "reflection/Property.h"
#include "tarnAppCore/printerInterfaces/CommandLinePrinterInterface.h"

namespace tarn::app {

// The interface that hands the G-code to the maker's companion printing program ("Use Ardent"): a
// command-line interface that writes its temporary file and then starts the program "Ardent"
// beside this program's executable instead of a command (the stored command is kept but not
// used). The companion program does not exist on this platform, so uploads end in a failure.
// Stored texts: those of the command-line kind.
class ArdentPrinterInterface : public CommandLinePrinterInterface {
public:
    ArdentPrinterInterface();
    ArdentPrinterInterface(const ArdentPrinterInterface& other) = default;
    // An upload still running finishes first.
    ~ArdentPrinterInterface() override;

    PrinterInterface* clone() const override;
    // Builds the G-code ("GCode Data Built", 0.33), writes the temporary file ("GCode Data
    // Written", 0.66) and starts the companion program; one failed done report: "Temporary Gcode
    // File write Failed" when the file could not be written (nothing is started then), "Ardent is
    // not ported to Linux" when the program could not be started, otherwise "Exporting GCode to
    // Application failed.".
    void upload(const slicer::PrinterCommands& commands) override;

    // Starts "Ardent" from companionFolder(), detached, with the one argument "test" and that
    // folder as working directory. False after the failed done report "Ardent is not ported to
    // Linux" when it could not be started.
    bool openArdent();

    // Sends one message to the companion program's local server of the given name: the payload as
    // lowercase hexadecimal text, two digits per byte and nothing else. Only a connection made at
    // once counts; true when every byte was written within 500 ms. The socket is closed before it
    // returns.
    static bool ipc_sendMessage(const std::string& serverName, const std::string& payload);

protected:
    // The folder of the running program's executable (empty when it cannot be found).
    virtual std::string companionFolder() const;

public:
    TARN_PROPERTIES_WITH_BASE(ArdentPrinterInterface, CommandLinePrinterInterface)
};

} // namespace tarn::app
