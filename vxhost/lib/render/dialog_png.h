// Draws a dialog's state (a snapshot taken by the dialog manager) as a PNG,
// with the same font and text measures the layout was made with.
#pragma once

#include <string>

#include "dialog/dialog_manager.h"

namespace vx::render {

// The title bar above a dialog's client area, in layout pixels (the studio's page draws the same).
constexpr double kDialogTitleBarHeight = 28;

struct DialogPictureOptions {
    double scale = 1.0;  // device pixels per layout pixel
    bool underlineAccessKeys = true;
};

// The picture as a PNG file in memory; false with *problem when it cannot be drawn.
bool RenderDialogPicture(dialog::DialogManager &manager, const dialog::DialogSnapshot &snapshot,
                         const DialogPictureOptions &options, std::string *png, std::string *problem);

// Writes the picture to path (through a temporary file, so that a failed
// write leaves no half-written PNG). False with *error naming the file.
bool RenderDialogPng(dialog::DialogManager &manager, const dialog::DialogSnapshot &snapshot, const std::string &path,
                     const DialogPictureOptions &options, std::string *error);

}  // namespace vx::render
