// Live-effect instances: artwork that carries an effect. The host keeps each
// instance's source artwork (not drawn: a detached tree of its own), its
// parameter dictionary and its instance-info dictionary; a group in the
// drawing shows the latest result.
//
// Go Live hands the module a copy of the source in a working group of its
// own, so the module can never damage the source, and a result is taken only
// when it is a live art inside that working group. Anything else (an error,
// a stale or foreign result) leaves the previous result drawn and is
// reported with the instance's name and the code.
//
// Parameter contexts tie an Edit Parameters request to its instance and to
// the menu item it was invoked through; ApplyParameterChange re-runs Go Live
// at once, as a host does while a dialog previews.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/handle_table.h"
#include "core/host.h"
#include "core/status.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "host/live_effect_suite.h"

namespace vx {

class ModuleProxy;

struct LiveEffectInstance {
    uint32_t id = 0;                // 1, 2, ... in order of attachment; 0 once removed
    ArtName name;                   // the source art's name when it had one, else "instance <id>"
    VxLiveEffectRef effect = 0;     // handed to the module in every message
    VxArtRef display = 0;           // group in the drawing that holds the result
    VxArtRef source = 0;            // the artwork the effect is computed from, detached
    VxRef parameters = 0;           // parameter dictionary
    VxRef instanceInfo = 0;         // instance-info dictionary ("ScaleFactorString")
    VxArtRef result = 0;            // the result drawn now; 0 before the first good Go Live
    VxErr lastCode = 0;             // code of the last Go Live (0 also before any), or of a scale refused before it
    bool ran = false;               // Go Live has been sent at least once
    // The parameters its last good Go Live was computed from (null before one); instances whose
    // parameters are alike share one copy.
    std::shared_ptr<const EntryList> parametersAtLastGoLive;
};

struct ScaleOptions {
    // Send Scale Parameters so the effect's sizes follow the artwork. When
    // off (or the module does not take the scale up), the factor is kept in
    // "ScaleFactorString" instead, so Go Live scales the sizes itself.
    bool scaleParameters = true;
    // Scale about this point instead of the centre of the source's bounds.
    bool aboutPoint = false;
    VxPoint point{0, 0};
};

class LiveEffectInstances : public HostService, public DictionaryOwner {
public:
    // Attaches effect to art (in the drawing): the art becomes the source,
    // and a new group takes its place in the drawing to show the result.
    Status Attach(VxArtRef art, VxLiveEffectRef effect, uint32_t *id);
    // Removes the instance with its source, display and dictionaries.
    Status Remove(uint32_t id);

    LiveEffectInstance *Find(uint32_t id);
    const LiveEffectInstance *Find(uint32_t id) const;
    // The instance shown by display group art, or null.
    const LiveEffectInstance *FindByDisplay(VxArtRef art) const;
    // Every live instance in order of id.
    std::vector<const LiveEffectInstance *> All() const;

    // Sends Go Live for the instance; its code (a host code when the result was refused).
    VxErr GoLive(ModuleProxy &module, uint32_t id);

    // Scales the source (geometry and stroke widths) by factor and recomputes.
    VxErr Scale(ModuleProxy &module, uint32_t id, float factor, const ScaleOptions &options = {});

    // steps new instances between from and to, placed above from in the drawing;
    // ids of the new instances in *made.
    VxErr Blend(ModuleProxy &module, uint32_t from, uint32_t to, int steps, std::vector<uint32_t> *made);

    // Sends Edit Parameters through a context that knows menuItem. After a
    // nonzero answer (Cancel) the parameters from before the edit come back.
    VxErr EditParameters(ModuleProxy &module, uint32_t id, VxMenuItemRef menuItem, bool allowPreview);

    // Parameter contexts, also for tests that drive the module's edit by hand.
    VxParameterContext NewParameterContext(ModuleProxy &module, uint32_t id, VxMenuItemRef menuItem);
    void DisposeParameterContext(VxParameterContext context);
    // The bodies of the live-effect suite's MenuItemOfContext and ApplyParameterChange.
    Status MenuItemOfContext(VxParameterContext context, VxMenuItemRef *item) const;
    Status ApplyParameterChange(VxParameterContext context, VxErr *goLiveCode);
    // How many times ApplyParameterChange was served.
    int AppliedChanges() const { return appliedChanges_; }

    // One sentence per refused or failed Go Live, oldest first.
    const std::vector<std::string> &Reports() const { return reports_; }
    // "instance 3 (o3) parameters" for the tags its dictionaries are made with.
    std::string OwnerLabel(uint32_t tag) const override;

private:
    struct ParameterContext {
        uint32_t instance = 0;
        VxMenuItemRef menuItem = 0;
        ModuleProxy *module = nullptr;
    };

    Status CheckInstance(uint32_t id, LiveEffectInstance **instance);
    void Report(const LiveEffectInstance &instance, std::string what);

    // Index id - 1; a deque, so an instance stays where it is as others are attached.
    std::deque<LiveEffectInstance> instances_;
    HandleTable<ParameterContext> contexts_{RefKind::ParameterContext};
    std::vector<std::string> reports_;
    int appliedChanges_ = 0;
    std::shared_ptr<const EntryList> lastParameters_;  // the latest snapshot taken
};

// The key of the instance-info entry that carries an unabsorbed scale.
extern const char kScaleFactorKey[];

}  // namespace vx
