// protocol/carried: the records of other modules that the protocol's bodies carry, with
// their JSON writers and readers brought under one set of names, so that the body code
// reads and writes every carried record the same way.
#pragma once

#include "core/fault.h"
#include "core/fault_json.h"
#include "core/host.h"
#include "core/host_json.h"
#include "core/protocol/state.h"
#include "core/protocol/state_json.h"
#include "core/typing/wire.h"
#include "core/typing/wire_json.h"
#include "core/version.h"
#include "core/version_json.h"

namespace zorv_core::protocol {

using fault::Fault;
using host::Commit;
using host::FoundRow;
using host::Member;
using host::Query;
using host::Write;
using version::Version;

using fault::read_fault;
using fault::to_json;
using host::read_commit;
using host::read_found_row;
using host::read_member;
using host::read_query;
using host::read_write;
using host::to_json;
using version::read_version;
using version::to_json;

}
