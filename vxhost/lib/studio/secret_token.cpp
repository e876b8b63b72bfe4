/*
 * Makes the session token from 16 bytes of /dev/urandom and compares a given token with it.
 */
#include "studio/secret_token.h"

#include <cstdint>
#include <cstdio>

namespace vx::studio {

std::string NewSecretToken(std::string *error) {
    unsigned char bytes[16];
    std::FILE *source = std::fopen("/dev/urandom", "rb");
    bool read = source && std::fread(bytes, 1, sizeof bytes, source) == sizeof bytes;
    if (source) std::fclose(source);
    if (!read) {
        *error = "cannot read /dev/urandom for the session token";
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xa7 adds "a7".
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

bool SameSecret(std::string_view given, std::string_view secret) {
    // The empty string returned when no token could be made matches nothing, not even empty input.
    if (given.size() != secret.size() || secret.empty()) return false;
    // Volatile keeps the compiler from ending the loop at the first difference.
    volatile uint8_t difference = 0;
    for (size_t i = 0; i < secret.size(); ++i)
        difference = uint8_t(difference | (uint8_t(given[i]) ^ uint8_t(secret[i])));
    return difference == 0;
}

}  // namespace vx::studio
