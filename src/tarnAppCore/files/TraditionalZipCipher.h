#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::app {

// The traditional PKWARE encryption of zip entries: a stream cipher keyed by the password whose
// state runs through the whole entry, the 12-byte header first. It is weak by today's measure; the
// program uses it only where the file format asks for it. One instance per entry.
class TraditionalZipCipher {
public:
    static constexpr std::size_t HeaderSize = 12;

    explicit TraditionalZipCipher(std::string_view password);

    // In place; each call continues where the last one ended.
    void encrypt(char* data, std::size_t size);
    void decrypt(char* data, std::size_t size);

    // The encrypted header that starts an entry: random bytes whose last one is the high byte of
    // the CRC-32 of the entry's inflated content (what a reader checks the password by). Encrypt
    // the entry's data with the same instance right after.
    std::string header(std::uint32_t crc);
    // Decrypts a header and tells whether its check byte fits the CRC (a right password, almost
    // surely).
    bool acceptsHeader(const char* header, std::uint32_t crc);

private:
    std::uint8_t streamByte() const;
    void update(std::uint8_t plain);

    std::uint32_t mKeys[3];
};

} // namespace tarn::app
