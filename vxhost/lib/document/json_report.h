// The --json report: one object per live-effect instance with its code, the
// bounds of its source, its parameters and its result, in document
// coordinates. Every 32-bit float is written so that it reads back to the
// same float.
//
//   {"objects":[{"id":ID,"code":CODE,"input":{"left":L,"top":T,"right":R,"bottom":B},
//                "params":{"Shape":S,...},"result":RESULT}]}
//   RESULT: {"type":"path","closed":B,"painted":B,"anchors":[{"p":[X,Y],"in":[X,Y],"out":[X,Y],"corner":B},...]}
//         | {"type":"group","children":[RESULT,...]} | {"type":"opaque"} | null (no result yet)
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "core/output_sink.h"
#include "document/dictionary_store.h"
#include "document/document.h"
#include "document/live_effect_instances.h"

namespace vx {

// A float as a JSON number that reads back to the very same float (%.9g).
nlohmann::json FloatJson(float value);
// Whether a style paints anything: fill or stroke on with a colour kind other than none.
bool StylePaints(const Document &doc, VxArtStyleRef style);
nlohmann::json ArtJson(const Document &doc, VxArtRef art);
nlohmann::json DictionaryJson(const Dictionary &dictionary);
nlohmann::json InstanceJson(const Document &doc, const DictionaryStore &store, const LiveEffectInstance &instance);
// The whole report, instances in order of id.
nlohmann::json BuildReport(const Document &doc, const DictionaryStore &store, const LiveEffectInstances &instances);
// The report as text, indented by two, ending in a newline.
std::string ReportText(const nlohmann::json &report);

// The whole report written straight into *text (appended), object by object, without a
// tree in between: what BuildReport and ReportText make, in the same layout but with each
// point on one line ("p": [1.5, -2.0]), and each float as the shortest text that reads back to it.
// An instance in codes is reported with that code instead of its last Go Live's (an edit
// that did not end with OK reports what Edit Parameters answered).
void WriteReport(const Document &doc, const DictionaryStore &store, const LiveEffectInstances &instances,
                 std::string *text, const std::map<uint32_t, VxErr> &codes = {});
// The same report written to a sink in blocks as it is made.
void WriteReport(const Document &doc, const DictionaryStore &store, const LiveEffectInstances &instances,
                 OutputSink &sink, const std::map<uint32_t, VxErr> &codes = {});

}  // namespace vx
