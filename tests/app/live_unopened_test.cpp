/*
 * Checks the sentence a person reads when a space won't open, by handing `unopened_sentence` an
 * error and the space's folder and comparing the whole text. The errors carry the host's own
 * `unwritable` and `unreadable` texts as context, so the cases follow those constants if their
 * wording changes.
 */
#include "app/live/unopened.h"

#include "host/space/unopened.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using zorv_core::Error;
namespace unopened = zorv_host::space::unopened;

// A full disk says so, and what makes the space open: room on it. The other causes keep
// their own sentences.
TEST(UnopenedSpace, AFullDiskIsNamedWithTheFolderItHolds) {
    std::filesystem::path const folder = "/data/tallowin/spaces/personal";
    struct Case {
        Error error;
        std::string sentence;
    };
    // The first two errors carry `unwritable` as well, yet a full disk outranks it. The first
    // already holds a finished sentence, which comes back without its contexts. The second has
    // only the system's text for ENOSPC, so the sentence is built around `folder`, not the longer
    // path in the context.
    Case const cases[] = {
        {Error::failed("The disk that holds /data/tallowin/spaces/personal/space.sqlite is full; make room on it and try again.")
             .context("open the store")
             .context(std::string(unopened::unwritable)),
         "The disk that holds /data/tallowin/spaces/personal/space.sqlite is full; make room on it and try again."},
        {Error::failed(std::strerror(ENOSPC)).context("write /data/tallowin/spaces/personal/apps/.brief").context(std::string(unopened::unwritable)),
         "The disk that holds /data/tallowin/spaces/personal is full; make room on it and try again."},
        {Error::failed("Permission denied").context(std::string(unopened::unwritable)),
         "tallowin can't write to its folder on this computer, so it can't get its apps ready."},
        {Error::failed("bad json").context(std::string(unopened::unreadable)),
         "What it keeps on this computer can't be read, so nothing in it can show."},
        {Error::failed("something else"), "Something on this computer kept it from opening."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.error.to_string());
        EXPECT_EQ(zorv_mac::live::unopened_sentence(c.error, folder), c.sentence);
    }
}

}
