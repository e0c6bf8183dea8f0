/*
 * Builds page addresses by joining one stored base address with fixed folders and a caller's short
 * name, and holds the process-wide instance that the free getter and setter share.
 */
#include "tarnAppCore/profiles/MakerWebAddresses.h"

#include <utility>

namespace tarn::app {

namespace {

MakerWebAddresses& installedAddresses()
{
    static MakerWebAddresses addresses;
    return addresses;
}

} // namespace

MakerWebAddresses::MakerWebAddresses(std::string base) : mBase(std::move(base))
{
    // Emptiness is tested first because back() must not be called on an empty string. A base "a/b"
    // is stored as "a/b/", so productPage("x") gives "a/b/products/x/".
    if (mBase.empty() || mBase.back() != '/')
        mBase.push_back('/');
}

std::string MakerWebAddresses::shop() const
{
    return mBase + "shop/";
}

std::string MakerWebAddresses::support() const
{
    return mBase + "support/";
}

std::string MakerWebAddresses::productPage(const std::string& model) const
{
    return mBase + "products/" + model + "/";
}

std::string MakerWebAddresses::collectionPage(const std::string& line) const
{
    return mBase + "collections/" + line + "/";
}

std::string MakerWebAddresses::sparePartPage(const std::string& part) const
{
    return mBase + "spare-parts/" + part + "/";
}

const MakerWebAddresses& makerWebAddresses()
{
    return installedAddresses();
}

void setMakerWebAddresses(const MakerWebAddresses& addresses)
{
    // Assigns into the one static object, so references obtained earlier from makerWebAddresses()
    // show the new base too.
    installedAddresses() = addresses;
}

} // namespace tarn::app
