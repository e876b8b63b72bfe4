/*
 * Runs an effect module over artwork and keeps the outcome in the drawing. Attaching swaps the art
 * for a display group and keeps the art itself as a detached source; Go Live then sends the module
 * a throwaway copy of that source and moves an accepted result into the display group. Scaling,
 * blending and parameter edits change sources or dictionaries first and rely on Go Live to bring
 * the drawing up to date. An id is the instance's position in the deque plus one, and a removed
 * slot is never used again.
 */
#include "document/live_effect_instances.h"

#include <cmath>
#include <cstdio>

#include "core/float_range.h"
#include "core/host_codes.h"
#include "document/art_geometry.h"
#include "loader/module_proxy.h"

namespace vx {

const char kScaleFactorKey[] = "ScaleFactorString";

namespace {


std::string Label(const LiveEffectInstance &instance) {
    return "instance " + std::to_string(instance.id) + " (" + instance.name + ")";
}

}  // namespace

// Undoes the numbering used in Attach, two tags per instance: tag 6 is the parameters of instance
// 3 and tag 7 its instance info. An instance that is removed, or still being attached, is not
// found and gets the bare number.
std::string LiveEffectInstances::OwnerLabel(uint32_t tag) const {
    const LiveEffectInstance *instance = Find(tag / 2);
    if (!instance) return "instance " + std::to_string(tag / 2);
    return Label(*instance) + (tag % 2 ? " instance info" : " parameters");
}

void LiveEffectInstances::Report(const LiveEffectInstance &instance, std::string what) {
    reports_.push_back(Label(instance) + ": " + std::move(what));
}

// Sets *instance only on success and leaves reporting to the caller. Both arts are tested because
// either can have been disposed of in the document while the instance still holds its reference.
Status LiveEffectInstances::CheckInstance(uint32_t id, LiveEffectInstance **instance) {
    LiveEffectInstance *found = Find(id);
    if (!found) return Status::Fail(kHostErrBadArgument, "there is no live-effect instance " + std::to_string(id));
    Document &doc = Host::Current().Get<Document>();
    if (!doc.IsLive(found->display) || !doc.IsLive(found->source))
        return Status::Fail(kHostErrStaleReference,
                            Label(*found) + " has lost its " + (doc.IsLive(found->display) ? "source" : "display group"));
    *instance = found;
    return Status::Ok();
}

Status LiveEffectInstances::Attach(VxArtRef art, VxLiveEffectRef effect, uint32_t *id) {
    Host &host = Host::Current();
    Document &doc = host.Get<Document>();
    Status status;
    const Art *object = doc.FindArt(art, &status);
    if (!object) return status;
    // This turns down the root, which has no place to give up, and art in any detached tree, such
    // as the source of another instance.
    if (art == doc.Root() || doc.TopOf(art) != doc.Root())
        return Status::Fail(kHostErrBadArgument, DescribeRef(art) + " is not artwork of the drawing");
    // The walk covers the art and all its ancestors, so art deep inside a display group is refused
    // too: the next good Go Live would dispose of it with the old result.
    for (VxArtRef up = art; up != 0; up = doc.FindArt(up)->parent)
        if (doc.FindArt(up)->liveEffectInstance != 0)
            return Status::Fail(kHostErrBadArgument, DescribeRef(art) + " already shows a live-effect result");

    LiveEffectInstance instance;
    instance.id = uint32_t(instances_.size() + 1);
    instance.name = object->name.empty() ? "instance " + std::to_string(instance.id) : object->name.str();
    instance.effect = effect;
    // Everything the instance holds is made before the drawing changes, so a host that
    // has run out of references leaves the art where it was.
    DictionaryStore &store = host.Get<DictionaryStore>();
    instance.display = doc.NewDetachedGroup();
    // Even tag for the parameters, odd for the instance info, as OwnerLabel reads them.
    instance.parameters = store.NewDictionary(*this, instance.id * 2);
    instance.instanceInfo = store.NewDictionary(*this, instance.id * 2 + 1);
    if (!instance.display || !instance.parameters || !instance.instanceInfo) {
        if (instance.display) doc.Dispose(instance.display);
        store.Dispose(instance.parameters);
        store.Dispose(instance.instanceInfo);
        return Status::Fail(kHostErrNoMemory, "cannot attach the effect to " + DescribeRef(art) + ": " +
                                                  (host.Shortage().empty() ? "the host is out of memory" : host.Shortage()));
    }
    // The display group takes the art's place in one step, so attaching to many
    // siblings costs no search or shifting of the others; the art leaves the drawing
    // and is the top of a tree of its own from then on.
    Art &display = *doc.FindArtMutable(instance.display);
    // This mark is how FindByDisplay gets from the art to its instance, and how the ancestor walk
    // above recognises a display group.
    display.liveEffectInstance = instance.id;
    display.name = object->name;
    doc.Replace(art, instance.display);
    instance.source = art;
    *id = instance.id;
    // Added after the last way to fail, so a refused attachment uses up no id.
    instances_.push_back(std::move(instance));
    return Status::Ok();
}

Status LiveEffectInstances::Remove(uint32_t id) {
    LiveEffectInstance *instance = Find(id);
    if (!instance) return Status::Fail(kHostErrBadArgument, "there is no live-effect instance " + std::to_string(id));
    Host &host = Host::Current();
    Document &doc = host.Get<Document>();
    if (doc.IsLive(instance->display)) doc.Dispose(instance->display);
    // A source put back into the drawing (an effect taken off) stays there.
    if (doc.IsLive(instance->source) && doc.TopOf(instance->source) == instance->source) doc.Dispose(instance->source);
    host.Get<DictionaryStore>().Dispose(instance->parameters);
    host.Get<DictionaryStore>().Dispose(instance->instanceInfo);
    // The slot is blanked, not erased: erasing would shift the later instances away from index id
    // - 1 and break their ids.
    instances_[id - 1] = LiveEffectInstance{};  // id 0: removed, its name and parameters let go
    return Status::Ok();
}

// Zero is tested first because id - 1 would wrap around. A removed slot holds id 0, so its old id
// finds nothing.
LiveEffectInstance *LiveEffectInstances::Find(uint32_t id) {
    return (id == 0 || id > instances_.size() || instances_[id - 1].id == 0) ? nullptr : &instances_[id - 1];
}

const LiveEffectInstance *LiveEffectInstances::Find(uint32_t id) const {
    return (id == 0 || id > instances_.size() || instances_[id - 1].id == 0) ? nullptr : &instances_[id - 1];
}

// The mark on the art is not enough by itself; the instance it names must also name this art as
// its display.
const LiveEffectInstance *LiveEffectInstances::FindByDisplay(VxArtRef art) const {
    const Art *object = Host::Current().Get<Document>().FindArt(art);
    const LiveEffectInstance *instance = object ? Find(object->liveEffectInstance) : nullptr;
    return instance && instance->display == art ? instance : nullptr;
}

// The pointers survive later attachments, but removing an instance blanks the object its pointer
// leads to.
std::vector<const LiveEffectInstance *> LiveEffectInstances::All() const {
    std::vector<const LiveEffectInstance *> all;
    for (const LiveEffectInstance &instance : instances_)
        if (instance.id != 0) all.push_back(&instance);
    return all;
}

// Returns 0 only when a result was taken. The display group is left alone until the answer has
// passed every test, so a failure at any earlier step keeps the previous result drawn.
VxErr LiveEffectInstances::GoLive(ModuleProxy &module, uint32_t id) {
    LiveEffectInstance *instance = nullptr;
    Status status = CheckInstance(id, &instance);
    if (!status.ok()) {
        reports_.push_back(status.problem);
        return status.code;
    }
    Host &host = module.host();
    Document &doc = host.Get<Document>();
    // The working group and the copy in it go again when Go Live answers.
    const VxArtRef working = doc.NewDetachedGroup(ArtLifetime::Brief);
    if (!working) {
        // Never 0 as a placement: that would put the copy into the drawing itself.
        instance->lastCode = kHostErrNoMemory;
        Report(*instance, "Go Live was not sent (" + CodeText(kHostErrNoMemory) +
                              "): there is no room for a working copy of its source: " + host.Shortage());
        return kHostErrNoMemory;
    }
    VxArtRef copy = 0;
    status = doc.Copy(instance->source, Placement::InsideOnTop, working, &copy, ArtLifetime::Brief);
    if (!status.ok()) {
        doc.Dispose(working);
        Report(*instance, "its source could not be copied: " + status.problem);
        return status.code;
    }

    // Starts as the copy, so a module that edits its artwork in place and leaves this argument
    // alone has handed back a valid result.
    VxArtRef result = copy;
    const VxErr code = module.GoLive(instance->effect, instance->parameters, instance->instanceInfo, &result);
    // Set whatever the answer was; EditParameters uses it to tell an instance that has never been
    // sent from one that failed.
    instance->ran = true;
    instance->lastCode = code;

    VxErr refused = 0;
    std::string why;
    // The order matters: an error code settles the case before the returned reference is looked
    // at, and its place in the tree is asked about only once it is known to be live. The working
    // group itself is refused as a result because it is disposed of below.
    if (code != 0) {
        refused = code;
        why = "Go Live answered " + CodeText(code);
    } else if (!doc.IsLive(result)) {
        // Called for its status alone, which says why the reference is not live and becomes the
        // code.
        doc.FindArt(result, &status);
        refused = status.code;
        why = "Go Live handed back " + DescribeRef(result) + ", which is not live art";
    } else if (result == working || !doc.IsLive(working) || !doc.IsWithin(result, working)) {
        refused = kHostErrBadReference;
        why = "Go Live handed back " + DescribeRef(result) + ", which is not in the artwork it was given";
    }
    if (refused != 0) {
        instance->lastCode = refused;
        // The module may have disposed of the group it was given.
        if (doc.IsLive(working)) doc.Dispose(working);
        Report(*instance, why + (instance->result ? "; the previous result stays" : "; there is no result yet"));
        return refused;
    }

    // Take the result: it replaces whatever the display group showed.
    const std::vector<VxArtRef> shown = doc.FindArt(instance->display)->children.ToVector();
    for (VxArtRef old : shown) doc.Dispose(old);
    // The result must leave the working group before that group is disposed of, or it would go
    // with it. Whatever else the module left in there is dropped.
    doc.Reorder(result, Placement::InsideOnTop, instance->display);
    doc.Dispose(working);
    instance->result = result;
    if (const Dictionary *parameters = host.Get<DictionaryStore>().Find(instance->parameters)) {
        // Only the latest snapshot is compared, so sharing works for runs of equal parameters:
        // instances with A, A, B, A make three copies, the second A reusing the first.
        if (!lastParameters_ || *lastParameters_ != parameters->entries)
            lastParameters_ = std::make_shared<const EntryList>(parameters->entries);
        instance->parametersAtLastGoLive = lastParameters_;
    }
    return 0;
}

// Refusals come before any change. Then the source is scaled, the magnitude goes either into the
// parameters or into the held factor, and Go Live recomputes. A failed Scale Parameters does not
// stop this, but its code is returned ahead of Go Live's, so a nonzero return can come with a
// freshly drawn result.
VxErr LiveEffectInstances::Scale(ModuleProxy &module, uint32_t id, float factor, const ScaleOptions &options) {
    LiveEffectInstance *instance = nullptr;
    Status status = CheckInstance(id, &instance);
    if (!status.ok()) {
        reports_.push_back(status.problem);
        return status.code;
    }
    if (!std::isfinite(factor) || factor == 0.0f) {
        Report(*instance, "cannot scale by " + std::to_string(factor));
        return kHostErrBadArgument;
    }
    Host &host = module.host();
    Document &doc = host.Get<Document>();
    VxPoint centre = options.point;
    if (!options.aboutPoint) {
        VxRect bounds{};
        doc.Bounds(instance->source, &bounds);
        // Left beyond right is taken as artwork without extent, which is scaled about the origin.
        // The sums are made in double because two floats such as 3e38 and 3e38 would overflow in
        // float.
        centre = bounds.left > bounds.right
                     ? VxPoint{0, 0}
                     : VxPoint{float((double(bounds.left) + bounds.right) * 0.5),
                               float((double(bounds.top) + bounds.bottom) * 0.5)};
    }
    // A negative factor mirrors the artwork; the effect's sizes follow only its magnitude.
    const float magnitude = std::fabs(factor);
    DictionaryStore &store = host.Get<DictionaryStore>();
    const VxRef scaleKey = store.KeyForName(kScaleFactorKey);
    // 1 is the neutral factor, standing in for an entry that has not been written yet.
    DictionaryValue held = 1.0f;
    store.Read(instance->instanceInfo, scaleKey, EntryType::Real, &held);
    // Go Live may have to apply this scale on top of the one held: refuse a product no float holds
    // before anything changes.
    if (!FitsFloat(double(std::get<float>(held)) * magnitude)) {
        char text[128];
        std::snprintf(text, sizeof text, "cannot scale by %.9g: the held %s %.9g would become ", double(factor),
                      kScaleFactorKey, double(std::get<float>(held)));
        Report(*instance, text + std::string(kBeyondFloatRange));
        instance->lastCode = kHostErrBadArgument;
        return kHostErrBadArgument;
    }
    status = ScaleSubtree(doc, instance->source, factor, centre);
    if (!status.ok()) {
        Report(*instance, status.problem);
        instance->lastCode = status.code;
        return status.code;
    }

    VxErr first = 0;
    // A pure mirror (factor -1) leaves sizes as they are, so it counts as absorbed from the start
    // and touches neither the parameters nor the held factor.
    bool absorbed = magnitude == 1.0f;
    if (options.scaleParameters && magnitude != 1.0f) {
        VxBool changed = 0;
        const VxErr code = module.ScaleParameters(instance->effect, instance->parameters, magnitude, &changed);
        // Both are needed: a module that answers 0 but reports no change has not taken the scale
        // up.
        absorbed = code == 0 && changed != 0;
        if (code != 0) {
            first = code;
            Report(*instance, "Scale Parameters answered " + CodeText(code) + "; the scale is kept in " +
                                  kScaleFactorKey);
        }
    }
    // With 2 held, scaling by -1.5 stores 3: the sign went into the source only.
    if (!absorbed) {
        // The parameters did not take the scale up, so Go Live must apply it: the factors multiply.
        store.Write(instance->instanceInfo, scaleKey, float(double(std::get<float>(held)) * magnitude));
    }
    const VxErr code = GoLive(module, id);
    return first != 0 ? first : code;
}

// Adds the steps one at a time, each a blended source with the effect attached and its own Go
// Live. Failing to make or attach a source ends the blend and keeps the steps already made, while
// a nonzero answer from the module is remembered and the loop goes on. The first such code is
// returned.
VxErr LiveEffectInstances::Blend(ModuleProxy &module, uint32_t from, uint32_t to, int steps,
                                 std::vector<uint32_t> *made) {
    LiveEffectInstance *a = nullptr, *b = nullptr;
    // Each check runs only while the ones before it passed, so one problem is reported, the first.
    Status status = CheckInstance(from, &a);
    if (status.ok()) status = CheckInstance(to, &b);
    if (status.ok() && from == to) status = Status::Fail(kHostErrBadArgument, "cannot blend an instance with itself");
    if (status.ok() && (steps < 1 || steps > 10000))
        status = Status::Fail(kHostErrBadArgument, "blend steps " + std::to_string(steps) + " is outside 1 to 10000");
    if (!status.ok()) {
        reports_.push_back(status.problem);
        return status.code;
    }
    Host &host = module.host();
    Document &doc = host.Get<Document>();
    DictionaryStore &store = host.Get<DictionaryStore>();
    const VxRef scaleKey = store.KeyForName(kScaleFactorKey);
    VxErr first = 0;
    // a and b stay valid while steps are attached: instances are held by pointer.
    VxArtRef previous = a->display;
    for (int k = 1; k <= steps; ++k) {
        // The ends are left out: three steps give 0.25, 0.5 and 0.75.
        const double s = double(k) / double(steps + 1);
        const VxArtRef parent = doc.FindArt(previous)->parent;
        VxArtRef source = 0;
        status = BlendSubtrees(doc, a->source, b->source, s, parent, &source);
        if (!status.ok()) {
            reports_.push_back(status.problem);
            return status.code;
        }
        // Each step goes directly above the one before, so the stack rises from the first instance
        // in order of k.
        doc.Reorder(source, Placement::Above, previous);
        // Named before Attach, which copies the art's name to the instance and its display group.
        doc.FindArtMutable(source)->name = a->name + "-blend-" + std::to_string(k);
        uint32_t id = 0;
        status = Attach(source, a->effect, &id);
        if (!status.ok()) {
            reports_.push_back(status.problem);
            return status.code;
        }
        LiveEffectInstance &step = *Find(id);
        if (made) made->push_back(id);

        // The fraction is the weight of the first instance's parameters.
        const VxErr code =
            module.InterpolateParameters(a->effect, a->parameters, b->parameters, step.parameters, float(1.0 - s));
        if (code != 0) {
            if (first == 0) first = code;
            Report(step, "Interpolate Parameters answered " + CodeText(code));
        }
        // A scale neither side's parameters took up carries over, blended.
        DictionaryValue fa = 1.0f, fb = 1.0f;
        const bool hasA = store.Read(a->instanceInfo, scaleKey, EntryType::Real, &fa).ok();
        const bool hasB = store.Read(b->instanceInfo, scaleKey, EntryType::Real, &fb).ok();
        // A side without an entry counts as 1: with none on the first, 3 on the second and s at
        // 0.5, the step holds 2. With neither, no entry is written.
        if (hasA || hasB) {
            const double x = std::get<float>(fa), y = std::get<float>(fb);
            store.Write(step.instanceInfo, scaleKey, float(x + (y - x) * s));
        }
        const VxErr live = GoLive(module, id);
        if (first == 0) first = live;
        previous = step.display;
    }
    return first;
}

// Holds the instance by id, so one removed meanwhile is noticed when the context is used. The
// module is held by plain pointer and must outlive the context.
VxParameterContext LiveEffectInstances::NewParameterContext(ModuleProxy &module, uint32_t id,
                                                           VxMenuItemRef menuItem) {
    auto context = std::make_unique<ParameterContext>();
    context->instance = id;
    context->menuItem = menuItem;
    context->module = &module;
    return contexts_.Add(std::move(context));
}

void LiveEffectInstances::DisposeParameterContext(VxParameterContext context) { contexts_.Remove(context); }

Status LiveEffectInstances::MenuItemOfContext(VxParameterContext context, VxMenuItemRef *item) const {
    auto found = contexts_.Find(context);
    if (!found.object) return Status::Fail(found.error, found.problem);
    *item = found.object->menuItem;
    return Status::Ok();
}

// The status says whether the request could be served at all; what Go Live answered goes to
// *goLiveCode, and a failed Go Live still returns Ok here.
Status LiveEffectInstances::ApplyParameterChange(VxParameterContext context, VxErr *goLiveCode) {
    auto found = contexts_.Find(context);
    if (!found.object) return Status::Fail(found.error, found.problem);
    // A copy, so the Go Live below does not depend on the context staying in the table while the
    // module runs.
    ParameterContext ctx = *found.object;
    LiveEffectInstance *instance = nullptr;
    Status status = CheckInstance(ctx.instance, &instance);
    if (!status.ok()) return status;
    ++appliedChanges_;
    *goLiveCode = GoLive(*ctx.module, ctx.instance);
    return Status::Ok();
}

VxErr LiveEffectInstances::EditParameters(ModuleProxy &module, uint32_t id, VxMenuItemRef menuItem,
                                          bool allowPreview) {
    LiveEffectInstance *instance = nullptr;
    Status status = CheckInstance(id, &instance);
    if (!status.ok()) {
        reports_.push_back(status.problem);
        return status.code;
    }
    DictionaryStore &store = module.host().Get<DictionaryStore>();
    // Kept as a full copy because the module is handed the dictionary itself and previews write
    // into it.
    const EntryList before = store.Find(instance->parameters)->entries;

    const VxParameterContext context = NewParameterContext(module, id, menuItem);
    const VxErr code = module.EditParameters(instance->effect, instance->parameters, context, allowPreview);
    // The context is valid only during the edit.
    DisposeParameterContext(context);

    // Looked up again, since the instance or its dictionary may have gone while the module ran.
    instance = Find(id);
    Dictionary *parameters = instance ? store.Find(instance->parameters) : nullptr;
    if (!parameters) return code;
    if (code != 0) parameters->entries = before;  // Cancel takes back what previews wrote
    // Tells whether the drawing already matches the parameters. OK after a preview of the same
    // values needs no second Go Live, while Cancel after a preview restores entries that differ
    // from the snapshot and so redraws. Without a snapshot, an instance that has run counts as
    // current only while its parameters are empty.
    const bool current = instance->ran && (instance->parametersAtLastGoLive
                                               ? parameters->entries == *instance->parametersAtLastGoLive
                                               : parameters->entries.empty());
    // Cancelling on an instance that was never sent does not start its first Go Live; an OK does.
    if (current || (code != 0 && !instance->ran)) return code;
    const VxErr live = GoLive(module, id);
    // The edit's own code goes first, so a Cancel is still seen as one after a successful redraw.
    return code != 0 ? code : live;
}

}  // namespace vx
