#include "tarnAppCore/files/TraditionalZipCipher.h"

#include <random>

#include <zlib.h>

namespace tarn::app {

namespace {

// One byte through the CRC-32 the cipher's keys take their steps with.
inline std::uint32_t zipCipherCrcStep(const z_crc_t* table, std::uint32_t crc, std::uint8_t byte)
{
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

} // namespace

TraditionalZipCipher::TraditionalZipCipher(std::string_view password) : mKeys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (char c : password)
        update(static_cast<std::uint8_t>(c));
}

std::uint8_t TraditionalZipCipher::streamByte() const
{
    const std::uint32_t t = (mKeys[2] | 2u) & 0xFFFFu;
    return static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
}

void TraditionalZipCipher::update(std::uint8_t plain)
{
    static const z_crc_t* const table = get_crc_table();
    mKeys[0] = zipCipherCrcStep(table, mKeys[0], plain);
    mKeys[1] = (mKeys[1] + (mKeys[0] & 0xFFu)) * 134775813u + 1u;
    mKeys[2] = zipCipherCrcStep(table, mKeys[2], static_cast<std::uint8_t>(mKeys[1] >> 24));
}

void TraditionalZipCipher::encrypt(char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const auto plain = static_cast<std::uint8_t>(data[i]);
        data[i] = static_cast<char>(plain ^ streamByte());
        update(plain);
    }
}

void TraditionalZipCipher::decrypt(char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const auto plain = static_cast<std::uint8_t>(static_cast<std::uint8_t>(data[i]) ^ streamByte());
        data[i] = static_cast<char>(plain);
        update(plain);
    }
}

std::string TraditionalZipCipher::header(std::uint32_t crc)
{
    std::random_device random;
    std::string bytes(HeaderSize, '\0');
    for (std::size_t i = 0; i + 1 < HeaderSize; ++i)
        bytes[i] = static_cast<char>(random() & 0xFFu);
    bytes[HeaderSize - 1] = static_cast<char>(crc >> 24);
    encrypt(bytes.data(), bytes.size());
    return bytes;
}

bool TraditionalZipCipher::acceptsHeader(const char* header, std::uint32_t crc)
{
    std::string bytes(header, HeaderSize);
    decrypt(bytes.data(), bytes.size());
    return static_cast<std::uint8_t>(bytes[HeaderSize - 1]) == static_cast<std::uint8_t>(crc >> 24);
}

} // namespace tarn::app
