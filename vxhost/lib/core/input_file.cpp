/*
 * Reads a file or standard input into memory under a byte limit, and converts sizes to and from
 * text. The path is first checked for absence, folders and excessive size; what passes is read by
 * one loop that enforces the limit again, since a stream has no size and a file may grow after it
 * was measured. Failures leave a cause without the path, so the caller adds the name.
 */
#include "core/input_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace vx {

namespace {

constexpr size_t kChunk = size_t(1) << 20;

std::string TooLarge(uint64_t limit, const std::string &size) {
    return "larger than the input limit of " + SizeText(limit) + size;
}

// Reads file to its end or until it has given more than limit bytes.
bool ReadStream(std::FILE *file, uint64_t limit, uint64_t expected, std::string *bytes,
                std::string *why) {
    bytes->clear();
    if (expected) bytes->reserve(size_t(expected) + 1);  // room for the byte that shows the file grew
    for (;;) {
        const size_t have = bytes->size();
        // One byte beyond the limit is asked for, as only that byte proves the input too large:
        // with a limit of 10, up to 11 bytes are read. have never exceeds limit here, because the
        // check below has already returned.
        size_t room = size_t(std::min<uint64_t>(kChunk, limit + 1 - have));
        // A file of known size is read in one piece, and one byte more shows whether it grew: a
        // small file costs no megabyte of zeroed buffer.
        if (expected && have <= expected) room = size_t(std::min<uint64_t>(room, expected + 1 - have));
        // Grown by doubling, but never past what the limit allows.
        if (have + room > bytes->capacity())
            bytes->reserve(size_t(std::min<uint64_t>(std::max<uint64_t>(2 * bytes->capacity(), have + room), limit + 1)));
        bytes->resize(have + room);
        const size_t got = std::fread(bytes->data() + have, 1, room, file);
        bytes->resize(have + got);
        if (bytes->size() > limit) {
            bytes->clear();
            // clear alone would keep the capacity, which may be near the limit.
            bytes->shrink_to_fit();
            *why = TooLarge(limit, ": it goes on past that");
            return false;
        }
        // fread gives less than asked only at the end or on an error. A file of 5 known bytes is
        // asked for 6, gives 5 and is done in one pass.
        if (got < room) break;
    }
    if (std::ferror(file)) {
        *why = std::string("reading failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool ReadInputFile(const std::string &path, uint64_t limit, std::string *bytes, std::string *why, bool acceptStdin) {
    if (acceptStdin && path == "-") {
#if defined(_WIN32)
        // Text mode would change line endings and stop at a Ctrl-Z byte.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return ReadStream(stdin, limit, 0, bytes, why);
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // Other failures of status are left to fopen, whose errno supplies the cause.
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        *why = "no such file";
        return false;
    }
    if (status.type() == fs::file_type::directory) {
        *why = "it is a folder, not a file";
        return false;
    }
    // Stays 0 for devices, pipes and files that cannot be measured; ReadStream then reads in
    // chunks.
    uint64_t expected = 0;
    if (status.type() == fs::file_type::regular) {
        const uint64_t size = fs::file_size(path, ec);
        if (!ec && size > limit) {
            *why = TooLarge(limit, ": it has " + SizeText(size));
            return false;
        }
        if (!ec) expected = size;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *why = std::strerror(errno);
        return false;
    }
    const bool read = ReadStream(file, limit, expected, bytes, why);
    std::fclose(file);
    return read;
}

std::string SizeText(uint64_t bytes) {
    static const char *const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    int unit = -1;
    uint64_t scale = 1;
    // For 1536 the loop stops at scale 1024 and the text is "1.5 KiB". TiB is the last unit, so
    // larger sizes just get larger numbers.
    while (unit < 3 && bytes >= scale * 1024) {
        scale *= 1024;
        ++unit;
    }
    if (bytes % scale == 0) return std::to_string(bytes / scale) + " " + kUnits[unit];
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", double(bytes) / double(scale), kUnits[unit]);
    return text;
}

bool ParseSize(const std::string &text, uint64_t *bytes) {
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // Nineteen digits always fit 64 bits, so stoull below cannot throw.
    if (digits == 0 || digits > 19) return false;
    std::string unit = text.substr(digits);
    for (char &c : unit) c = char(std::tolower(static_cast<unsigned char>(c)));
    int shift = 0;
    if (unit.empty() || unit == "b") shift = 0;
    else if (unit == "k" || unit == "kib") shift = 10;
    else if (unit == "m" || unit == "mib") shift = 20;
    else if (unit == "g" || unit == "gib") shift = 30;
    else return false;
    const uint64_t value = std::stoull(text.substr(0, digits));
    // Checked before shifting so that no bits are lost: with "G" the value may be at most 2^32,
    // giving 2^62.
    if (value == 0 || value > (uint64_t(1) << (62 - shift))) return false;
    *bytes = value << shift;
    return true;
}

}  // namespace vx
