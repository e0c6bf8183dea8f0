#pragma once

#include <string>

namespace tarn::app {

// The maker's web pages that the maker's factory entries name as author and product pages. They
// are a setting of the factory-settings generation, derived from one base address that defaults to
// this project's own documentation; the generator program takes another with its --web-address
// option. Every page is the base followed by a folder ("shop/", "products/<model>/", ...).
class MakerWebAddresses {
public:
    static constexpr const char* defaultBase = "https://docs.marlowpro.example/kestrel/";

    // A "/" is appended to a base that does not end in one.
    explicit MakerWebAddresses(std::string base = defaultBase);

    const std::string& base() const { return mBase; }
    // The author page of every maker entry.
    const std::string& home() const { return mBase; }
    // The product page the maker conversion gives every entry.
    std::string shop() const;
    std::string support() const;
    // The pages of one model, one line of models or one spare part, by a short name such as
    // "kestrel-rill".
    std::string productPage(const std::string& model) const;
    std::string collectionPage(const std::string& line) const;
    std::string sparePartPage(const std::string& part) const;

private:
    std::string mBase;
};

// The addresses the generator uses. Set once before the generation (GUI or generator thread);
// nothing else writes them.
const MakerWebAddresses& makerWebAddresses();
void setMakerWebAddresses(const MakerWebAddresses& addresses);

} // namespace tarn::app
