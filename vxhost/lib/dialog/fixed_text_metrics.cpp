#include <cstdint>

#include "dialog/text_metrics.h"

namespace vx::dialog {

namespace {

// Unhinted advances of DejaVu Sans at 12px for ' ' to '~', in 1/1024 px,
// as pango measures them on Linux; this is what the Windows build lays out with.
constexpr uint16_t kAdvances[95] = {
    3906,  4926,  5652, 10296, 7818, 11676, 9582, 3378, 4794,  4794, 6144,  10296,
    3906,  4434,  3906, 4140,  7818, 7818,  7818, 7818, 7818,  7818, 7818,  7818,
    7818,  7818,  4140, 4140,  10296, 10296, 10296, 6522, 12288, 8406, 8430, 8580,
    9462,  7764,  7068, 9522,  9240, 3624,  3624, 8058, 6846,  10602, 9192, 9672,
    7410,  9672,  8538, 7800,  7506, 8994,  8406, 12150, 8418, 7506,  8418, 4794,
    4140,  4794,  10296, 6144, 6144, 7530,  7800, 6756, 7800,  7560, 4326,  7800,
    7788,  3414,  3414, 7116,  3414, 11970, 7788, 7518, 7800,  7800, 5052,  6402,
    4818,  7788,  7272, 10050, 7272, 7272,  6450, 7818, 4140,  7818, 10296,
};
constexpr double kLineHeight = 14304.0 / 1024.0;
// Characters outside the table (UTF-8 sequences count once) take an average letter's width.
constexpr uint16_t kOtherAdvance = 7788;

class FixedTextMetrics final : public TextMetrics {
public:
    double Width(std::string_view text) const override {
        uint32_t units = 0;
        for (unsigned char c : text) {
            if (c >= 32 && c < 127)
                units += kAdvances[c - 32];
            else if (c >= 0xC0 || (c < 0x80 && c >= 127))
                units += kOtherAdvance;  // a lead byte; continuation bytes add nothing
        }
        return units / 1024.0;
    }
    double LineHeight() const override { return kLineHeight; }
    std::string Describe() const override { return "fixed table: DejaVu Sans 12px"; }
};

}  // namespace

std::unique_ptr<TextMetrics> MakeFixedTextMetrics() { return std::make_unique<FixedTextMetrics>(); }

}  // namespace vx::dialog
