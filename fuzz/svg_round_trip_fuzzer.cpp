// SVG import and in-place export, as convert does them: every top-level path
// of the drawing becomes a live-effect instance (its result here is a copy of
// its own art, so that no module is needed) and the file is written with
// each one spliced in at its element's place. Whatever import takes, the
// written file is taken again, and converting it once more changes nothing:
// the export of an import of an export is that export. A refused input is
// refused with an SvgError, never anything else.
#include <string>
#include <vector>

#include "document/dictionary_store.h"
#include "document/document.h"
#include "fuzz_support.h"
#include "svg/svg_error.h"
#include "svg/svg_import.h"
#include "svg/svg_splice.h"

namespace {

enum class Outcome { Refused, Written };

Outcome ConvertEveryPath(const std::string &text, std::string *written, std::string *problem) {
    vx::Document document;
    vx::DictionaryStore dictionaries;
    vx::ImportedSvg svg;
    try {
        svg = vx::ImportSvgText(text, "fuzz.svg", document);
    } catch (const vx::SvgError &e) {
        *problem = e.what();
        return Outcome::Refused;
    }
    std::vector<vx::SplicedInstance> instances;
    for (VxArtRef art : svg.topLevel) {
        const vx::Art *object = document.FindArt(art);
        if (!object || object->type != vx::ArtType::Path) continue;
        const VxArtRef display = document.AddGroup(document.Root());
        VxArtRef result = 0;
        if (!document.Copy(art, vx::Placement::InsideOnTop, display, &result).ok())
            vx::fuzz::Broken("a path of the drawing can be copied");
        const VxRef parameters = dictionaries.NewDictionary("fuzz parameters");
        dictionaries.Write(parameters, dictionaries.KeyForName("Shape"), int32_t(0));
        instances.push_back(vx::SplicedInstance{"Norvale Formix", art, display, parameters, 0, false});
    }
    try {
        vx::SpliceSvg(document, dictionaries, svg, instances, vx::SpliceOptions{}, written);
    } catch (const vx::SvgError &e) {
        vx::fuzz::Broken("every imported top-level path has a place to be written at", e.what());
    }
    return Outcome::Written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string first, second, problem;
    if (ConvertEveryPath(vx::fuzz::Text(data, size), &first, &problem) == Outcome::Refused) return 0;
    if (ConvertEveryPath(first, &second, &problem) == Outcome::Refused)
        vx::fuzz::Broken("import takes what export wrote", problem + "\n--- exported:\n" + first);
    if (second != first)
        vx::fuzz::Broken("the export of an import of an export is that export", first + "\n--- then:\n" + second);
    return 0;
}
