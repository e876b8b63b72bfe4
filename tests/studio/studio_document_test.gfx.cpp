// The studio's drawing: what it saves is what convert writes, a drawing that
// cannot be read changes nothing, and removing an effect gives back the
// element exactly as the file held it, also for an instance read from a file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/host.h"
#include "document/dictionary_store.h"
#include "document/live_effect_instances.h"
#include "loader/plugin_session.h"
#include "studio/studio_document.h"
#include "suites/suite_catalog.h"

namespace vx::test {
namespace {

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StudioDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        OfferAllSuites(host);
        std::string error;
        ASSERT_TRUE(session.Open(FORMIX_MODULE_PATH, &error)) << error;
        ASSERT_EQ(session.Startup(), 0);
        ASSERT_TRUE(document.FindEffect(&error)) << error;
    }
    void TearDown() override { session.Shutdown(); }

    std::string Export() {
        std::string text, error;
        EXPECT_TRUE(document.Export(&text, &error)) << error;
        return text;
    }
    // Attaches the effect to the object named name with a rounded rectangle and computes it.
    uint32_t Convert(const std::string &name) {
        studio::TopLevelObject object;
        EXPECT_TRUE(document.FindObject(name, &object)) << name;
        LiveEffectInstances &instances = host.Get<LiveEffectInstances>();
        uint32_t id = 0;
        EXPECT_TRUE(instances.Attach(object.art, document.Effect(), &id).ok());
        DictionaryStore &store = host.Get<DictionaryStore>();
        store.Write(instances.Find(id)->parameters, store.KeyForName("Shape"), int32_t(1));
        EXPECT_EQ(instances.GoLive(session, id), 0);
        return id;
    }

    Host host;
    ModuleSession session{host};
    studio::StudioDocument document{host, session};
    const std::string drawingPath = std::string(FORMIX_EXAMPLES_DIR) + "/drawing.svg";
};

TEST_F(StudioDocumentTest, RemovingAnEffectGivesTheFileBackByteForByteAlsoAfterASaveAndALoad) {
    std::string error;
    ASSERT_TRUE(document.LoadFile(drawingPath, &error)) << error;
    const std::string original = ReadFile(drawingPath);
    EXPECT_EQ(Export(), original) << "nothing changed, nothing written differently";

    uint32_t sun = Convert("sun");
    Convert("pond");
    const std::string converted = Export();
    EXPECT_NE(converted, original);
    EXPECT_NE(converted.find("formix:effect"), std::string::npos);

    // The saved text read back is the same drawing: it exports to itself.
    ASSERT_TRUE(document.LoadText(converted, "converted.svg", &error)) << error;
    EXPECT_EQ(Export(), converted);

    // Removing both effects of the loaded instances restores the original elements;
    // the namespace declaration the loaded file carried stays where it was.
    std::string declared = original;
    const std::string rootEnd = "viewBox=\"0 0 480 320\"";
    declared.insert(declared.find(rootEnd) + rootEnd.size(), " xmlns:formix=\"urn:formix:vxhost:2\"");
    for (const char *name : {"sun", "pond"}) {
        studio::TopLevelObject object;
        ASSERT_TRUE(document.FindObject(name, &object));
        ASSERT_NE(object.instance, 0u) << name << " carries the effect after the load";
        ASSERT_TRUE(document.RemoveEffect(object.instance).ok());
    }
    EXPECT_EQ(Export(), declared);

    // And for an instance made in this session.
    ASSERT_TRUE(document.LoadFile(drawingPath, &error)) << error;
    sun = Convert("sun");
    ASSERT_TRUE(document.RemoveEffect(sun).ok());
    EXPECT_EQ(Export(), original);
}

TEST_F(StudioDocumentTest, ADrawingThatCannotBeReadLeavesTheOpenOneAsItWas) {
    std::string error;
    ASSERT_TRUE(document.LoadFile(drawingPath, &error)) << error;
    Convert("sun");
    const std::string before = Export();
    const size_t objects = document.Objects().size();
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\">\n<rect width=\"4\" height=\"4\">\n</svg>\n", "bad.svg:3: "},
        {"not xml at all", "bad.svg:1: "},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:formix=\"urn:formix:vxhost:2\">\n"
         "<g id=\"x\" formix:effect=\"Another Effect\"><formix:parameters/>"
         "<g formix:role=\"source\" display=\"none\"><rect formix:id=\"x\" width=\"4\" height=\"4\"/></g></g>\n</svg>\n",
         "carries the effect \"Another Effect\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(document.LoadText(c.text, "bad.svg", &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(Export(), before);
        EXPECT_EQ(document.Objects().size(), objects);
    }
    EXPECT_FALSE(document.LoadFile(drawingPath + ".missing", &error));
    EXPECT_NE(error.find("drawing.svg.missing"), std::string::npos) << error;
    EXPECT_EQ(Export(), before);
}

}  // namespace
}  // namespace vx::test
