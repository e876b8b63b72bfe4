// Damaged module files are rejected, never followed: every truncation of the
// module's own .res and every single-byte corruption of a PE resource tree is
// either read or refused with an error, without a read outside the input
// (the sanitizer build turns any such read into a failure).
#include <gtest/gtest.h>

#include "image_builders.h"
#include "loader/module_file.h"
#include "loader/module_resources.h"
#include "loader/pe_resources.h"
#include "loader/property_list.h"
#include "loader/res_file.h"

using namespace loader_test;

namespace {

// Parses from a copy of exactly size bytes, so that a read past the end is outside any allocation.
template <class Parse>
void ParseExactCopy(const Bytes &input, size_t size, Parse parse) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    std::copy(input.begin(), input.begin() + std::ptrdiff_t(size), copy.get());
    parse(copy.get(), size);
}

TEST(DamagedInput, EveryTruncationOfTheModulesResIsReadOrRefused) {
    Bytes res;
    std::string error;
    ASSERT_TRUE(vx::ReadFileBytes(FORMIX_RES_PATH, &res, &error)) << error;
    size_t refused = 0;
    for (size_t size = 0; size < res.size(); ++size) {
        ParseExactCopy(res, size, [&](const uint8_t *data, size_t n) {
            vx::ResourceSet set;
            std::string why;
            if (!vx::ParseResFile(data, n, "t.res", &set, &why)) {
                ++refused;
                EXPECT_FALSE(why.empty());
                EXPECT_TRUE(set.Empty());
                return;
            }
            // What was read must decode or be refused as well.
            vx::ModuleResources resources;
            resources.Load(set, "t.res", &why);
            if (const vx::Resource *pipl = set.Find("PIPL", uint16_t(1))) {
                vx::PropertyList list;
                vx::ParsePropertyList(pipl->bytes.data(), pipl->bytes.size(), "PIPL", &list, &why);
            }
        });
    }
    EXPECT_GT(refused, res.size() / 2);  // most cuts land inside an entry
}

TEST(DamagedInput, EveryCorruptByteOfAPeResourceTreeIsReadOrRefused) {
    const BuiltPe pe = BuildPe({{Id("PIPL"), Id(1), 0x409, BuildPropertyList(GoodProperties())},
                                {Id(4), Id(16000), 0x409, Bytes{0, 0, 0, 0, 0x90, 0, 'A', 0, 0, 0}},
                                {Id("EXVW"), Id("LAYOUT"), 0x409, Bytes{'x', '\r', '\n'}}});
    for (size_t at = pe.rsrcFileOffset; at < pe.image.size(); ++at) {
        for (uint8_t value : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x00)}) {
            Bytes damaged = pe.image;
            damaged[at] = value;
            ParseExactCopy(damaged, damaged.size(), [&](const uint8_t *data, size_t n) {
                vx::ResourceSet set;
                std::string why;
                if (!vx::ReadPeResources(data, n, "t.dll", &set, &why)) {
                    EXPECT_FALSE(why.empty());
                }
            });
        }
    }
}

}  // namespace
