// Helpers shared by the SIP agent's source files and its fuzz target.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include <osipparser2/osip_message.h>

namespace nacip_detail {

inline constexpr const char *kAllowList
    = "INVITE, OPTIONS, ACK, BYE, CANCEL, INFO, NOTIFY, MESSAGE, UPDATE, SUBSCRIBE";

// snprintf into a field; a text that does not fit leaves the field empty.
void formatf(char *dst, size_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// The host of "host", "host:port", "[v6]" or "[v6]:port" (brackets removed).
std::string hostOnly(const char *hostPort);

// The calling party of a request (its From): user (user part of the URI, empty when none) and
// name (display name when present, not empty and not just two quotes; else the user; else
// "Unknown"). Over-long values leave the field empty. Quotes around a display name stay.
void peerFromRequest(
    const osip_message_t *request, char *name, size_t nameSize, char *user, size_t userSize);
// The display name of a response's Contact when it begins with a double quote, else empty.
void peerNameFromContact(const osip_message_t *response, char *name, size_t nameSize);
// The first body of a message and its length; null when none.
const char *firstBody(const osip_message_t *message, size_t *length);

} // namespace nacip_detail
