/*
 * Keeps the studio's drawing in the host's document and moves it in and out as SVG. FindEffect has
 * to come before a load of a drawing with stored effects, because Load compares them with
 * effectName_ and attaches them to effect_. Load builds the new drawing beside the old one, and
 * removes the old one only when each stored instance is attached. Export splices the current
 * instances into the text kept in svg_, so svg_ must belong to the drawing in the document.
 */
#include "studio/studio_document.h"

#include <set>

#include "core/host_codes.h"
#include "document/dictionary_store.h"
#include "core/plugin_records.h"
#include "svg/svg_error.h"
#include "svg/svg_splice.h"

namespace vx::studio {

const char kEmptyDrawing[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480pt\" height=\"320pt\" viewBox=\"0 0 480 320\"></svg>\n";

StudioDocument::StudioDocument(Host &host, ModuleSession &session) : host_(host), session_(session) {}

// Takes the first live effect that belongs to this session's plugin and ignores later ones. Once
// found it stays, so another call does not choose again.
bool StudioDocument::FindEffect(std::string *error) {
    host_.Get<PluginRecords>().liveEffects.ForEach([&](VxRef ref, const LiveEffectRecord &record) {
        if (!effect_ && record.plugin == session_.PluginRef()) {
            effect_ = ref;
            effectName_ = record.name;
        }
    });
    if (!effect_) *error = "the module registered no live effect at Startup";
    return effect_ != 0;
}

bool StudioDocument::LoadFile(const std::string &path, std::string *error) {
    return Load([&](Document &doc) { return ImportSvgFile(path, doc); }, path, error);
}

bool StudioDocument::LoadText(const std::string &text, const std::string &name, std::string *error) {
    return Load([&](Document &doc) { return ImportSvgText(text, name, doc); }, name, error);
}

bool StudioDocument::Load(const std::function<ImportedSvg(Document &)> &import, const std::string &name,
                          std::string *error) {
    Document &doc = host_.Get<Document>();
    LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
    DictionaryStore &store = host_.Get<DictionaryStore>();
    // The old drawing is remembered as lists of its top-level art and instance ids, since the
    // import adds to the same document and both drawings coexist for a while.
    const std::vector<VxArtRef> before = doc.FindArt(doc.Root())->children.ToVector();
    std::vector<uint32_t> oldInstances;
    for (const LiveEffectInstance *instance : instances.All()) oldInstances.push_back(instance->id);
    // Whatever the import put into the drawing before it failed goes again.
    auto dropNew = [&] {
        std::set<VxArtRef> old(before.begin(), before.end());
        // Walks a copy of the children, so that disposing of art cannot disturb the loop.
        std::vector<VxArtRef> now = doc.FindArt(doc.Root())->children.ToVector();
        for (VxArtRef art : now)
            if (!old.count(art)) doc.Dispose(art);
    };
    ImportedSvg svg;
    try {
        svg = import(doc);
    } catch (const SvgError &e) {
        dropNew();
        *error = e.what();
        return false;
    }
    // All stored instances are checked before one is attached, so on a wrong effect only imported
    // art has to be undone. The message is built before dropNew because it reads the name of art
    // that dropNew disposes of.
    for (const ImportedInstance &stored : svg.instances)
        if (stored.effectName != effectName_) {
            *error = name + ":" + std::to_string(stored.line) + ": the object \"" + doc.FindArt(stored.art)->name +
                     "\" carries the effect \"" + stored.effectName + "\", but the module registered \"" + effectName_ + "\"";
            dropNew();
            return false;
        }
    // Ids attached so far, for undoing them if a later one fails and for going live at the end.
    std::vector<uint32_t> made;
    for (const ImportedInstance &stored : svg.instances) {
        uint32_t id = 0;
        Status attached = instances.Attach(stored.art, effect_, &id);
        if (!attached.ok()) {
            *error = name + ":" + std::to_string(stored.line) + ": cannot give \"" + doc.FindArt(stored.art)->name +
                     "\" its effect back: " + attached.problem;
            // If the third of three instances fails, the first two are removed here, then the
            // imported art goes. The old instances are not in this list and stay.
            for (uint32_t undo : made) instances.Remove(undo);
            dropNew();
            return false;
        }
        const LiveEffectInstance *instance = instances.Find(id);
        // The stored values go into the dictionaries before GoLive, so the instance has its own
        // parameters by then.
        for (const auto &[key, value] : stored.parameters) store.Write(instance->parameters, store.KeyForName(key), value);
        for (const auto &[key, value] : stored.instanceInfo)
            store.Write(instance->instanceInfo, store.KeyForName(key), value);
        made.push_back(id);
    }
    // The new drawing is complete: the old one goes.
    for (uint32_t id : oldInstances) instances.Remove(id);
    // Removing the instances can change what is at the top level, so art from the old list is
    // disposed of only if it is still live and still directly under the root.
    for (VxArtRef art : before)
        if (doc.IsLive(art) && doc.FindArt(art)->parent == doc.Root()) doc.Dispose(art);
    // Notes and svg_ change only past the last failure return, so a failed load leaves those of
    // the current drawing.
    keptNotes_.clear();
    for (const KeptElement &kept : svg.kept)
        keptNotes_.push_back(kept.problem ? "warning: " + kept.problem->Text() + "; the element is kept unchanged"
                                          : name + ":" + std::to_string(kept.line) + ": " + kept.element +
                                                " kept unchanged (" + kept.reason + ")");
    for (const std::string &warning : svg.warnings) keptNotes_.push_back("warning: " + warning);
    svg_ = std::move(svg);
    // Comes last, when the old drawing is gone and svg_ and the notes describe the new one.
    for (uint32_t id : made) instances.GoLive(session_, id);
    return true;
}

bool StudioDocument::Export(std::string *text, std::string *error) const {
    std::vector<SplicedInstance> spliced;
    // One splice record per instance, all under the same effect name, as Load admits no other.
    for (const LiveEffectInstance *instance : host_.Get<LiveEffectInstances>().All())
        spliced.push_back(SplicedInstance{effectName_, instance->source, instance->display, instance->parameters,
                                          instance->instanceInfo, false});
    // Text from an earlier call is dropped even if this export then fails.
    text->clear();
    try {
        SpliceSvg(host_.Get<Document>(), host_.Get<DictionaryStore>(), svg_, spliced, SpliceOptions{}, text);
    } catch (const SvgError &e) {
        *error = e.what();
        return false;
    }
    return true;
}

std::vector<TopLevelObject> StudioDocument::Objects() const {
    const Document &doc = host_.Get<Document>();
    const LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
    std::vector<TopLevelObject> objects;
    for (VxArtRef art : doc.FindArt(doc.Root())->children) {
        const Art *object = doc.FindArt(art);
        TopLevelObject top;
        top.name = object->name;
        top.art = art;
        // An instance is recognised by its display art, not by its source.
        if (const LiveEffectInstance *instance = instances.FindByDisplay(art)) top.instance = instance->id;
        // An object that already shows an instance does not take the effect again. Opaque art
        // qualifies only when it has bounds; other types need no such test.
        top.takesEffect = top.instance == 0 && (object->type != ArtType::Opaque || object->OpaqueBounds() != nullptr);
        objects.push_back(std::move(top));
    }
    return objects;
}

bool StudioDocument::FindObject(const std::string &name, TopLevelObject *object) const {
    // Unnamed objects have an empty name, so an empty request must not match one of them.
    if (name.empty()) return false;
    for (TopLevelObject &top : Objects())
        if (top.name == name) {
            *object = std::move(top);
            return true;
        }
    return false;
}

Status StudioDocument::RemoveEffect(uint32_t id) {
    LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
    Document &doc = host_.Get<Document>();
    const LiveEffectInstance *instance = instances.Find(id);
    if (!instance) return Status::Fail(kHostErrBadArgument, "there is no live-effect instance " + std::to_string(id));
    // The source is moved while the display is still there to mark the place in the stacking
    // order; after Remove that reference point could be gone. If the move fails, the instance is
    // left attached.
    Status moved = doc.Reorder(instance->source, Placement::Above, instance->display);
    if (!moved.ok()) return moved;
    return instances.Remove(id);
}

}  // namespace vx::studio
