// forward: the types of the lower layers that the live state's calls name but whose
// headers a screen need not read, declared here as they are declared there (LibGUI's
// Forward.h does the same for its widgets). A unit that looks inside one includes its
// header; the aliases repeat the lower layer's own, which the compiler holds to be the
// same type, so a drift is a compile error rather than a second type.
#pragma once

#include "core/result.h"

#include <variant>

namespace zorv_host {
class Host;
class Pictures;
}
namespace zorv_host::space {
class Space;
}
namespace zorv_host::mcp {
class McpServer;
class ChatMcp;
struct AllowedClient;
}
namespace zorv_host::cloud {
struct CloudProblem;
}
namespace zorv_data::exports {
struct Exported;
struct FilesHeld;
}
namespace zorv_host::exports {
using zorv_data::exports::Exported;
using zorv_data::exports::FilesHeld;
struct ImportSchema;
struct Imported;
struct ImportRefused;
using ImportProblem = std::variant<ImportRefused, zorv_core::Error, cloud::CloudProblem>;
}
namespace zorv_host::turns {
namespace undo_failure {
struct Refused;
struct Failed;
}
using UndoFailure = std::variant<undo_failure::Refused, undo_failure::Failed>;
}
namespace zorv_data::audit {
struct AuditEntry;
}
namespace zorv_data::import::preview {
struct ExportPreview;
struct TablePreview;
}
namespace zorv_agent::channel {
template<class T>
class Sender;
template<class T>
class Receiver;
}
namespace zorv_agent::hub {
class AgentHub;
}
namespace zorv_agent::launch {
struct FoundTool;
struct Detected;
}
namespace zorv_runtime::compile {
class CompileService;
}
namespace zorv_check::syntax {
class Frontend;
}
namespace zorv_mac::model::chat {
struct Conversation;
}
namespace zorv_mac::chat_loop {
class ChatLoop;
}
namespace zorv_mac::chat_loop::record {
struct Record;
}

namespace zorv_mac::live {
class Live;
class OpenLoops;
struct Opening;
struct AskedOfThePerson;
namespace safety {
struct ImportFile;
struct ExportToPreview;
}
}
