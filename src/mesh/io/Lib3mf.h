#pragma once

#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// A small owning layer over lib3mf's flat C interface: every handle is released when its owner
// goes, and every failing call becomes an ELib3MFException.
namespace tarn {

// A failed lib3mf call: the library's error code and its last error text.
class ELib3MFException : public std::runtime_error {
public:
    ELib3MFException(unsigned int code, const std::string& message);

    unsigned int getErrorCode() const { return mCode; }

private:
    unsigned int mCode;
};

namespace lib3mf {

// The error code raised for a handle the library handed back empty.
inline constexpr unsigned int invalidParameterCode = 2;

// lib3mf's instances are passed as pointers to an opaque pointer type.
using Instance = void**;

// Sole owner of one lib3mf instance (model, reader, writer, iterator, object, build item...).
class Handle {
public:
    Handle() = default;
    explicit Handle(Instance instance) : mInstance(instance) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : mInstance(other.mInstance) { other.mInstance = nullptr; }
    Handle& operator=(Handle&& other) noexcept;
    ~Handle() { reset(); }

    Instance get() const { return mInstance; }
    void reset();

private:
    Instance mInstance = nullptr;
};

// Throws ELib3MFException when result is not 0, with the error code and text that the instance
// (when given) reports; call names the failing function for the message.
void check(int result, Instance instance, const char* call);
// Throws ELib3MFException with invalidParameterCode when a call handed back no instance.
Handle checked(Instance instance, const char* call);

// Runs a lib3mf call whose last argument receives a new instance and takes ownership of it.
template <typename Call, typename... Args>
Handle make(const char* callName, Instance owner, Call call, Args... args)
{
    Instance instance = nullptr;
    check(call(args..., &instance), owner, callName);
    return checked(instance, callName);
}

Handle createModel();
// The model's reader or writer of that class ("3mf" or "stl").
Handle queryReader(const Handle& model, const char* readerClass);
Handle queryWriter(const Handle& model, const char* writerClass);

// Reads the model from the stream's current position to its end. A package whose build expands
// beyond threeMfMaxPlacedMeshes placements is refused first (checkThreeMfPlacements).
void readFromStream(const Handle& reader, std::istream& stream);
// The same from the bytes of the stream, as readAllBytes gives them (lib3mf takes them as
// writable).
void readFromBuffer(const Handle& reader, std::vector<unsigned char>& bytes);
// The stream's bytes from its current position to its end.
std::vector<unsigned char> readAllBytes(std::istream& stream);
// Writes the model into the stream through the stream callbacks and flushes it.
void writeToStream(const Handle& writer, std::ostream& stream);

std::string objectName(const Handle& object);

} // namespace lib3mf

// The callbacks through which lib3mf writes into a standard output stream (the user data). lib3mf
// reads an answer of 0 as success.
unsigned int _3mfWriteCallback(unsigned char* buffer, unsigned int byteCount, void* stream);
unsigned int _3mfSeekCallback(unsigned long long position, void* stream);

} // namespace tarn
