#include "engine/signalling/ua/framing.h"

#include <cctype>
#include <cstring>

namespace tk::sipua {

namespace {

    bool nameIs(const std::string &line, size_t colon, const char *name)
    {
        size_t end = colon;
        while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
            --end;
        const size_t n = std::strlen(name);
        if (end != n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(line[i])) != name[i])
                return false;
        return true;
    }

} // namespace

long contentLength(const std::string &headers)
{
    size_t pos = headers.find("\r\n"); // skip the start line
    long found = -1;
    while (pos != std::string::npos && pos + 2 < headers.size()) {
        const size_t start = pos + 2;
        size_t end = headers.find("\r\n", start);
        if (end == std::string::npos)
            end = headers.size();
        const std::string line = headers.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos
            && (nameIs(line, colon, "content-length") || nameIs(line, colon, "l"))) {
            size_t i = colon + 1;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i == line.size() || !std::isdigit(static_cast<unsigned char>(line[i])))
                return -2;
            long value = 0;
            for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
                value = value * 10 + (line[i] - '0');
                if (value > static_cast<long>(kMaxBodyBytes))
                    return static_cast<long>(kMaxBodyBytes) + 1;
            }
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i != line.size())
                return -2;
            if (found >= 0 && found != value)
                return -2; // two lengths that disagree
            found = value;
        }
        pos = end;
    }
    return found;
}

bool StreamFramer::append(const char *data, size_t size)
{
    if (buffer_.size() + size > kMaxHeaderBytes + kMaxBodyBytes)
        return false;
    buffer_.append(data, size);
    return true;
}

StreamFramer::Result StreamFramer::next(std::string &message)
{
    // A double CRLF before a message is the keep-alive ping of RFC 5626; a single stray CRLF
    // between messages is allowed (RFC 3261 7.5).
    for (;;) {
        if (buffer_.compare(0, 4, "\r\n\r\n") == 0) {
            buffer_.erase(0, 4);
            return Result::KeepAlive;
        }
        if (buffer_.size() < 4 && std::string("\r\n\r\n").compare(0, buffer_.size(), buffer_) == 0)
            return Result::NeedMore;
        if (buffer_.compare(0, 2, "\r\n") != 0)
            break;
        buffer_.erase(0, 2);
    }
    const size_t end = buffer_.find("\r\n\r\n");
    if (end == std::string::npos)
        return buffer_.size() > kMaxHeaderBytes ? Result::Error : Result::NeedMore;
    if (end + 4 > kMaxHeaderBytes)
        return Result::Error;
    const long length = contentLength(buffer_.substr(0, end + 2));
    if (length < 0 || static_cast<size_t>(length) > kMaxBodyBytes)
        return Result::Error;
    const size_t total = end + 4 + static_cast<size_t>(length);
    if (buffer_.size() < total)
        return Result::NeedMore;
    message = buffer_.substr(0, total);
    buffer_.erase(0, total);
    return Result::Message;
}

} // namespace tk::sipua
