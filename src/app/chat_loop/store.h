// store: the conversation records of the chat loop as the live state reads them.
#pragma once

#include "app/chat_loop/record.h"
#include "app/chat_loop/conversations.h"

#include <memory>

namespace zorv_mac::chat_loop {

// The live state's summary of a stored record.
conversations::Record summary_of(record::Record const& record, record::IconKnown const& known);

// Records in the space folders; `known` tells the icons the window can draw.
std::shared_ptr<conversations::Store> record_store(record::IconKnown known);

}
