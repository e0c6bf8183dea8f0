// The asset generator, run by the build: writes the factory backup (the settings a fresh
// installation starts from), the printer and bed meshes, the view cube's meshes and labels and the
// gizmo handles' meshes and images into
// an assets folder, which the build packs into the program's asset archive. Headless; it reads nothing but its arguments and
// writes nothing outside the folder it is given.
//
//     tarn_factory_backup --output <empty or absent folder> [--web-address <base of the maker's pages>]
//
// Ends with 0 when every file was written, otherwise with 1 after a message on the error output.
#include <cstdio>
#include <exception>
#include <string>

#include "tarnAppCore/profiles/FactoryBackup.h"
#include "tarnAppCore/profiles/MakerWebAddresses.h"
#include "ValueOptions.h"

namespace {

int usage(const char* program)
{
    std::fprintf(stderr, "Usage: %s --output <folder> [--web-address <address>]\n", program);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string output;
    std::string webAddress;
    if (!tarn::tools::readValueOptions(argc, argv, {{"--output", &output}, {"--web-address", &webAddress}}))
        return usage(argv[0]);
    if (!webAddress.empty())
        tarn::app::setMakerWebAddresses(tarn::app::MakerWebAddresses(webAddress));
    if (output.empty())
        return usage(argv[0]);

    try {
        tarn::app::factoryBackup::writeFactoryAssets(output);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Factory settings generation failed: %s\n", error.what());
    } catch (const char* error) {
        std::fprintf(stderr, "Factory settings generation failed: %s\n", error);
    } catch (...) {
        std::fprintf(stderr, "Factory settings generation failed\n");
    }
    return 1;
}
