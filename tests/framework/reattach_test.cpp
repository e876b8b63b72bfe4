// ReattachDispatch: an object whose dispatch pointer names code that is gone
// gets FormixPlugin's dispatch back, and not one byte of its fields changes.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "effect/formix_plugin.h"
#include "framework/entry.h"

namespace {

std::vector<unsigned char> FieldBytes(const void *object) {
    const auto *bytes = static_cast<const unsigned char *>(object);
    return {bytes + sizeof(void *), bytes + sizeof(FormixPlugin)};
}

TEST(ReattachDispatch, RestoresDispatchAndKeepsEveryField) {
    alignas(FormixPlugin) unsigned char storage[sizeof(FormixPlugin)];
    std::memset(storage, 0xA5, sizeof storage);
    auto *object = new (storage) FormixPlugin(4242);
    object->lockCount = 3;
    object->accessRef = 17;
    object->lastErrorCode = 108;
    object->lastErrorTime = 1234567;
    object->liveEffect = 9;
    object->menuItems[ShapeKind::Rectangle] = 10;
    object->menuItems[ShapeKind::Ellipse] = 11;
    object->menuItems[ShapeKind::RoundedRectangle] = 12;
    std::strcpy(object->name, "Kept Name");
    const std::vector<unsigned char> before = FieldBytes(storage);

    // What an unload leaves behind: a dispatch pointer into code that is no longer there.
    std::memset(storage, 0, sizeof(void *));
    ReattachDispatch(reinterpret_cast<Plugin *>(storage));

    EXPECT_EQ(FieldBytes(storage), before);
    Plugin *plugin = reinterpret_cast<Plugin *>(storage);
    // FormixPlugin's own answers, not the base defaults.
    EXPECT_EQ(plugin->ConvertColorSpace(nullptr), 0);
    EXPECT_NE(dynamic_cast<FormixPlugin *>(plugin), nullptr);
    char name[32];
    EXPECT_EQ(plugin->GetName(name, sizeof name - 1), 9);
    EXPECT_STREQ(name, "Kept Name");
    object->~FormixPlugin();
}

TEST(ReattachDispatch, IgnoresNull) { ReattachDispatch(nullptr); }

}  // namespace
