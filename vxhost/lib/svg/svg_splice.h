// In-place SVG export: the input file's own text with each converted
// object's element replaced, at its place, by its live-effect instance (the
// group with parameters, hidden original and result; see svg_markup.h).
// Everything else is copied byte for byte; the root start tag gains the
// xmlns declaration of vxhost's namespace when the file had none.
//
// The hidden original is the element's own text with every id attribute in
// it renamed to the namespace's id, so that no id is held twice and a later
// conversion restores the element exactly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_sink.h"

#include "document/dictionary_store.h"
#include "document/document.h"
#include "svg/svg_import.h"

namespace vx {

struct SplicedInstance {
    std::string_view effectName;  // the text outlives the splice
    VxArtRef source = 0;     // the instance's source artwork
    VxArtRef display = 0;    // the group in the drawing that shows its result
    VxRef parameters = 0;    // dictionary
    VxRef instanceInfo = 0;  // dictionary; 0 when there is none
    bool sourceChanged = false;  // the host changed the source (scaled it): write it from the model
};

struct SpliceOptions {
    bool flatten = false;  // results only: no parameters, no hidden originals, no namespace
};

class SvgSplicer;

// The edit worked out in two steps: every instance's place and id first (which is where it can
// fail), then the text, written in file order straight to a sink without a copy of the whole.
class PreparedSplice {
public:
    // Throws SvgError when an object has no place in the file to be written at. Everything
    // given must outlive the splice.
    PreparedSplice(const Document &document, const DictionaryStore &dictionaries, const ImportedSvg &svg,
                   const std::vector<SplicedInstance> &instances, const SpliceOptions &options);
    ~PreparedSplice();
    PreparedSplice(const PreparedSplice &) = delete;
    PreparedSplice &operator=(const PreparedSplice &) = delete;
    void Write(OutputSink &sink) const;

private:
    std::unique_ptr<SvgSplicer> splicer_;
};

// Appends the edited file to out. Throws SvgError when an object has no
// place in the file to be written at.
void SpliceSvg(const Document &document, const DictionaryStore &dictionaries, const ImportedSvg &svg,
               const std::vector<SplicedInstance> &instances, const SpliceOptions &options, std::string *out);

}  // namespace vx
