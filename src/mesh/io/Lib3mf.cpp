#include "mesh/io/Lib3mf.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include "mesh/io/ThreeMfPackageScan.h"

#include <fmt/format.h>

#include <iterator>
#include <vector>

namespace tarn {

ELib3MFException::ELib3MFException(unsigned int code, const std::string& message)
    : std::runtime_error(message), mCode(code)
{
}

namespace lib3mf {

Handle& Handle::operator=(Handle&& other) noexcept
{
    if (this != &other) {
        reset();
        mInstance = other.mInstance;
        other.mInstance = nullptr;
    }
    return *this;
}

void Handle::reset()
{
    if (mInstance != nullptr) {
        NMR::lib3mf_release(mInstance);
        mInstance = nullptr;
    }
}

void check(int result, Instance instance, const char* call)
{
    if (result == LIB3MF_OK)
        return;
    DWORD code = static_cast<DWORD>(result);
    const char* text = nullptr;
    if (instance != nullptr && NMR::lib3mf_getlasterror(instance, &code, &text) != LIB3MF_OK) {
        code = static_cast<DWORD>(result);
        text = nullptr;
    }
    throw ELib3MFException(code, fmt::format("lib3mf error {:#x} in {}: {}", code, call,
                                             text != nullptr ? text : "no error text"));
}

Handle checked(Instance instance, const char* call)
{
    if (instance == nullptr)
        throw ELib3MFException(invalidParameterCode, fmt::format("lib3mf error in {}: no instance returned", call));
    return Handle(instance);
}

Handle createModel()
{
    return make(
        "lib3mf_createmodel", nullptr, [](Instance* out) { return NMR::lib3mf_createmodel(out); });
}

Handle queryReader(const Handle& model, const char* readerClass)
{
    return make("lib3mf_model_queryreader", model.get(), NMR::lib3mf_model_queryreader, model.get(), readerClass);
}

Handle queryWriter(const Handle& model, const char* writerClass)
{
    return make("lib3mf_model_querywriter", model.get(), NMR::lib3mf_model_querywriter, model.get(), writerClass);
}

std::vector<unsigned char> readAllBytes(std::istream& stream)
{
    // lib3mf 1.x cannot read a 3MF package through its stream callbacks (the package reader needs
    // the whole stream in memory), so the bytes from the current position on are handed over as
    // one buffer.
    std::vector<unsigned char> bytes;
    const std::istream::pos_type start = stream.tellg();
    if (start != std::istream::pos_type(-1) && stream.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = stream.tellg();
        stream.seekg(start);
        if (end != std::istream::pos_type(-1) && end >= start) {
            bytes.resize(static_cast<std::size_t>(end - start));
            stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            bytes.resize(static_cast<std::size_t>(stream.gcount()));
        }
    } else {
        stream.clear();
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    return bytes;
}

void readFromBuffer(const Handle& reader, std::vector<unsigned char>& bytes)
{
    // lib3mf walks every placement of a build item while reading it: a package whose components
    // expand beyond reason is refused before lib3mf sees it.
    checkThreeMfPlacements(bytes.data(), bytes.size());
    check(NMR::lib3mf_reader_readfrombuffer(reader.get(), bytes.data(), bytes.size()),
          reader.get(), "lib3mf_reader_readfrombuffer");
}

void readFromStream(const Handle& reader, std::istream& stream)
{
    std::vector<unsigned char> bytes = readAllBytes(stream);
    readFromBuffer(reader, bytes);
}

void writeToStream(const Handle& writer, std::ostream& stream)
{
    using WriteFn = unsigned int (*)(unsigned char*, unsigned int, void*);
    using SeekFn = unsigned int (*)(unsigned long long, void*);
    WriteFn writeFn = _3mfWriteCallback;
    SeekFn seekFn = _3mfSeekCallback;
    check(NMR::lib3mf_writer_writetocallback(writer.get(), reinterpret_cast<void*>(writeFn),
                                             reinterpret_cast<void*>(seekFn), &stream),
          writer.get(), "lib3mf_writer_writetocallback");
    stream.flush();
}

std::string objectName(const Handle& object)
{
    ULONG needed = 0;
    check(NMR::lib3mf_object_getnameutf8(object.get(), nullptr, 0, &needed), object.get(),
          "lib3mf_object_getnameutf8");
    if (needed == 0)
        return {};
    std::vector<char> buffer(needed + 1, '\0');
    check(NMR::lib3mf_object_getnameutf8(object.get(), buffer.data(), static_cast<ULONG>(buffer.size()), &needed),
          object.get(), "lib3mf_object_getnameutf8");
    return std::string(buffer.data());
}

} // namespace lib3mf

unsigned int _3mfWriteCallback(unsigned char* buffer, unsigned int byteCount, void* stream)
{
    auto* out = static_cast<std::ostream*>(stream);
    out->write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(byteCount));
    return out->good() ? 0U : 1U;
}

unsigned int _3mfSeekCallback(unsigned long long position, void* stream)
{
    auto* out = static_cast<std::ostream*>(stream);
    if (!out->good())
        return 1U;
    std::streambuf* buffer = out->rdbuf();
    if (buffer == nullptr ||
        buffer->pubseekpos(static_cast<std::streamoff>(position), std::ios::out) == std::streambuf::pos_type(-1)) {
        out->setstate(std::ios::failbit);
        return 1U;
    }
    return 0U;
}

} // namespace tarn

#if defined(__SANITIZE_ADDRESS__)
#define TARN_LSAN_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_LSAN_SUPPRESSIONS 1
#endif
#endif
#if defined(TARN_LSAN_SUPPRESSIONS)
// lib3mf 1.8 opens the parts of every package it reads through libzip and never closes them
// (fixed upstream after 1.8.1): a few hundred bytes per read that LeakSanitizer would report at
// the exit of every sanitizer build reading 3MF. libzip is built without frame pointers, so the
// leak's stack ends inside libzip and only the module can be named.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libzip.so\n";
}
#endif
