// The namespace vxhost writes into its SVG output so that a live-effect
// instance survives a round trip: its parameters, its instance info and a
// hidden copy of its source artwork, beside the result that viewers draw.
//
//   <g id="r1" formix:effect="...">
//     <formix:parameters><formix:entry key="Shape" type="integer" value="1"/>...</formix:parameters>
//     <formix:instance-info>...</formix:instance-info>
//     <g formix:role="source" display="none"> source art, ids written as formix:id </g>
//     ... result art ...
//   </g>
//
// Art kept unchanged (text, images, ...) whose context was flattened away
// on import travels in <g formix:kept="text" transform=... fill=...>, which
// the importer takes back as the same opaque art.
#pragma once

namespace vx {

constexpr const char *kFormixNamespaceUri = "urn:formix:vxhost:2";
constexpr const char *kFormixPrefix = "formix";

}  // namespace vx
