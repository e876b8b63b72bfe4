// Reading resources out of module files: the .vxres section of ELF images,
// the resource directory of PE images, and the built module itself.
#include <gtest/gtest.h>

#include <filesystem>

#include "image_builders.h"
#include "loader/elf_resources.h"
#include "loader/module_file.h"
#include "loader/pe_resources.h"
#include "loader/property_list.h"
#include "loader/res_file.h"

using namespace loader_test;

namespace {

// Builds small ELF and PE images in memory, runs the readers over them and compares the resources
// found or the error text. Failure cases start from a well-formed image and change one field or
// cut the end, so the reported cause can be traced to that one change. SmallRes supplies the ELF
// tests with a compiled resource file that holds a single property list. The last tests read real
// modules from disk and compare them with the expected properties or with the .res file of the
// same build.
Bytes SmallRes() { return BuildRes({{Id("PIPL"), Id(1), 0x409, BuildPropertyList(GoodProperties())}}); }

// The parameter chooses the ELF class, true for 64-bit and false for 32-bit, so both header
// layouts go through the same checks.
class ElfSectionRead : public ::testing::TestWithParam<bool> {};

TEST_P(ElfSectionRead, FindsTheResourceSectionByName) {
    // The wanted section sits between two others, so a reader that took the first or the last
    // section would fail.
    const Bytes elf = BuildElf(GetParam(), {{".text", Bytes(40, 0x90)}, {".vxres", SmallRes()}, {".data", Bytes(8, 1)}});
    vx::ModuleFile module;
    std::string error;
    ASSERT_TRUE(vx::ReadModuleBytes(elf, "m.so", &module, &error)) << error;
    EXPECT_EQ(module.format, vx::ModuleFormat::Elf);
    const vx::Resource *pipl = module.resources.Find("PIPL", uint16_t(1));
    ASSERT_NE(pipl, nullptr);
    EXPECT_EQ(pipl->bytes, BuildPropertyList(GoodProperties()));
}

TEST_P(ElfSectionRead, ReportsAMissingSection) {
    // ".vxresource" begins with ".vxres", so this also fails a reader that compares only the start
    // of the name.
    const Bytes elf = BuildElf(GetParam(), {{".text", Bytes(40, 0x90)}, {".vxresource", SmallRes()}});
    vx::ModuleFile module;
    std::string error;
    EXPECT_FALSE(vx::ReadModuleBytes(elf, "m.so", &module, &error));
    EXPECT_EQ(error, "m.so: ELF file has no section .vxres (the module's compiled resources)");
}

INSTANTIATE_TEST_SUITE_P(Classes, ElfSectionRead, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Elf64" : "Elf32"; });

struct BrokenElf {
    const char *what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*breakIt)(Bytes &);
    const char *expected;
};
class ElfBroken : public ::testing::TestWithParam<BrokenElf> {};

TEST_P(ElfBroken, FailsWithTheCause) {
    // Always the 64-bit class, because the byte offsets patched by the cases fit only that header
    // layout.
    Bytes elf = BuildElf(true, {{".vxres", SmallRes()}});
    GetParam().breakIt(elf);
    std::vector<uint8_t> section;
    std::string error;
    EXPECT_FALSE(vx::ReadElfSection(elf.data(), elf.size(), "m.so", ".vxres", &section, &error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElfBroken,
    ::testing::Values(
        BrokenElf{"big endian", [](Bytes &b) { b[5] = 2; }, "not little-endian"},
        BrokenElf{"section table past end", [](Bytes &b) { b.resize(b.size() - 10); }, "section table at offset"},
        BrokenElf{"section data past end",
                  [](Bytes &b) {
                      // Section 1 (.vxres) of the 64-bit table: size field at entry + 0x20.
                      uint64_t table = 0;
                      // Reads the section table's file offset, eight bytes at 0x28 with the lowest
                      // first: 40 01 followed by zeros gives 0x140.
                      for (int i = 0; i < 8; ++i) table |= uint64_t(b[0x28 + i]) << (8 * i);
                      // The first 64 bytes of the table are the empty section 0. A size of 1 GiB
                      // runs far past the end of this tiny file.
                      SetU32(b, size_t(table) + 64 + 0x20, 1u << 30);
                  },
                  "ELF section .vxres (offset"},
        BrokenElf{"no bits", [](Bytes &b) {
                      uint64_t table = 0;
                      for (int i = 0; i < 8; ++i) table |= uint64_t(b[0x28 + i]) << (8 * i);
                      // Sets the section's type field, at entry + 4, to 8 (NOBITS), the type of
                      // sections such as .bss that take up no space in the file.
                      SetU32(b, size_t(table) + 64 + 4, 8);
                  }, "holds no file data"},
        BrokenElf{"names index", [](Bytes &b) { SetU16(b, 0x3E, 99); }, "section-name table index 99"}),
    [](const ::testing::TestParamInfo<BrokenElf> &info) {
        std::string name = info.param.what;
        // Test names may not hold spaces, so "big endian" becomes "big_endian".
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(PeResources, ReadsTheTypeNameLanguageTree) {
    const BuiltPe pe = BuildPe({{Id("PIPL"), Id(1), 0x409, BuildPropertyList(GoodProperties())},
                                {Id(4), Id(16000), 0x409, Bytes{0, 0, 0, 0, 0x90, 0}},
                                {Id(4), Id(16000), 0x407, Bytes{0, 0, 0, 0}},
                                {Id("EXVW"), Id(16000), 0x409, Bytes{'x', '\r', '\n'}}});
    vx::ModuleFile module;
    std::string error;
    ASSERT_TRUE(vx::ReadModuleBytes(pe.image, "m.dll", &module, &error)) << error;
    EXPECT_EQ(module.format, vx::ModuleFormat::Pe);
    ASSERT_EQ(module.resources.All().size(), 4u);
    // Menu 16000 exists in two languages with data of different length, four bytes for 0x407 and
    // six for 0x409, so the size alone shows which one a lookup returned.
    const vx::Resource *menu = module.resources.Find(uint16_t(4), uint16_t(16000), uint16_t(0x407));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->language, 0x407);
    EXPECT_EQ(module.resources.Find(uint16_t(4), uint16_t(16000))->bytes.size(), 6u);  // English first
    const vx::Resource *layout = module.resources.Find("EXVW", uint16_t(16000));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->bytes, (Bytes{'x', '\r', '\n'}));
}

// A directory entry follows the 16-byte header, and its second four bytes are the pointer. The
// high bit marks a subdirectory and the rest, 0x7FFF0, is the offset that appears in the error.
TEST(PeResources, RejectsAPointerOutsideTheDirectory) {
    BuiltPe pe = BuildPe({{Id(4), Id(1), 0x409, Bytes{1, 2, 3, 4}}});
    // The root's only entry points to a subdirectory far past the tree.
    SetU32(pe.image, pe.rsrcFileOffset + 16 + 4, 0x80000000u | 0x7FFF0);
    vx::ResourceSet set;
    std::string error;
    EXPECT_FALSE(vx::ReadPeResources(pe.image.data(), pe.image.size(), "m.dll", &set, &error));
    EXPECT_NE(error.find("m.dll: resource subdirectory at directory offset 0x7fff0 lies outside"), std::string::npos)
        << error;
    // A failed read must leave the set empty, not partly filled.
    EXPECT_TRUE(set.Empty());
}

// Only the size is changed, to 1 << 24 = 16777216, while the data's address stays valid, so the
// check has to cover where the data ends and not just where it starts.
TEST(PeResources, RejectsDataOutsideTheFile) {
    BuiltPe pe = BuildPe({{Id(4), Id(1), 0x409, Bytes{1, 2, 3, 4}}});
    // root (16+8) -> names (16+8) -> languages (16+8) -> data entry: its size field.
    SetU32(pe.image, pe.rsrcFileOffset + 72 + 4, 1u << 24);
    vx::ResourceSet set;
    std::string error;
    EXPECT_FALSE(vx::ReadPeResources(pe.image.data(), pe.image.size(), "m.dll", &set, &error));
    EXPECT_NE(error.find("resource MENU 1: its 16777216 bytes at RVA"), std::string::npos) << error;
}

// Directories may share subdirectories, so a small tree can describe a vast number of
// resources; the reader stops at a bound instead of copying without end.
TEST(PeResources, RefusesATreeThatMultipliesIntoTooManyResources) {
    // 41 is the smallest fan-out that works: 40^3 = 64000 would stay under the limit of 65536.
    const uint16_t fanOut = 41;  // 41^3 = 68921 leaves from three shared directories
    Bytes tree;
    // Appends a directory whose entries, with ids 1 to 41, all point to the same target. Offsets
    // follow from the order of the calls, so types, names and languages must be added in that
    // order.
    auto directory = [&](uint32_t target) {
        const size_t at = tree.size();
        tree.resize(at + 16 + 8 * size_t(fanOut), 0);
        SetU16(tree, at + 14, fanOut);
        for (uint16_t i = 0; i < fanOut; ++i) {
            SetU32(tree, at + 16 + 8 * size_t(i), i + 1u);
            SetU32(tree, at + 20 + 8 * size_t(i), target);
        }
    };
    // 16 + 8 * 41 = 344, so the directories lie at 0, 344 and 688, and the data entry at 1032.
    const uint32_t dirSize = 16 + 8 * fanOut;
    directory(0x80000000u | dirSize);       // types -> the one name directory
    directory(0x80000000u | (2 * dirSize));  // names -> the one language directory
    directory(3 * dirSize);                  // languages -> the one data entry
    const size_t dataEntry = tree.size();
    tree.resize(dataEntry + 16 + 4, 0);
    // Unlike the directory pointers, which are offsets within the tree, a data entry holds an
    // image address, so the section's base is added. The four data bytes follow the 16-byte entry,
    // at 1048 in the tree.
    SetU32(tree, dataEntry, kPeResourceRva + uint32_t(dataEntry + 16));
    SetU32(tree, dataEntry + 4, 4);
    const BuiltPe pe = PeImageFromTree(tree);
    vx::ResourceSet set;
    std::string error;
    EXPECT_FALSE(vx::ReadPeResources(pe.image.data(), pe.image.size(), "m.dll", &set, &error));
    EXPECT_EQ(error, "m.dll: resource directory lists more than 65536 resources");
    EXPECT_TRUE(set.Empty());
}

TEST(ModuleFile, NamesTheFileWhenItIsNoModule) {
    vx::ModuleFile module;
    std::string error;
    EXPECT_FALSE(vx::ReadModuleBytes(Bytes{'#', '!', '/', 'b'}, "notes.txt", &module, &error));
    EXPECT_EQ(error, "notes.txt: not a module: neither an ELF shared object nor a PE DLL (4 bytes)");
    EXPECT_FALSE(vx::ReadModuleFile("/nonexistent/formix.vxp", &module, &error));
    // rfind with position 0 tests for a prefix, so whatever follows "cannot open" may vary.
    EXPECT_EQ(error.rfind("/nonexistent/formix.vxp: cannot open", 0), 0u) << error;
}

// The module as built: resources come out of the file itself, and its property list validates.
TEST(BuiltModule, CarriesAValidPropertyListAndTheLayoutMenuAndStrings) {
    vx::ModuleFile module;
    std::string error;
    ASSERT_TRUE(vx::ReadModuleFile(FORMIX_MODULE_PATH, &module, &error)) << error;
#if defined(_WIN32)
    EXPECT_EQ(module.format, vx::ModuleFormat::Pe);
#else
    EXPECT_EQ(module.format, vx::ModuleFormat::Elf);
#endif
    const vx::Resource *pipl = module.resources.Find("PIPL", uint16_t(1));
    ASSERT_NE(pipl, nullptr);
    EXPECT_EQ(pipl->language, vx::kLanguageEnglishUS);
    vx::PropertyList list;
    ASSERT_TRUE(vx::ParsePropertyList(pipl->bytes.data(), pipl->bytes.size(), "PIPL", &list, &error)) << error;
    EXPECT_EQ(list.entryPoint, "main");
    EXPECT_EQ(list.pluginName, "Formix v2");
    // Every resource in the module must carry the same language, not only the property list.
    for (const vx::Resource &r : module.resources.All()) EXPECT_EQ(r.language, vx::kLanguageEnglishUS) << r.type.Text();
    EXPECT_NE(module.resources.Find("EXVW", uint16_t(16000)), nullptr);
    EXPECT_NE(module.resources.Find(uint16_t(vx::kResourceTypeMenu), uint16_t(16000)), nullptr);
}

// The Windows build's module, read by this (possibly Linux) build's PE reader.
TEST(BuiltModule, WindowsModuleReadsTheSameAsTheResFile) {
    const std::filesystem::path windowsModule = std::filesystem::path(FORMIX_SOURCE_DIR) / "build/windows/formix.vxp";
    // The Windows build is optional on other systems, so its absence skips the test and does not
    // fail it.
    if (!std::filesystem::exists(windowsModule)) GTEST_SKIP() << "no Windows build at " << windowsModule;
    vx::ModuleFile pe, res;
    std::string error;
    ASSERT_TRUE(vx::ReadModuleFile(windowsModule.string(), &pe, &error)) << error;
    ASSERT_EQ(pe.format, vx::ModuleFormat::Pe);
    // Compared with the .res of the same build, so a stale tree cannot mismatch.
    const std::string resPath = (windowsModule.parent_path() / "resources/formix.res").string();
    std::vector<uint8_t> resBytes;
    ASSERT_TRUE(vx::ReadFileBytes(resPath, &resBytes, &error)) << error;
    vx::ResourceSet fromRes;
    ASSERT_TRUE(vx::ParseResFile(resBytes.data(), resBytes.size(), resPath, &fromRes, &error)) << error;
    // The loop below only looks up the .res entries in the module; equal counts are what rules out
    // extra resources in the module.
    ASSERT_EQ(pe.resources.All().size(), fromRes.All().size());
    for (const vx::Resource &r : fromRes.All()) {
        const vx::Resource *same = pe.resources.Find(r.type, r.name, r.language);
        ASSERT_NE(same, nullptr) << r.type.Text() << " " << r.name.Text();
        EXPECT_EQ(same->bytes, r.bytes) << r.type.Text() << " " << r.name.Text();
    }
}

}  // namespace
