// dialogs: the desktop's file dialogs as the data flows use them, behind one interface: the
// program's answers come from the desktop's file chooser, tests script paths or cancel.
// Every answer comes later on the UI thread; none means cancelled (or no dialog could show).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::dataflows {

using Chosen = std::function<void(std::optional<std::vector<std::filesystem::path>>)>;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // One file to import, confirmed with "Add".
    virtual void open_file(Chosen done) = 0;
    // The folder an export goes into, confirmed with "Export Here".
    virtual void export_folder(Chosen done) = 0;
    // Where to save a file: the dialog opens in `folder` with the name suggested.
    virtual void save_file(std::filesystem::path folder, std::string suggested, Chosen done) = 0;
    // The folder a save dialog opens in: the person's Downloads folder when there is one,
    // else the temporary folder.
    virtual std::filesystem::path saving_folder() = 0;
};

// The desktop's own dialogs.
class DesktopDialogs final : public Dialogs {
public:
    void open_file(Chosen done) override;
    void export_folder(Chosen done) override;
    void save_file(std::filesystem::path folder, std::string suggested, Chosen done) override;
    std::filesystem::path saving_folder() override;
};

}
