// The studio on the host's thread: it takes the page's requests one at a time
// from the queue, does them with the module as a host does (menu item →
// attach → Edit Parameters → the module's dialog → Go Live), and tells the
// page what changed. While the module's dialog runs, the dialog manager's
// modal loop asks this object for the person's next action (LiveUser), and
// every preview the module applies reaches the page before the next one.
//
// Requests (JSON): hello, open {path}, upload {name, text}, save, save_as {path},
// export_png {path}, apply {menu, objects}, edit {object}, remove {objects},
// undo, redo, quit, dialog {action: a user action as in dialog scripts}.
// Answers: state (everything the page shows), journal {lines}, alert {text},
// error {text}, notice {text}, bye.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dialog/dialog_manager.h"
#include "studio/message_queue.h"
#include "studio/studio_document.h"

namespace vx::studio {

struct StudioSettings {
    std::string drawing;  // the opened file ("" : the empty document)
    std::string output;   // -o: where Save writes ("" : the opened file)
};

class StudioSession : public dialog::LiveUser {
public:
    using Sender = std::function<void(std::string)>;
    StudioSession(Host &host, ModuleSession &session, StudioSettings settings, MessageQueue &queue, Sender send);
    ~StudioSession() override;

    // Finds the effect and opens the drawing. False with *error when either fails.
    bool Open(std::string *error);
    // Serves requests until quit.
    void Run();

    std::optional<dialog::UserAction> NextAction(KivaDialogRef dialog, const std::string &refused) override;

private:
    struct Snapshot {
        std::string text;   // the drawing as Save writes it
        std::string label;  // "Rounded Rectangle...", "Remove Effect"
    };
    struct Edit {
        std::vector<uint32_t> followers;  // instances that take the lead's parameters
        uint32_t lead = 0;
        std::string before;  // the drawing before the effect was attached
    };

    void Handle(const nlohmann::json &request);
    bool HandleAnywhere(const nlohmann::json &request);  // requests answered while a dialog is open, too
    void Apply(const nlohmann::json &request);
    void EditInstance(const std::string &object);
    void Remove(const nlohmann::json &request);
    void Undo(bool redo);
    void Save(const std::string &path);
    void ExportPng(const std::string &path);
    void OpenFile(const std::string &path);
    void OpenUpload(const std::string &name, const std::string &text);

    // Runs Edit Parameters for lead (followers take its parameters), restoring the drawing unless OK.
    void RunEdit(uint32_t lead, std::vector<uint32_t> followers, VxMenuItemRef menuItem, const std::string &label,
                 const std::string &before);
    void SyncFollowers();
    bool Current(std::string *text);
    void Restore(const std::string &text);
    void AfterLoad(const std::string &path, bool fromFile);

    void Publish(const std::string &refused = {});
    nlohmann::json State(const std::string &refused);
    void PublishJournal();
    void PublishAlerts();
    void Send(const nlohmann::json &message);
    void Error(const std::string &text);
    void Notice(const std::string &text);

    Host &host_;
    ModuleSession &session_;
    StudioSettings settings_;
    MessageQueue &queue_;
    Sender send_;
    StudioDocument document_;
    std::string title_;       // the file name the page shows
    std::string saveTarget_;  // where Save writes; "" asks for a path
    std::string savedText_;   // the drawing as last opened or saved
    std::vector<Snapshot> undo_, redo_;
    std::optional<Edit> edit_;
    KivaDialogRef openDialog_ = 0;
    size_t journalSent_ = 0, alertsSent_ = 0, reportsSent_ = 0;
    bool quit_ = false;
};

}  // namespace vx::studio
