// The three outlines of the shape effect. Each builder makes a closed path in
// the place of the artwork *art refers to, paints it like that artwork,
// disposes of the artwork and leaves the path in *art. On failure the code of
// the failing host operation is returned, any new path is gone again and *art
// still holds the input; an outline whose coordinates do not fit a float is
// not made at all ('PARM').
//
// With OutlineHolder::NewGroup the path goes into a new group made in the
// input's place before the input is disposed of, and *art receives the group;
// a failure there too leaves the input as it was.
#pragma once

#include "host/art_style_suite.h"
#include "host/art_suite.h"

enum class OutlineHolder { None, NewGroup };

// A rectangle of width by height centred on (centerX, centerY), four corner anchors.
VxErr BuildRectangle(VxArtRef *art, float width, float height, float centerX, float centerY,
                     OutlineHolder holder = OutlineHolder::None);
// A rectangle with corners rounded by radius, limited to half the shorter side.
VxErr BuildRoundedRectangle(VxArtRef *art, float width, float height, float centerX, float centerY,
                            float radius, OutlineHolder holder = OutlineHolder::None);
// An ellipse through the midpoints of the sides of the width by height frame.
VxErr BuildEllipse(VxArtRef *art, float width, float height, float centerX, float centerY,
                   OutlineHolder holder = OutlineHolder::None);

// The style of art when it paints anything, else the first painting style of a
// depth-first walk of its descendants; 0 when there is none or the host fails.
VxArtStyleRef FindPaintedStyle(VxArtRef art);
