// Splits a SIP byte stream (TCP, TLS) into whole messages by their Content-Length, with bounds.
#pragma once

#include <cstddef>
#include <string>

namespace tk::sipua {

constexpr size_t kMaxHeaderBytes = 32 * 1024;
constexpr size_t kMaxBodyBytes = 256 * 1024;
constexpr size_t kMaxDatagramBytes = 65535;

class StreamFramer
{
public:
    enum class Result { Message, NeedMore, KeepAlive, Error };

    // Appends received bytes; false when the buffer would exceed the bounds (the stream is then
    // broken and must be closed).
    bool append(const char *data, size_t size);
    // Takes the next complete message out of the buffer into message. KeepAlive reports a
    // double CRLF ping (RFC 5626) that was skipped; Error a header block or body over the bounds
    // or a Content-Length that is missing or not a number.
    Result next(std::string &message);
    size_t buffered() const { return buffer_.size(); }

private:
    std::string buffer_;
};

// The Content-Length value of a header block (full or compact "l" form); -1 when absent, -2
// when malformed (not a number, or two that disagree).
long contentLength(const std::string &headers);

} // namespace tk::sipua
