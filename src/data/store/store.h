// store: the one interface through which a space's stored data is reached, joined from
// one small interface per concept, each in its own header:
//   archives.h        a snapshot of the whole store, history segments archived and taken back
//   definitions.h     the catalog, the apps and their sources, the space's definition, change sets
//   templates.h       the apps' SQL templates and the plans kept for them
//   reads.h           kept queries and one-off reads of rows, narrowed to the member
//   search.h          full-text search of the rows
//   writes.h          edits of rows as one commit, and the look-up of ids
//   typing.h          shared typing into text cells
//   commit_history.h  the commits and their row change log
//   watching.h        watchers of commits and changes of people
//   transport.h       the live transport
//   people.h          members, roles, membership decisions and invitations
//   activity.h        the activity log and commits of words alone
//   index_queue.h     the membership index queue
//   kept_values.h     the values apps keep per member
// Code that calls one concept includes, and fakes, that header alone. The space host holds
// one Store per space as a shared pointer and calls it from any thread; SqliteStore is the
// implementation over one SQLite file.
//
// Every operation may fail with a DataError except catalog(), watch(), live() and
// diagnostic(). An operation that makes a commit takes a Stamp; the member of the stamp is
// the one whose rights are checked, unless the stamp is asked from outside.
#pragma once

#include "data/store/activity.h"
#include "data/store/archives.h"
#include "data/store/commit_history.h"
#include "data/store/definitions.h"
#include "data/store/index_queue.h"
#include "data/store/kept_values.h"
#include "data/store/people.h"
#include "data/store/reads.h"
#include "data/store/search.h"
#include "data/store/templates.h"
#include "data/store/transport.h"
#include "data/store/typing.h"
#include "data/store/watching.h"
#include "data/store/writes.h"

#include <string>

namespace zorv_data::store {

class Store : public Archives,
              public Definitions,
              public Templates,
              public Reads,
              public Search,
              public Writes,
              public Typing,
              public CommitHistory,
              public Watching,
              public Transport,
              public People,
              public Activity,
              public IndexQueue,
              public KeptValues {
public:
    ~Store() override;

    // The store named for logs, its fields left out.
    virtual std::string diagnostic() const = 0;
};

}
