/*
 * Holds what the tables of every object type share: the names of kinds, the split of a reference
 * into slot and generation, and the report of a full table. The decoding works on the bits of a
 * reference alone and looks in no table, so a description does not tell whether the object still
 * lives.
 */
#include "core/handle_table.h"

#include <cstdio>

#include "core/host.h"

namespace vx {

const char *RefKindName(RefKind kind) {
    switch (kind) {
    case RefKind::None: return "none";
    case RefKind::Plugin: return "plugin";
    case RefKind::Access: return "access";
    case RefKind::Notifier: return "notifier";
    case RefKind::Context: return "context";
    case RefKind::StringSource: return "string-source";
    case RefKind::LiveEffect: return "live-effect";
    case RefKind::MenuItem: return "menu-item";
    case RefKind::MenuGroup: return "menu-group";
    case RefKind::ParameterContext: return "parameter-context";
    case RefKind::Art: return "art";
    case RefKind::ArtStyle: return "art-style";
    case RefKind::Dictionary: return "dictionary";
    case RefKind::DictKey: return "key";
    case RefKind::Dialog: return "dialog";
    case RefKind::Item: return "item";
    case RefKind::List: return "list";
    case RefKind::Entry: return "entry";
    case RefKind::KivaNotifier: return "kiva-notifier";
    case RefKind::Tracker: return "tracker";
    case RefKind::Drawer: return "drawer";
    case RefKind::Count: break;
    }
    return "unknown";
}

// Making and decoding a reference both take their split from here. 25 slot bits leave generations
// 1 to 3, 21 leave 1 to 63.
RefLayout LayoutOf(RefKind kind) {
    switch (kind) {
    case RefKind::Art:
    case RefKind::ArtStyle:
    case RefKind::Dictionary: return RefLayout{25};
    default: return RefLayout{21};
    }
}

void ReportTableFull(RefKind kind, size_t capacity) {
    // A table can fill up with no host alive, and Host::Current would then abort.
    if (!Host::Exists()) return;
    Host::Current().NoteShortage(std::string("the host has no more ") + RefKindName(kind) + " references: all " +
                                 std::to_string(capacity) + " are in use");
}

RefKind KindOfRef(VxRef ref) {
    // Five bits can hold values past the last kind; those read as None, as 0 does.
    uint32_t kind = ref >> 27;
    if (kind == 0 || kind >= uint32_t(RefKind::Count)) return RefKind::None;
    return RefKind(kind);
}

std::string DescribeRef(VxRef ref) {
    if (ref == 0) return "null";
    RefKind kind = KindOfRef(ref);
    if (kind == RefKind::None) {
        char text[32];
        std::snprintf(text, sizeof text, "ref 0x%08X", unsigned(ref));
        return text;
    }
    // For example 0x5600000C is kind 10, generation 3, slot 12: "art#12.3".
    const RefLayout layout = LayoutOf(kind);
    return std::string(RefKindName(kind)) + "#" + std::to_string(layout.SlotOf(ref)) + "." +
           std::to_string(layout.GenerationOf(ref));
}

}  // namespace vx
