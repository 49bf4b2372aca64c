// prompt_facts: what a prompt reads from the space's files before it is sent: the reminder
// of AGENTS.md, what the person points at with @, the reply language, and the copies of the
// pictures for the agent. Every call blocks on the space's files: the loop runs it on the
// worker pool.
#pragma once

#include "agent/hub/start.h"
#include "app/chat_loop/asking.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_mac::chat_loop {

class Place;

// One copy for each picture sent, none for one that could not be made.
using PromptPictures = std::vector<std::optional<zorv_agent::hub::PromptPicture>>;

// The parts of a prompt that read the space's files (the reminder when `remind`, about the
// app the conversation is about; what is pointed at; the reply language), and the copies of
// the pictures.
std::pair<PromptParts, PromptPictures> prompt_facts(Place& space, Said const& said, bool remind,
                                                    std::optional<std::string> const& about,
                                                    zorv_host::data_host::PictureLimits const& limits);

}
