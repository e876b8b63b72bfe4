#include "app/convert_job.h"

#include "app/command_host.h"
#include "app/shape_words.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "core/output_set.h"
#include "core/fault_rule_text.h"
#include "core/host.h"
#include "core/host_codes.h"
#include "core/plugin_records.h"
#include "dialog/dialog_manager.h"
#include "dialog/user_script.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "document/json_report.h"
#include "document/live_effect_instances.h"
#include "loader/plugin_session.h"
#include "render/document_renderer.h"
#include "suites/preference_store.h"
#include "suites/suite_catalog.h"
#include "svg/svg_error.h"
#include "svg/svg_export.h"
#include "svg/svg_import.h"
#include "svg/svg_splice.h"
#include "svg/svg_text.h"

namespace vx {

namespace {

// Phases are shown on a terminal only for work long enough to wait for.
constexpr size_t kManyObjects = 2000;
constexpr uintmax_t kLargeInputBytes = 1 << 20;

struct Target {
    VxArtRef art = 0;
    const ImportedInstance *stored = nullptr;  // parameters from an earlier export
    bool takesOptions = false;                 // the command line's parameters apply
};

class ConvertRun {
public:
    ConvertRun(const ConvertOptions &o, std::ostream &out, std::ostream &err)
        : o_(o), out_(out), err_(err), app_(Setup(o), err), host_(app_.host), session_(app_.session) {}

    int Run() {
        // Every output is checked against the others and the inputs before any work is done.
        std::string problem;
        if (!CheckOutputs(&problem)) return Fail(problem);
        std::string error;
        if (!o_.viaDialog.empty() && !dialog::LoadUserScript(o_.viaDialog, &script_, &error)) return Fail(error);
        if (!app_.OpenAndStart(o_.module)) return 1;
        int status = Convert();
        VxErr down = session_.Shutdown();
        if (down != 0 && status == 0) {
            app_.Warn(o_.module + ": Shutdown answered " + CodeText(down));
            status = 2;
        }
        return status;
    }

    // What the run would say as it is taken apart.
    void NoteUnfiredFaults() { app_.NoteUnfiredFaults(); }

private:
    bool CheckOutputs(std::string *error) {
        outputs_.AddOutput(o_.output, "SVG");
        if (!o_.json.empty()) outputs_.AddOutput(o_.json, "report");
        if (!o_.png.empty()) outputs_.AddOutput(o_.png, "PNG");
        outputs_.AddInput(o_.input, "drawing");
        outputs_.AddInput(o_.module, "module");
        if (!o_.viaDialog.empty()) {
            outputs_.AddInput(o_.viaDialog, "dialog script");
            const std::string prefs = o_.prefs.empty() ? DefaultPreferencesPath() : o_.prefs;
            if (!prefs.empty()) outputs_.AddInput(prefs, "preferences file");
        }
        return outputs_.Check(error);
    }

    std::string InputName() const { return o_.input == "-" ? kStandardInputName : o_.input; }

    static CommandSetup Setup(const ConvertOptions &o) {
        CommandSetup setup;
        setup.command = o.blendFrom.empty() ? "convert" : "blend";
        setup.trace = o.trace;
        setup.faults = o.faults;
        if (!o.viaDialog.empty()) setup.preferences = o.prefs;
        return setup;
    }

    int Fail(const std::string &message) { return app_.Fail(message); }
    // The start of a message line, for messages written in parts.
    std::ostream &Say() { return err_ << CommandMessage(app_.command(), ""); }

    const LiveEffectRecord *FindEffect(VxLiveEffectRef *ref) {
        const LiveEffectRecord *found = nullptr;
        host_.Get<PluginRecords>().liveEffects.ForEach([&](VxRef r, const LiveEffectRecord &record) {
            if (!found && record.plugin == session_.PluginRef()) {
                found = &record;
                *ref = r;
            }
        });
        return found;
    }

    bool ChooseTargets(const ImportedSvg &svg, std::vector<Target> *targets) {
        Document &doc = host_.Get<Document>();
        std::map<VxArtRef, const ImportedInstance *> stored;
        for (const ImportedInstance &instance : svg.instances) stored[instance.art] = &instance;
        std::set<VxArtRef> chosen;
        std::vector<std::string> wanted = o_.select;
        if (!o_.blendFrom.empty()) wanted = {o_.blendFrom, o_.blendTo};
        for (const std::string &id : wanted) {
            auto it = svg.byName.find(id);
            if (it == svg.byName.end()) {
                Fail(InputName() + ": no object has the id \"" + id + "\"");
                return false;
            }
            if (!chosen.insert(it->second).second) {
                Fail(InputName() + ": the id \"" + id + "\" is named twice");
                return false;
            }
        }
        // An object inside another chosen one would be converted twice.
        for (VxArtRef art : chosen)
            for (VxArtRef up = doc.FindArt(art)->parent; up; up = doc.FindArt(up)->parent)
                if (chosen.count(up) || stored.count(up)) {
                    Fail(InputName() + ": \"" + doc.FindArt(art)->name + "\" lies inside \"" + doc.FindArt(up)->name +
                         "\", which carries the effect already; choose one of them");
                    return false;
                }
        // Groups holding an object that carries the effect from an earlier run:
        // converting them as well would compute an effect on top of an effect.
        std::map<VxArtRef, VxArtRef> holdsInstance;
        for (const auto &[art, instance] : stored)
            for (VxArtRef up = doc.FindArt(art)->parent; up && up != doc.Root(); up = doc.FindArt(up)->parent)
                holdsInstance.emplace(up, art);
        for (VxArtRef art : chosen)
            if (auto held = holdsInstance.find(art); held != holdsInstance.end()) {
                Fail(InputName() + ": \"" + doc.FindArt(art)->name + "\" holds \"" + doc.FindArt(held->second)->name +
                     "\", which carries the effect already; choose one of them");
                return false;
            }
        const bool everything = wanted.empty();
        targets->reserve(svg.topLevel.size());
        for (VxArtRef art : svg.topLevel) {
            const Art *object = doc.FindArt(art);
            bool drawn = object->type != ArtType::Opaque || object->OpaqueBounds() != nullptr;
            Target target;
            target.art = art;
            auto s = stored.find(art);
            target.stored = s == stored.end() ? nullptr : s->second;
            if (everything && drawn && holdsInstance.count(art)) {
                Say() << "\"" << object->name << "\" is left as it is: it holds \""
                     << doc.FindArt(holdsInstance.at(art))->name << "\", which carries the effect\n";
                drawn = false;
            }
            target.takesOptions = everything ? drawn : chosen.count(art) > 0;
            if (target.takesOptions || target.stored) targets->push_back(target);
        }
        // Chosen objects deeper in the drawing.
        for (VxArtRef art : chosen) {
            if (doc.FindArt(art)->parent == doc.Root()) continue;
            Target target;
            target.art = art;
            target.takesOptions = true;
            targets->push_back(target);
        }
        for (const ImportedInstance &instance : svg.instances)
            if (doc.FindArt(instance.art)->parent != doc.Root() && !chosen.count(instance.art))
                targets->push_back(Target{instance.art, &instance, false});
        return true;
    }

    void Write(VxRef dictionary, const std::string &key, DictionaryValue value) {
        DictionaryStore &store = host_.Get<DictionaryStore>();
        store.Write(dictionary, store.KeyForName(key), std::move(value));
    }

    void WriteParameters(const LiveEffectInstance &instance, const Target &target) {
        if (target.stored) {
            for (const auto &[key, value] : target.stored->parameters) Write(instance.parameters, key, value);
            for (const auto &[key, value] : target.stored->instanceInfo) Write(instance.instanceInfo, key, value);
        }
        if (!target.takesOptions || !o_.viaDialog.empty()) return;
        if (o_.shape || !target.stored) Write(instance.parameters, "Shape", int32_t(o_.shape.value_or(0)));
        if (o_.absolute) {
            Write(instance.parameters, "Absolute", 1.0f);
            Write(instance.parameters, "AbsWidth", o_.absolute->first);
            Write(instance.parameters, "AbsHeight", o_.absolute->second);
        }
        if (o_.relative) {
            Write(instance.parameters, "Absolute", 0.0f);
            Write(instance.parameters, "RelWidth", o_.relative->first);
            Write(instance.parameters, "RelHeight", o_.relative->second);
        }
        if (o_.mix) Write(instance.parameters, "Absolute", *o_.mix);
        if (o_.radius) Write(instance.parameters, "CornerRadius", *o_.radius);
    }

    // Host calls the module got wrong are reported with the object; the
    // journal is then emptied, as a drawing of 100 000 objects would
    // otherwise keep millions of entries (--trace has printed them already).
    void CheckJournal(const LiveEffectInstance &instance) {
        for (const JournalEntry &entry : host_.journal().Problems())
            Say() << instance.name << ": the module misused the host: " << FormatEntry(entry) << "\n";
        host_.journal().Clear();
    }

    // When the host itself runs out (references, memory), every later object would fail the
    // same way: say so once, as the host's failure, and write nothing.
    bool OutOfRoom(const LiveEffectInstance &instance, size_t done, size_t total) {
        if (host_.Shortage().empty()) return false;
        Fail("the host ran out at \"" + instance.name + "\" (object " + std::to_string(done + 1) + " of " +
             std::to_string(total) + "): " + host_.Shortage() + "; nothing was written");
        return true;
    }

    void Progress(const char *what, size_t done, size_t total) {
        if (!o_.progress || total < kManyObjects) return;
        if (done % 1000 == 0 || done == total)
            err_ << "\r" << what << " " << done << "/" << total << (done == total ? "\n" : "") << std::flush;
    }

    // A long phase without steps of its own (reading, writing) on a terminal: its name while
    // it runs, then the same line ends with how long it took.
    void BeginPhase(bool large, const std::string &what) {
        phaseShown_ = o_.progress && large;
        if (!phaseShown_) return;
        phase_ = what;
        phaseStart_ = std::chrono::steady_clock::now();
        err_ << phase_ << " ..." << std::flush;
    }
    void EndPhase() {
        if (!phaseShown_) return;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - phaseStart_;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", took.count());
        err_ << "\r" << phase_ << ": done in " << seconds << " s\n" << std::flush;
        phaseShown_ = false;
    }

    int Convert() {
        VxLiveEffectRef effectRef = 0;
        const LiveEffectRecord *effect = FindEffect(&effectRef);
        if (!effect) return Fail(o_.module + ": the module registered no live effect at Startup");
        const std::string effectName = effect->name;

        Document &doc = host_.Get<Document>();
        doc.LimitArts(o_.artCapacity);
        ImportedSvg &svg = svg_;
        std::error_code sizeError;
        const bool largeInput = o_.input != "-" && std::filesystem::file_size(o_.input, sizeError) >= kLargeInputBytes;
        BeginPhase(largeInput && !sizeError, "reading " + o_.input);
        try {
            svg = ImportSvgFile(o_.input, doc, o_.inputLimit);
        } catch (const SvgError &e) {
            EndPhase();
            return Fail(e.what());
        }
        EndPhase();
        for (const KeptElement &kept : svg.kept) {
            if (kept.problem)
                Say() << "warning: " << kept.problem->Text() << "; the element is kept unchanged\n";
            else
                err_ << InputName() << ":" << kept.line << ": " << kept.element << " kept unchanged (" << kept.reason << ")\n";
        }
        for (const std::string &warning : svg.warnings) Say() << "warning: " << warning << "\n";
        for (const ImportedInstance &instance : svg.instances)
            if (instance.effectName != effectName)
                return Fail(InputName() + ":" + std::to_string(instance.line) + ": the object \"" +
                            doc.FindArt(instance.art)->name + "\" carries the effect \"" + instance.effectName +
                            "\", but the module registered \"" + effectName + "\"");

        std::vector<Target> targets;
        if (!ChooseTargets(svg, &targets)) return 1;

        LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
        std::vector<uint32_t> ids;
        ids.reserve(targets.size());
        std::map<VxArtRef, uint32_t> idOfArt;  // for a blend
        for (const Target &target : targets) {
            uint32_t id = 0;
            Status attached = instances.Attach(target.art, effectRef, &id);
            if (!attached.ok())
                return Fail(InputName() + ": cannot attach the effect to \"" + doc.FindArt(target.art)->name + "\": " +
                            attached.problem);
            WriteParameters(*instances.Find(id), target);
            ids.push_back(id);
            if (!o_.blendFrom.empty()) idOfArt[target.art] = id;
        }
        if (!o_.viaDialog.empty() && !EditThroughDialog(targets, ids)) return 1;
        size_t done = 0;
        for (uint32_t id : ids) {
            instances.GoLive(session_, id);
            if (OutOfRoom(*instances.Find(id), done, ids.size())) return 1;
            CheckJournal(*instances.Find(id));
            Progress("Go Live", ++done, ids.size());
        }
        if (o_.scale) {
            done = 0;
            for (uint32_t id : ids) {
                instances.Scale(session_, id, *o_.scale);
                if (OutOfRoom(*instances.Find(id), done, ids.size())) return 1;
                CheckJournal(*instances.Find(id));
                Progress("Scale", ++done, ids.size());
            }
        }
        if (!o_.blendFrom.empty()) {
            std::vector<uint32_t> made;
            VxErr code = instances.Blend(session_, idOfArt.at(svg.byName.at(o_.blendFrom)),
                                         idOfArt.at(svg.byName.at(o_.blendTo)), o_.blendSteps, &made);
            if (code != 0 && made.empty()) {
                for (const std::string &report : instances.Reports()) Say() << report << "\n";
                return Fail("the blend failed: " + CodeText(code));
            }
        }
        return Finish(svg, effectName);
    }

    // The menu item a user would pick for --shape, as the module registered it.
    VxMenuItemRef MenuItemForShape(VxLiveEffectRef effect) {
        const ShapeWord *shape = FindShape(o_.shape.value_or(0));
        if (!shape) return 0;
        const std::string wanted = shape->menuItemName;
        PluginRecords &records = host_.Get<PluginRecords>();
        for (VxRef ref : records.menuItemOrder) {
            const MenuItemRecord *item = records.menuItems.Get(ref);
            if (item && item->effect == effect && item->itemName == wanted) return ref;
        }
        return 0;
    }

    // Menu item -> Edit Parameters -> the scripted dialog -> OK, per chosen object.
    // A dialog the script cancels leaves that object's parameters as they were.
    bool EditThroughDialog(const std::vector<Target> &targets, const std::vector<uint32_t> &ids) {
        LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
        dialog::DialogManager &manager = host_.Get<dialog::DialogManager>();
        for (size_t i = 0; i < targets.size(); ++i) {
            if (!targets[i].takesOptions) continue;
            LiveEffectInstance *instance = instances.Find(ids[i]);
            VxMenuItemRef item = MenuItemForShape(instance->effect);
            if (!item) {
                Fail(o_.module + ": the module added no menu item for this --shape, so no dialog can be opened");
                return false;
            }
            manager.SetScript(script_);
            VxErr code = instances.EditParameters(session_, ids[i], item, true);
            const dialog::ModalRun *run = manager.LastRun();
            if (!run) {
                Fail(instance->name + ": the module opened no dialog (Edit Parameters answered " + CodeText(code) + ")");
                return false;
            }
            if (!run->scriptError.empty()) {
                Fail(run->scriptError);
                return false;
            }
            if (code != 0) {
                Say() << instance->name << ": Edit Parameters answered " << CodeText(code)
                     << (code == kVxErrUserCancelled ? " (the dialog was cancelled)" : "")
                     << "; its parameters are unchanged\n";
                notEdited_[ids[i]] = code;
            }
        }
        return true;
    }

    int Finish(const ImportedSvg &svg, const std::string &effectName) {
        Document &doc = host_.Get<Document>();
        DictionaryStore &store = host_.Get<DictionaryStore>();
        LiveEffectInstances &instances = host_.Get<LiveEffectInstances>();
        // Whatever can fail (an object with no place in the file, a canvas too large to draw)
        // is done before anything is written, and the outputs are put in place together.
        std::vector<SplicedInstance> spliced;
        const std::vector<const LiveEffectInstance *> attached = instances.All();
        spliced.reserve(attached.size());
        for (const LiveEffectInstance *instance : attached)
            spliced.push_back(SplicedInstance{effectName, instance->source, instance->display, instance->parameters,
                                              instance->instanceInfo, o_.scale.has_value()});
        std::string error;
        const bool manyObjects = spliced.size() >= kManyObjects;
        // Places and ids are found first, where a splice can fail; the text and the report are
        // then written straight into their temporary files as they are made.
        std::unique_ptr<PreparedSplice> splice;
        try {
            splice = std::make_unique<PreparedSplice>(doc, store, svg, spliced, SpliceOptions{o_.flatten});
        } catch (const SvgError &e) {
            return Fail(o_.output + ": " + e.what());
        }
        RenderResult picture;
        if (!o_.png.empty()) {
            picture = RenderDrawing(doc, svg.canvas);
            if (!picture.surface) return Fail(o_.png + ": " + picture.error);
        }
        std::string png;
        if (picture.surface && !EncodePng(picture.surface.get(), &png, &error))
            return Fail(o_.png + ": cannot encode the PNG: " + error);
        // On a terminal each output shows its phase in turn; otherwise they are made side by side
        // (they only read the model).
        const bool showPhases = o_.progress && manyObjects;
        std::vector<OutputProducer> producers;
        producers.push_back([&](OutputSink &sink) {
            if (showPhases) BeginPhase(true, "making " + o_.output);
            if (IsGzipPath(o_.output)) {
                std::string text;
                StringSink collected(text);
                splice->Write(collected);
                sink.Write(GzipCompress(text));
            } else {
                splice->Write(sink);
            }
            if (showPhases) EndPhase();
        });
        if (!o_.json.empty())
            producers.push_back([&](OutputSink &sink) {
                if (showPhases) BeginPhase(true, "making " + o_.json);
                WriteReport(doc, store, instances, sink, notEdited_);
                if (showPhases) EndPhase();
            });
        if (picture.surface) producers.push_back([&](OutputSink &sink) { sink.Write(png); });
        // Once the last output is made, what is left is getting every file to the disk and in place.
        if (showPhases)
            producers.back() = [&, last = producers.back(), count = producers.size()](OutputSink &sink) {
                last(sink);
                BeginPhase(true, "writing " + std::to_string(count) + " file(s)");
            };
        const bool committed = outputs_.CommitProduced(producers, &error, !showPhases);
        EndPhase();
        if (!committed) return Fail(error);
        if (picture.opaqueSkipped)
            Say() << o_.png << ": " << picture.opaqueSkipped
                 << " kept object(s) (text, images, ...) are not drawn in the PNG; the SVG has them\n";
        size_t failed = 0, all = 0;
        for (const LiveEffectInstance *instance : instances.All()) {
            ++all;
            if (instance->lastCode != 0 || !instance->result || notEdited_.count(instance->id)) {
                ++failed;
            } else if (std::string drawn = UnpaintedDrawing(*instance, svg); !drawn.empty()) {
                Say() << instance->name << ": the outline is unpainted: the paint of " << drawn
                     << " cannot be carried over to it\n";
                ++failed;
            }
        }
        for (const std::string &report : instances.Reports()) Say() << report << "\n";
        // Standard output may be carrying an output itself; the summary then goes with the messages.
        std::ostream &summary = outputs_.WritesStandardOutput() ? err_ : out_;
        summary << (o_.blendFrom.empty() ? "converted " : "blended, ") << all - failed << " of " << all
                << " object(s); wrote";
        for (const std::string &path : outputs_.Given()) summary << " " << path;
        summary << "\n";
        return failed ? 2 : 0;
    }

    // An object that vanished: the result paints nothing while its source
    // drew something the model holds no paint for (text, an image, <use>).
    // What the source held, or empty.
    std::string UnpaintedDrawing(const LiveEffectInstance &instance, const ImportedSvg &svg) {
        Document &doc = host_.Get<Document>();
        bool painted = false;
        doc.Walk(instance.result, [&](VxArtRef, const Art &art) {
            const ArtStyle *style = doc.FindStyle(art.style);
            if (art.type == ArtType::Path && style &&
                ((style->paint.fillOn && style->paint.fill.kind != kVxColorNone) ||
                 (style->paint.strokeOn && style->paint.stroke.kind != kVxColorNone)))
                painted = true;
        });
        if (painted) return {};
        std::string drawn;
        doc.Walk(instance.source, [&](VxArtRef ref, const Art &art) {
            if (drawn.empty() && art.type == ArtType::Opaque && art.OpaqueBounds()) {
                auto origin = svg.source ? svg.source->origins.find(ref) : decltype(svg.source->origins.end()){};
                if (svg.source && origin != svg.source->origins.end())
                    drawn = ElementName(svg.source->text.original, origin->second.begin);
                else
                    drawn = "kept art";
            }
        });
        return drawn;
    }

    const ConvertOptions &o_;
    std::ostream &out_;
    std::ostream &err_;
    CommandHost app_;
    Host &host_;
    ModuleSession &session_;
    dialog::UserScript script_;
    ImportedSvg svg_;
    std::map<uint32_t, VxErr> notEdited_;  // objects whose dialog did not end with OK, and what Edit Parameters answered
    OutputSet outputs_;
    bool phaseShown_ = false;
    std::string phase_;
    std::chrono::steady_clock::time_point phaseStart_;
};

}  // namespace

int RunConvert(const ConvertOptions &options, std::ostream &out, std::ostream &err) {
    auto run = std::make_unique<ConvertRun>(options, out, err);
    const int status = run->Run();
    if (options.exitWhenDone) {
        run->NoteUnfiredFaults();
        out.flush();
        err.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace vx
