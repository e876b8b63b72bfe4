// The drawing a studio edits, held the way convert holds one: the SVG is
// imported into the host's document, every instance stored in it gets its
// effect back with its stored parameters and is recomputed through the
// module, and the export is exactly what convert writes. Loading replaces
// the drawing only when the new one has been read completely; a drawing that
// cannot be read leaves the current one as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "document/live_effect_instances.h"
#include "loader/plugin_session.h"
#include "svg/svg_import.h"

namespace vx::studio {

// A drawn object directly inside the drawing, as the page lists it.
struct TopLevelObject {
    std::string name;     // its id in the SVG (generated ids too)
    VxArtRef art = 0;
    uint32_t instance = 0;  // the live-effect instance it shows, or 0
    bool takesEffect = false;  // drawn and measurable: the effect can be attached
};

class StudioDocument {
public:
    StudioDocument(Host &host, ModuleSession &session);

    // The effect the module registered at Startup; false with *error when there is none.
    bool FindEffect(std::string *error);
    const std::string &EffectName() const { return effectName_; }
    VxLiveEffectRef Effect() const { return effect_; }

    // Replace the drawing with the file at path / the text of an SVG named name.
    // False with *error (the SVG error's file, line, element, attribute and
    // value) and the drawing unchanged when it cannot be read.
    bool LoadFile(const std::string &path, std::string *error);
    bool LoadText(const std::string &text, const std::string &name, std::string *error);
    // What convert writes for the drawing as it is now (the file's own text with each
    // instance in its element's place). False with *error (the object that cannot be written).
    bool Export(std::string *text, std::string *error) const;

    // Objects directly in the drawing, in order.
    std::vector<TopLevelObject> Objects() const;
    // The object named name, or null.
    bool FindObject(const std::string &name, TopLevelObject *object) const;
    const SvgCanvas &Canvas() const { return svg_.canvas; }
    // Elements kept unchanged by the last load ("drawing.svg:12: <text> kept unchanged (text)").
    const std::vector<std::string> &KeptNotes() const { return keptNotes_; }

    // The original artwork of the instance comes back in its place; the effect, its result and dictionaries go.
    Status RemoveEffect(uint32_t instance);

private:
    bool Load(const std::function<ImportedSvg(Document &)> &import, const std::string &name, std::string *error);

    Host &host_;
    ModuleSession &session_;
    VxLiveEffectRef effect_ = 0;
    std::string effectName_;
    ImportedSvg svg_;  // the drawing's file as read: the export edits its text in place
    std::vector<std::string> keptNotes_;
};

// The document a studio opens without a drawing: 480 x 320 pt, empty.
extern const char kEmptyDrawing[];

}  // namespace vx::studio
